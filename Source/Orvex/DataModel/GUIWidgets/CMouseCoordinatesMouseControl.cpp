/*
 * Turns pointer positions over a pad into two normalized parameter values. Enter and move events
 * go to the base handler first, then both reach the same WritePosition.
 */
#include "Orvex/DataModel/GUIWidgets/CMouseCoordinatesMouseControl.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/DataModel/Graphics/IConst2DSize.h"
#include "Orvex/GUI/IMouseEvent.h"

namespace Orvex::DataModel::GUIWidgets
{

CMouseCoordinatesMouseControl::CMouseCoordinatesMouseControl(GUI::IMouseTarget* next,
                                                             const Graphics::IConst2DSize& size,
                                                             Controls::IParamControl& x, Controls::IParamControl& y)
    : CMouseTarget(next), m_size(size), m_x(x), m_y(y)
{
}

void CMouseCoordinatesMouseControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseEnter(event);
    WritePosition(event);
}

void CMouseCoordinatesMouseControl::OnMouseMove(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseMove(event);
    WritePosition(event);
}

void CMouseCoordinatesMouseControl::WritePosition(const GUI::IMouseEvent& event)
{
    const Core::C2DSize size = m_size.GetSize();
    const Core::C2DPoint p = event.GetPosition();
    // Positions outside the pad are dropped, not clamped, so both parameters keep their last
    // values.
    if (p.x < 0 || p.y < 0 || p.x >= size.width || p.y >= size.height)
        return;
    // Dividing by the width less one lets the last column reach exactly 1: at width 101, column 50
    // gives 0.5 and column 100 gives 1. A width of 1 would divide by zero.
    if (size.width > 1)
        m_x.SetNormalizedValue(static_cast<double>(p.x) / (size.width - 1));
    if (size.height > 1)
        m_y.SetNormalizedValue(static_cast<double>(size.height - 1 - p.y) / (size.height - 1));
}

} // namespace Orvex::DataModel::GUIWidgets
