/*
 * Ties a layout cell to a widget in two ways: it shows the widget by combining the wanted state
 * with the cell's own, and it sizes automatic axes so that the content fits the client area inside
 * the widget's frame. Sizes of the widget are in pixels and those of the cell are unscaled, so the
 * frame is added between scaling up and scaling back.
 */
#include "Orvex/GUI/CWidgetLayoutCell.h"

#include "Orvex/GUI/IWidget.h"
#include "Orvex/Layout/LayoutRounding.h"

#include <algorithm>

namespace Orvex::GUI
{

CWidgetLayoutCell::CWidgetLayoutCell(IWidget* widget, std::int32_t horizontalMargin, std::int32_t verticalMargin,
                                     std::int32_t spacing, std::int32_t layoutType)
    : CObjectLayoutCell(widget, horizontalMargin, verticalMargin, spacing, layoutType), m_widget(widget),
      m_widgetShown(widget != nullptr && widget->IsShown())
{
}

void CWidgetLayoutCell::SetWidgetShown(bool shown)
{
    m_widgetShown = shown;
    ApplyVisibility();
}

void CWidgetLayoutCell::ApplyVisibility()
{
    // Once visibility is no longer managed, a wanted state is just stored and the widget keeps the
    // state it has.
    if (m_manageVisibility && m_widget != nullptr)
        m_widget->Show(m_widgetShown && IsDisplayed());
}

void CWidgetLayoutCell::UpdateSize()
{
    if (!m_sizeDirty.IsDirty())
        return;
    if (!m_keepRequestedSize)
        StoreRequestedSize(ObjectSizeInCellUnits());
    Layout::CGroupLayoutCell::UpdateSize();
    if ((!IsAutoWidth() && !IsAutoHeight()) || m_widget == nullptr)
        return;

    // The content fills the client area: the frame right of and below it
    // comes on top.
    const double scaling = GetAbsoluteScaling();
    const Core::C2DSize outer = m_widget->GetSize();
    const Core::C2DRectangle client = m_widget->GetClientRectInWindow();
    // With an outer width of 200, client.x 2 and a client width of 180, the frame on the right is
    // 18; the 2 on the left are not counted. The clamp keeps a client area that reaches past the
    // window from shrinking the cell.
    const std::int32_t frameRight = std::max(outer.width - client.x - client.width, 0);
    const std::int32_t frameBottom = std::max(outer.height - client.y - client.height, 0);
    const auto withFrame = [scaling](std::int32_t content, std::int32_t frame) {
        // Guards the division below.
        if (scaling <= 0.0)
            return 0;
        // Content 100 with frame 18 at scaling 1.5 gives 150 + 18 = 168 pixels, and 168 / 1.5 =
        // 112 cell units.
        return Layout::RoundLayoutValue((Layout::RoundLayoutValue(content * scaling) + frame) / scaling);
    };
    // Starts from the group's result, so an axis that is not automatic keeps its size.
    Core::C2DSize size = GetSize();
    if (IsAutoWidth())
        size.width = withFrame(GetContentSize().width, frameRight);
    if (IsAutoHeight())
        size.height = withFrame(GetContentSize().height, frameBottom);
    SetSize(size);
}

} // namespace Orvex::GUI
