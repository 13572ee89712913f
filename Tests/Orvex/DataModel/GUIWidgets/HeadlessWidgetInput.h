// Input brought to one light widget as the adapter's input manager brings
// it, with no window: the mouse entering and leaving, left presses, and the
// focus given and taken through a recording input manager.
#pragma once

#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/LightWidgetDoubles.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

namespace OrvexTest
{

class CHeadlessWidgetInput
{
public:
    explicit CHeadlessWidgetInput(Orvex::GUI::ILightWidget& widget) : m_widget(widget)
    {
        m_widget.SetHost(nullptr, &m_manager);
    }

    void Enter() { m_widget.GetMouseTarget().OnMouseEnter(Mouse()); }
    void Leave() { m_widget.GetMouseTarget().OnMouseLeave(Mouse()); }
    void Press(bool down)
    {
        if (down)
            m_widget.GetMouseTarget().OnLeftButtonDown(Mouse());
        else
            m_widget.GetMouseTarget().OnLeftButtonUp(Mouse());
    }
    void Focus(bool focus)
    {
        m_widget.SetFocus(focus);
        if (focus)
            m_widget.GetKeyboardTarget().OnSetFocus(m_native);
        else
            m_widget.GetKeyboardTarget().OnKillFocus(m_native);
    }

private:
    Orvex::GUI::CWin32MouseEvent Mouse() { return Orvex::GUI::CWin32MouseEvent(m_native); }

    Orvex::GUI::ILightWidget& m_widget;
    CRecordingInputManager m_manager;
    Orvex::GUI::CWin32NativeEvent m_native{Platform::Windowing::WindowHandle(), Platform::Windowing::WM_LBUTTONDOWN,
                                           Platform::Windowing::MK_LBUTTON, PointParameter(1, 1)};
};

} // namespace OrvexTest
