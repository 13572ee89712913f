/*
 * Ties a widget's visibility and requested size to its layout cell, combining what was asked for
 * from outside with what the layout and the widget itself supply.
 */
#include "Orvex/GUI/CLightWidgetLayoutCell.h"

#include "Orvex/GUI/ILightWidget.h"

namespace Orvex::GUI
{

CLightWidgetLayoutCell::CLightWidgetLayoutCell(ILightWidget* widget, std::int32_t horizontalMargin,
                                               std::int32_t verticalMargin, std::int32_t spacing,
                                               std::int32_t layoutType)
    : CObjectLayoutCell(widget, horizontalMargin, verticalMargin, spacing, layoutType), m_widget(widget),
      m_visible(widget != nullptr && widget->IsShown())
{
}

void CLightWidgetLayoutCell::ApplyVisibility()
{
    // Hiding the cell leaves m_visible alone, so a widget meant to be shown comes back when the
    // cell is displayed again.
    if (m_widget != nullptr)
        m_widget->Show(m_visible && IsDisplayed());
}

void CLightWidgetLayoutCell::SetVisible(bool visible)
{
    m_visible = visible;
    ApplyVisibility();
}

void CLightWidgetLayoutCell::SetRequestedSize(const Core::C2DSize& size)
{
    // Explicit before the layout the request starts, whose UpdateSize would
    // otherwise put the widget's size back in its place.
    m_explicitSize = true;
    CObjectLayoutCell::SetRequestedSize(size);
}

void CLightWidgetLayoutCell::UpdateSize()
{
    // Stored before the base call, so that the base update already works with the widget's current
    // size.
    if (!m_explicitSize)
        StoreRequestedSize(ObjectSizeInCellUnits());
    CObjectLayoutCell::UpdateSize();
}

} // namespace Orvex::GUI
