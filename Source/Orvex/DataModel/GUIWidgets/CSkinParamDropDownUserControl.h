#pragma once

#include "Orvex/Core/CEnable.h"
#include "Orvex/DataModel/GUIWidgets/CWheelCapture.h"
#include "Orvex/GUI/CKeyboardTarget.h"
#include "Orvex/GUI/CMouseTarget.h"

#include <cstdint>

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::Controls
{
class IParamControl;
}

namespace Orvex::DataModel::GUIWidgets
{

// The input of a parameter's menu button besides its click: the wheel, the
// arrows, '+' and '-' step through the menu's positions without opening it,
// 'D' and a right click restore the default. A wheel gesture keeps its
// capture until a whole timer period passes without a notch; a key step's
// capture ends with its key's release or the focus leaving. Disabled (the
// skin's default keys switch), the keys only go on. Everything is forwarded
// to the next targets (the button's own control). The binding and the timer
// provider are not owned and outlive the control. GUI thread only.
class CSkinParamDropDownUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                  Controls::IParamControl& binding, System::ITimerProvider* timers);
    ~CSkinParamDropDownUserControl() override;
    CSkinParamDropDownUserControl(const CSkinParamDropDownUserControl&) = delete;
    CSkinParamDropDownUserControl& operator=(const CSkinParamDropDownUserControl&) = delete;

    void SetReverseWheel(bool reverse) { m_reverseWheel = reverse; }
    bool IsReverseWheel() const { return m_reverseWheel; }
    // 0 ends a wheel capture with its notch.
    void SetWheelEndCaptureDelay(std::uint32_t delayMs) { m_wheel.SetDelay(delayMs); }
    std::uint32_t GetWheelEndCaptureDelay() const { return m_wheel.GetDelay(); }

    void OnRightClick(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    static char KeyCharacter(const GUI::IKeyEvent& event);
    bool IsOwnKey(const GUI::IKeyEvent& event) const;
    // By positions of the configured count; nothing but the capture on a
    // continuous parameter or a single position.
    void Step(double positions);

    Controls::IParamControl& m_binding;
    CWheelCapture m_wheel;
    bool m_reverseWheel = false;
};

} // namespace Orvex::DataModel::GUIWidgets
