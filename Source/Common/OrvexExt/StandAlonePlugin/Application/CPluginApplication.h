#pragma once

#include "Common/OrvexExt/StandAlonePlugin/Application/PluginApplicationDefinition.h"
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Plugin/SkinGUI/DataModel/Objects/TActionWrapper.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Audio/PluginHost/Plugin/CAudioPluginFromCore.h"
#include "Orvex/Audio/Serialization/IHistoryManager.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/IApplicationHandler.h"

#include <memory>

namespace Orvex::GUI
{
class IApplication;
class IMenu;
} // namespace Orvex::GUI

namespace OrvexExt::StandAlonePlugin
{

class CPrefsWindow;

// The root of the standalone program: the audio/MIDI engine, the plug-in
// core over the product's filter (joined to the engine both ways), the main
// window showing the core's editor, the Edit menu (Undo Ctrl+Z, Redo
// Ctrl+Shift+Z, Audio/MIDI Preferences Ctrl+P) and the preferences. Init
// shows the window and starts the engine, offering to configure the audio
// interface when no settings were stored; OpenFile loads ".preset" files;
// Exit saves the settings. What the audio drivers say on their own goes to
// "audio-devices-log.txt" beside the settings file. GUI thread only.
class CPluginApplication : public virtual Orvex::GUI::IApplicationHandler
{
public:
    static constexpr const char* kConfigureTitle = "Configure Audio Interface?";
    static constexpr const char* kConfigureText = "The audio/MIDI interfaces have not been configured yet.\n"
                                                  "Do you want to open the audio preferences to set them up now?";

    explicit CPluginApplication(const PluginApplicationDefinition& product);
    ~CPluginApplication() override;
    CPluginApplication(const CPluginApplication&) = delete;
    CPluginApplication& operator=(const CPluginApplication&) = delete;

    // The run function's factory and disposer: null when the handler cannot
    // be built; destroying null does nothing.
    static Orvex::GUI::IApplicationHandler* Create(const PluginApplicationDefinition& product);
    static void Destroy(Orvex::GUI::IApplicationHandler* handler);

    // Always true.
    bool Init(Orvex::GUI::IApplication& application) override;
    // Saves the settings, stops the engine, closes the windows; 0.
    int Exit() override;
    bool OpenDocument(const char* path) override { return OpenFile(path); }
    // A path whose last component ends in ".preset" (exactly) is loaded as a
    // preset, with the loader's answer; anything else is refused.
    bool OpenFile(const char* path) override;
    // The plug-in's product name.
    const char* GetName() const;

    CAudioMIDIEngine& GetEngine() { return m_engine; }
    Orvex::Audio::Plugin::CAudioPluginFromCore& GetPlugin() { return m_plugin; }
    Orvex::Audio::PluginHost::CPluginEditorWindow& GetMainWindow() { return m_mainWindow; }
    CPrefsWindow& GetPrefsWindow() { return *m_prefsWindow; }
    // The product's skin GUI; null when the product has none.
    Orvex::Audio::Plugin::IPluginGUI* GetSkinGUI() const { return m_gui.get(); }
    Orvex::DataModel::Objects::CAction& GetUndoAction() { return m_undo; }
    Orvex::DataModel::Objects::CAction& GetRedoAction() { return m_redo; }
    Orvex::DataModel::Objects::CAction& GetPrefsAction() { return *m_prefsAction; }
    // Null before Init and after Exit.
    Orvex::GUI::IMenu* GetMainMenu() const { return m_mainMenu.get(); }

private:
    using HistoryAction = Orvex::DataModel::Objects::TActionWrapper<Orvex::Serialization::IHistoryManager>;

    Orvex::Serialization::IHistoryManager& History();
    void OnUndoStateChanged();
    void OnRedoStateChanged();
    // What the audio drivers said on their own (ALSA while PortAudio probes
    // its devices) goes to "audio-devices-log.txt" beside the settings file,
    // not to the terminal.
    void LogDeviceMessages();

    CAudioMIDIEngine m_engine;
    std::unique_ptr<Orvex::Audio::Plugin::IPluginGUI> m_gui;
    Orvex::Audio::Plugin::PluginDefinition m_definition;
    Orvex::Audio::Plugin::CAudioPluginFromCore m_plugin;
    Orvex::Audio::PluginHost::CPluginEditorWindow m_mainWindow;
    HistoryAction m_undo;
    HistoryAction m_redo;
    std::unique_ptr<CPrefsWindow> m_prefsWindow;
    std::unique_ptr<Orvex::DataModel::Objects::TActionWrapper<CPrefsWindow>> m_prefsAction;
    // Its items name the actions above, so it goes first.
    std::unique_ptr<Orvex::GUI::IMenu> m_mainMenu;
    Orvex::Core::TCommand<CPluginApplication> m_undoStateCommand{this, &CPluginApplication::OnUndoStateChanged};
    Orvex::Core::TCommand<CPluginApplication> m_redoStateCommand{this, &CPluginApplication::OnRedoStateChanged};
    Orvex::GUI::IApplication* m_application = nullptr;
};

} // namespace OrvexExt::StandAlonePlugin
