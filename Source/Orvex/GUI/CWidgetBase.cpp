/*
 * Ties a widget object to a native window by swapping the window's procedure and storing the
 * widget on the window. A message then passes three stages: PreTranslateMessage updates cached
 * state and may consume it, OnNativeEvent acts on what is left, and DispatchNativeEvent tells the
 * subscribers and lets go of the window at WM_NCDESTROY. CallDefaultWindowProc leads to the
 * procedure that was replaced. Invalidation uses the same window: InvalidateRect marks the widget
 * and its children, Invalidate adds transparent siblings lying above, and both rely on the record
 * that PlaceOf renews when the window system's geometry generation changes.
 */
#include "Orvex/GUI/CWidgetBase.h"

#include "Orvex/GUI/CWidgetDrawer.h"
#include "Orvex/GUI/CWin32DragDropHelper.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32MouseWheelEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/CWin32PositionEvent.h"
#include "Orvex/GUI/CWidgetIterator.h"
#include "Orvex/GUI/WidgetMessages.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/GUI/ICursor.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/SurfaceDCDrawing.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Orvex::GUI
{

namespace
{
namespace W = Platform::Windowing;

W::WindowSystem& BaseWindows()
{
    return W::WindowSystem::Instance();
}

bool IsEmptyArea(const C2DRectangle& rectangle)
{
    // Areas that merely touch count as empty: spans from 0 to 10 and from 10 to 20 share a width
    // of 0.
    return rectangle.width <= 0 || rectangle.height <= 0;
}
} // namespace

// Looks up the widget stored on the window and, unlike GetWidgetAdapter, makes none: a window
// without a widget gives null.
CWidgetBase* GetAdapterFromHandle(W::WindowHandle window)
{
    return GetWidgetFromHandle(window);
}

bool AddWidgetToDynamicObject(Runtime::CDynamicObject& object, IWidget* widget, bool owned)
{
    return object.AddInterface<IWidget>(widget, owned ? 1 : 0, IWidget::kInterfaceId);
}

CWidgetBase::CWidgetBase()
    : m_dragDrop(std::make_unique<CWin32DragDropHelper>()),
      m_timerProvider(this),
      m_drawer(std::make_unique<CWidgetDrawer>(*this)),
      m_recursiveDrawer(std::make_unique<CRecursiveWidgetDrawer>(*this)),
      m_updateCommand(this, &CWidgetBase::UpdateNow),
      m_eventsHandler(*this)
{
}

// Takes the native window down with the widget if the two are still attached. The handle is copied
// first because detaching clears it. A window that must outlive its widget has to be detached
// before the deletion, as CWidgetAdapter::DetachAll does.
CWidgetBase::~CWidgetBase()
{
    const W::WindowHandle window = GetNativeHandle();
    DetachNativeWindow();
    // The window no longer reaches this object, so its end runs unobserved.
    if (window)
        BaseWindows().DestroyWindow(window);
}

// If the window cannot be destroyed, no WM_NCDESTROY follows to detach the widget, so that is done
// here directly.
void CWidgetBase::DestroyNative()
{
    const W::WindowHandle window = GetNativeHandle();
    // A destruction of ours ends with WM_NCDESTROY, which detaches.
    if (window && !BaseWindows().DestroyWindow(window))
        DetachNativeWindow();
}

CWidgetDrawer& CWidgetBase::GetDrawer()
{
    return *m_drawer;
}

const CWidgetDrawer& CWidgetBase::GetDrawer() const
{
    return *m_drawer;
}

Graphics::I2DDrawer& CWidgetBase::GetRecursiveDrawer()
{
    return *m_recursiveDrawer;
}

void CWidgetBase::PrintTo(Platform::Raster::DCHandle dc)
{
    const W::WindowHandle window = GetNativeHandle();
    if (!window || dc == nullptr)
        return;
    // PRF_CHECKVISIBLE asks for drawing only when the window is visible. PRF_CHILDREN is not among
    // the flags, so child windows are not requested.
    BaseWindows().Send(window, W::WM_PRINT, reinterpret_cast<W::WParam>(dc),
                       W::PRF_CHECKVISIBLE | W::PRF_NONCLIENT | W::PRF_CLIENT | W::PRF_ERASEBKGND);
}

void CWidgetBase::DrawOn(Graphics::IDrawSurface& surface)
{
    Graphics::DrawThroughSurfaceDC(surface, [this](Platform::Raster::DCHandle dc) { m_drawer->Draw(dc); });
}

// The procedure is swapped first, then the widget is stored, then the handle is set. A message
// arriving in between finds no widget with this handle, and WidgetProcedure passes it to the
// default procedure. A null window changes nothing.
void CWidgetBase::AttachNativeWindow(W::WindowHandle window)
{
    if (!window)
        return;
    const W::WindowProcedure previous = BaseWindows().SetProcedure(window, &CWidgetBase::WidgetProcedure);
    SetWidgetProperty(window, this);
    // A window may already run WidgetProcedure, for instance through its class. Remembering that
    // as the previous procedure would make CallDefaultWindowProc lead straight back into this
    // widget, without end; with the field null it uses the default procedure instead.
    if (previous != &CWidgetBase::WidgetProcedure)
        m_previousProcedure = previous;
    SetNativeHandleValue(window);
    m_lastRoot = GetRootHandle();
    m_parentHandle = BaseWindows().Parent(window);
    m_invoker.SetWindow(window);
    m_dragDrop->SetWindow(window);
}

void CWidgetBase::DetachNativeWindow()
{
    m_dragDrop->SetWindow(W::WindowHandle());
    const W::WindowHandle window = GetNativeHandle();
    if (window)
    {
        if (BaseWindows().IsWindow(window))
        {
            // The window can outlive the widget, so it gets back the procedure it had before, or
            // the default one if none was remembered.
            BaseWindows().SetProcedure(window, m_previousProcedure != nullptr ? m_previousProcedure
                                                                              : &W::WindowSystem::DefaultProcedure);
            if (GetWidgetFromHandle(window) == this)
                SetWidgetProperty(window, nullptr);
        }
    }
    m_previousProcedure = nullptr;
    SetNativeHandleValue(W::WindowHandle());
    m_invoker.SetWindow(W::WindowHandle());
    m_invoker.DropPendingCommands();
    // An update that was still queued will no longer run to reset this flag. Left set, it would
    // keep InvalidateRect from posting an update for a window attached later.
    m_updatePending = false;
}

void CWidgetBase::UpdateNow()
{
    if (GetNativeHandle())
        BaseWindows().UpdateWindow(GetNativeHandle());
    // Reset only after the update: an InvalidateRect made while the window paints still sees the
    // flag set and posts no second command.
    m_updatePending = false;
}

W::LResult CWidgetBase::WidgetProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    CWidgetBase* widget = GetWidgetFromHandle(window);
    if (widget == nullptr || widget->GetNativeHandle() != window)
        return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    CWin32NativeEvent event(window, id, wParam, lParam);
    widget->HandleNativeEvent(event);
    // The widget may be gone by now, as an adapter deletes itself at the end of its last message.
    // The event lives in this call, so its result can still be read; nothing of the widget may be
    // touched here.
    return event.GetResult();
}

void CWidgetBase::CallDefaultWindowProc(INativeEvent& event)
{
    const W::WindowHandle window = GetNativeHandle();
    // A handler may have detached the window in the meantime, or the event may belong to another
    // window. Neither is passed on, and the result becomes 0.
    if (!window || event.GetHandle() != window)
    {
        event.SetResult(0);
        return;
    }
    const W::WindowProcedure procedure =
        m_previousProcedure != nullptr ? m_previousProcedure : &W::WindowSystem::DefaultProcedure;
    event.SetResult(procedure(window, event.GetMessage(), event.GetWParam(), event.GetLParam()));
}

// A false from PreTranslateMessage skips OnNativeEvent only. Subscribers are told of the message
// in either case, after it was handled, so they see its result.
void CWidgetBase::HandleNativeEvent(INativeEvent& event)
{
    Core::CEventProvider* enableChanged = nullptr;
    if (PreTranslateMessage(event, enableChanged))
        OnNativeEvent(event);
    DispatchNativeEvent(event, enableChanged);
}

bool CWidgetBase::PreTranslateMessage(INativeEvent& event, Core::CEventProvider*& enableChangedOut)
{
    const W::WindowHandle window = GetNativeHandle();
    const W::WindowHandle root = GetRootHandle();
    // Descendants get no message of their own when an ancestor moves to another top-level window.
    // Comparing the root at each message notices it with the next one that arrives, before that
    // message is handled.
    if (root != m_lastRoot)
    {
        m_lastRoot = root;
        CWin32NativeEvent copy(event);
        GetEventsTarget().OnRootChanged(copy);
        RootChangedProvider().Notify();
    }
    const W::LParam lParam = event.GetLParam();
    switch (event.GetMessage())
    {
    case W::WM_DESTROY:
        m_invoker.DetachWindow();
        m_updatePending = false;
        // The drop registration goes while the window still exists.
        m_dragDrop->SetWindow(W::WindowHandle());
        return true;
    case W::WM_MOVE:
        CachePosition();
        return true;
    case W::WM_SIZE:
        CacheSize();
        return true;
    case W::WM_ENABLE: {
        const bool enabled = event.GetWParam() == 1;
        if (enabled != IsEnabled())
        {
            StoreEnabled(enabled);
            // Only noted here, so that DispatchNativeEvent announces the change once OnNativeEvent
            // has run.
            enableChangedOut = &EnabledChangedProvider();
        }
        return true;
    }
    case W::WM_SETCURSOR:
        if (const ICursor* cursor = GetCursor())
        {
            SetCurrentCursor(cursor->GetNativeHandle());
            // The result 1 tells the system that the cursor is set. Returning false keeps the
            // message from OnNativeEvent, where default handling could replace the cursor with
            // that of the window class.
            event.SetResult(1);
            return false;
        }
        return true;
    case WidgetMessages::WM_NOTIFY:
        if (lParam != 0)
        {
            const auto* header = reinterpret_cast<const WidgetMessages::NotifyHeader*>(lParam);
            if (header->sender)
                event.SetResult(BaseWindows().Send(header->sender, WidgetMessages::kReflectedNotify,
                                                   event.GetWParam(), lParam));
        }
        return true;
    case WidgetMessages::WM_COMMAND:
        // For a control's command lParam holds the control's handle, and the command is sent back
        // to that control. Menus and accelerators send 0, which leaves nobody to reflect to.
        if (lParam != 0)
            event.SetResult(BaseWindows().Send(W::WindowHandle::FromValue(static_cast<std::uint64_t>(lParam)),
                                               WidgetMessages::kReflectedCommand, event.GetWParam(), lParam));
        return true;
    case W::WM_TIMER:
        m_timerProvider.Fire(event.GetWParam());
        return true;
    case WidgetMessages::WM_CTLCOLOREDIT:
    case WidgetMessages::WM_CTLCOLORSTATIC: {
        const W::WindowHandle control = W::WindowHandle::FromValue(static_cast<std::uint64_t>(lParam));
        // Reflected only to another window that belongs to the framework, because the reflected
        // message number means nothing to a foreign control. Returning false then keeps the
        // control's answer, the brush for its background, from being overwritten by later
        // handling.
        if (control == window || !IsFrameworkWindow(control))
            return true;
        const W::MessageId reflected = event.GetMessage() == WidgetMessages::WM_CTLCOLOREDIT
                                           ? WidgetMessages::kReflectedColorEdit
                                           : WidgetMessages::kReflectedColorStatic;
        event.SetResult(BaseWindows().Send(control, reflected, event.GetWParam(), lParam));
        return false;
    }
    case W::WM_MOUSEMOVE:
        TrackMouse();
        return true;
    case CWin32WindowThreadInvoker::kInvokeMessage:
        // A derived widget can supply its own invoker, as CWidgetAdapter does. The message is then
        // not meant for m_invoker and continues as an ordinary one, as it does when ExecutePosted
        // declines it.
        if (&GetThreadInvoker() == static_cast<System::IThreadInvoker*>(&m_invoker) &&
            m_invoker.ExecutePosted(event.GetWParam(), lParam))
        {
            event.SetResult(0);
            return false;
        }
        return true;
    default:
        return true;
    }
}

void CWidgetBase::TrackMouse()
{
    const W::WindowHandle window = GetNativeHandle();
    if (!window)
        return;
    if (GetAutoFocus() && GetAcceptFocus())
    {
        // A child takes the focus under the mouse only while its top-level window is the active
        // one, so moving across an inactive window does not pull the focus there. A window that is
        // not a child skips this check.
        if (!IsChildWindow(window) || GetTopLevelHandle(window) == BaseWindows().GetActiveWindow())
            SetFocus(true);
    }
    StartMouseTracking();
}

void CWidgetBase::StartMouseTracking()
{
    const W::WindowHandle window = GetNativeHandle();
    if (!window)
        return;
    const unsigned hover = m_hoverTime < 0 ? W::HOVER_DEFAULT : static_cast<unsigned>(m_hoverTime);
    // The system drops a hover or leave request once it has delivered it, so the request is
    // renewed with each mouse move. A negative hover time selects the system's default.
    BaseWindows().TrackMouseEvent(window, W::TME_HOVER | W::TME_LEAVE, hover);
}

void CWidgetBase::DispatchNativeEvent(INativeEvent& event, Core::CEventProvider* enableChanged)
{
    if (enableChanged != nullptr)
        enableChanged->Notify();
    const W::MessageId message = event.GetMessage();
    switch (message)
    {
    case W::WM_CREATE:
        m_timerProvider.ArmAll();
        CreateEventProvider().Notify();
        break;
    case W::WM_DESTROY:
        SetLogicalParent(nullptr);
        DestroyEventProvider().Notify();
        break;
    case W::WM_MOVE:
        CachePosition();
        break;
    case W::WM_SIZE:
        SizeChangedProvider().Notify();
        break;
    case W::WM_SETFOCUS:
    case W::WM_KILLFOCUS:
        FocusChangedProvider().Notify();
        break;
    case W::WM_KEYDOWN:
    // Both messages reach the key-down subscribers, so a typed letter usually notifies them twice:
    // first with the key, then with the character.
    case W::WM_CHAR: {
        CWin32KeyEvent key(event);
        KeyDownManager().Notify(key);
        break;
    }
    case W::WM_KEYUP: {
        CWin32KeyEvent key(event);
        KeyUpManager().Notify(key);
        break;
    }
    case W::WM_MOUSEMOVE: {
        CWin32MouseEvent mouse(event);
        MouseMoveProvider().Notify(mouse.GetPosition());
        break;
    }
    case W::WM_LBUTTONDOWN:
    case W::WM_LBUTTONUP:
    case W::WM_RBUTTONDOWN:
    case W::WM_RBUTTONUP:
    case W::WM_MBUTTONDOWN:
    case W::WM_MBUTTONUP: {
        CWin32MouseEvent mouse(event);
        MouseButtonProvider().Notify(mouse);
        break;
    }
    case W::WM_LBUTTONDBLCLK: {
        CWin32MouseEvent mouse(event);
        DoubleClickProvider().Notify(mouse);
        break;
    }
    case W::WM_MOUSEWHEEL: {
        CWin32MouseWheelEvent wheel(event);
        WheelProvider().Notify(wheel);
        break;
    }
    case W::WM_MOUSEHOVER: {
        CWin32PositionEvent hover(event);
        MouseHoverProvider().Notify(hover.GetPosition());
        break;
    }
    case W::WM_MOUSELEAVE:
        MouseLeaveProvider().Notify();
        break;
    default:
        break;
    }
    NativeEventProvider().Notify(event);
    // Letting go comes last: OnNativeEvent may still need the previous procedure for this message,
    // and subscribers may still ask for the handle. The root and parent are cleared here because
    // DetachNativeWindow leaves them as they are.
    if (message == W::WM_NCDESTROY)
    {
        DetachNativeWindow();
        m_lastRoot = W::WindowHandle();
        m_parentHandle = W::WindowHandle();
    }
}

void CWidgetBase::SetEnabled(bool enabled)
{
    if (enabled == IsEnabled())
        return;
    // Stored before the native call, which sends WM_ENABLE at once. PreTranslateMessage then finds
    // the value unchanged and announces nothing, so subscribers hear of the change once, from the
    // end of this method. Without a window the value is still stored and announced.
    StoreEnabled(enabled);
    if (GetNativeHandle())
    {
        BaseWindows().EnableWindow(GetNativeHandle(), enabled);
        InvalidateAll();
    }
    EnabledChangedProvider().Notify();
}

void CWidgetBase::Show(bool shown)
{
    if (shown == IsShown())
        return;
    const W::WindowHandle window = GetNativeHandle();
    // The area is invalidated while the widget still counts as shown, and on showing only after
    // the state has changed. Invalidate does not go on to the siblings above for a widget that is
    // not shown.
    if (window && !shown)
        InvalidateAll();
    CWidgetRoot::Show(shown);
    if (window && shown)
        InvalidateAll();
}

void CWidgetBase::SetOpacity(float opacity)
{
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    const W::WindowHandle window = GetNativeHandle();
    // Only a window that is not a child gets native opacity. The base receives the clamped value
    // either way: 1.5 becomes 1, and -0.2 becomes 0.
    if (window && !IsChildWindow(window))
        SetWindowOpacity(window, clamped);
    CWidgetRoot::SetOpacity(clamped);
}

bool CWidgetBase::HasMouseCapture() const
{
    // The handle is tested first because a widget without a window would otherwise equal the null
    // handle returned when nobody has the capture.
    return GetNativeHandle() && BaseWindows().GetCapture() == GetNativeHandle();
}

bool CWidgetBase::AddDragSource(IDragDropSource* source)
{
    return m_dragDrop->AddDragSource(source);
}

bool CWidgetBase::RemoveDragSource(IDragDropSource* source)
{
    return m_dragDrop->RemoveDragSource(source);
}

bool CWidgetBase::AddDropTarget(IDragDropTarget* target)
{
    return m_dragDrop->AddDropTarget(target);
}

bool CWidgetBase::RemoveDropTarget(IDragDropTarget* target)
{
    return m_dragDrop->RemoveDropTarget(target);
}

bool CWidgetBase::IsTabStop() const
{
    return GetNativeHandle() && HasTabStopStyle(GetNativeHandle());
}

void CWidgetBase::SetTabStop(bool tabStop)
{
    // The window's style is the only place this is kept: without a window the call has no effect
    // and is not made up for later.
    if (GetNativeHandle())
        SetStyleBits(GetNativeHandle(), W::WS_TABSTOP, tabStop);
}

void* CWidgetBase::QueryInterface(const char* interfaceId)
{
    // The cast comes before the conversion to void*, because the IWidget part may lie at another
    // address than the whole object and the caller casts straight back to IWidget. Any other
    // identifier, or null, gives null.
    if (interfaceId != nullptr && std::strcmp(interfaceId, IWidget::kInterfaceId) == 0)
        return static_cast<IWidget*>(this);
    return nullptr;
}

void CWidgetBase::InvalidateRect(const Core::C2DRectangle& rectangle, bool allChildren)
{
    const W::WindowHandle window = GetNativeHandle();
    if (!window)
        return;
    W::Rect area{rectangle.x, rectangle.y, rectangle.x + rectangle.width, rectangle.y + rectangle.height};
    const WindowPlace& place = PlaceOf(window);
    if (place.child)
    {
        // Callers may pass window coordinates: shift by the client area's
        // offset inside the window rectangle.
        area.left += place.clientOffset.x;
        area.right += place.clientOffset.x;
        area.top += place.clientOffset.y;
        area.bottom += place.clientOffset.y;
    }
    BaseWindows().InvalidateRect(window, &area, true);
    // Several invalidations in a row share one queued UpdateNow. The flag takes the result of the
    // call, so if nothing was queued the next invalidation tries again.
    if (m_updateOnInvalidate && !m_updatePending)
        m_updatePending = m_invoker.InvokeAsync(&m_updateCommand, false);
    // A child window made or moved here bumps the generation: without one
    // there is nothing to walk.
    if (!place.hasChildWindow)
        return;

    CWidgetIterator children(this, false);
    for (children.First(); !children.IsDone(); children.Next())
    {
        IWidget* child = children.GetValue();
        // An opaque child covers this widget with its own picture and needs no repaint unless
        // allChildren asks for it. A transparent one shows what changed beneath it.
        if (child == nullptr || !(child->IsTransparent() || allChildren) || !child->IsShown())
            continue;
        const C2DRectangle childArea(child->GetOriginInParent(), child->GetSize());
        const C2DRectangle overlap = C2DRectangle::Intersect(childArea, rectangle);
        if (IsEmptyArea(overlap))
            continue;
        // The overlap is moved into the child's own coordinates. With a child at (20, 10) sized 50
        // by 50 and a rectangle from (0, 0) sized 40 by 30, the overlap is (20, 10) sized 20 by
        // 20, and the child gets (0, 0) with that size.
        child->InvalidateRect(C2DRectangle(overlap.x - childArea.x, overlap.y - childArea.y, overlap.width,
                                           overlap.height),
                              allChildren);
    }
}

void CWidgetBase::Invalidate(const Core::C2DRectangle& rectangle)
{
    InvalidateRect(rectangle, false);
    const W::WindowHandle window = GetNativeHandle();
    if (!window)
        return;
    // The generation is read before the walk: a change made meanwhile
    // leaves the answer under an older one, asked again next time. With no
    // sibling above, whether this widget is shown does not matter either.
    const std::uint64_t generation = PlaceOf(window).generation;
    WindowPlace& place = m_place;
    // No sibling lies above this widget or its ancestors, and PlaceOf has just confirmed that the
    // geometry is unchanged since that was found: the walk is skipped.
    if (place.aloneKnown && place.alone)
        return;
    if (!IsShown())
        return;
    // Transparent framework siblings above each level show this widget
    // through: repaint their overlapping parts too. Positions are asked only
    // when such a sibling is there: a control redrawn every frame
    // invalidates here each time.
    CWidgetBase* level = this;
    C2DPoint mine;
    bool mineKnown = false;
    // Only this widget's own record of its window is used: the levels above
    // are other widgets, asked as they are.
    const auto isChildLevel = [this](CWidgetBase* at) {
        return at == this ? PlaceOf(at->GetNativeHandle()).child : IsChildWindow(at->GetNativeHandle());
    };
    const auto parentOfLevel = [this](CWidgetBase* at, W::WindowHandle window) {
        return at == this ? PlaceOf(window).parent : BaseWindows().Parent(window);
    };
    bool alone = true;
    while (level != nullptr && level->GetNativeHandle() && isChildLevel(level))
    {
        const W::WindowHandle levelWindow = level->GetNativeHandle();
        C2DPoint levelOrigin;
        bool levelKnown = false;
        for (W::WindowHandle sibling = BaseWindows().GetWindow(levelWindow, W::GW_HWNDPREV); sibling;
             sibling = BaseWindows().GetWindow(sibling, W::GW_HWNDPREV))
        {
            // Even a sibling that is skipped below counts. The record must promise that there is
            // none at all, since visibility and transparency are asked afresh on each walk.
            alone = false;
            CWidgetBase* widget = GetWidgetFromHandle(sibling);
            if (widget == nullptr || !widget->IsTransparent() || !IsWindowVisibleNative(sibling))
                continue;
            if (!levelKnown)
            {
                levelOrigin = level->GetAbsolutePosition();
                levelKnown = true;
                if (!mineKnown)
                {
                    mine = level == this ? levelOrigin : GetAbsolutePosition();
                    mineKnown = true;
                }
            }
            // Both areas are expressed relative to the level's origin. With this widget at (30,
            // 20), the level at (10, 5) and a sibling at (25, 10), a rectangle at (0, 0) becomes
            // (20, 15) and the sibling lies at (15, 5); the sibling is then told to repaint from
            // (5, 10).
            const C2DRectangle area(rectangle.x + mine.x - levelOrigin.x, rectangle.y + mine.y - levelOrigin.y,
                                    rectangle.width, rectangle.height);
            const C2DPoint siblingOrigin = widget->GetAbsolutePosition();
            const C2DRectangle siblingArea(C2DPoint(siblingOrigin.x - levelOrigin.x, siblingOrigin.y - levelOrigin.y),
                                           widget->GetSize());
            const C2DRectangle overlap = C2DRectangle::Intersect(siblingArea, area);
            if (IsEmptyArea(overlap))
                continue;
            // InvalidateRect rather than Invalidate: the sibling repaints itself and its
            // transparent children but starts no walk of its own, as this loop already visits the
            // other siblings.
            widget->InvalidateRect(C2DRectangle(overlap.x - siblingArea.x, overlap.y - siblingArea.y, overlap.width,
                                                overlap.height),
                                   false);
        }
        level = GetWidgetFromHandle(parentOfLevel(level, levelWindow));
    }
    // A level without a widget may get one without the window system
    // hearing of it: only a walk that reached the top-level window holds.
    if (place.generation == generation && place.window == window)
    {
        // The walk ends with a null level when a parent has no widget, and then the levels above
        // it were not examined, so the widget is not recorded as alone.
        place.alone = alone && level != nullptr;
        place.aloneKnown = true;
    }
}

// Keeps one record, for this widget's own window, and asks the window system again only if the
// window or the geometry generation differs. Refilling also discards the answer about siblings.
// The returned reference is the record itself, so a later call can change what an earlier caller
// holds.
const CWidgetBase::WindowPlace& CWidgetBase::PlaceOf(W::WindowHandle window)
{
    // Read before asking: a change made meanwhile leaves an older generation
    // here, which only asks again next time.
    const std::uint64_t generation = BaseWindows().GeometryGeneration();
    if (!m_place.known || m_place.window != window || m_place.generation != generation)
    {
        m_place.child = IsChildWindow(window);
        // The window's corner in client coordinates, so zero or negative for an ordinary frame:
        // with a border of 2 it is (-2, -2), and InvalidateRect turns x 10 of the window into x 8
        // of the client area.
        m_place.clientOffset =
            m_place.child ? ScreenToClientPoint(window, GetWindowPosition(window)) : C2DPoint();
        m_place.parent = BaseWindows().Parent(window);
        m_place.hasChildWindow = static_cast<bool>(BaseWindows().GetWindow(window, W::GW_CHILD));
        m_place.aloneKnown = false;
        m_place.window = window;
        m_place.generation = generation;
        m_place.known = true;
    }
    return m_place;
}

} // namespace Orvex::GUI
