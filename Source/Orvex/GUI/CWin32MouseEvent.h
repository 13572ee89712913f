#pragma once

#include "Orvex/GUI/IMouseEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

class INativeEvent;

// A pointer message: position from lParam (plus an offset for translated
// copies), buttons from wParam's MK_ flags, modifiers from the key state.
class CWin32MouseEvent final : public IMouseEvent
{
public:
    explicit CWin32MouseEvent(INativeEvent& event, Core::C2DPoint offset = Core::C2DPoint());

    INativeEvent& GetNativeEvent() const override { return m_event; }
    Core::C2DPoint GetPosition() const override;
    bool IsKeyDown(std::int32_t modifier) const override;
    bool IsButtonDown(std::int32_t button) const override;
    bool IsAnyButtonDown() const override;

private:
    INativeEvent& m_event;
    Core::C2DPoint m_offset;
};

} // namespace Orvex::GUI
