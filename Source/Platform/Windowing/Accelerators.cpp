/*
 * Turns key-down messages into WM_COMMAND by looking the key up in a list of shortcuts. Translate
 * reads which modifiers are down, Find picks the entry, and its command is sent to the window
 * before Translate returns true.
 */
#include "Platform/Windowing/Accelerators.h"

#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Platform::Windowing
{

namespace
{

// Leaves FVIRTKEY out of the comparison: an entry with FVIRTKEY | FCONTROL is 0x09, which masks to
// 0x08 and equals what held Ctrl alone gives.
constexpr std::uint8_t kAcceleratorModifierMask = FSHIFT | FCONTROL | FALT;

std::uint8_t HeldAcceleratorModifiers(const WindowSystem& system)
{
    // The high bit of GetKeyState means the key is down; the low bit is only its toggle state.
    std::uint8_t flags = 0;
    if ((system.GetKeyState(VK_SHIFT) & 0x8000) != 0)
        flags |= FSHIFT;
    if ((system.GetKeyState(VK_CONTROL) & 0x8000) != 0)
        flags |= FCONTROL;
    if ((system.GetKeyState(VK_MENU) & 0x8000) != 0)
        flags |= FALT;
    return flags;
}

} // namespace

const AcceleratorEntry* AcceleratorTable::Find(std::uint16_t key, std::uint8_t modifiers) const
{
    for (const AcceleratorEntry& entry : m_entries)
    {
        if ((entry.flags & FVIRTKEY) != 0 && entry.key == key &&
            (entry.flags & kAcceleratorModifierMask) == (modifiers & kAcceleratorModifierMask))
        {
            return &entry;
        }
    }
    return nullptr;
}

bool AcceleratorTable::Translate(WindowHandle window, const Message& message) const
{
    if (!window || (message.id != WM_KEYDOWN && message.id != WM_SYSKEYDOWN))
        return false;
    WindowSystem& system = WindowSystem::Instance();
    const AcceleratorEntry* entry =
        Find(static_cast<std::uint16_t>(message.wParam & 0xFFFF), HeldAcceleratorModifiers(system));
    if (entry == nullptr)
        return false;
    // Copied: the window's answer may replace this table.
    const std::uint16_t command = entry->command;
    system.Send(window, WM_COMMAND, AcceleratorCommandWParam(command), 0);
    return true;
}

} // namespace Platform::Windowing
