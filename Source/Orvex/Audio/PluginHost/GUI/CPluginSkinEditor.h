#pragma once

#include "Orvex/Audio/Plugin/CGUIConnections.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Containers/IVector.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <memory>

namespace Orvex::Audio::Plugin
{
class CPluginEditor;
class IAudioPlugin;
class IPluginEditor;
} // namespace Orvex::Audio::Plugin

namespace Orvex::Audio::PluginHost
{

// The generic editor of a hosted plug-in that has none of its own: a plug-in
// skin GUI marked as a hosted editor that shows the plug-in's product
// information, I/O configurations and parameters (read-only) to a skin
// loaded from a file, and offers itself to the editor window as an
// IPluginEditor. GUI thread only.
class CPluginSkinEditor : public Plugin::CAudioPluginSkinGUI
{
public:
    // The plug-in (or null) is not owned and outlives its attachment.
    explicit CPluginSkinEditor(Plugin::IAudioPlugin* plugin);
    // The editor goes before the skin GUI it shows.
    ~CPluginSkinEditor() override;

    // Connects the skin GUI with the plug-in's record, or disconnects it for
    // null; the plug-in already held changes nothing.
    void SetPlugin(Plugin::IAudioPlugin* plugin);
    Plugin::IAudioPlugin* GetPlugin() const { return m_plugin; }
    Plugin::IPluginEditor* GetEditor();
    // The skin file shown from now on: loaded at once while the editor is
    // open, else when it opens. False when an open editor could not load it.
    bool LoadSkin(const char* path);
    using CAudioPluginSkinGUI::LoadSkin;

private:
    // The plug-in's parameters as a skin sees outputs: read, never written
    // (the writable access answers null).
    class CReadOnlyParams final : public Containers::IVector<DataModel::ICaptureParam>
    {
    public:
        void Set(const Containers::IConstVector<DataModel::ICaptureParam>* params) { m_params = params; }
        std::int32_t GetCount() const override { return m_params != nullptr ? m_params->GetCount() : 0; }
        const DataModel::ICaptureParam* GetAt(std::int32_t index) const override
        {
            return m_params != nullptr ? m_params->GetAt(index) : nullptr;
        }
        DataModel::ICaptureParam* GetAt(std::int32_t) override { return nullptr; }

    private:
        const Containers::IConstVector<DataModel::ICaptureParam>* m_params = nullptr;
    };

    std::unique_ptr<Plugin::CPluginEditor> m_editor;
    Plugin::IAudioPlugin* m_plugin = nullptr;
    Plugin::CGUIConnections m_record;
    CReadOnlyParams m_parameters;
};

} // namespace Orvex::Audio::PluginHost
