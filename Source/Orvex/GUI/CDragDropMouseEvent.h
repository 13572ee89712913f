#pragma once

#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/IMouseEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

// The pointer of a drag as drop targets see it: the drag loop's key state
// (MK_ bits, MK_ALT for Alt) and a point in the target window's client
// area. Its native event is an empty message of that window.
class CDragDropMouseEvent final : public IMouseEvent
{
public:
    CDragDropMouseEvent(Platform::Windowing::WindowHandle window, std::uint32_t keyState, Core::C2DPoint position);

    INativeEvent& GetNativeEvent() const override { return m_native; }
    Core::C2DPoint GetPosition() const override { return m_position; }
    // Alt, Shift and Ctrl; every other modifier is up.
    bool IsKeyDown(std::int32_t modifier) const override;
    // 0 left, 1 right, 2 middle, 3 either extra button.
    bool IsButtonDown(std::int32_t button) const override;
    bool IsAnyButtonDown() const override;

private:
    std::uint32_t m_keyState;
    Core::C2DPoint m_position;
    mutable CWin32NativeEvent m_native;
};

} // namespace Orvex::GUI
