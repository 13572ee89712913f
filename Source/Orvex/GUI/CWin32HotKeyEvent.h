#pragma once

#include "Orvex/GUI/IHotKeyEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

class INativeEvent;

// WM_HOTKEY: the key in lParam's high word, the modifiers in its low word.
class CWin32HotKeyEvent final : public IHotKeyEvent
{
public:
    explicit CWin32HotKeyEvent(INativeEvent& event) : m_event(event) {}

    INativeEvent& GetNativeEvent() const override { return m_event; }
    std::uint32_t GetKey() const override;
    std::uint32_t GetModifiers() const override;

private:
    INativeEvent& m_event;
};

} // namespace Orvex::GUI
