/*
 * Answers modifier and button queries from the key-state mask given at construction, so an object
 * describes one moment of a drag and does not follow later changes. The queries test bits of that
 * same mask, and the position is likewise fixed. The native event carries the window but message 0
 * with zero parameters, so key and button state cannot be read from it.
 */
#include "Orvex/GUI/CDragDropMouseEvent.h"

#include "Orvex/GUI/Keys.h"
#include "Platform/Windowing/DragDrop.h"
#include "Platform/Windowing/VirtualKeys.h"

namespace Orvex::GUI
{
namespace W = Platform::Windowing;

CDragDropMouseEvent::CDragDropMouseEvent(W::WindowHandle window, std::uint32_t keyState, Core::C2DPoint position)
    : m_keyState(keyState), m_position(position), m_native(window, W::MessageId{0}, 0, 0)
{
}

// With MK_CONTROL and MK_LBUTTON set, Ctrl gives true and Shift false.
bool CDragDropMouseEvent::IsKeyDown(std::int32_t modifier) const
{
    switch (modifier)
    {
    case Keys::kModifierAlt:
        return (m_keyState & W::MK_ALT) != 0;
    case Keys::kModifierShift:
        return (m_keyState & W::MK_SHIFT) != 0;
    case Keys::kModifierCtrl:
        return (m_keyState & W::MK_CONTROL) != 0;
    default:
        return false;
    }
}

bool CDragDropMouseEvent::IsButtonDown(std::int32_t button) const
{
    switch (button)
    {
    case 0:
        return (m_keyState & W::MK_LBUTTON) != 0;
    case 1:
        return (m_keyState & W::MK_RBUTTON) != 0;
    case 2:
        return (m_keyState & W::MK_MBUTTON) != 0;
    case 3:
        // The extra buttons share their bits with Alt in a drag's key state.
        return (m_keyState & (W::MK_XBUTTON1 | W::MK_XBUTTON2)) != 0;
    default:
        return false;
    }
}

bool CDragDropMouseEvent::IsAnyButtonDown() const
{
    return (m_keyState & (W::MK_LBUTTON | W::MK_RBUTTON | W::MK_MBUTTON | W::MK_XBUTTON1 | W::MK_XBUTTON2)) != 0;
}

} // namespace Orvex::GUI
