#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/CKeyboardTarget.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::Audio::Plugin
{
class IAudioPlugin;
class IPluginEditor;
} // namespace Orvex::Audio::Plugin

namespace Orvex::Audio::PluginHost
{

// A top-level window that shows one plug-in editor in its client area and
// follows the editor's size: the standalone's main window and the windows of
// hosted plug-ins' editors. The editor opens when the native window is made
// and closes when it goes; while it is shown, a 50 ms timer on the GUI thread
// gives it idle time when it wants any. Keys reach the owner object when there is one. The
// close and move notifications are the window's own (GetClosedByUserEvent,
// GetMoveEvent). GUI thread only.
class CPluginEditorWindow : public GUI::CFrameWindow
{
public:
    static constexpr std::int32_t kIdlePeriodMs = 50;
    // Closable, bordered, with a system menu and a minimize box; the user
    // cannot resize it: the editor dictates the size.
    static constexpr unsigned kEditorWindowFlags =
        GUI::CWindow::kClosable | GUI::CWindow::kMinimizeBox | GUI::CWindow::kSystemMenu | GUI::CWindow::kOverlapped;

    // The owner (a window or widget, not owned) receives the keys this
    // window does not take; null for none.
    explicit CPluginEditorWindow(GUI::IObject* owner = nullptr);
    // Closes the editor; the window base destroys the native window.
    ~CPluginEditorWindow() override;

    // Closes the editor shown and destroys the native window; then, for an
    // editor, makes a new native window owned by the parent, titled with
    // the prefix and the plug-in's product name ("Plug-In" without a
    // plug-in). True when the native window was made; false for null.
    bool SetEditor(Plugin::IPluginEditor* editor, const Plugin::IAudioPlugin* plugin,
                   Platform::Windowing::WindowHandle parent);
    // As SetEditor with the owner's top-level window as parent; with an owner
    // that has no native window yet, only the shown editor is closed.
    bool SetEditorOwned(Plugin::IPluginEditor* editor, const Plugin::IAudioPlugin* plugin, GUI::IObject* owner);
    void SetTitlePrefix(const char* prefix);

    Plugin::IPluginEditor* GetEditor() const { return m_editor; }
    const char* GetTitlePrefix() const { return m_titlePrefix.GetString(); }
    const char* GetPluginName() const { return m_pluginName.GetString(); }
    // The idle timer's command while it runs, else null.
    Core::ICommand* GetIdleTimer() const { return m_idleTimer; }

    bool Create(Platform::Windowing::WindowHandle owner) override;
    // Closes the editor before its window goes.
    void DestroyNative() override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return m_windowEvents; }
    GUI::IKeyboardTarget& GetKeyboardTarget() override { return m_keyEvents; }

private:
    // The window's life: the editor opens in it and closes with it.
    class CWindowEvents : public GUI::CWidgetEventsTarget
    {
    public:
        CWindowEvents(CPluginEditorWindow& window, GUI::IWidgetEventsTarget& next);
        bool OnCreate(const GUI::IWindowCreateEvent& event) override;
        void OnDestroy(const GUI::IEvent& event) override;

    private:
        CPluginEditorWindow& m_window;
    };

    // Keys go to the owner; two nested passes at most, so an owner that
    // sends a key back cannot loop.
    class CWindowKeyEvents : public GUI::CKeyboardTarget
    {
    public:
        CWindowKeyEvents(GUI::IObject* owner, GUI::IKeyboardTarget& next);
        void OnKeyDown(const GUI::IKeyEvent& event) override;
        void OnKeyUp(const GUI::IKeyEvent& event) override;
        bool WantsKey(const GUI::IKeyEvent& event) override;

    private:
        void PassToOwner(const GUI::IKeyEvent& event, int& nesting);

        GUI::IObject* m_owner;
        int m_keyDownNesting = 0;
        int m_keyUpNesting = 0;
    };

    void OnWindowCreated();
    void OnWindowDestroyed();
    void OnEditorSizeChanged();
    void OnIdle();
    void CloseEditor();
    void StopIdleTimer();
    void UpdateTitle();

    Plugin::IPluginEditor* m_editor = nullptr;
    Core::TCommand<CPluginEditorWindow> m_sizeCommand;
    CWindowEvents m_windowEvents;
    CWindowKeyEvents m_keyEvents;
    Core::ICommand* m_idleTimer = nullptr;
    Core::CCharString m_titlePrefix;
    Core::CCharString m_pluginName;
};

} // namespace Orvex::Audio::PluginHost
