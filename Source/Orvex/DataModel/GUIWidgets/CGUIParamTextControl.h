#pragma once

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/Controls/CParamTextViewer.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobMouseControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/CTextControlGraphics.h"
#include "Orvex/GUI/CLightWidget.h"

#include <cstdint>

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

// A parameter shown as text and edited like a knob (drag, wheel, keys,
// reset gestures, fine-edit dialog), its text colour following the visual
// state. The value binding decides how gestures move the value; the text
// binding formats what is shown; both watch the same parameter. The
// parameter may come later; the timer provider may be absent and outlives
// the control. GUI thread only.
class CGUIParamTextControl : public GUI::CLightWidget
{
public:
    CGUIParamTextControl(ICaptureParam* param, System::ITimerProvider* timers, bool transparentBackground,
                         bool autoSize);
    ~CGUIParamTextControl() override;

    void SetPixelRange(std::int32_t pixels);
    void SetHorizontal(bool horizontal) { m_mouseControl.SetHorizontal(horizontal); }
    void SetFineEditEnabled(bool enabled);
    // The state colours from the skin's text colours: a missing disabled or
    // hover colour is the text colour, a missing focus colour the hover
    // colour, a missing pushed colour the focus colour.
    void SetTextColors(const Core::CRGBColor& text, const Core::CRGBColor* disabled, const Core::CRGBColor* hover,
                       const Core::CRGBColor* focus, const Core::CRGBColor* pushed);

    Controls::CParamControl& GetBinding() { return m_binding; }
    Controls::CParamTextViewer& GetTextBinding() { return m_textBinding; }
    CPushableWidgetState& GetState() { return m_state; }
    CTextControlGraphics& GetTextGraphics() { return m_graphics; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_graphics.GetTextDrawer(); }
    CParamKnobMouseControl& GetMouseControl() { return m_mouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseControl; }

private:
    Controls::CParamControl m_binding;
    Controls::CParamTextViewer m_textBinding;
    CPushableWidgetState m_state;
    CTextControlGraphics m_graphics;
    CParamKnobMouseControl m_mouseControl;
    CParamKnobKeyboardControl m_keyboardControl;
};

} // namespace Orvex::DataModel::GUIWidgets
