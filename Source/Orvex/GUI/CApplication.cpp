/*
 * Runs a desktop program's message loop around one main window and ends it when that window is
 * destroyed. The quit command links the two: for quit-on-close it is connected to the window's
 * destroy event, and executing it posts the quit message that makes the loop return. Shortcuts
 * live in a list of slots, from which the native accelerator table is rebuilt after each addition
 * or removal; the loop matches key presses against that table, and ExecuteAccelerator maps a
 * command id back to its action. A main window with a native window must be set before Run.
 */
#include "Orvex/GUI/CApplication.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/GUI/CMenuBase.h"
#include "Orvex/GUI/IApplicationHandler.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/KeyboardLayout.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace Orvex::GUI
{

namespace W = Platform::Windowing;

namespace
{

// The latest application constructed takes this over; a destructor clears it only while it still
// points to the application being destroyed.
CApplication* g_currentApplication = nullptr;

// Command ids are 16 bits wide, so 16200 to 65535 leaves room for 49336 accelerators at once.
constexpr std::uint16_t kLastAcceleratorId = 0xFFFF;

} // namespace

CApplication* GetCurrentApplication()
{
    return g_currentApplication;
}

CApplication::CApplication(IApplicationHandler* handler) : m_quitCommand(this, &CApplication::QuitFromDestroy), m_handler(handler)
{
    g_currentApplication = this;
}

CApplication::~CApplication()
{
    // The window's event refers to m_quitCommand, a member that dies with this object, so it is
    // disconnected first.
    if (m_mainWindow.Get() != nullptr && m_quitOnClose)
        ConnectQuit(m_mainWindow.Get(), false);
    m_acceleratorTable.reset();
    if (g_currentApplication == this)
        g_currentApplication = nullptr;
}

IApplicationHandler* CApplication::GetHandler() const
{
    return m_handler;
}

void CApplication::QuitFromDestroy()
{
    // Through the interface, as a derived application may quit otherwise.
    static_cast<IApplication*>(this)->Quit();
}

void CApplication::ConnectQuit(IWindow* window, bool connect)
{
    // SetQuitOnClose may come before any main window is set; SetMainWindow then connects according
    // to the stored flag.
    if (window == nullptr)
        return;
    if (connect)
        window->GetDestroyEvent().Connect(m_quitCommand);
    else
        window->GetDestroyEvent().DisconnectAll(&m_quitCommand);
}

void CApplication::SetMainWindow(IWindow* window)
{
    IWindow* previous = m_mainWindow.Get();
    // Else closing the old window would still quit.
    if (previous != nullptr && previous != window && m_quitOnClose)
        ConnectQuit(previous, false);
    m_mainWindow.Set(window, 0);
    // Setting the same window again must not connect the command a second time.
    if (window != nullptr && window != previous && m_quitOnClose)
        ConnectQuit(window, true);
}

void CApplication::SetMainMenu(IMenu* menu)
{
    m_mainMenu.Set(menu, 0);
    IWindow* window = m_mainWindow.Get();
    // Without a native window the menu is only stored; Run attaches it when it starts.
    if (window == nullptr || !window->GetNativeHandle())
        return;
    const W::WindowHandle native = window->GetNativeHandle();
    // Measured before the bar changes, because adding or removing a bar alters the client area.
    const C2DSize clientSize = GetClientSize(native);
    // The old bar is only detached: it belongs to its menu object.
    W::SetMenu(native, menu != nullptr ? menu->GetNativeHandle() : W::MenuHandle());
    // The content keeps its size: the window grows by the bar.
    SetNativeSize(native, clientSize);
}

void CApplication::SetQuitOnClose(bool quit)
{
    if (quit == m_quitOnClose)
        return;
    m_quitOnClose = quit;
    ConnectQuit(m_mainWindow.Get(), quit);
}

void CApplication::Quit()
{
    if (IWindow* window = m_mainWindow.Get())
    {
        // Windows destroys a menu still attached to a window together with that window, but the
        // bar belongs to its menu object.
        if (window->GetNativeHandle())
            W::SetMenu(window->GetNativeHandle(), W::MenuHandle());
    }
    W::WindowSystem::Instance().PostQuit(0);
}

IMenu* CApplication::CreateMainMenu(Core::ICommand* first, Core::ICommand* second, bool owned)
{
    // Neither command goes into the menu: owned ones are deleted here, so the caller must not use
    // them afterwards.
    if (owned)
    {
        delete first;
        delete second;
    }
    return new (std::nothrow) CMenu("MainMenu");
}

void CApplication::OpenFile(const char* path)
{
    if (IApplicationHandler* handler = GetHandler())
        handler->OpenFile(path);
}

bool CApplication::Run()
{
    IWindow* window = m_mainWindow.Get();
    if (window == nullptr || !window->GetNativeHandle())
        return false;
    W::WindowSystem& system = W::WindowSystem::Instance();
    const W::WindowHandle mainWindow = window->GetNativeHandle();
    if (IMenu* menu = m_mainMenu.Get())
        W::SetMenu(mainWindow, menu->GetNativeHandle());
    system.UpdateWindow(mainWindow);

    W::Message message;
    while (system.GetNext(message))
    {
        // The main window may change while the loop runs.
        const W::WindowHandle main =
            m_mainWindow.Get() != nullptr ? m_mainWindow.Get()->GetNativeHandle() : W::WindowHandle();
        // A translated key press ends here; dispatching it as well would also deliver it to the
        // window as ordinary typing.
        if (m_acceleratorTable && m_acceleratorTable->Translate(main, message))
            continue;
        system.TranslateMessage(message);
        // An answer of -1 leaves the message to the normal dispatch below.
        if (main && message.window == main && message.id == W::WM_MENUCOMMAND &&
            CMenuBase::OnMenuCommand(message) != -1)
            continue;
        system.Dispatch(message);
    }
    // Destroying the window after the loop must not post another quit message.
    if (m_quitOnClose)
        ConnectQuit(m_mainWindow.Get(), false);
    // The message still holds the last one fetched; the wParam of WM_QUIT is the exit code, so the
    // 0 posted by Quit gives true.
    return message.id == W::WM_QUIT && message.wParam == 0;
}

// Searches onward from the last id given, so a removed id is not reused at once: after adding
// 16200 and 16201 and removing 16201, the next is 16202. From 65535 it wraps to 16200. The search
// ends only if some id is free, which AddAccelerator checks first.
std::uint16_t CApplication::NextAcceleratorId() const
{
    std::uint16_t id = m_lastAcceleratorId;
    for (;;)
    {
        id = id < kFirstAcceleratorId || id >= kLastAcceleratorId ? static_cast<std::uint16_t>(kFirstAcceleratorId)
                                                                  : static_cast<std::uint16_t>(id + 1);
        const bool used = std::any_of(m_accelerators.begin(), m_accelerators.end(),
                                      [id](const CAcceleratorSlot& slot) { return slot.entry.command == id; });
        if (!used)
            return id;
    }
}

int CApplication::AddAccelerator(char key, Core::ICommand* action)
{
    // The character functions are undefined for negative values, which a plain char can hold.
    const auto character = static_cast<unsigned char>(key);
    const int lower = std::tolower(character);
    W::AcceleratorEntry entry;
    entry.flags = W::FVIRTKEY | W::FCONTROL;
    if (std::isupper(character))
        entry.flags |= W::FSHIFT;
    // The low byte is the virtual key on the current keyboard layout; Shift is decided above by
    // letter case alone, so 's' gives Ctrl+S and 'S' gives Ctrl+Shift+S.
    const short scan = W::VkKeyScan(static_cast<char16_t>(lower));
    entry.key = scan == -1 || (scan & 0xFF) == 0xFF ? static_cast<std::uint16_t>(lower)
                                                    : static_cast<std::uint16_t>(scan & 0xFF);
    // Past the id space no accelerator is left to take: every id is in use.
    if (m_accelerators.size() >= static_cast<std::size_t>(kLastAcceleratorId - kFirstAcceleratorId + 1))
        return -1;
    entry.command = NextAcceleratorId();
    m_lastAcceleratorId = entry.command;
    m_accelerators.push_back(CAcceleratorSlot{entry, action});
    RebuildAcceleratorTable();
    return entry.command;
}

bool CApplication::ExecuteAccelerator(int commandId)
{
    const auto found = std::find_if(m_accelerators.begin(), m_accelerators.end(), [commandId](const CAcceleratorSlot& slot) {
        return slot.entry.command == commandId;
    });
    if (found == m_accelerators.end() || found->action == nullptr)
        return false;
    // The iterator is not used after this call, as the action may add or remove accelerators and
    // so move the slots.
    found->action->Execute();
    return true;
}

void CApplication::RemoveAccelerator(int commandId)
{
    const auto removed = std::remove_if(m_accelerators.begin(), m_accelerators.end(), [commandId](const CAcceleratorSlot& slot) {
        return slot.entry.command == commandId;
    });
    if (removed == m_accelerators.end())
        return;
    m_accelerators.erase(removed, m_accelerators.end());
    RebuildAcceleratorTable();
}

void CApplication::RebuildAcceleratorTable()
{
    if (m_accelerators.empty())
    {
        m_acceleratorTable.reset();
        return;
    }
    std::vector<W::AcceleratorEntry> entries;
    entries.reserve(m_accelerators.size());
    for (const CAcceleratorSlot& slot : m_accelerators)
        entries.push_back(slot.entry);
    m_acceleratorTable = std::make_unique<W::AcceleratorTable>(std::move(entries));
}

} // namespace Orvex::GUI
