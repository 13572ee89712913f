#pragma once

#include "Orvex/GUI/IKeyboardTarget.h"
#include "Orvex/GUI/IMouseTarget.h"

#include <cstdint>

namespace Orvex::GUI
{
class IWindowProc;

// The default mouse target of a native widget: input goes back to the
// window's own procedure, so a wrapped control behaves as it always does.
// Clicks and entering are no messages of their own: they do nothing.
class CNativeMouseTarget final : public IMouseTarget
{
public:
    explicit CNativeMouseTarget(IWindowProc& windowProc) : m_windowProc(windowProc) {}

    void OnLeftButtonDown(const IMouseEvent& event) override;
    void OnLeftButtonUp(const IMouseEvent& event) override;
    void OnLeftClick(const IMouseEvent&) override {}
    void OnLeftDoubleClick(const IMouseEvent& event) override;
    void OnRightButtonDown(const IMouseEvent& event) override;
    void OnRightButtonUp(const IMouseEvent& event) override;
    void OnRightClick(const IMouseEvent&) override {}
    void OnRightDoubleClick(const IMouseEvent& event) override;
    void OnMouseEnter(const IMouseEvent&) override {}
    void OnMouseMove(const IMouseEvent& event) override;
    void OnMouseHover(const IMouseEvent& event) override;
    void OnMouseLeave(const IEvent& event) override;
    bool OnMouseDrag(const IMouseEvent&) override { return false; }
    void OnMouseWheel(const IMouseWheelEvent& event) override;

private:
    void PassOn(const IEvent& event);

    IWindowProc& m_windowProc;
};

// The default keyboard target of a native widget: keys and focus changes go
// back to the window's own procedure, and the window's WM_GETDLGCODE answer
// decides which keys it takes.
class CNativeKeyboardTarget final : public IKeyboardTarget
{
public:
    explicit CNativeKeyboardTarget(IWindowProc& windowProc) : m_windowProc(windowProc) {}

    void OnKeyDown(const IKeyEvent& event) override;
    void OnKeyUp(const IKeyEvent& event) override;
    void OnHotKey(const IHotKeyEvent& event) override;
    bool WantsKey(const IKeyEvent& event) override;
    void OnSetFocus(const IEvent& event) override;
    void OnKillFocus(const IEvent& event) override;

    // Whether a window answering the WM_GETDLGCODE flags takes the key.
    static bool IsKeyWanted(std::int64_t dialogCode, int key);

private:
    void PassOn(const IEvent& event);

    IWindowProc& m_windowProc;
};

} // namespace Orvex::GUI
