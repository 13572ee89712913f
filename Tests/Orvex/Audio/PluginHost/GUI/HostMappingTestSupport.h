// A host model with mapping controls: eight controls "c<i>" (range 0 to 2,
// named "Knob <i>"), their name strings "n<i>" (default "Unassigned"),
// their enabled parameters "e<i>", a message string "msg", the mapping
// property "map", and a fake plug-in whose parameters are named "P<i>".
#pragma once

#include "HostActionTestSupport.h"

#include "Orvex/Audio/PluginHost/CParamsMappingTable.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest::HostAction
{

using Orvex::Audio::PluginHost::CParamsMappingTable;
using Target = CParamsMappingTable::PluginParamIndex;

// "dsp.input_property3" is plug-in 3 in the table.
constexpr int kPlugin = 3;
constexpr int kControls = 8;

// The (plug-in, parameter) targets per entry of the table a mapping property
// holds; empty without a table.
inline std::vector<std::vector<std::pair<int, int>>> TableOf(const DMO::CCaptureCustomProperty& mapping)
{
    std::vector<std::vector<std::pair<int, int>>> result;
    const auto* table =
        static_cast<const CParamsMappingTable*>(mapping.GetValue().GetObject(CParamsMappingTable::GetStaticTypeGUID()));
    if (table == nullptr)
        return result;
    for (const auto& entry : table->GetEntries())
    {
        result.emplace_back();
        for (const auto& record : entry.records)
            result.back().emplace_back(record.pluginPropIndex, record.paramIndex);
    }
    return result;
}

struct CMappingModel : CHostModel
{
    CMappingModel()
    {
        for (int i = 0; i < kControls; ++i)
        {
            const std::string index = std::to_string(i);
            ids[static_cast<std::size_t>(i)] = {"c" + index, "n" + index, "e" + index};
            controls[i].GetEditableInfo() =
                DMO::CParamInfo(DMO::kParamReal, 0.0, 2.0, 0.0, ("Knob " + index).c_str());
            names[i].GetEditableInfo() = DMO::CStringInfo(("n" + index).c_str(), nullptr, "Unassigned");
            names[i].SetValue("Unassigned");
            enabled[i].GetEditableInfo() = DMO::CParamInfo(DMO::kParamReal, 0.0, 1.0, 0.0, "on");
            model.AddParam(ids[static_cast<std::size_t>(i)][0].c_str(), controls[i]);
            model.AddString(ids[static_cast<std::size_t>(i)][1].c_str(), names[i]);
            model.AddParam(ids[static_cast<std::size_t>(i)][2].c_str(), enabled[i]);
        }
        model.AddString("msg", message);
        model.AddProperty("map", mapping);
    }

    // An action with `count` controls, their names and enabled parameters.
    std::unique_ptr<CLoadAudioPluginAction> MakeMappingAction(int count = kControls)
    {
        auto action = MakeFullAction();
        auto& a = action->GetAttributes();
        a.paramMappingPropertyId = "map";
        a.messageStringId = "msg";
        for (int i = 0; i < count; ++i)
        {
            a.mappingParametersIds.push_back(ids[static_cast<std::size_t>(i)][0]);
            a.mappingParametersNamesStringsIds.push_back(ids[static_cast<std::size_t>(i)][1]);
            a.mappingEnabledParamIds.push_back(ids[static_cast<std::size_t>(i)][2]);
        }
        return action;
    }

    // A loaded fake plug-in with `parameters` parameters named "P<i>".
    CFakePlugin* Load(int parameters, const char* name = "Echo")
    {
        auto* plugin = new CFakePlugin(name, parameters, true);
        for (int i = 0; i < parameters; ++i)
            plugin->processor.parameterList.params[static_cast<std::size_t>(i)]->GetEditableInfo() =
                DMO::CParamInfo(DMO::kParamReal, 0.0, 1.0, 0.0, ("P" + std::to_string(i)).c_str());
        Hold(CFakeValue(name, plugin));
        return plugin;
    }

    // The table's targets per entry; empty without a table.
    std::vector<std::vector<std::pair<int, int>>> Table() const { return TableOf(mapping); }

    void SetTable(const std::vector<std::vector<Target>>& entries)
    {
        CParamsMappingTable table(static_cast<std::int32_t>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i)
            table.GetEntries()[i].records = entries[i];
        mapping.SetValue(table);
    }

    std::array<std::array<std::string, 3>, kControls> ids;
    DMO::CCaptureParam controls[kControls];
    DMO::CCaptureString names[kControls];
    DMO::CCaptureParam enabled[kControls];
    DMO::CCaptureString message;
    DMO::CCaptureCustomProperty mapping;
};

} // namespace OrvexTest::HostAction
