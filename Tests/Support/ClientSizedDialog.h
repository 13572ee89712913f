// A dialog window of the framework whose client area has a given size at a
// given place, the frame of the picture scenes that the headless and the X11
// tests compare.
#pragma once

#include "Orvex/GUI/CWindow.h"
#include "Platform/Windowing/WindowHandle.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

namespace HalvaneTests
{

class CClientSizedDialog : public Orvex::GUI::CWindow
{
public:
    CClientSizedDialog(int width, int height, int left = 60, int top = 60)
        : m_width(width), m_height(height), m_left(left), m_top(top)
    {
    }

    bool Create(Platform::Windowing::WindowHandle owner) override
    {
        if (!CreateDialogWindow(owner, Platform::Windowing::WS_VISIBLE))
            return false;
        Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
        const Platform::Windowing::Rect outer =
            system.AdjustWindowRectEx(Platform::Windowing::Rect{0, 0, m_width, m_height},
                                      system.GetStyle(GetNativeHandle()), false, system.GetExStyle(GetNativeHandle()));
        system.SetWindowPos(GetNativeHandle(), Platform::Windowing::WindowHandle(), m_left, m_top, outer.Width(),
                            outer.Height(), Platform::Windowing::SWP_NOZORDER | Platform::Windowing::SWP_NOACTIVATE);
        return true;
    }

private:
    int m_width;
    int m_height;
    int m_left;
    int m_top;
};

} // namespace HalvaneTests
