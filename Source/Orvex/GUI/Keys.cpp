/*
 * Maps the platform's virtual keys to the framework's key codes, gives the codes their static
 * texts and answers whether a modifier is down. A code from KeyCodeFromVirtualKey serves directly
 * as an index into the name and label tables, so the enum, both tables and the label list must
 * keep one order. Modifier queries read the window system's key state at the time of the call; the
 * only state kept here is the atomic switch that picks the source for Alt.
 */
#include "Orvex/GUI/Keys.h"

#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowSystem.h"

#include <atomic>

namespace Orvex::GUI::Keys
{

namespace
{

namespace vk = Platform::Windowing;

// Indexed by key code. Leaving an entry out would still compile, shift the later names down and
// put a null pointer at the end.
constexpr const char* kKeyNameTable[kKeyCount] = {
    "",       "Enter", "Space", "Tab", "Esc", "Shift", "Alt", "Cmd", "Ctrl", "ArrowUp",
    "ArrowDown", "ArrowLeft", "ArrowRight", "PgUp", "PgDn", "Insert", "Delete", "Backspace",
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10",
    "F11", "F12", "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20",
    "",
};

constexpr const char* kKeyLabelTable[kKeyCount] = {
    "character", "Enter", "Space", "Tab", "Esc", "Shift", "Alt", "Cmd", "Ctrl", "ArrowUp",
    "ArrowDown", "ArrowLeft", "ArrowRight", "PgUp", "PgDn", "Insert", "Delete", "Backspace",
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10",
    "F11", "F12", "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20",
    "unknown",
};

// Repeats the entries of kKeyLabelTable by hand, so change both together.
constexpr const char kKeyLabelListText[] =
    "character;Enter;Space;Tab;Esc;Shift;Alt;Cmd;Ctrl;ArrowUp;ArrowDown;ArrowLeft;ArrowRight;PgUp;PgDn;"
    "Insert;Delete;Backspace;F1;F2;F3;F4;F5;F6;F7;F8;F9;F10;F11;F12;F13;F14;F15;F16;F17;F18;F19;F20;unknown";

// F20, which lies 19 past F1: 37 - 18 = 19.
constexpr std::uint32_t kLastNamedFunctionKey = vk::VK_F1 + (kF20 - kF1);

std::atomic<bool> g_asyncAltKeyState{false};

// The mask drops the low seven bits, among them the toggle bit of GetKeyState: 0x8000 counts as
// down, 0x0001 as up.
bool IsStateDown(short state)
{
    return (static_cast<std::uint16_t>(state) & 0xFF80u) != 0;
}

} // namespace

EVirtualKey KeyCodeFromVirtualKey(std::uint32_t virtualKey)
{
    // The codes between kF1 and kF20 have no enumerators, so they are computed: VK_F1 + 4 gives 18
    // + 4 = 22, the table entry "F5".
    if (virtualKey >= vk::VK_F1 && virtualKey <= kLastNamedFunctionKey)
        return static_cast<EVirtualKey>(kF1 + static_cast<std::int32_t>(virtualKey - vk::VK_F1));
    switch (virtualKey)
    {
    case vk::VK_RETURN: return kEnter;
    case vk::VK_SPACE: return kSpace;
    case vk::VK_TAB: return kTab;
    case vk::VK_ESCAPE: return kEsc;
    case vk::VK_SHIFT:
    case vk::VK_LSHIFT:
    case vk::VK_RSHIFT: return kShift;
    case vk::VK_MENU:
    case vk::VK_LMENU:
    case vk::VK_RMENU: return kAlt;
    case vk::VK_LWIN:
    case vk::VK_RWIN: return kCmd;
    case vk::VK_CONTROL:
    case vk::VK_LCONTROL:
    case vk::VK_RCONTROL: return kCtrl;
    case vk::VK_UP: return kArrowUp;
    case vk::VK_DOWN: return kArrowDown;
    case vk::VK_LEFT: return kArrowLeft;
    case vk::VK_RIGHT: return kArrowRight;
    case vk::VK_PRIOR: return kPgUp;
    case vk::VK_NEXT: return kPgDn;
    case vk::VK_INSERT: return kInsert;
    case vk::VK_DELETE: return kDelete;
    case vk::VK_BACK: return kBackspace;
    default: return kUnknown;
    }
}

const char* GetKeyName(std::int32_t key)
{
    return key >= 0 && key < kKeyCount ? kKeyNameTable[key] : "";
}

const char* GetKeyLabel(std::int32_t key)
{
    return key >= 0 && key < kKeyCount ? kKeyLabelTable[key] : "";
}

const char* GetKeyLabelList()
{
    return kKeyLabelListText;
}

bool IsModifierDown(std::int32_t modifier)
{
    const Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
    switch (modifier)
    {
    case kModifierAlt:
        return IsStateDown(IsAsyncAltKeyState() ? windows.GetAsyncKeyState(vk::VK_MENU)
                                                : windows.GetKeyState(vk::VK_MENU));
    case kModifierShift: return IsStateDown(windows.GetKeyState(vk::VK_SHIFT));
    case kModifierCtrl: return IsStateDown(windows.GetKeyState(vk::VK_CONTROL));
    default: return false;
    }
}

void SetAsyncAltKeyState(bool live)
{
    // Relaxed order is enough, as the flag publishes no other data.
    g_asyncAltKeyState.store(live, std::memory_order_relaxed);
}

bool IsAsyncAltKeyState()
{
    return g_asyncAltKeyState.load(std::memory_order_relaxed);
}

} // namespace Orvex::GUI::Keys
