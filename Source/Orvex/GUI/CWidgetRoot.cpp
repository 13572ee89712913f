/*
 * Keeps a widget's state and mirrors it to its native window when there is one. Setters mostly
 * store the value first, then call the window system, then notify; without a window the stored
 * value is all there is. Position and size are caches: with a live window the getters refresh
 * them, so the window's own values win. Positions count from the logical parent when one is set,
 * and are converted to and from the native parent's coordinates on the way.
 */
#include "Orvex/GUI/CWidgetRoot.h"

#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetIterator.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/Win32EventDecoding.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/GUI/ICursor.h"
#include "Platform/Windowing/MessageIds.h"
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

CWidgetRoot::CWidgetRoot() = default;

CWidgetRoot::~CWidgetRoot()
{
    // Runs while all members still exist, so a handler can still read this class's state.
    m_deletedEvent.Notify();
    m_handle = W::WindowHandle();
}

Core::IEventProvider& CWidgetRoot::GetDeletedEvent()
{
    return m_deletedEvent;
}

void CWidgetRoot::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // Set before the native call, which may send messages back into the widget: a nested call with
    // the same value then stops at the check above.
    m_enabled = enabled;
    if (m_handle)
        RootWindows().EnableWindow(m_handle, enabled);
    m_enabledChangedEvent.Notify();
}

Core::C2DSize CWidgetRoot::GetSize() const
{
    CacheSize();
    return m_size;
}

void CWidgetRoot::CacheSize() const
{
    // When the window is gone the last known size stays.
    if (m_handle && RootWindows().IsWindow(m_handle))
        m_size = GetWindowSize(m_handle);
}

void CWidgetRoot::SetSize(const Core::C2DSize& size)
{
    // The change is not notified here. The next GetSize reads the window again, so a size the
    // window refused or adjusted replaces this one.
    m_size = size;
    if (m_handle && GetWindowSize(m_handle) != size)
        SetNativeSize(m_handle, size);
}

W::WindowHandle CWidgetRoot::GetRootHandle() const
{
    return m_handle ? GetTopLevelHandle(m_handle) : W::WindowHandle();
}

void CWidgetRoot::Show(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (m_handle)
        RootWindows().ShowWindow(m_handle, shown);
    m_visibilityChangedEvent.Notify();
}

bool CWidgetRoot::IsVisible() const
{
    return m_handle && RootWindows().IsWindowVisible(m_handle);
}

Core::C2DPoint CWidgetRoot::GetPosition() const
{
    CachePosition();
    return m_position;
}

void CWidgetRoot::CachePosition() const
{
    if (!m_handle || !RootWindows().IsWindow(m_handle))
        return;
    C2DPoint position = GetPositionInParent(m_handle);
    if (m_logicalParent != nullptr)
    {
        // A window at (110, 70) in its native parent, with a logical parent whose origin is (100,
        // 50), has the position (10, 20).
        const C2DPoint origin = m_logicalParent->GetOriginInParent();
        position = C2DPoint(position.x - origin.x, position.y - origin.y);
    }
    m_position = position;
}

void CWidgetRoot::SetPosition(const Core::C2DPoint& position)
{
    // GetPosition refreshes the cache, so the comparison is with where the window is now, not with
    // the last value set.
    if (position == GetPosition())
        return;
    if (!m_handle)
    {
        m_position = position;
        return;
    }
    C2DPoint target = position;
    if (m_logicalParent != nullptr)
        target += m_logicalParent->GetOriginInParent();
    // Windows that are not children stay where they are.
    if (IsChildWindow(m_handle))
        MoveChildTo(m_handle, target);
}

void CWidgetRoot::MoveBy(const Core::C2DVector& delta)
{
    if (!m_handle)
    {
        m_position += delta;
        return;
    }
    // The logical parent's offset does not matter for a relative move, as it would cancel out.
    if (IsChildWindow(m_handle) && (delta.dx != 0 || delta.dy != 0))
        MoveChildBy(m_handle, C2DPoint(delta.dx, delta.dy));
}

void CWidgetRoot::BringToFront()
{
    if (m_handle)
        BringToTop(m_handle);
}

void CWidgetRoot::SetFocus(bool focus)
{
    if (!m_handle)
        return;
    if (focus)
        RootWindows().SetFocus(m_handle);
    else if (RootWindows().GetFocus() == m_handle)
        RootWindows().SetFocus(W::WindowHandle());
}

bool CWidgetRoot::HasFocus() const
{
    return m_handle && RootWindows().GetFocus() == m_handle;
}

void CWidgetRoot::SetOpacity(float opacity)
{
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    // Compared after clamping: setting 1.4 on an opaque widget becomes 1.0 and neither repaints
    // nor notifies.
    if (clamped == m_opacity)
        return;
    m_opacity = clamped;
    InvalidateAll();
    m_opacityChangedEvent.Notify();
}

bool CWidgetRoot::HitTest(const Core::C2DPoint& point)
{
    if (!m_handle)
        return false;
    // Every answer but HTTRANSPARENT counts as a hit.
    return RootWindows().Send(m_handle, W::WM_NCHITTEST, 0, Win32EventDecoding::LParamFromPoint(point)) != W::HTTRANSPARENT;
}

IWidgetBase::KeyEventProvider& CWidgetRoot::GetKeyDownEvent(IKeyEventFilter* filter)
{
    return m_keyDownManager.GetKeyEvent(filter);
}

IWidgetBase::KeyEventProvider& CWidgetRoot::GetKeyUpEvent(IKeyEventFilter* filter)
{
    return m_keyUpManager.GetKeyEvent(filter);
}

void CWidgetRoot::InvalidateAll()
{
    if (m_handle)
        Invalidate(C2DRectangle(C2DPoint(0, 0), GetSize()));
}

void CWidgetRoot::SetCursor(const ICursor* cursor)
{
    // The widget owns a clone, so the caller may drop its cursor after the call; null removes the
    // stored one.
    m_cursor.reset(cursor != nullptr ? cursor->Clone() : nullptr);
}

IWidget* CWidgetRoot::GetParentWidget()
{
    if (!m_handle)
        return nullptr;
    const W::WindowHandle parent = RootWindows().Parent(m_handle);
    return parent ? GetWidgetAdapter(parent) : nullptr;
}

Core::C2DPoint CWidgetRoot::GetOriginInParent() const
{
    C2DPoint origin = GetPosition();
    // Adds up through nested logical parents: a widget at (5, 5) in a light widget whose origin is
    // (10, 20) has its origin at (15, 25).
    if (m_logicalParent != nullptr)
        origin += m_logicalParent->GetOriginInParent();
    return origin;
}

void CWidgetRoot::DestroyNative()
{
    // The handle is cleared after the call, because DestroyWindow sends messages while it runs and
    // their handlers may still need it.
    if (m_handle)
        RootWindows().DestroyWindow(m_handle);
    m_handle = W::WindowHandle();
}

Core::C2DSize CWidgetRoot::GetClientSize() const
{
    if (!m_handle)
        return m_size;
    return GUI::GetClientSize(m_handle);
}

Core::C2DRectangle CWidgetRoot::GetClientRectInWindow() const
{
    if (!m_handle)
        return C2DRectangle(C2DPoint(0, 0), m_size);
    const C2DSize client = GUI::GetClientSize(m_handle);
    if (!IsChildWindow(m_handle))
        return C2DRectangle(C2DPoint(0, 0), client);
    // Both origins are taken in screen coordinates and subtracted: a client origin of (104, 130)
    // in a window at (100, 100) gives (4, 30), the width of the left and top frame.
    const C2DPoint clientOrigin = ClientToScreenPoint(m_handle, C2DPoint(0, 0));
    const C2DPoint windowOrigin = GetWindowPosition(m_handle);
    return C2DRectangle(C2DPoint(clientOrigin.x - windowOrigin.x, clientOrigin.y - windowOrigin.y), client);
}

void CWidgetRoot::SendNativeMessage(INativeEvent& event)
{
    if (m_handle)
        event.SetResult(RootWindows().Send(m_handle, event.GetMessage(), event.GetWParam(), event.GetLParam()));
}

void CWidgetRoot::SetParent(IWidget& parent)
{
    // Acts on child windows only; without a window the new parent is not remembered.
    if (m_handle && IsChildWindow(m_handle))
        SetWidgetParent(m_handle, parent.GetNativeHandle());
}

Containers::IIterator<IWidget>* CWidgetRoot::CreateChildIterator(bool createAdapters)
{
    return new CWidgetIterator(this, createAdapters);
}

void CWidgetRoot::PlaceAbove(IWidget& sibling)
{
    if (m_handle)
        GUI::PlaceAbove(m_handle, sibling.GetNativeHandle());
}

void CWidgetRoot::SendToBack()
{
    if (m_handle)
        SendToBottom(m_handle);
}

void CWidgetRoot::PlaceBelow(IWidget& sibling)
{
    if (m_handle)
        PlaceAfter(m_handle, sibling.GetNativeHandle());
}

Core::C2DPoint CWidgetRoot::GetAbsolutePosition() const
{
    // In screen coordinates; a widget without a window answers with a default point.
    return m_handle ? GetWindowPosition(m_handle) : C2DPoint();
}

} // namespace Orvex::GUI
