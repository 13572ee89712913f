#pragma once

#include "Orvex/GUI/IKeyEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

class INativeEvent;

// A key message (WM_KEYDOWN, WM_KEYUP) or WM_CHAR, which carries one UTF-16
// unit: a character outside the basic plane comes as two messages, and each
// event decodes its own unit.
class CWin32KeyEvent final : public IKeyEvent
{
public:
    explicit CWin32KeyEvent(INativeEvent& event) : m_event(event) {}

    INativeEvent& GetNativeEvent() const override { return m_event; }
    Keys::EVirtualKey GetKey() const override;
    std::uint8_t GetCharacter() const override;
    // A lone surrogate unit reads as U+FFFD, so the text is always UTF-8.
    const char* GetText() const override;
    bool IsKeyDown(std::int32_t modifier) const override;
    std::int32_t GetRepeatCount() const override;
    std::int32_t GetNativeKeyCode() const override;

private:
    bool IsCharacterMessage() const;

    INativeEvent& m_event;
    mutable char m_text[5] = {};
};

} // namespace Orvex::GUI
