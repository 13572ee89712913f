#pragma once

#include "Orvex/GUI/IObject.h"
#include "Orvex/GUI/ISystemObject.h"
#include "Platform/Windowing/WindowHandle.h"

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::GUI
{

class CDefaultButtonManager;
class IWidget;

// A top-level window: its title, its content widget, its owner, modal runs,
// and the keys that close it. GUI thread only.
class IWindow : public virtual IObject, public virtual ISystemObject
{
public:
    virtual Platform::Windowing::WindowHandle GetNativeHandle() const = 0;
    // Keeps the window above all windows that are not topmost.
    virtual void SetTopMost() = 0;
    // Notified when the user closed the window (its close button, Escape).
    virtual Core::IEventProvider& GetClosedByUserEvent() = 0;
    virtual Core::IEventProvider& GetMoveEvent() = 0;
    // UTF-8.
    virtual void SetTitle(const char* title) = 0;
    // Reads the native window's text back first, so a change made behind the
    // object shows.
    virtual const char* GetTitle() = 0;
    virtual IWidget* GetContent() const = 0;
    // The window's client area follows the content's size and the other way
    // round; an owned content is deleted with the window or when replaced.
    virtual void SetContent(IWidget* content, bool owned) = 0;
    virtual CDefaultButtonManager& GetDefaultButtonManager() = 0;
    virtual void SetCloseOnEscape(bool close) = 0;
    virtual void SetOwnerHandle(Platform::Windowing::WindowHandle owner) = 0;
    // Runs a message loop until EndModal or the window goes; with
    // disableOwner the owner is disabled meanwhile.
    virtual void DoModal(bool disableOwner) = 0;
    virtual void EndModal() = 0;
    virtual void SetOwnerDisabled(bool disabled) = 0;
};

} // namespace Orvex::GUI
