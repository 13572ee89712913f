#pragma once

#include "Orvex/GUI/IKeyboardTarget.h"

namespace Orvex::GUI
{
// Calls the same operation of the next target (not owned) when there is one.
class CKeyboardTarget : public IKeyboardTarget
{
public:
    explicit CKeyboardTarget(IKeyboardTarget* next = nullptr) : m_next(next) {}

    void OnKeyDown(const IKeyEvent& event) override;
    void OnKeyUp(const IKeyEvent& event) override;
    void OnHotKey(const IHotKeyEvent& event) override;
    // The next target's answer, false without one.
    bool WantsKey(const IKeyEvent& event) override;
    void OnSetFocus(const IEvent& event) override;
    void OnKillFocus(const IEvent& event) override;

private:
    IKeyboardTarget* m_next;
};

} // namespace Orvex::GUI
