/*
 * Hosts a plug-in editor in a native frame window and ties the editor's open state to that
 * window's life. SetEditor stores the editor before it creates the window, because the create
 * event travels through CWindowEvents to OnWindowCreated, which opens the stored editor, takes
 * over its size and starts the idle timer. The destroy event takes the opposite path and closes
 * the editor ahead of the base class. Close can reach one editor more than once, from
 * DestroyNative and then from the destroy event. Keys take a separate route through
 * CWindowKeyEvents to the owner.
 */
#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"

#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IPluginEditor.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/IKeyEvent.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/IWindow.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/System/StartMemberTimer.h"

namespace Orvex::Audio::PluginHost
{

namespace
{
// Nested passes of one key direction through the owner: the third is dropped.
constexpr int kMaxKeyNesting = 2;
} // namespace

// The base targets are named with CFrameWindow:: because this class's own overrides return
// m_windowEvents and m_keyEvents, so an unqualified call would chain each target to itself.
CPluginEditorWindow::CPluginEditorWindow(GUI::IObject* owner)
    : m_sizeCommand(this, &CPluginEditorWindow::OnEditorSizeChanged),
      m_windowEvents(*this, CFrameWindow::GetEventsTarget()),
      m_keyEvents(owner, CFrameWindow::GetKeyboardTarget())
{
}

CPluginEditorWindow::~CPluginEditorWindow()
{
    // Disconnected before Close, so a size change raised while closing no longer calls into this
    // object.
    if (m_editor != nullptr)
    {
        m_editor->GetSizeChangedEvent().DisconnectAll(&m_sizeCommand);
        m_editor->Close();
        m_editor = nullptr;
    }
    // The timer's command points at this object, so it must not outlive it.
    StopIdleTimer();
}

bool CPluginEditorWindow::Create(Platform::Windowing::WindowHandle owner)
{
    return CreateGenericWindow(owner, kEditorWindowFlags);
}

void CPluginEditorWindow::DestroyNative()
{
    // The editor's own window lives inside ours: it goes first.
    if (m_editor != nullptr)
        m_editor->Close();
    CFrameWindow::DestroyNative();
}

void CPluginEditorWindow::CloseEditor()
{
    Plugin::IPluginEditor* const editor = m_editor;
    // Without an editor nothing happens here, not even to a native window that exists.
    if (editor == nullptr)
        return;
    editor->GetSizeChangedEvent().DisconnectAll(&m_sizeCommand);
    editor->Close();
    // Forgotten before the window goes, so its destruction closes nothing more.
    m_editor = nullptr;
    // The idle timer is not stopped here; OnWindowDestroyed does that when the destroy event
    // arrives.
    CFrameWindow::DestroyNative();
}

bool CPluginEditorWindow::SetEditor(Plugin::IPluginEditor* editor, const Plugin::IAudioPlugin* plugin,
                                    Platform::Windowing::WindowHandle parent)
{
    // Passing the editor already shown closes it and opens it again in a new window.
    CloseEditor();
    m_editor = editor;
    if (editor == nullptr)
        return false;
    // The window stays hidden while it is rebuilt; its former visibility comes back even when
    // Create fails.
    const bool shown = IsShown();
    Show(false);
    // Connected before Create, so a size change during Open is already followed. If Create fails,
    // the editor stays stored and connected until the next CloseEditor or the destructor.
    editor->GetSizeChangedEvent().Connect(m_sizeCommand);
    SetTitle("Loading...");
    const bool created = Create(parent);
    const char* name = plugin != nullptr ? plugin->GetProductInfo().GetName() : nullptr;
    m_pluginName = name != nullptr ? name : "Plug-In";
    UpdateTitle();
    Show(shown);
    return created;
}

bool CPluginEditorWindow::SetEditorOwned(Plugin::IPluginEditor* editor, const Plugin::IAudioPlugin* plugin,
                                         GUI::IObject* owner)
{
    CloseEditor();
    Platform::Windowing::WindowHandle parent;
    // A null owner is allowed: the parent stays a default handle and the window is still made.
    if (owner != nullptr)
    {
        // A window owns the editor window itself; a widget, through its
        // top-level window (a window's own root is its owner).
        const auto* window = dynamic_cast<const GUI::IWindow*>(owner);
        parent = window != nullptr ? window->GetNativeHandle() : owner->GetRootHandle();
        if (parent.IsNull())
            return false;
    }
    return SetEditor(editor, plugin, parent);
}

void CPluginEditorWindow::SetTitlePrefix(const char* prefix)
{
    if (m_titlePrefix == prefix)
        return;
    m_titlePrefix = prefix;
    UpdateTitle();
}

void CPluginEditorWindow::UpdateTitle()
{
    // No separator is added: the prefix "Synth - " and the name "Echo" give "Synth - Echo", so the
    // prefix must bring its own.
    Core::CCharString title(m_titlePrefix);
    title.Append(m_pluginName);
    SetTitle(title.GetString());
}

void CPluginEditorWindow::OnWindowCreated()
{
    // The size is taken only after a successful Open, while the timer below depends on WantsIdle
    // alone.
    if (m_editor != nullptr && m_editor->Open(GUI::GetNativeWindowWord(GetNativeHandle()), 0, 0))
        OnEditorSizeChanged();
    if (m_idleTimer == nullptr && m_editor != nullptr && m_editor->WantsIdle())
        m_idleTimer = System::StartMemberTimer(GetTimerProvider(), kIdlePeriodMs, this, &CPluginEditorWindow::OnIdle);
}

// m_editor is kept, so a native window created later opens the same editor again.
void CPluginEditorWindow::OnWindowDestroyed()
{
    if (m_editor != nullptr)
        m_editor->Close();
    StopIdleTimer();
}

void CPluginEditorWindow::StopIdleTimer()
{
    if (m_idleTimer == nullptr)
        return;
    GetTimerProvider().StopTimer(m_idleTimer, true);
    // Cleared so that a second stop does nothing and the next window can start a timer.
    m_idleTimer = nullptr;
}

void CPluginEditorWindow::OnEditorSizeChanged()
{
    GUI::IWidget* root = GetContent();
    if (root != nullptr && m_editor != nullptr)
        root->SetSize(m_editor->GetSize());
}

void CPluginEditorWindow::OnIdle()
{
    if (m_editor != nullptr)
        m_editor->Idle();
}

// --- Window events -----------------------------------------------------------

CPluginEditorWindow::CWindowEvents::CWindowEvents(CPluginEditorWindow& window, GUI::IWidgetEventsTarget& next)
    : GUI::CWidgetEventsTarget(&next), m_window(window)
{
}

bool CPluginEditorWindow::CWindowEvents::OnCreate(const GUI::IWindowCreateEvent& event)
{
    // The base goes first; if it refuses the creation, the editor is not opened.
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
        return false;
    m_window.OnWindowCreated();
    return true;
}

void CPluginEditorWindow::CWindowEvents::OnDestroy(const GUI::IEvent& event)
{
    // The reverse of OnCreate: the editor closes before the base handles the destruction.
    m_window.OnWindowDestroyed();
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

// --- Keys --------------------------------------------------------------------

CPluginEditorWindow::CWindowKeyEvents::CWindowKeyEvents(GUI::IObject* owner, GUI::IKeyboardTarget& next)
    : GUI::CKeyboardTarget(&next), m_owner(owner)
{
}

bool CPluginEditorWindow::CWindowKeyEvents::WantsKey(const GUI::IKeyEvent& event)
{
    return m_owner != nullptr || GUI::CKeyboardTarget::WantsKey(event);
}

void CPluginEditorWindow::CWindowKeyEvents::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (m_owner == nullptr)
        GUI::CKeyboardTarget::OnKeyDown(event);
    else
        PassToOwner(event, m_keyDownNesting);
}

void CPluginEditorWindow::CWindowKeyEvents::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (m_owner == nullptr)
        GUI::CKeyboardTarget::OnKeyUp(event);
    else
        PassToOwner(event, m_keyUpNesting);
}

// If the owner sends a key straight back, the count goes from 0 to 1 to 2 and the third call
// returns at once. Key down and key up count separately, so a key up sent during a key down pass
// still has both its passes. A key for an owner that is no ISystemObject is dropped, not given to
// the base target.
void CPluginEditorWindow::CWindowKeyEvents::PassToOwner(const GUI::IKeyEvent& event, int& nesting)
{
    auto* owner = dynamic_cast<GUI::ISystemObject*>(m_owner);
    if (owner == nullptr || nesting >= kMaxKeyNesting)
        return;
    ++nesting;
    GUI::CWin32NativeEvent passed(event.GetNativeEvent());
    owner->SendNativeMessage(passed);
    --nesting;
}

} // namespace Orvex::Audio::PluginHost
