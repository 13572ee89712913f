#pragma once

#include "Orvex/GUI/IMouseTarget.h"

namespace Orvex::GUI
{
// Calls the same operation of the next target (not owned) when there is one;
// a control's mouse handler derives from it and overrides what it needs.
class CMouseTarget : public IMouseTarget
{
public:
    explicit CMouseTarget(IMouseTarget* next = nullptr) : m_next(next) {}

    void OnLeftButtonDown(const IMouseEvent& event) override;
    void OnLeftButtonUp(const IMouseEvent& event) override;
    void OnLeftClick(const IMouseEvent& event) override;
    void OnLeftDoubleClick(const IMouseEvent& event) override;
    void OnRightButtonDown(const IMouseEvent& event) override;
    void OnRightButtonUp(const IMouseEvent& event) override;
    void OnRightClick(const IMouseEvent& event) override;
    void OnRightDoubleClick(const IMouseEvent& event) override;
    void OnMouseEnter(const IMouseEvent& event) override;
    void OnMouseMove(const IMouseEvent& event) override;
    void OnMouseHover(const IMouseEvent& event) override;
    void OnMouseLeave(const IEvent& event) override;
    // The next target's answer, false without one.
    bool OnMouseDrag(const IMouseEvent& event) override;
    void OnMouseWheel(const IMouseWheelEvent& event) override;

private:
    IMouseTarget* m_next;
};

} // namespace Orvex::GUI
