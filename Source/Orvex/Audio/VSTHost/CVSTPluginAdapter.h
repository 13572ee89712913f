#pragma once

#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/Plugin/IPreset.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/VSTHost/CVSTAudioProcessor.h"
#include "Orvex/Audio/VSTHost/CVSTEditorAdapter.h"
#include "Orvex/Audio/VSTHost/CVSTPresetFile.h"
#include "Platform/PluginFormats/Vst2.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::Audio::VSTHost
{

// One program of a hosted effect as a preset.
class CVSTPreset : public Plugin::IPreset
{
public:
    CVSTPreset(std::int32_t index, AEffect* effect) : m_index(index), m_effect(effect) {}
    // The program's name as the effect gives it by index.
    const char* GetName() const override;
    // Selects the program; false past the effect's programs.
    bool Load() override;

private:
    std::int32_t m_index;
    AEffect* m_effect;
    mutable char m_name[257] = {};
};

// A VST 2 shared object loaded at run time as a plug-in of ours: it owns the
// module, the effect and the effect's processor, editor, programs and preset
// files. The effect reaches it through the process-wide host callback, which
// finds it in the effect's resvd1. Any thread but the audio thread for the
// plug-in operations; the processor and the editor say their own threads.
class CVSTPluginAdapter : public virtual Plugin::IAudioPlugin
{
public:
    // Lists what a module offers: one item with ID 0 for a plain module, one
    // per sub-plug-in for a shell. Holds the module and the shell effect from
    // First until SetDone or destruction. A module that gives no item (it
    // cannot be loaded, has no entry point, or its entry point creates no
    // effect) is done at First, the reason in Platform::OS::GetLastErrorText.
    class CVSTShellIterator
    {
    public:
        explicit CVSTShellIterator(const char* path) : m_path(path != nullptr ? path : "") {}
        virtual ~CVSTShellIterator() { SetDone(); }
        CVSTShellIterator(const CVSTShellIterator&) = delete;
        CVSTShellIterator& operator=(const CVSTShellIterator&) = delete;

        virtual bool IsDone() const { return m_id == -1; }
        virtual void SetDone();
        virtual void First();
        virtual void Next();

        std::int32_t GetID() const { return m_id; }
        const std::string& GetName() const { return m_name; }
        bool IsShell() const { return m_shell; }

    private:
        std::int32_t m_id = -1;
        std::string m_name;
        void* m_module = nullptr;
        AEffect* m_effect = nullptr;
        std::string m_path;
        bool m_shell = false;
    };

    // Takes over the module and the effect; Create fills in the rest.
    CVSTPluginAdapter(void* module, AEffect* effect, const char* fallbackName);
    ~CVSTPluginAdapter() override;
    CVSTPluginAdapter(const CVSTPluginAdapter&) = delete;
    CVSTPluginAdapter& operator=(const CVSTPluginAdapter&) = delete;

    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_productInfo; }
    Plugin::IAudioProcessor* GetProcessor() override { return m_processor.get(); }
    Plugin::IPluginEditor* GetEditor() override { return m_editor.get(); }
    Containers::IVector<Plugin::IPreset>* GetPresets() override { return &m_presets; }
    System::IFileLoader* GetPresetLoader() override { return m_presetFile.get(); }
    System::IFileSaver* GetPresetSaver() override { return m_presetFile.get(); }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

    // The effect's state: bypass, ID, chunk or parameter values, program.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    std::int32_t GetUniqueID() const { return m_effect->uniqueID; }
    AEffect* GetEffect() const { return m_effect; }
    std::int32_t GetStateVersion() const { return m_stateVersion; }
    CVSTAudioProcessor& GetVSTProcessor() { return *m_processor; }
    CVSTEditorAdapter* GetEditorAdapter() { return m_editor.get(); }
    CVSTPresetFile& GetPresetFile() { return *m_presetFile; }
    bool IsReady() const { return m_ready.load(std::memory_order_acquire); }
    // Not empty when the effect reported counts beyond the host's bounds in
    // effOpen: nothing was built over it, and the adapter is to be deleted.
    const std::string& GetRefusal() const { return m_refusal; }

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
        std::vector<CVSTPreset> items;
    };

    std::atomic<bool> m_ready{false};
    DSP::CFilterProductInfo m_productInfo;
    void* m_module;
    AEffect* m_effect;
    std::unique_ptr<CVSTAudioProcessor> m_processor;
    std::unique_ptr<CVSTEditorAdapter> m_editor;
    std::int32_t m_stateVersion = 2;
    CPresets m_presets;
    std::unique_ptr<CVSTPresetFile> m_presetFile;
    std::string m_refusal;
};

// The host callback given to every entry point and every effect.
VstIntPtr VSTHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

// Loads the module at the path (UTF-8) and creates the effect with the shell
// ID (0 for a plain module) and its adapter. Null when the module, its entry
// point or its effect is missing, when the effect reports counts beyond the
// host's bounds, or when the load check refused the module; the reason is
// then in Platform::OS::GetLastErrorText, and no module is left loaded.
CVSTPluginAdapter* CreateVSTPluginAdapter(const char* path, std::int32_t shellID);

// True when an adapter could be created and its effect's ID is the shell ID.
bool ProbeVSTPluginID(const char* path, std::int32_t shellID);

} // namespace Orvex::Audio::VSTHost
