#pragma once

#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <vector>

namespace Platform::Windowing
{

// The modifier flags of an accelerator entry. FVIRTKEY marks `key` as a
// virtual key; the others must be down (and only they) for the entry to match.
inline constexpr std::uint8_t FVIRTKEY = 0x01;
inline constexpr std::uint8_t FSHIFT = 0x04;
inline constexpr std::uint8_t FCONTROL = 0x08;
inline constexpr std::uint8_t FALT = 0x10;

// One keyboard shortcut: the key with its modifiers, and the command id it
// sends.
struct AcceleratorEntry
{
    std::uint8_t flags = 0;
    std::uint16_t key = 0;
    std::uint16_t command = 0;
};

// A table of keyboard shortcuts that turns key-downs into WM_COMMAND for a
// window. Only virtual-key entries (FVIRTKEY) match; the first matching entry
// wins. Used on the thread that takes the key messages from its queue.
class AcceleratorTable
{
public:
    explicit AcceleratorTable(std::vector<AcceleratorEntry> entries) : m_entries(std::move(entries)) {}

    const std::vector<AcceleratorEntry>& Entries() const { return m_entries; }

    // For a WM_KEYDOWN or WM_SYSKEYDOWN taken from the caller's queue whose
    // key and modifier state (as of that message) match an entry: sends
    // WM_COMMAND (command id, high word 1; lParam 0) to `window` and answers
    // true, so the caller hands the key-down on no further (and no WM_CHAR
    // follows it). False, with nothing sent, for anything else or when
    // `window` is null.
    bool Translate(WindowHandle window, const Message& message) const;

    // The entry for a key-down with the given modifier flags; null when none.
    const AcceleratorEntry* Find(std::uint16_t key, std::uint8_t modifiers) const;

private:
    std::vector<AcceleratorEntry> m_entries;
};

// WM_COMMAND's wParam for an accelerator's command.
constexpr WParam AcceleratorCommandWParam(std::uint16_t command)
{
    return static_cast<WParam>(command) | (WParam{1} << 16);
}

} // namespace Platform::Windowing
