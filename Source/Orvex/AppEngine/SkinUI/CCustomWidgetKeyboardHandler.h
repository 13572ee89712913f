#pragma once

#include "Orvex/GUI/CKeyboardTarget.h"

namespace Orvex::AppEngine
{

class ICustomWidget;
class ICustomWidgetKeyboardHandler;

// The keyboard handler of an application widget's light widget: keys go to
// the widget's keyboard handler first and on to the next target (the light
// widget's own handling) unless handled; hot keys go to the next target
// only; the widget's WantsKey is final when it has a handler; focus changes
// reach both. The widget and the next target are not owned. GUI thread only.
class CCustomWidgetKeyboardHandler : public GUI::CKeyboardTarget
{
public:
    CCustomWidgetKeyboardHandler(GUI::IKeyboardTarget* next, ICustomWidget* widget)
        : CKeyboardTarget(next), m_widget(widget)
    {
    }

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnSetFocus(const GUI::IEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    ICustomWidgetKeyboardHandler* Handler() const;

    ICustomWidget* m_widget;
};

} // namespace Orvex::AppEngine
