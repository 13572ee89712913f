#pragma once

#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Platform/Windowing/MessageIds.h"

namespace HalvaneBench
{

// A left press, a move with the button down, or the release, brought to a
// light-widget adapter's mouse target as its window's procedure brings it,
// at a point of the adapter's client area. Allocates nothing.
inline void SendAdapterLeftDrag(Orvex::GUI::CLightWidgetAdapter& adapter, Platform::Windowing::MessageId message, int x,
                                int y)
{
    namespace W = Platform::Windowing;
    Orvex::GUI::CWin32NativeEvent native(adapter.GetNativeHandle(), message, message == W::WM_LBUTTONUP ? 0 : 1,
                                         static_cast<W::LParam>((y << 16) | x));
    Orvex::GUI::CWin32MouseEvent event(native);
    Orvex::GUI::IMouseTarget& target = adapter.GetMouseTarget();
    if (message == W::WM_LBUTTONDOWN)
        target.OnLeftButtonDown(event);
    else if (message == W::WM_LBUTTONUP)
        target.OnLeftButtonUp(event);
    else
        target.OnMouseDrag(event);
}

} // namespace HalvaneBench
