#pragma once

#include "Orvex/Audio/Plugin/CGUIConnections.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"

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
// skin GUI marked as a hosted editor (its skin objects poll what they show)
// that shows the plug-in's product information, I/O configurations and
// parameters to a skin loaded from a file, and offers itself to the editor
// window as an IPluginEditor. The parameters reach the skin as outputs, which
// it shows and never writes. GUI thread only.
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
    std::unique_ptr<Plugin::CPluginEditor> m_editor;
    Plugin::IAudioPlugin* m_plugin = nullptr;
    Plugin::CGUIConnections m_record;
};

} // namespace Orvex::Audio::PluginHost
