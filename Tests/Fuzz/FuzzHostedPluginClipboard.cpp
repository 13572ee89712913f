// libFuzzer entry for the hosted-plug-in host action's Paste and Paste with
// Map: the bytes become the three clipboard entries of a copied plug-in (the
// plug-in object, its custom name, its assigned parameters), as any program
// owning the clipboard may leave them. The plug-in folders are one empty
// temporary folder, and no module path in the input names a real file, so
// nothing may load: a paste must never crash, grow the mapping table beyond
// its controls, or leave a plug-in loaded.
// Seeds: Tests/Data/fuzz/FuzzHostedPluginClipboard.
#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/Audio/PluginHost/CParamsMappingTable.h"
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Orvex/Serialization/CObjectClipboard.h"
#include "Orvex/System/CClipboard.h"

#include "Support/CQueueInvoker.h"

#include "EmptyPluginFolders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{

namespace DM = Orvex::DataModel;
namespace DMO = Orvex::DataModel::Objects;
using Orvex::Audio::PluginHost::CLoadAudioPluginAction;
using Orvex::Audio::PluginHost::CParamsMappingTable;

constexpr int kControls = 4;

class CModel : public Orvex::AppEngine::IAppModelConnect
{
public:
    template <typename TRead, typename TWrite, typename TObject>
    void Add(const std::string& id, TObject& object)
    {
        auto& entry = m_objects[id];
        entry = std::make_unique<Orvex::Runtime::CDynamicObject>();
        entry->AddInterface<TWrite>(&object, 0, Orvex::Runtime::TTypeTraits<TWrite>::GetGUID());
        entry->AddInterface<TRead>(&object, 0, Orvex::Runtime::TTypeTraits<TRead>::GetGUID());
    }
    Orvex::Runtime::IDynamicObject* GetObject(const char* id) override
    {
        const auto found = m_objects.find(id != nullptr ? id : "");
        return found != m_objects.end() ? found->second.get() : nullptr;
    }
    Orvex::System::IThreadInvoker* GetThreadInvoker() override { return &invoker; }
    Orvex::System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    OrvexTest::CQueueInvoker invoker;

private:
    std::map<std::string, std::unique_ptr<Orvex::Runtime::CDynamicObject>> m_objects;
};

std::string Format(const char* type, const char* context)
{
    Orvex::Core::CCharString name;
    Orvex::Serialization::MakeFormatName(type, context, name);
    return name.GetString();
}

void Put(const std::uint8_t* data, std::size_t size, const std::string& format)
{
    if (size > 0)
        Orvex::System::CClipboard::GetInstance().SetData(data, static_cast<std::int32_t>(size), format.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HalvaneFuzz::SEmptyFolders folders;
    if (size < 3)
        return 0;
    // First byte: bit 0 Paste with Map; the next two the sizes of the
    // plug-in and name entries (the rest is the parameter list).
    const bool withMap = (data[0] & 1) != 0;
    std::size_t pluginSize = std::min<std::size_t>(data[1] * 16u, size - 3);
    std::size_t nameSize = std::min<std::size_t>(data[2], size - 3 - pluginSize);
    const std::uint8_t* plugin = data + 3;
    const std::uint8_t* name = plugin + pluginSize;
    const std::uint8_t* map = name + nameSize;
    const std::size_t mapSize = size - 3 - pluginSize - nameSize;

    CModel model;
    DMO::CCaptureCustomProperty property;
    DMO::CCaptureCustomProperty mapping;
    DMO::CCaptureParam sampleRate;
    DMO::CCaptureParam alive;
    DMO::CCaptureString customName;
    DMO::CCaptureParam controls[kControls];
    sampleRate.SetClamp(false);
    sampleRate.SetValue(48000.0);
    alive.SetValue(1.0);
    model.Add<DM::IConstCaptureCustomProperty, DM::ICaptureCustomProperty>("dsp.input_property1", property);
    model.Add<DM::IConstCaptureCustomProperty, DM::ICaptureCustomProperty>("map", mapping);
    model.Add<DM::IConstCaptureParam, DM::ICaptureParam>("dsp.sample_rate", sampleRate);
    model.Add<DM::IConstCaptureParam, DM::ICaptureParam>("alive", alive);
    model.Add<DM::IConstCaptureString, DM::ICaptureString>("custom", customName);
    CLoadAudioPluginAction action(nullptr, nullptr);
    auto& a = action.GetAttributes();
    a.pluginPropertyId = "dsp.input_property1";
    a.paramMappingPropertyId = "map";
    a.pluginCustomNameStringId = "custom";
    for (int i = 0; i < kControls; ++i)
    {
        const std::string id = "c" + std::to_string(i);
        model.Add<DM::IConstCaptureParam, DM::ICaptureParam>(id, controls[i]);
        a.mappingParametersIds.push_back(id);
    }
    action.Connect(model);

    Orvex::System::IClipboard& clipboard = Orvex::System::CClipboard::GetInstance();
    clipboard.Clear();
    Put(plugin, pluginSize, Format(Orvex::Runtime::GUIDs::Interface::IAudioPluginPropertyValue, ""));
    Put(name, nameSize, Format("{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}", "PluginName"));
    Put(map, mapSize, Format("", "PluginParamsMap"));
    if (withMap)
        action.OnPasteWithMap();
    else
        action.OnPaste();
    model.invoker.RunAll();

    if (action.GetLoadedPlugin() != nullptr)
        std::abort();
    const auto* table = static_cast<const CParamsMappingTable*>(
        mapping.GetValue().GetObject(CParamsMappingTable::GetStaticTypeGUID()));
    if (table != nullptr && table->GetEntries().size() > static_cast<std::size_t>(kControls))
        std::abort();
    action.Disconnect();
    model.invoker.RunAll();
    clipboard.Clear();
    return 0;
}
