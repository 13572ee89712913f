#pragma once

#include "Orvex/GUI/CMouseTarget.h"

namespace Orvex::AppEngine
{

class ICustomWidget;
class ICustomWidgetMouseHandler;

// The mouse handler of an application widget's light widget: each call goes
// to the widget's mouse handler first and on to the next target (the light
// widget's own handling) when the widget has none or did not handle it. The
// widget and the next target are not owned. GUI thread only.
class CCustomWidgetMouseHandler : public GUI::CMouseTarget
{
public:
    CCustomWidgetMouseHandler(GUI::IMouseTarget* next, ICustomWidget* widget) : CMouseTarget(next), m_widget(widget) {}

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftClick(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnRightClick(const GUI::IMouseEvent& event) override;
    void OnRightDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseMove(const GUI::IMouseEvent& event) override;
    void OnMouseHover(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;
    // True when the widget or the next target takes the drag.
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

private:
    template <typename TEvent>
    bool Handled(bool (ICustomWidgetMouseHandler::*call)(const TEvent&), const TEvent& event);

    ICustomWidget* m_widget;
};

} // namespace Orvex::AppEngine
