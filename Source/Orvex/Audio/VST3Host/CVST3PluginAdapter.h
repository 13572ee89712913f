#pragma once

#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/Plugin/IPreset.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/VST3Host/CVST3AudioProcessor.h"
#include "Orvex/Audio/VST3Host/CVST3ComponentHandler.h"
#include "Orvex/Audio/VST3Host/CVST3EditorAdapter.h"
#include "Orvex/Audio/VST3Host/CVST3PresetFile.h"
#include "Platform/PluginFormats/Vst3.h"
#include "Platform/PluginFormats/Vst3HostApplication.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex::Audio::VST3Host
{

// The host context our hosted plug-ins get: its name is "Tollan's VST3 Host".
class CVST3HostApplication : public Steinberg::Vst::HostApplication
{
public:
    Steinberg::tresult PLUGIN_API getName(Steinberg::String128 name) override;
};

// One program of the plug-in's root program list: selecting it sets the
// program-change parameter to the program's value.
class CVST3Preset : public Plugin::IPreset
{
public:
    CVST3Preset() = default;
    CVST3Preset(Steinberg::int32 paramID, double normalizedValue, Steinberg::Vst::IEditController* controller,
                Steinberg::Vst::IComponentHandler* componentHandler, std::string name)
        : m_paramID(paramID),
          m_normalizedValue(normalizedValue),
          m_controller(controller),
          m_componentHandler(componentHandler),
          m_name(std::move(name))
    {
    }
    const char* GetName() const override { return m_name.c_str(); }
    // Does nothing (and answers false) without a program-change parameter.
    bool Load() override;
    double GetNormalizedValue() const { return m_normalizedValue; }

private:
    Steinberg::int32 m_paramID = -1;
    double m_normalizedValue = 0.0;
    Steinberg::Vst::IEditController* m_controller = nullptr;
    Steinberg::Vst::IComponentHandler* m_componentHandler = nullptr;
    std::string m_name;
};

// A loaded VST3 module with its reference to the process's loader: entered
// (ModuleEntry) only when this load brought it in, left (ModuleExit) only
// when this is its last load.
class CVST3Module
{
public:
    CVST3Module() = default;
    ~CVST3Module() { Free(); }
    CVST3Module(const CVST3Module&) = delete;
    CVST3Module& operator=(const CVST3Module&) = delete;

    // False (the reason in Platform::OS::GetLastErrorText) when the module
    // does not load, its ModuleEntry refuses or it has no factory.
    bool Load(const char* path);
    void Free();
    Steinberg::IPluginFactory* GetFactory() const { return m_factory; }
    void* GetHandle() const { return m_handle; }

private:
    void* m_handle = nullptr;
    Steinberg::IPluginFactory* m_factory = nullptr;
};

// One audio class of a VST3 module as a plug-in of ours: component and
// controller connected, its processor, editor, programs, preset files and
// state. Any thread but the audio thread for the plug-in operations (the
// processor and the editor say their own threads).
class CVST3PluginAdapter : public virtual Plugin::IAudioPlugin
{
public:
    // Walks the audio classes ("Audio Module Class") of a module.
    class CVST3ShellIterator
    {
    public:
        explicit CVST3ShellIterator(const char* path) : m_path(path != nullptr ? path : "") {}
        virtual ~CVST3ShellIterator() { SetDone(); }
        CVST3ShellIterator(const CVST3ShellIterator&) = delete;
        CVST3ShellIterator& operator=(const CVST3ShellIterator&) = delete;

        virtual bool IsDone() const { return m_index == -1; }
        virtual void SetDone();
        virtual void First();
        virtual void Next();

        std::int32_t GetIndex() const { return m_index; }
        Steinberg::PClassInfo classInfo{};

    private:
        std::int32_t m_index = -1;
        std::unique_ptr<CVST3Module> m_module;
        std::string m_path;
    };

    // Null on any failure, the reason in Platform::OS::GetLastErrorText; no
    // module stays loaded then. timerProvider: see CVST3AudioProcessor.
    static CVST3PluginAdapter* Create(const char* path, const Steinberg::FUID& classID,
                                      System::ITimerProvider* timerProvider = nullptr);
    // True when the module loads and lists the class.
    static bool HasClass(const char* path, const Steinberg::FUID& classID);

    ~CVST3PluginAdapter() override;
    CVST3PluginAdapter(const CVST3PluginAdapter&) = delete;
    CVST3PluginAdapter& operator=(const CVST3PluginAdapter&) = delete;

    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_productInfo; }
    Plugin::IAudioProcessor* GetProcessor() override { return m_processor.get(); }
    Plugin::IPluginEditor* GetEditor() override { return m_editor; }
    Containers::IVector<Plugin::IPreset>* GetPresets() override { return &m_presets; }
    System::IFileLoader* GetPresetLoader() override { return m_presetFile.get(); }
    System::IFileSaver* GetPresetSaver() override { return m_presetFile.get(); }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

    // "version" 1, "bypassed", "chunk" (the component's state) and, with a
    // controller that gives it, "controllerChunk".
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    CVST3AudioProcessor& GetVST3Processor() { return *m_processor; }
    CVST3EditorAdapter* GetEditorAdapter() { return m_editor; }
    CVST3ComponentHandler* GetComponentHandler() { return m_componentHandler; }
    CVST3PresetFile& GetPresetFile() { return *m_presetFile; }
    Steinberg::Vst::IComponent* GetComponent() const { return m_component; }
    Steinberg::Vst::IEditController* GetController() const { return m_controller; }

private:
    class CPresets : public Containers::IVector<Plugin::IPreset>
    {
    public:
        std::int32_t GetCount() const override { return static_cast<std::int32_t>(items.size()); }
        Plugin::IPreset* GetAt(std::int32_t index) override
        {
            return index >= 0 && index < GetCount() ? &items[static_cast<std::size_t>(index)] : nullptr;
        }
        const Plugin::IPreset* GetAt(std::int32_t index) const override
        {
            return index >= 0 && index < GetCount() ? &items[static_cast<std::size_t>(index)] : nullptr;
        }
        std::vector<CVST3Preset> items;
    };

    CVST3PluginAdapter(std::unique_ptr<CVST3Module> module, Steinberg::Vst::IComponent* component,
                       Steinberg::Vst::IAudioProcessor* processor, Steinberg::Vst::IEditController* controller,
                       std::unique_ptr<CVST3HostApplication> hostApplication, const Steinberg::FUID& classID,
                       const DSP::IConstFilterProductInfo& productInfo, System::ITimerProvider* timerProvider,
                       bool singleComponent);
    void BuildPresets();

    DSP::CFilterProductInfo m_productInfo;
    std::unique_ptr<CVST3Module> m_module;
    Steinberg::Vst::IComponent* m_component;
    Steinberg::Vst::IEditController* m_controller;
    // The controller is the component itself.
    bool m_singleComponent;
    std::unique_ptr<CVST3AudioProcessor> m_processor;
    CVST3EditorAdapter* m_editor = nullptr;
    std::unique_ptr<CVST3HostApplication> m_hostApplication;
    CVST3ComponentHandler* m_componentHandler = nullptr;
    CPresets m_presets;
    std::unique_ptr<CVST3PresetFile> m_presetFile;
};

// The product category for a class's sub-categories ("Fx|Reverb" -> 9).
std::int32_t GetVST3ProductCategory(const char* subCategories);

} // namespace Orvex::Audio::VST3Host
