#pragma once

#include "Orvex/GUI/IPositionEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

class INativeEvent;

// The position packed in a message's lParam (signed 16-bit x and y), plus an
// offset for copies translated into a hosted widget's coordinates.
class CWin32PositionEvent final : public IPositionEvent
{
public:
    explicit CWin32PositionEvent(INativeEvent& event, Core::C2DPoint offset = Core::C2DPoint());

    INativeEvent& GetNativeEvent() const override { return m_event; }
    Core::C2DPoint GetPosition() const override;

private:
    INativeEvent& m_event;
    Core::C2DPoint m_offset;
};

} // namespace Orvex::GUI
