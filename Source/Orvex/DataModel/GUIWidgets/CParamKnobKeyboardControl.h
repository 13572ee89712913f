#pragma once

#include "Orvex/Core/CEnable.h"
#include "Orvex/GUI/CKeyboardTarget.h"

#include <cstdint>
#include <memory>

namespace Orvex::GUI
{
class ILightWidget;
}

namespace Orvex::DataModel::Controls
{
class IParamControl;
}

namespace Orvex::DataModel::GUIWidgets
{

class CGUISysParamFineEditDialog;

// The keys of a knob-like light widget: arrows step one position (or the
// pixel range's share), page keys step by the binding's large step factor,
// '+' and '-' follow the binding's reversal, 'D' resets, 'E' opens the
// fine-edit dialog and Shift gives fine mode. A step's capture ends when its
// key is released or the focus leaves. Disabled (the skin's default keys
// switch), it handles no key and only forwards. The widget and binding are
// not owned and outlive the control. GUI thread only.
class CParamKnobKeyboardControl : public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    CParamKnobKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget, Controls::IParamControl& binding);
    ~CParamKnobKeyboardControl() override;
    CParamKnobKeyboardControl(const CParamKnobKeyboardControl&) = delete;
    CParamKnobKeyboardControl& operator=(const CParamKnobKeyboardControl&) = delete;

    void SetFineEditEnabled(bool enabled) { m_fineEditEnabled = enabled; }
    bool IsFineEditEnabled() const { return m_fineEditEnabled; }
    void SetPixelRange(std::int32_t pixels) { m_pixelRange = pixels; }
    double GetPixelRange() const { return m_pixelRange; }
    CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_dialog.get(); }

    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override;

    // Whether the control itself acts on the key (the next target aside).
    static bool IsOwnKey(const GUI::IKeyEvent& event);

private:
    void Step(double positions);

    GUI::ILightWidget& m_widget;
    Controls::IParamControl& m_binding;
    std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
    double m_pixelRange = 60.0;
    bool m_fineEditEnabled = true;
};

} // namespace Orvex::DataModel::GUIWidgets
