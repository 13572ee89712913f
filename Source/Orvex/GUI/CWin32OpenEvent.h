#pragma once

#include "Orvex/GUI/IWindowCreateEvent.h"

namespace Orvex::GUI
{
class INativeEvent;

// WM_CREATE seen as an event: the new window's rectangle (in its parent's
// client coordinates for a child, on the screen otherwise).
class CWin32OpenEvent final : public IWindowCreateEvent
{
public:
    explicit CWin32OpenEvent(INativeEvent& event) : m_event(event) {}
    INativeEvent& GetNativeEvent() const override { return m_event; }
    Core::C2DRectangle GetRect() const override;

private:
    INativeEvent& m_event;
};

} // namespace Orvex::GUI
