/*
 * Puts an absolute jump in front of the knob control's relative drag. OnLeftButtonDown writes the
 * position that PositionAt computes, then runs the inherited press, which anchors the drag at the
 * value just written. The inherited release ends the capture for both.
 */
#include "Orvex/DataModel/GUIWidgets/CParamSliderMouseTarget.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IMouseEvent.h"

namespace Orvex::DataModel::GUIWidgets
{

CParamSliderMouseTarget::CParamSliderMouseTarget(GUI::IMouseTarget* next, GUI::ILightWidget& widget,
                                                 CPushableWidgetState* state, Controls::IParamControl& binding,
                                                 System::ITimerProvider* timers,
                                                 CSkinParamLinearSliderGraphics* graphics)
    : CParamKnobMouseControl(next, widget, state, binding, timers), m_graphics(graphics)
{
}

double CParamSliderMouseTarget::PositionAt(const Core::C2DPoint& point)
{
    if (m_graphics == nullptr)
    {
        const Core::C2DSize size = GetWidget().GetSize();
        // A press at x 50 in a widget 200 wide gives 0.25; a widget without width gives 0 instead
        // of a division by zero.
        if (IsHorizontal())
            return size.width < 1 ? 0.0 : static_cast<double>(point.x) / size.width;
        return size.height < 1 ? 0.0 : 1.0 - static_cast<double>(point.y) / size.height;
    }
    const double active = m_graphics->GetActiveLength();
    if (active <= 0.0)
        return 0.0;
    const Core::C2DPoint origin = m_graphics->GetBarOrigin();
    if (IsHorizontal())
        return (static_cast<double>(point.x) - m_graphics->GetMarginBefore() - origin.x) / active;
    // The value grows upwards while y grows downwards, so the margin at the top is the one after
    // the bar. With an active length of 100, that margin 10 and the origin at 0, y 30 gives 1 - 20
    // / 100 = 0.8.
    return 1.0 - (static_cast<double>(point.y) - m_graphics->GetMarginAfter() - origin.y) / active;
}

void CParamSliderMouseTarget::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    const Core::C2DPoint point = event.GetPosition();
    const bool onThumb = m_graphics != nullptr && m_graphics->HitTestThumb(point);
    if (!onThumb && !event.IsKeyDown(GetResetModifier()))
    {
        GetBinding().BeginCapture();
        GetBinding().SetNormalizedValue(PositionAt(point));
    }
    // Must follow the jump: run first, it would anchor the drag at the old value, and the next
    // move would start from there.
    CParamKnobMouseControl::OnLeftButtonDown(event);
}

} // namespace Orvex::DataModel::GUIWidgets
