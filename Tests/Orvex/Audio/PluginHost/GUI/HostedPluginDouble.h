// A hosted plug-in as the windows and the skin editor see it: a processor
// with one I/O configuration (the current one) and a few parameters, an
// optional editor and a product name.
#pragma once

#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

// The list owns its parameters through unique_ptr, so a pointer from GetAt stays valid while later
// Add calls grow the vector; it ends with the list.
class CParamListDouble : public Orvex::Containers::IVector<Orvex::DataModel::ICaptureParam>
{
public:
    void Add(const char* name, double value)
    {
        auto param = std::make_unique<Orvex::DataModel::Objects::CCaptureParam>();
        param->GetEditableInfo() =
            Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, 0.0, name);
        param->SetValue(value);
        m_params.push_back(std::move(param));
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_params.size()); }
    // The range check comes before the cast to size_t, so a negative index gives null instead of a
    // huge offset. With two parameters, -1 and 2 both give null.
    const Orvex::DataModel::ICaptureParam* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? m_params[static_cast<std::size_t>(index)].get() : nullptr;
    }
    Orvex::DataModel::ICaptureParam* GetAt(std::int32_t index) override
    {
        return index >= 0 && index < GetCount() ? m_params[static_cast<std::size_t>(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<Orvex::DataModel::Objects::CCaptureParam>> m_params;
};

class CHostedProcessorDouble : public Orvex::Audio::Plugin::IAudioProcessor
{
public:
    CHostedProcessorDouble(std::int32_t inputs, std::int32_t outputs) : m_info(MakeInfo(inputs, outputs)) {}

    // Static because the constructor calls it in its initializer list to build m_info, before the
    // object is complete.
    static Orvex::Audio::DSP::CProcessInfo MakeInfo(std::int32_t inputs, std::int32_t outputs)
    {
        Orvex::Audio::DSP::CIOConfiguration current(inputs, outputs, "Main");
        Orvex::Audio::DSP::CIOConfiguration mono(1, 1, "Mono");
        const Orvex::Audio::DSP::IIOConfiguration* list[] = {&current, &mono};
        // The 2 has to match the entries of list, which is passed as a bare pointer and carries no
        // length.
        return Orvex::Audio::DSP::CProcessInfo(2, list, 0);
    }

    // One object answers both getters: m_info converts to the list of configurations here and to
    // the current configuration below.
    const Orvex::Audio::DSP::IProcessInfo& GetIOConfigurations() const override { return m_info; }
    const Orvex::Audio::DSP::IIOConfiguration& GetIOConfiguration() const override { return m_info; }
    std::int32_t GetTailSize() const override { return 0; }
    std::int32_t GetLatency() const override { return 0; }
    void Prepare(double, const Orvex::Audio::DSP::ProcessingSetup&) override {}
    void Start() override {}
    // Leaves the output buffers untouched, so a caller must not expect samples, not even zeros,
    // from this double.
    void Process(const Orvex::Audio::DSP::FilterProcessData&) override {}
    std::int32_t FilterHook(std::intptr_t, std::intptr_t, std::intptr_t) override { return 0; }
    void Stop() override {}
    void SetBypass(bool) override {}
    bool IsBypassed() const override { return false; }
    Orvex::Core::IEventProvider* GetBypassChangedEvent() override { return nullptr; }
    Orvex::Containers::IVector<Orvex::DataModel::ICaptureParam>& GetParameters() override { return parameters; }
    const Orvex::Containers::IConstVector<Orvex::DataModel::ICaptureParam>& GetConstParameters() const override
    {
        return parameters;
    }
    // Ignored. A test changes a value through the public list below, which both parameter getters
    // return.
    void SetParameter(std::int32_t, double) override {}

    CParamListDouble parameters;

private:
    Orvex::Audio::DSP::CProcessInfo m_info;
};

// Holds its processor by value, so the pointer from GetProcessor is never null and is valid for as
// long as the plug-in itself. The channel counts go straight through to the processor, while the
// maker and the version are the same for each double.
class CHostedPluginDouble : public Orvex::Audio::Plugin::IAudioPlugin
{
public:
    CHostedPluginDouble(const char* name, std::int32_t inputs, std::int32_t outputs)
        : processor(inputs, outputs), m_product("Maker", name, "1.2.3")
    {
    }
    const Orvex::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_product; }
    Orvex::Audio::Plugin::IAudioProcessor* GetProcessor() override { return &processor; }
    Orvex::Audio::Plugin::IPluginEditor* GetEditor() override { return editor; }
    Orvex::Containers::IVector<Orvex::Audio::Plugin::IPreset>* GetPresets() override { return nullptr; }
    Orvex::System::IFileLoader* GetPresetLoader() override { return nullptr; }
    Orvex::System::IFileSaver* GetPresetSaver() override { return nullptr; }
    Orvex::Audio::Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }
    // Reports success without writing anything, as DeSerializeFrom does without reading, so a
    // round trip carries over neither parameters nor editor.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }

    CHostedProcessorDouble processor;
    // Null until a test sets it, which stands for a plug-in without an editor. The plug-in never
    // deletes it, so the editor stays the test's to own and must outlive its use here.
    Orvex::Audio::Plugin::IPluginEditor* editor = nullptr;

private:
    Orvex::Audio::DSP::CFilterProductInfo m_product;
};

} // namespace OrvexTest
