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

// The keys of a scratch pad: up and down arrows and page keys step y, left
// and right arrows step x, '+' and '-' step z (following its reversal), 'D'
// resets the three, 'E' opens z's fine-edit dialog at the pad's centre and
// Shift gives fine mode. The release of a handled key, or the focus leaving,
// ends every step's capture. Disabled (the skin's default keys switch), it
// handles no key and only forwards. The widget and bindings are not owned
// and outlive the control. GUI thread only.
class CScratchPadKeyboardControl : public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    CScratchPadKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget, Controls::IParamControl& x,
                               Controls::IParamControl& y, Controls::IParamControl& z);
    ~CScratchPadKeyboardControl() override;
    CScratchPadKeyboardControl(const CScratchPadKeyboardControl&) = delete;
    CScratchPadKeyboardControl& operator=(const CScratchPadKeyboardControl&) = delete;

    void SetXPixelRange(std::int32_t pixels) { m_xRange = pixels; }
    void SetYPixelRange(std::int32_t pixels) { m_yRange = pixels; }
    void SetZPixelRange(std::int32_t pixels) { m_zRange = pixels; }
    void SetFineEditEnabled(bool enabled) { m_fineEditEnabled = enabled; }
    bool IsFineEditEnabled() const { return m_fineEditEnabled; }
    CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_dialog.get(); }

    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    void EndCaptures();

    GUI::ILightWidget& m_widget;
    Controls::IParamControl& m_x;
    Controls::IParamControl& m_y;
    Controls::IParamControl& m_z;
    std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
    double m_xRange = 40.0;
    double m_yRange = 40.0;
    double m_zRange = 40.0;
    bool m_fineEditEnabled = true;
};

} // namespace Orvex::DataModel::GUIWidgets
