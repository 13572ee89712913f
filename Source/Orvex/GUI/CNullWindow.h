#pragma once

#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/CWindow.h"

namespace Orvex::GUI
{

// A hidden frame window that gives a plug-in GUI a native parent before, or
// apart from, the window a host provides: an editor attaches the GUI here (to
// learn its size before the host opened a view, or to park it when the host's
// window goes) and later moves it into the host's window. Its native window
// carries the null-window mark, so that no framework window can be owned by
// it. Made on demand, never shown (so never mapped on X11). GUI thread only.
class CNullWindow : public CWindow, public CWidgetEventsTarget
{
public:
    CNullWindow();

    // Made as a frame window is; false when the owner is itself a null
    // window.
    bool Create(Platform::Windowing::WindowHandle owner) override;
    // Creation marks the native window; every other event goes on to the
    // window's own handler.
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const IWindowCreateEvent& event) override;
};

} // namespace Orvex::GUI
