// A top-level window holding a child with both scroll bars, built the same
// way on every back end: the vertical bar has a thumb a third of its track
// long, the horizontal one nothing to scroll (its page holds the whole
// range, so it shows disabled). The child scrolls as its bars ask. Its
// pictures (thumb at the top, then at the end) are reference fixtures.
#pragma once

#include "Platform/Windowing/ScrollBars.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <string>

namespace Platform::Windowing::Testing
{

inline constexpr const char* kScrollSceneTopClass = "HalvaneScrollSceneTop";
inline constexpr const char* kScrollSceneChildClass = "HalvaneScrollScenePane";
// The top-level window's client size and the child's place in it.
inline constexpr std::int32_t kScrollSceneWidth = 180;
inline constexpr std::int32_t kScrollSceneHeight = 140;
inline constexpr Rect kScrollScenePane{10, 10, 170, 130};
inline constexpr std::int32_t kScrollSceneRange = 300; // vertical: 0 to 299
inline constexpr std::uint32_t kScrollScenePage = 100;

// Moves the bar's position as the code asks, as a scrolled pane would.
inline LResult ScrollScenePaneProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    if (id != WM_VSCROLL && id != WM_HSCROLL)
        return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    WindowSystem& system = WindowSystem::Instance();
    const int bar = id == WM_VSCROLL ? SB_VERT : SB_HORZ;
    ScrollInfo info;
    info.mask = SIF_ALL;
    system.GetScrollInfo(window, bar, info);
    const auto page = static_cast<std::int32_t>(info.page);
    switch (wParam & 0xFFFF)
    {
    case SB_LINEUP: info.pos -= 1; break;
    case SB_LINEDOWN: info.pos += 1; break;
    case SB_PAGEUP: info.pos -= page; break;
    case SB_PAGEDOWN: info.pos += page; break;
    case SB_TOP: info.pos = info.min; break;
    case SB_BOTTOM: info.pos = info.max; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: info.pos = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF); break;
    default: return 0;
    }
    info.mask = SIF_POS;
    system.SetScrollInfo(window, bar, info, true);
    return 0;
}

class ScrollBarScene
{
public:
    ScrollBarScene()
    {
        WindowSystem& system = WindowSystem::Instance();
        WindowClass top{kScrollSceneTopClass, &WindowSystem::DefaultProcedure};
        top.background = 0x00A06030; // 0x00BBGGRR
        WindowClass pane{kScrollSceneChildClass, &ScrollScenePaneProcedure};
        pane.background = 0x00FFFFFF;
        system.RegisterWindowClass(top);
        system.RegisterWindowClass(pane);
    }
    ~ScrollBarScene()
    {
        WindowSystem& system = WindowSystem::Instance();
        system.DestroyWindow(m_top);
        system.UnregisterWindowClass(kScrollSceneChildClass);
        system.UnregisterWindowClass(kScrollSceneTopClass);
    }
    ScrollBarScene(const ScrollBarScene&) = delete;
    ScrollBarScene& operator=(const ScrollBarScene&) = delete;

    // The top-level window with its client area's corner at `origin`.
    bool Create(Point origin)
    {
        WindowSystem& system = WindowSystem::Instance();
        WindowCreateInfo info;
        info.className = kScrollSceneTopClass;
        info.style = WS_VISIBLE;
        info.x = origin.x;
        info.y = origin.y;
        info.width = kScrollSceneWidth;
        info.height = kScrollSceneHeight;
        m_top = system.CreateWindow(info);
        info.className = kScrollSceneChildClass;
        info.parent = m_top;
        info.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL;
        info.x = kScrollScenePane.left;
        info.y = kScrollScenePane.top;
        info.width = kScrollScenePane.Width();
        info.height = kScrollScenePane.Height();
        m_pane = system.CreateWindow(info);
        if (!m_top || !m_pane)
            return false;
        ScrollInfo bar;
        bar.mask = SIF_ALL;
        bar.max = kScrollSceneRange - 1;
        bar.page = kScrollScenePage;
        system.SetScrollInfo(m_pane, SB_VERT, bar, true);
        bar.max = 99;
        system.SetScrollInfo(m_pane, SB_HORZ, bar, true);
        return true;
    }

    WindowHandle Top() const { return m_top; }
    WindowHandle Pane() const { return m_pane; }

private:
    WindowHandle m_top;
    WindowHandle m_pane;
};

// The reference picture of the scene's client area, thumb "top" or "end".
inline std::string ScrollScenePicture(const std::string& state)
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/scroll-bars-" + state + ".png";
}

} // namespace Platform::Windowing::Testing
