#include "Orvex/GUI/CWidgetLayoutCell.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/Layout/LayoutRounding.h"

#include <algorithm>

namespace Orvex::GUI
{

namespace
{
Core::C2DSize WidgetCellScaled(const Core::C2DSize& size, double factor)
{
    return Core::C2DSize(Layout::RoundLayoutValue(size.width * factor), Layout::RoundLayoutValue(size.height * factor));
}
} // namespace

CWidgetLayoutCell::CWidgetLayoutCell(IWidget* widget, std::int32_t horizontalMargin, std::int32_t verticalMargin,
                                     std::int32_t spacing, std::int32_t layoutType)
    : Layout::CGroupLayoutCell(widget != nullptr ? widget->GetSize() : Core::C2DSize(), horizontalMargin,
                               verticalMargin, spacing, layoutType),
      m_tracking(this, &CWidgetLayoutCell::OnWidgetSizeChanged), m_widget(widget),
      m_widgetShown(widget != nullptr && widget->IsShown())
{
    SetAutoSize(false);
}

CWidgetLayoutCell::~CWidgetLayoutCell()
{
    if (m_trackingConnected)
        m_widget->GetSizeChangedEvent().DisconnectAll(&m_tracking);
}

void CWidgetLayoutCell::SetWidgetShown(bool shown)
{
    m_widgetShown = shown;
    ApplyVisibility();
}

void CWidgetLayoutCell::ApplyVisibility()
{
    if (m_manageVisibility && m_widget != nullptr)
        m_widget->Show(m_widgetShown && IsDisplayed());
}

void CWidgetLayoutCell::SetLayoutEnabled(bool enable, bool updateNow)
{
    if (m_widget != nullptr && enable != m_trackingConnected)
    {
        if (enable)
            m_widget->GetSizeChangedEvent().Connect(m_tracking);
        else
            m_widget->GetSizeChangedEvent().DisconnectAll(&m_tracking);
        m_trackingConnected = enable;
    }
    Layout::CGroupLayoutCell::SetLayoutEnabled(enable, updateNow);
}

void CWidgetLayoutCell::UpdateVisibility()
{
    ApplyVisibility();
    Layout::CGroupLayoutCell::UpdateVisibility();
}

Core::C2DSize CWidgetLayoutCell::WidgetSizeInCellUnits() const
{
    const double scaling = GetAbsoluteScaling();
    if (m_widget == nullptr || scaling <= 0.0)
        return Core::C2DSize();
    return WidgetCellScaled(m_widget->GetSize(), 1.0 / scaling);
}

void CWidgetLayoutCell::SetSizeAndArrange(const Core::CDoublePoint& origin, const Core::C2DPoint& position)
{
    const bool displayed = IsDisplayed();
    ApplyVisibility();
    if (!displayed || m_widget == nullptr)
    {
        // The widget keeps its place and size while the cell is not shown.
        Layout::CGroupLayoutCell::SetSizeAndArrange(displayed ? origin : Core::CDoublePoint(),
                                                    displayed ? position : Core::C2DPoint());
        return;
    }
    SetPosition(position, false);
    const double absolute = GetAbsoluteScaling();
    const double own = GetScaling();
    const double parentScaling = own != 0.0 ? absolute / own : 1.0;
    const Core::C2DPoint offset = GetOffset();
    if (m_moveWidget)
        m_widget->SetPosition(Core::C2DPoint(Layout::RoundLayoutValue(origin.x + offset.x * parentScaling),
                                             Layout::RoundLayoutValue(origin.y + offset.y * parentScaling)));
    const Core::C2DSize size = GetSize();
    m_resizingWidget = true;
    m_widget->SetSize(WidgetCellScaled(Core::C2DSize(std::max(size.width, 0), std::max(size.height, 0)),
                                       std::max(absolute, 0.0)));
    m_resizingWidget = false;

    // The cells inside count from the widget's corner: the group adds the
    // offset back when it places them.
    Layout::CGroupLayoutCell::SetSizeAndArrange(
        Core::CDoublePoint(-offset.x * parentScaling, -offset.y * parentScaling), GetPosition());
    SetOrigin(origin);
}

void CWidgetLayoutCell::UpdateSize()
{
    if (!m_sizeDirty.IsDirty())
        return;
    if (!m_keepRequestedSize)
        StoreRequestedSize(WidgetSizeInCellUnits());
    Layout::CGroupLayoutCell::UpdateSize();
    if ((!IsAutoWidth() && !IsAutoHeight()) || m_widget == nullptr)
        return;

    // The content fills the client area: the frame right of and below it
    // comes on top.
    const double scaling = GetAbsoluteScaling();
    const Core::C2DSize outer = m_widget->GetSize();
    const Core::C2DRectangle client = m_widget->GetClientRectInWindow();
    const std::int32_t frameRight = std::max(outer.width - client.x - client.width, 0);
    const std::int32_t frameBottom = std::max(outer.height - client.y - client.height, 0);
    const auto withFrame = [scaling](std::int32_t content, std::int32_t frame) {
        if (scaling <= 0.0)
            return 0;
        return Layout::RoundLayoutValue((Layout::RoundLayoutValue(content * scaling) + frame) / scaling);
    };
    Core::C2DSize size = GetSize();
    if (IsAutoWidth())
        size.width = withFrame(GetContentSize().width, frameRight);
    if (IsAutoHeight())
        size.height = withFrame(GetContentSize().height, frameBottom);
    SetSize(size);
}

void CWidgetLayoutCell::OnWidgetSizeChanged()
{
    if (m_keepRequestedSize && !m_followExactly)
        return;
    if (m_followExactly)
    {
        if (!m_resizingWidget)
            SetFixedSize(WidgetSizeInCellUnits());
        return;
    }
    if (m_resizingWidget)
        StoreRequestedSize(WidgetSizeInCellUnits());
    else
        SetRequestedSize(WidgetSizeInCellUnits());
}

} // namespace Orvex::GUI
