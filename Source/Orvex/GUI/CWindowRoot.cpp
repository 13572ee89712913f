/*
 * Keeps a window's title, position, size, shown and enabled state, opacity and content, and passes
 * changes on to the native window when there is one. Setters record the value first, so it can be
 * given before the native window exists. Getters such as GetPosition read the native window and
 * refresh the cached copy. Show, SetEnabled and SetOpacity ignore an unchanged value and notify
 * their listeners last.
 */
#include "Orvex/GUI/CWindowRoot.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>

namespace Orvex::GUI
{

namespace
{
namespace W = Platform::Windowing;

W::WindowSystem& RootWindows()
{
    return W::WindowSystem::Instance();
}
} // namespace

CWindowRoot::CWindowRoot() : m_fitToContentCommand(this, &CWindowRoot::FitToContent)
{
}

CWindowRoot::~CWindowRoot()
{
    // Listeners of the deleted event still find the content, which is released last. The handle is
    // just forgotten; the native window is not destroyed here.
    m_defaultButtons.Clear();
    m_deletedEvent.Notify();
    m_window = W::WindowHandle();
    m_content.Release();
}

void CWindowRoot::SetTopMost()
{
    if (m_window)
        MakeTopMost(m_window);
}

void CWindowRoot::SetTitle(const char* title)
{
    // A null title is stored as an empty one.
    m_title = title != nullptr ? title : "";
    if (m_window)
        SetWindowText(m_window, m_title.GetString());
}

const char* CWindowRoot::GetTitle()
{
    // The native text may have been changed from outside, so it replaces m_title. Copy the result
    // to keep it, since the next title call can assign m_title again.
    if (m_window)
        m_title = GUI::GetWindowText(m_window).c_str();
    return m_title.GetString();
}

W::WindowHandle CWindowRoot::GetRootHandle() const
{
    // Answers the owner's handle, not this window's own.
    return m_window ? RootWindows().GetOwner(m_window) : W::WindowHandle();
}

void CWindowRoot::Show(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (m_window)
        RootWindows().ShowWindow(m_window, shown);
    m_visibilityChangedEvent.Notify();
}

bool CWindowRoot::IsVisible() const
{
    // Asks the native window rather than m_shown, which can be true before anything is on the
    // screen.
    return m_window && RootWindows().IsWindowVisible(m_window);
}

void CWindowRoot::SetPosition(const Core::C2DPoint& position)
{
    // Read before the cache is set, because GetPosition overwrites m_cachedPosition with the
    // native position.
    const Core::C2DPoint current = GetPosition();
    m_cachedPosition = position;
    if (m_window && (current.x != position.x || current.y != position.y))
        MoveTopLevelTo(m_window, position);
}

void CWindowRoot::MoveBy(const Core::C2DVector& delta)
{
    if (!m_window)
    {
        // Moves add up until there is a native window: (100, 50) moved by (10, -5) gives (110,
        // 45).
        m_cachedPosition += delta;
        return;
    }
    if (delta.dx != 0 || delta.dy != 0)
        MoveTopLevelBy(m_window, Core::C2DPoint(delta.dx, delta.dy));
}

Core::C2DPoint CWindowRoot::GetPosition() const
{
    if (m_window)
        m_cachedPosition = GetWindowPosition(m_window);
    return m_cachedPosition;
}

void CWindowRoot::BringToFront()
{
    if (m_window)
        BringToTop(m_window);
}

bool CWindowRoot::IsTransparent() const
{
    // Tells whether the window is layered, whatever m_opacity says.
    return m_window && (RootWindows().GetExStyle(m_window) & W::WS_EX_LAYERED) != 0;
}

void CWindowRoot::SetFocus(bool focus)
{
    if (!m_window)
        return;
    if (focus)
        RootWindows().SetFocus(m_window);
    else if (RootWindows().GetFocus() == m_window)
        RootWindows().SetFocus(W::WindowHandle());
}

bool CWindowRoot::HasFocus() const
{
    return m_window && RootWindows().GetFocus() == m_window;
}

void CWindowRoot::SetOpacity(float opacity)
{
    // Clamped before the comparison: 1.7 becomes 1.0, and on an opaque window that is no change
    // and no event.
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    if (clamped == m_opacity)
        return;
    m_opacity = clamped;
    if (m_window)
        SetWindowOpacity(m_window, clamped);
    m_opacityChangedEvent.Notify();
}

void CWindowRoot::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_window)
        RootWindows().EnableWindow(m_window, enabled);
    m_enabledChangedEvent.Notify();
}

void CWindowRoot::SetSize(const Core::C2DSize& size)
{
    m_cachedSize = size;
    if (!m_window)
        return;
    // GetSize puts the native size into the cache, so the comparison uses the argument.
    const Core::C2DSize current = GetSize();
    if (current.width != size.width || current.height != size.height)
        SetOuterSize(m_window, size);
}

Core::C2DSize CWindowRoot::GetSize() const
{
    // Without a native window the answer is empty, while a size set earlier stays in m_cachedSize.
    if (!m_window)
        return Core::C2DSize();
    m_cachedSize = GetWindowOuterSize(m_window);
    return m_cachedSize;
}

void CWindowRoot::DestroyNative()
{
    // m_window is not cleared here; CWindowBase does that on WM_NCDESTROY.
    if (m_window)
        RootWindows().DestroyWindow(m_window);
}

Core::C2DSize CWindowRoot::GetClientSize() const
{
    return m_window ? GUI::GetClientSize(m_window) : Core::C2DSize();
}

Core::C2DRectangle CWindowRoot::GetClientRectInWindow() const
{
    if (!m_window)
        return Core::C2DRectangle();
    W::Rect outer;
    RootWindows().GetWindowRect(m_window, outer);
    W::Point origin{0, 0};
    RootWindows().ClientToScreen(m_window, origin);
    const Core::C2DSize client = GetClientSize();
    // With the outer corner at (100, 100) and the client origin at (108, 130) on the screen, the
    // rectangle starts at (8, 30).
    return Core::C2DRectangle(origin.x - outer.left, origin.y - outer.top, client.width, client.height);
}

void CWindowRoot::SendNativeMessage(INativeEvent& event)
{
    // Without a native window the event keeps the result it came with.
    if (m_window)
        event.SetResult(RootWindows().Send(m_window, event.GetMessage(), event.GetWParam(), event.GetLParam()));
}

void CWindowRoot::FitToContent()
{
    // Runs through m_fitToContentCommand when the content's size changes, and does nothing until
    // both content and native window exist.
    IWidget* content = m_content.Get();
    if (content != nullptr && m_window)
        SetNativeSize(m_window, content->GetSize());
}

} // namespace Orvex::GUI
