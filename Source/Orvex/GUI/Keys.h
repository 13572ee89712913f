#pragma once

#include <cstdint>

// The framework's key codes and modifier codes. Key events answer GetKey with
// an EVirtualKey; skin key filters match a key by its name.
namespace Orvex::GUI::Keys
{

enum EVirtualKey : std::int32_t
{
    // A character message: the key is the character itself.
    kCharacter = 0,
    kEnter = 1,
    kSpace = 2,
    kTab = 3,
    kEsc = 4,
    kShift = 5,
    kAlt = 6,
    kCmd = 7,
    kCtrl = 8,
    kArrowUp = 9,
    kArrowDown = 10,
    kArrowLeft = 11,
    kArrowRight = 12,
    kPgUp = 13,
    kPgDn = 14,
    kInsert = 15,
    kDelete = 16,
    kBackspace = 17,
    kF1 = 18,
    kF20 = 37,
    // Every virtual key without a code of its own (letters, digits, F21 on).
    kUnknown = 38,
};

inline constexpr std::int32_t kKeyCount = 39;

// The codes IsKeyDown takes, in key, mouse and wheel events and in the free
// query below. Cmd has no key here and is never down; so is any other code.
enum EModifierKey : std::int32_t
{
    kModifierAlt = 0,
    kModifierShift = 1,
    kModifierCmd = 2,
    kModifierCtrl = 3,
};

// The code of a virtual key (Platform/Windowing/VirtualKeys.h); a pure
// function of the key alone: left and right Shift, Ctrl and Alt are one key.
// Never kCharacter: character messages are told apart by their message.
EVirtualKey KeyCodeFromVirtualKey(std::uint32_t virtualKey);

// The key's name as skin key filters list it ("Enter", "F12"); "" for
// kCharacter (whose name is the character itself), kUnknown and codes out of
// range. Static text.
const char* GetKeyName(std::int32_t key);

// The labels of key model objects, "character" to "unknown"; "" out of range.
// Static text.
const char* GetKeyLabel(std::int32_t key);
// Every label in code order, separated by ';'.
const char* GetKeyLabelList();

// Whether a modifier is down: the calling thread's key state as of the key
// message it took last (a bit of 0xFF80 set), so a handler sees the state
// that came with its message. GUI thread.
bool IsModifierDown(std::int32_t modifier);

// The process-wide switch (off at start) that makes Alt read the live key
// state instead of the thread's. Any thread.
void SetAsyncAltKeyState(bool live);
bool IsAsyncAltKeyState();

} // namespace Orvex::GUI::Keys
