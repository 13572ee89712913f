// What the small plug-in skin action tests share: a model with a plug-in
// property ("dsp.input_property1") that the test fills with fake hosted
// plug-ins, actions made by their factories from markup attributes, and
// parameters with names, units, ranges and text formats.
#pragma once

#include "HostActionTestSupport.h"

#include "Orvex/AppEngine/SkinModel/ICustomAction.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest::SkinActions
{

using namespace OrvexTest::HostAction;
using Attributes = std::vector<std::pair<const char*, const char*>>;

inline constexpr const char* kPluginPropertyId = "dsp.input_property1";

// A parameter of range [min, max] printed with format and unit.
template <typename TParam>
void Describe(TParam& param, const char* name, double min, double max, const char* format = "%.2f",
              const char* unit = "")
{
    auto& info = param.GetEditableInfo();
    info.SetName(name);
    info.SetUnit(unit);
    info.SetMin(min);
    info.SetMax(max);
    info.SetValueToText(new DMO::CParamValueToText(format), true);
}

struct CSkinActionModel
{
    CSkinActionModel()
    {
        model.AddProperty(kPluginPropertyId, property);
        model.invoker = &invoker;
    }

    // A fake plug-in with one parameter per name (range 0..1), held by the
    // property; the property keeps it alive.
    CFakePlugin* Load(std::initializer_list<const char*> names)
    {
        return Hold(new CFakePlugin("Fake", int(names.size()), false), names);
    }
    template <typename TPlugin>
    TPlugin* Hold(TPlugin* plugin, std::initializer_list<const char*> names = {})
    {
        int index = 0;
        for (const char* name : names)
            Describe(*plugin->processor.parameterList.params[static_cast<std::size_t>(index++)], name, 0.0, 1.0);
        property.SetValue(CFakeValue("Fake", plugin));
        return plugin;
    }
    // A value whose plug-in could not be instantiated.
    void HoldMissing() { property.SetValue(CFakeValue("Missing", nullptr)); }
    void Clear() { property.SetValue(DMO::CEmptyDynamicPropertyValue()); }

    template <typename TFactory>
    std::unique_ptr<Orvex::AppEngine::ICustomAction> Make(const Attributes& attributes)
    {
        Orvex::Containers::CNamedAttributes table;
        for (const auto& [name, value] : attributes)
            table.SetAttribute(name, value);
        TFactory factory;
        factory.SetContext(&log);
        std::unique_ptr<Orvex::AppEngine::ICustomAction> action(factory.CreateAction(table));
        if (action != nullptr)
            action->SetListener(&log);
        return action;
    }

    CModelDouble model;
    CQueueInvoker invoker;
    CRecordingLog log;
    DMO::CCaptureCustomProperty property;
};

} // namespace OrvexTest::SkinActions
