/*
 * Shows a parameter as text while mouse and keyboard controls change it. One binding serves the
 * input and a second one the text, both started on the same parameter, and the widget state
 * selects among the text colours held by the graphics. Settings shared by the two input controls
 * are passed to both, so that they do not drift apart.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIParamTextControl.h"

#include "Orvex/GUI/WindowHelpers.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIParamTextControl::CGUIParamTextControl(ICaptureParam* param, System::ITimerProvider* timers,
                                           bool transparentBackground, bool autoSize)
    : m_binding(param), m_textBinding(param), m_state(*this), m_graphics(m_textBinding, m_state, autoSize),
      m_mouseControl(&CLightWidget::GetMouseHandler(), *this, &m_state, m_binding, timers),
      m_keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, m_binding)
{
    SetAutoFocus(true);
    SetMouseSensitive(true);
    ConnectGraphicsEvents();
    Graphics::CTextDrawer& drawer = m_graphics.GetTextDrawer();
    drawer.SetTransparentBackground(transparentBackground);
    drawer.SetBackgroundColor(GUI::GetSystemRGBColor(3));
    drawer.SetTextColor(GUI::GetSystemRGBColor(0));
    // Each state starts with the same colour, so the text looks alike in all of them until
    // SetTextColors is called.
    for (std::int32_t state = 0; state < CTextControlGraphics::kStateCount; ++state)
        m_graphics.SetStateTextColor(state, GUI::GetSystemRGBColor(0));
}

CGUIParamTextControl::~CGUIParamTextControl()
{
    DisconnectGraphicsEvents();
}

void CGUIParamTextControl::SetPixelRange(std::int32_t pixels)
{
    m_mouseControl.SetPixelRange(pixels);
    m_keyboardControl.SetPixelRange(pixels);
}

void CGUIParamTextControl::SetFineEditEnabled(bool enabled)
{
    m_mouseControl.SetFineEditEnabled(enabled);
    m_keyboardControl.SetFineEditEnabled(enabled);
}

void CGUIParamTextControl::SetTextColors(const Core::CRGBColor& text, const Core::CRGBColor* disabled,
                                         const Core::CRGBColor* hover, const Core::CRGBColor* focus,
                                         const Core::CRGBColor* pushed)
{
    namespace P = PushableWidget;
    // Hover is resolved first because focus falls back to it, and pushed in turn to focus. With
    // only text and hover given, focused and pushed take the hover colour, while disabled takes
    // the text colour. The pointers are read only during this call.
    const Core::CRGBColor hoverColor = hover != nullptr ? *hover : text;
    const Core::CRGBColor focusColor = focus != nullptr ? *focus : hoverColor;
    m_graphics.SetStateTextColor(P::Normal, text);
    m_graphics.SetStateTextColor(P::Disabled, disabled != nullptr ? *disabled : text);
    m_graphics.SetStateTextColor(P::Hovered, hoverColor);
    m_graphics.SetStateTextColor(P::Focused, focusColor);
    m_graphics.SetStateTextColor(P::Pushed, pushed != nullptr ? *pushed : focusColor);
}

} // namespace Orvex::DataModel::GUIWidgets
