/*
 * Decodes one keyboard message on demand from its wParam and lParam. Every getter that depends on
 * the kind of message asks IsCharacterMessage first, because wParam holds a UTF-16 unit in WM_CHAR
 * but a virtual key in the key messages.
 */
#include "Orvex/GUI/CWin32KeyEvent.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Platform/Windowing/MessageIds.h"

#include <cstdint>

namespace Orvex::GUI
{

bool CWin32KeyEvent::IsCharacterMessage() const
{
    return m_event.GetMessage() == Platform::Windowing::WM_CHAR;
}

Keys::EVirtualKey CWin32KeyEvent::GetKey() const
{
    if (IsCharacterMessage())
        return Keys::kCharacter;
    return Keys::KeyCodeFromVirtualKey(static_cast<std::uint32_t>(m_event.GetWParam() & 0xFFFFu));
}

std::uint8_t CWin32KeyEvent::GetCharacter() const
{
    // Only the low byte survives, so U+0142 gives 0x42; GetText keeps the whole unit.
    return IsCharacterMessage() ? static_cast<std::uint8_t>(m_event.GetWParam() & 0xFFu) : std::uint8_t{255};
}

const char* CWin32KeyEvent::GetText() const
{
    if (!IsCharacterMessage())
        return nullptr;
    std::uint32_t unit = static_cast<std::uint32_t>(m_event.GetWParam() & 0xFFFFu);
    if (unit >= 0xD800u && unit <= 0xDFFFu)
        unit = 0xFFFDu;
    char* out = m_text;
    // One unit needs at most three bytes plus the terminator, which fits m_text: U+20AC becomes E2
    // 82 AC.
    if (unit < 0x80u)
    {
        *out++ = static_cast<char>(unit);
    }
    else if (unit < 0x800u)
    {
        *out++ = static_cast<char>(0xC0u | (unit >> 6));
        *out++ = static_cast<char>(0x80u | (unit & 0x3Fu));
    }
    else
    {
        *out++ = static_cast<char>(0xE0u | (unit >> 12));
        *out++ = static_cast<char>(0x80u | ((unit >> 6) & 0x3Fu));
        *out++ = static_cast<char>(0x80u | (unit & 0x3Fu));
    }
    *out = '\0';
    return m_text;
}

bool CWin32KeyEvent::IsKeyDown(std::int32_t modifier) const
{
    return Keys::IsModifierDown(modifier);
}

std::int32_t CWin32KeyEvent::GetRepeatCount() const
{
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(m_event.GetLParam()) & 0xFFFFu);
}

// For WM_CHAR this is the character's unit, not a virtual key.
std::int32_t CWin32KeyEvent::GetNativeKeyCode() const
{
    return static_cast<std::int32_t>(m_event.GetWParam() & 0xFFFFu);
}

} // namespace Orvex::GUI
