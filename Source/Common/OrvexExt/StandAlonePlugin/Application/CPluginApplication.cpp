/*
 * Runs a plug-in as a desktop application: the constructor builds the GUI, definition and plug-in
 * from the product's callbacks and connects the plug-in's processor to the audio and MIDI engine.
 * Init then builds the menu and window, loads the settings and starts the engine; Exit saves the
 * settings, stops the engine and takes the windows down. Undo and redo work on the history inside
 * the plug-in's internals, whose events keep the menu actions enabled or disabled. Device messages
 * are drained to a log file after the engine starts and again after it stops.
 */
#include "Common/OrvexExt/StandAlonePlugin/Application/CPluginApplication.h"

#include "Common/OrvexExt/StandAlonePlugin/Preferences/CPrefsWindow.h"
#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/IO/DeviceMessages.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternals.h"
#include "Orvex/Audio/Plugin/CGUIConnections.h"
#include "Orvex/Audio/Plugin/CPluginPresets.h"
#include "Orvex/Audio/Plugin/IMIDIController.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/GUI/CMessageBox.h"
#include "Orvex/GUI/IApplication.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace OrvexExt::StandAlonePlugin
{

namespace
{

namespace Plugin = Orvex::Audio::Plugin;

constexpr const char* kPresetExtension = ".preset";
constexpr const char* kDeviceLogFile = "audio-devices-log.txt";
constexpr double kDefaultOutputDataRate = 50.0;
// Bounds the messages handled before the first-run box: what one show and
// its paints bring, with room to spare.
constexpr int kMaxMessagesBeforeBox = 10000;

// Each product callback may be null: the filter and the info pointers then stay null, the refresh
// rate falls back to kDefaultOutputDataRate, and the options keep what the definition starts with.
// The GUI is only borrowed here; m_gui owns it.
Plugin::PluginDefinition MakeDefinition(const PluginApplicationDefinition& product, Plugin::IPluginGUI* gui,
                                        CAudioMIDIEngine& engine)
{
    Plugin::PluginDefinition definition;
    definition.filter = product.createFilter != nullptr ? product.createFilter() : nullptr;
    definition.gui = gui;
    definition.productInfo = product.getProductInfo != nullptr ? product.getProductInfo() : nullptr;
    definition.packageInfo = product.getPackageInfo != nullptr ? product.getPackageInfo() : nullptr;
    definition.defaultOutputRefreshRate =
        product.getDefaultOutputDataRate != nullptr ? product.getDefaultOutputDataRate() : kDefaultOutputDataRate;
    if (product.getDefaultAudioSettings != nullptr)
        product.getDefaultAudioSettings(definition.options);
    return definition.SetEngineControl(&engine.GetEngineControl());
}

// The plug-in's last MIDI CC message, which the tap tempo's setup learns from.
Plugin::IConstMIDICCMessage* MIDISource(Plugin::CAudioPluginInternalsBase& internals)
{
    // Without a MIDI controller the result is null, and the preferences window is built with that
    // null.
    Plugin::IMIDIController* controller = internals.GetGUIConnections().GetMIDIController();
    return controller != nullptr ? &controller->GetLastCCMessage() : nullptr;
}

// The extension of the last path component, from its last dot.
bool HasPresetExtension(const char* path)
{
    // Cutting at the last slash first keeps a dot in a folder name out of the test:
    // "/a.preset/song" gives "song" and fails, while "/a/song.preset" passes. The comparison is
    // case-sensitive, so ".PRESET" fails.
    const char* name = std::strrchr(path, '/');
    name = name != nullptr ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && std::strcmp(dot, kPresetExtension) == 0;
}

// A window's Show is carried out by its invoker once the message loop runs,
// and a modal box stops the loop: the messages waiting now (the show, then
// the paints it brings) are handled first, so the window is seen, painted,
// under the box. A quit among them is posted again for the loop.
void HandleWaitingMessages()
{
    namespace W = Platform::Windowing;
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::Message message;
    // The count ends the loop even if handling messages keeps bringing new ones; what is left
    // waits for the main loop.
    for (int handled = 0; handled < kMaxMessagesBeforeBox && system.Peek(message, W::PeekMode::Remove); ++handled)
    {
        if (message.id == W::WM_QUIT)
        {
            // Peek has already removed the quit, so it is posted anew with its exit code.
            // Returning at once matters, since another pass could take it out again.
            system.PostQuit(static_cast<int>(message.wParam));
            return;
        }
        system.TranslateMessage(message);
        system.Dispatch(message);
    }
}

// The audio drivers' own messages, appended to a file beside the settings.
class CDeviceLogFile : public Orvex::Core::IMessageLog
{
public:
    explicit CDeviceLogFile(const char* settingsPath)
    {
        // "/home/u/app.xml" gives "/home/u/audio-devices-log.txt". A null path or one without a
        // slash leaves m_path empty, and LogMessage then writes nothing.
        const std::string settings = settingsPath != nullptr ? settingsPath : "";
        const std::size_t slash = settings.rfind('/');
        if (slash != std::string::npos)
            m_path = settings.substr(0, slash + 1) + kDeviceLogFile;
    }
    ~CDeviceLogFile() override
    {
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    // A copy would share the FILE pointer, and both destructors would close it.
    CDeviceLogFile(const CDeviceLogFile&) = delete;
    CDeviceLogFile& operator=(const CDeviceLogFile&) = delete;

    void LogMessage(int, const char* text, unsigned) override
    {
        // Opened at the first message, so a run without messages creates no file; append mode
        // keeps earlier entries. If opening fails, the next message tries again.
        if (m_file == nullptr && !m_path.empty())
            m_file = std::fopen(m_path.c_str(), "a");
        if (m_file != nullptr)
            std::fprintf(m_file, "%s\n", text != nullptr ? text : "");
    }

private:
    std::string m_path;
    std::FILE* m_file = nullptr;
};

} // namespace

// Members are initialised in the order of their declaration, so m_gui and m_engine must be
// declared before m_definition, that before m_plugin, and m_plugin before m_undo and m_redo,
// because History() reaches through m_plugin.
CPluginApplication::CPluginApplication(const PluginApplicationDefinition& product)
    : m_gui(product.createSkinGUI != nullptr ? product.createSkinGUI() : nullptr),
      m_definition(MakeDefinition(product, m_gui.get(), m_engine)),
      m_plugin(new Plugin::CAudioPluginInternals(m_definition, "App")),
      m_undo(&History(), &Orvex::Serialization::IHistoryManager::Undo, &Orvex::Serialization::IHistoryManager::CanUndo),
      m_redo(&History(), &Orvex::Serialization::IHistoryManager::Redo, &Orvex::Serialization::IHistoryManager::CanRedo)
{
    History().GetUndoStateChangedEvent().Connect(m_undoStateCommand);
    History().GetRedoStateChangedEvent().Connect(m_redoStateCommand);
    // The events report later changes only, so the starting state of both actions is set by hand.
    OnUndoStateChanged();
    OnRedoStateChanged();
    m_engine.SetProcessor(m_plugin.GetProcessor());
    m_prefsWindow =
        std::make_unique<CPrefsWindow>(m_engine, m_definition.packageInfo, MIDISource(m_plugin.GetInternals()));
    // The action holds a bare pointer to the preferences window, so it has to be released before
    // the window is.
    m_prefsAction.reset(new Orvex::DataModel::Objects::TActionWrapper<CPrefsWindow>(m_prefsWindow.get(), &CPrefsWindow::Show));
    m_undo.GetActionInfo().SetName("Undo");
    m_redo.GetActionInfo().SetName("Redo");
    m_prefsAction->GetActionInfo().SetName("Audio/MIDI Preferences");
}

CPluginApplication::~CPluginApplication()
{
    // Users go before what they use: the menu holds the actions, the preferences action points to
    // its window, and that window works on the engine.
    m_mainMenu.reset();
    m_prefsAction.reset();
    m_prefsWindow.reset();
    // The engine lets go of the processor while the plug-in that owns it still exists.
    m_engine.SetProcessor(nullptr);
    // The commands are members of this object while the events belong to the plug-in's history, so
    // the links are cut before either side is destroyed.
    History().GetUndoStateChangedEvent().DisconnectAll(&m_undoStateCommand);
    History().GetRedoStateChangedEvent().DisconnectAll(&m_redoStateCommand);
}

Orvex::GUI::IApplicationHandler* CPluginApplication::Create(const PluginApplicationDefinition& product)
{
    // A standard exception from the constructor becomes a null handler, which the caller must
    // check for; other exception types pass through.
    try
    {
        return new CPluginApplication(product);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

void CPluginApplication::Destroy(Orvex::GUI::IApplicationHandler* handler)
{
    delete handler;
}

Orvex::Serialization::IHistoryManager& CPluginApplication::History()
{
    // The reference is good only as long as m_plugin lives.
    return m_plugin.GetInternals().GetUndoHistory();
}

void CPluginApplication::OnUndoStateChanged()
{
    m_undo.SetEnabled(History().CanUndo());
}

void CPluginApplication::OnRedoStateChanged()
{
    m_redo.SetEnabled(History().CanRedo());
}

const char* CPluginApplication::GetName() const
{
    return m_plugin.GetProductInfo().GetName();
}

bool CPluginApplication::Init(Orvex::GUI::IApplication& application)
{
    m_application = &application;
    application.SetMainWindow(&m_mainWindow);
    application.SetQuitOnClose(true);
    // The menu bar has no use for the command and deletes it.
    m_mainMenu.reset(application.CreateMainMenu(
        new Orvex::Core::TCommand<CPrefsWindow>(m_prefsWindow.get(), &CPrefsWindow::Show), nullptr, true));
    // Without a main menu the Edit menu is skipped and startup goes on. The items point to actions
    // owned by this object, which must therefore outlive the menu.
    if (m_mainMenu != nullptr)
    {
        auto* edit = new Orvex::GUI::CMenu("Edit");
        edit->AddActionItem(&m_undo, false, "z");
        edit->AddActionItem(&m_redo, false, "Z");
        edit->AddActionItem(m_prefsAction.get(), false, "p");
        m_mainMenu->AddSubMenu(edit, true);
    }
    m_mainWindow.Show(false);
    m_mainWindow.SetEditor(m_plugin.GetEditor(), &m_plugin, Platform::Windowing::WindowHandle());
    application.SetMainMenu(m_mainMenu.get());
    // Settings are read before the engine opens, and the result decides below whether the
    // first-run box appears.
    const bool loaded = m_prefsWindow->LoadSettings();
    Orvex::GUI::CenterWindow(m_mainWindow.GetNativeHandle());
    m_mainWindow.Show(true);
    m_engine.Open();
    m_engine.Start();
    // Written now so that messages from opening and starting are in the log before the box can
    // hold things up.
    LogDeviceMessages();
    if (!loaded)
    {
        HandleWaitingMessages();
        Orvex::GUI::CMessageBox::Descriptor box;
        box.owner = m_mainWindow.GetNativeHandle();
        box.title = kConfigureTitle;
        box.text = kConfigureText;
        box.captions[0] = "Ok";
        box.captions[1] = "Cancel";
        box.buttonCount = 2;
        box.icon = Orvex::GUI::CMessageBox::kNoIcon;
        // Result 0 stands for the first caption, "Ok"; any other answer leaves the preferences
        // closed, and Init succeeds either way.
        if (Orvex::GUI::CMessageBox::Show(box) == 0)
            m_prefsWindow->Show();
    }
    return true;
}

int CPluginApplication::Exit()
{
    m_prefsWindow->SaveSettings();
    m_engine.Stop();
    LogDeviceMessages();
    m_prefsWindow->DestroyNative();
    m_mainWindow.DestroyNative();
    // The application drops its pointer before the menu is deleted on the next step. m_application
    // is null if Init never ran.
    if (m_application != nullptr)
        m_application->SetMainMenu(nullptr);
    m_mainMenu.reset();
    return 0;
}

void CPluginApplication::LogDeviceMessages()
{
    // The log lives for this call only, so its file is closed on return and a later call appends
    // to it.
    CDeviceLogFile log(m_prefsWindow->GetSettingsPath());
    Orvex::Audio::IO::DrainDeviceMessages(log);
}

bool CPluginApplication::OpenFile(const char* path)
{
    // A null path or another extension is refused before the presets are touched; otherwise the
    // loader's own result is returned.
    if (path == nullptr || !HasPresetExtension(path))
        return false;
    return m_plugin.GetInternals().GetPresets().LoadPresetFile(path, nullptr);
}

} // namespace OrvexExt::StandAlonePlugin
