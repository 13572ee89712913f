#pragma once

#include "Orvex/GUI/CNativeInputTargets.h"
#include "Orvex/GUI/CNativeWidgetEventsHandler.h"
#include "Orvex/GUI/CWindowBase.h"
#include "Orvex/GUI/IChildCreate.h"
#include "Orvex/GUI/ICreatableWindow.h"

#include <cstdint>
#include <string>

namespace Orvex::GUI
{

class IKeyboardTarget;
class IWidgetEventsTarget;

// A top-level window that makes its own native window from classes
// registered on demand, routes messages to an events target and a keyboard
// target, moves the focus with Tab, answers Return and Escape, and passes
// keys it does not want to its owner. GUI thread only.
class CWindow : public CWindowBase, public ICreatableWindow, public IChildCreate
{
public:
    // Generic window flags (CreateGenericWindow).
    static constexpr unsigned kClosable = 0x01;
    static constexpr unsigned kMinimizeBox = 0x02;
    static constexpr unsigned kMaximizeBox = 0x04;
    static constexpr unsigned kNoBorder = 0x08;
    static constexpr unsigned kSystemMenu = 0x10;
    static constexpr unsigned kOverlapped = 0x20;
    static constexpr unsigned kToolWindow = 0x40;
    static constexpr unsigned kResizable = 0x80;

    CWindow();

    // Creates the native window of the window's kind; false when none was made.
    bool Create(Platform::Windowing::WindowHandle owner) override = 0;
    // Makes the native window owned by the parent window, or by a parent
    // widget's top-level window; false when the parent has no native window
    // yet or none was made.
    virtual bool AddChild(IObject& parent);
    // IChildCreate: each goes through AddChild.
    bool AddChildCreatable(ICreatableWidget& parent) override;
    bool AddChildWidget(IWidget& parent) override;
    bool AddChildObject(IObject& parent) override;
    virtual IWidgetEventsTarget& GetEventsTarget() { return m_eventsHandler; }
    virtual IKeyboardTarget& GetKeyboardTarget() { return m_keyboardTarget; }

    void DefaultProcessing(INativeEvent& event) override;

    // The class names, with this module's prefix.
    static std::string FrameWindowClassName();
    static std::string DialogWindowClassName();
    static std::string GenericWindowClassName(unsigned flags);
    // The style and extended style the generic flags give (without the
    // shown and enabled bits).
    static std::uint32_t GenericWindowStyle(unsigned flags);
    static std::uint32_t GenericWindowExStyle(unsigned flags);

protected:
    bool CreateDialogWindow(Platform::Windowing::WindowHandle owner, std::uint32_t extraStyle);
    bool CreateFrameWindow(Platform::Windowing::WindowHandle owner, std::uint32_t extraStyle, std::uint32_t exStyle);
    bool CreateToolFrameWindow(Platform::Windowing::WindowHandle owner);
    bool CreateGenericWindow(Platform::Windowing::WindowHandle owner, unsigned flags);

private:
    void MoveFocusToNextSibling();
    void RouteKeyDown(INativeEvent& event);

    CNativeWidgetEventsHandler m_eventsHandler;
    CNativeKeyboardTarget m_keyboardTarget;
};

} // namespace Orvex::GUI
