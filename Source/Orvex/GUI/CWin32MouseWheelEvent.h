#pragma once

#include "Orvex/GUI/IMouseWheelEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

class INativeEvent;

// WM_MOUSEWHEEL: whole notches from wParam's signed high word.
class CWin32MouseWheelEvent final : public IMouseWheelEvent
{
public:
    explicit CWin32MouseWheelEvent(INativeEvent& event) : m_event(event) {}

    INativeEvent& GetNativeEvent() const override { return m_event; }
    // Truncated toward zero: a high-resolution step below one notch gives 0.
    std::int32_t GetDelta() const override;
    bool IsKeyDown(std::int32_t modifier) const override;

private:
    INativeEvent& m_event;
};

} // namespace Orvex::GUI
