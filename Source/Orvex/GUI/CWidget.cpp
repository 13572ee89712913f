/*
 * Gives a widget a native child window: creates it, turns its messages into calls on the events,
 * mouse and keyboard targets, and paints it directly or through a buffer. OnNativeEvent sorts the
 * messages and hands keys, mouse input, moves and sizes to their own handlers. Painting turns on
 * m_pending, the region where the buffer is out of date: InvalidateRect adds to it, HandleSize
 * makes it the whole area, and Paint redraws it where it meets the update area. PaintOverParent
 * puts the parent and the lower siblings beneath a transparent child.
 */
#include "Orvex/GUI/CWidget.h"

#include "Orvex/Core/GeometryArithmetic.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetDrawer.h"
#include "Orvex/GUI/CWin32DragDropHelper.h"
#include "Orvex/GUI/CWidgetIterator.h"
#include "Orvex/GUI/CWin32EnableEvent.h"
#include "Orvex/GUI/CWin32HotKeyEvent.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32MouseWheelEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/CWin32OpenEvent.h"
#include "Orvex/GUI/CWin32PositionEvent.h"
#include "Orvex/GUI/CWin32SizeEvent.h"
#include "Orvex/GUI/CWindowPaint.h"
#include "Orvex/GUI/IWidgetEventsTarget.h"
#include "Orvex/GUI/IWindow.h"
#include "Orvex/GUI/WidgetMessages.h"
#include "Orvex/GUI/Win32EventDecoding.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/COffscreen.h"
#include "Orvex/Graphics/CSharedBitmap.h"
#include "Orvex/Graphics/CairoBridge.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/GUI/CCursor.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/System/GUI/CWin32WindowClassManager.h"
#include "Platform/OS/ModulePath.h"
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"
#include "Platform/Windowing/KeyboardLayout.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <array>
#include <cstdio>
#include <vector>

namespace Orvex::GUI
{

namespace
{
namespace W = Platform::Windowing;
namespace R = Platform::Raster;

W::WindowSystem& ChildWindows()
{
    return W::WindowSystem::Instance();
}

// The address of the module that holds this code goes into the name, so two modules loaded in one
// process, each with its own copy, do not share a class and its procedure. Double clicks are a
// class style, hence a second name for them.
std::string ChildClassName(bool doubleClicks)
{
    static const int anchor = 0;
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "%p", Platform::OS::GetModuleContaining(&anchor));
    return std::string(prefix) +
           (doubleClicks ? "::_Orvex_GUI_DoubleClickChildWindowClass64_" : "::_Orvex_GUI_ChildWindowClass64_");
}

bool IsEmptyRegion(R::RegionHandle region)
{
    R::RectEdges box;
    // A missing region or a failed query counts as empty, so callers skip the painting.
    if (region == nullptr || R::GetRegionBox(region, box) == R::kRegionError)
        return true;
    return box.right <= box.left || box.bottom <= box.top;
}

// Joins the rectangles into one region, which the caller must delete. An empty list gives an empty
// region, not null.
R::RegionHandle UpdateRegionOf(const W::RectList& rectangles)
{
    R::RegionHandle region = R::CreateRectRegion(0, 0, 0, 0);
    for (const W::Rect& rect : rectangles)
    {
        R::RegionHandle part = R::CreateRectRegion(rect.left, rect.top, rect.right, rect.bottom);
        R::CombineRegion(region, region, part, R::RegionCombine::Or);
        R::DeleteObject(part);
    }
    return region;
}

// Clips the context to the region given in its logical coordinates.
void ClipToLogicalRegion(R::DCHandle dc, R::RegionHandle region)
{
    // Clip regions are in device units, so a copy is moved by the viewport origin: a region
    // starting at x 10 under an origin of 30 clips from 40. The caller's region stays as it was.
    R::PointInt origin{};
    R::GetViewportOrigin(dc, origin);
    R::RegionHandle device = R::CreateRectRegion(0, 0, 0, 0);
    R::CombineRegion(device, region, nullptr, R::RegionCombine::Copy);
    R::OffsetRegion(device, origin.x, origin.y);
    R::SelectClipRegion(dc, device);
    R::DeleteObject(device);
}
} // namespace

// The two default targets refer back to this widget. Later code compares the current target's
// address with theirs to learn whether a handler was put in their place.
CWidget::CWidget() : m_mouseTarget(*this), m_keyboardTarget(*this)
{
    std::unique_ptr<CCursor> arrow(CCursor::CreateSystemCursor(0));
    SetCursor(arrow.get());
}

CWidget::~CWidget()
{
    FreeBuffers();
}

void CWidget::FreeBuffers()
{
    m_offscreen.reset();
    m_dib.reset();
    DropPendingRegion();
}

void CWidget::DropPendingRegion()
{
    if (m_pending != nullptr)
        R::DeleteObject(m_pending);
    m_pending = nullptr;
}

// The bounding box of what is pending, which can cover more than the region itself; an empty
// rectangle when nothing is pending.
Core::C2DRectangle CWidget::GetPendingBounds() const
{
    R::RectEdges box;
    if (m_pending == nullptr || R::GetRegionBox(m_pending, box) == R::kRegionError)
        return C2DRectangle();
    return C2DRectangle(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

// Creates the window from the widget's present state: position, size, visibility and enabling are
// read here, so they can be set beforehand. An existing window is destroyed first. The widget is
// attached during the call, by ChildClassProcedure.
bool CWidget::CreateChild(IWidget& parent, bool clipChildren, bool doubleClicks, std::uint32_t classStyle)
{
    if (HasNativeHandle())
        DestroyNative();
    W::WindowClass windowClass;
    windowClass.name = ChildClassName(doubleClicks);
    windowClass.procedure = &CWidget::ChildClassProcedure;
    windowClass.style = classStyle | (doubleClicks ? W::CS_DBLCLKS : 0u);
    // A class that exists already is used as it is.
    CWin32WindowClassManager::GetInstance().RegisterClass(windowClass);

    W::WindowCreateInfo info;
    info.className = windowClass.name;
    info.parent = parent.GetNativeHandle();
    info.style = W::WS_CHILD | W::WS_CLIPSIBLINGS | (clipChildren ? W::WS_CLIPCHILDREN : 0u) |
                 (IsShown() ? W::WS_VISIBLE : 0u) | (IsEnabled() ? 0u : W::WS_DISABLED);
    const C2DPoint at = GetOriginInParent();
    const C2DSize size = GetSize();
    info.x = at.x;
    info.y = at.y;
    info.width = size.width;
    info.height = size.height;
    // Comes back as lParam of WM_CREATE, which is how ChildClassProcedure finds the widget for the
    // new window.
    info.createParam = this;
    // A valid handle is not enough: the widget must also have been attached while WM_CREATE was
    // handled.
    return static_cast<bool>(ChildWindows().CreateWindow(info)) && HasNativeHandle();
}

// Refuses, since no window class is chosen at this level. The AddChild functions and
// CreateInLightWidget end up here, so a widget that is to be added that way needs its own Create.
bool CWidget::Create(IWidget&)
{
    return false;
}

// A light widget has no window to be a parent, so the native parent is the widget that hosts the
// anchor. The anchor becomes the logical parent before the window is created.
bool CWidget::CreateInLightWidget(IWidgetBase& anchor)
{
    IWidget* host = anchor.GetParentWidget();
    if (host == nullptr)
        return false;
    SetLogicalParent(&anchor);
    return AddChildWidget(*host);
}

bool CWidget::CreateInWindow(IWindow& window)
{
    // The window's own adapter is the widget its children live in.
    CWidgetBase* frame = GetWidgetAdapter(window.GetNativeHandle());
    if (frame == nullptr || !AddChildWidget(*frame))
        return false;
    // The widget becomes the window's content after its own window exists; a failed creation
    // leaves the content unchanged.
    window.SetContent(this, false);
    return true;
}

bool CWidget::AddChildCreatable(ICreatableWidget& parent)
{
    return Create(parent);
}

bool CWidget::AddChildWidget(IWidget& parent)
{
    return Create(parent);
}

// Widgets are tried first, so an object that is both widget and window is treated as a widget.
// Anything else, null included, gives false.
bool CWidget::AddChildObject(IObject& parent)
{
    if (auto* widget = dynamic_cast<IWidget*>(&parent))
        return Create(*widget);
    if (auto* window = dynamic_cast<IWindow*>(&parent))
        return CreateInWindow(*window);
    return false;
}

// Wraps a control of an existing window class. In contrast to CreateChild, no widget pointer is
// passed along: the widget is attached once CreateWindow has returned, so messages sent during the
// creation do not reach it. Null names become empty strings, and a null parent gives an empty
// parent handle.
bool CWidget::CreateNativeControl(std::uint32_t exStyle, const char* className, const char* text, std::uint32_t style,
                                  IWidget* parent)
{
    if (HasNativeHandle())
        DestroyNative();
    W::WindowCreateInfo info;
    info.className = className != nullptr ? className : "";
    info.text = text != nullptr ? text : "";
    info.parent = parent != nullptr ? parent->GetNativeHandle() : W::WindowHandle();
    info.style = style | (IsShown() ? W::WS_VISIBLE : 0u) | (IsEnabled() ? 0u : W::WS_DISABLED);
    info.exStyle = exStyle;
    const C2DPoint at = GetOriginInParent();
    const C2DSize size = GetSize();
    info.x = at.x;
    info.y = at.y;
    info.width = size.width;
    info.height = size.height;
    const W::WindowHandle window = ChildWindows().CreateWindow(info);
    if (!window)
        return false;
    AttachNativeWindow(window);
    if (IsChildWindow(window))
        BringToTop(window);
    return true;
}

// The procedure of the registered classes. Its special task is the first WM_CREATE of a window
// without a widget: it attaches the widget from lParam and lets it handle that message. Everything
// else gets the default processing.
W::LResult CWidget::ChildClassProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    // Once attached the widget's procedure comes first and hands its default
    // handling here: no second attach then.
    if (id == W::WM_CREATE && lParam != 0 && GetWidgetFromHandle(window) == nullptr)
    {
        auto* widget = reinterpret_cast<CWidget*>(lParam);
        widget->AttachNativeWindow(window);
        CWin32NativeEvent event(window, id, wParam, lParam);
        widget->HandleNativeEvent(event);
        if (IsChildWindow(window))
            BringToTop(window);
        // Carries the widget's verdict on the creation: 0 to go on, -1 when OnCreate refused.
        return event.GetResult();
    }
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

// Needs graphics; the callers test for null. Graphics that cannot draw the wanted opacity are set
// to 1.0 and drawn fully opaque, and DrawsOpacity reports that case as false.
void CWidget::DrawGraphics(Graphics::IDrawSurface& surface)
{
    Graphics::I2DGraphics* graphics = GetGraphics();
    if (!graphics->SetOpacity(static_cast<double>(GetOpacity())))
        graphics->SetOpacity(1.0);
    graphics->Draw(surface);
    surface.Flush();
}

void CWidget::PrintTo(R::DCHandle dc)
{
    if (GetGraphics() == nullptr)
    {
        CWidgetBase::PrintTo(dc);
        return;
    }
    cairo_t* context = Graphics::CreateContextForDC(dc);
    if (context == nullptr)
        return;
    {
        // The inner block ends the surface's life before cairo_destroy releases the context it
        // draws on.
        Graphics::CairoDrawSurface surface(context);
        DrawGraphics(surface);
    }
    cairo_destroy(context);
}

void CWidget::DrawOn(Graphics::IDrawSurface& surface)
{
    if (GetGraphics() == nullptr)
        CWidgetBase::DrawOn(surface);
    else
        DrawGraphics(surface);
}

// Asking also sets the opacity on the graphics, since the answer is the result of SetOpacity. The
// const_cast is there because GetGraphics is not const.
bool CWidget::DrawsOpacity() const
{
    auto* graphics = const_cast<CWidget*>(this)->GetGraphics();
    return graphics != nullptr && graphics->SetOpacity(static_cast<double>(GetOpacity()));
}

// Answers for a child window: an opacity below 1 is enough, otherwise the graphics decide, and
// without graphics the widget counts as opaque. Widgets without a child window use the base
// answer.
bool CWidget::IsTransparent() const
{
    const W::WindowHandle window = GetNativeHandle();
    if (!window || !IsChildWindow(window))
        return CWidgetBase::IsTransparent();
    if (GetOpacity() < 1.0f)
        return true;
    auto* graphics = const_cast<CWidget*>(this)->GetGraphics();
    return graphics != nullptr && graphics->IsTransparent();
}

// Decides whether a point, in client coordinates, belongs to this widget. An insensitive widget is
// missed everywhere and an opaque one is hit everywhere; the graphics are asked about the shape of
// a transparent child alone.
bool CWidget::HitTestNative(const Core::C2DPoint& point)
{
    if (!IsMouseSensitive())
        return false;
    const W::WindowHandle window = GetNativeHandle();
    if (!IsTransparent() || !window || !IsChildWindow(window))
        return true;
    Graphics::I2DGraphics* graphics = GetGraphics();
    // While this widget has the capture every point is a hit, so a drag that leaves the visible
    // shape still belongs to it.
    if (graphics == nullptr || HasMouseCapture())
        return true;
    return graphics->HitTest(point);
}

// Changing to another mode than kDIBBuffer gives up the window image, which serves that mode
// alone. Buffers of the other kind are not freed here but at the next Paint; kNoBuffer frees them
// at once.
void CWidget::SetBufferMode(int mode)
{
    if (mode != kDIBBuffer)
        ReleaseWindowImage();
    m_bufferMode = mode;
    if (mode == kNoBuffer)
        FreeBuffers();
}

// Besides the normal invalidation, records the rectangle as out of date in the buffer. The
// window's update area alone would not do: it can also cover parts that were merely uncovered,
// which the buffer can still supply without redrawing.
void CWidget::InvalidateRect(const Core::C2DRectangle& rectangle, bool allChildren)
{
    CWidgetBase::InvalidateRect(rectangle, allChildren);
    // Without a window there is no buffer to keep: a new window's is wholly
    // pending (a skin adds hundreds of widgets before its window exists).
    if (rectangle.width <= 0 || rectangle.height <= 0 || m_bufferMode == kNoBuffer || !HasNativeHandle())
        return;
    if (m_pending == nullptr)
        m_pending = R::CreateRectRegion(0, 0, 0, 0);
    // Saturated: a widget may reach the end of the int range.
    R::UnionRectIntoRegion(m_pending, rectangle.x, rectangle.y,
                           Core::GeometryArithmetic::Add(rectangle.x, rectangle.width),
                           Core::GeometryArithmetic::Add(rectangle.y, rectangle.height));
}

// With a native window, the graphics get their size in HandleSize, from the real client area.
// Without one no WM_SIZE arrives, so they are sized here.
void CWidget::SetSize(const Core::C2DSize& size)
{
    if (Graphics::I2DGraphics* graphics = GetGraphics(); graphics != nullptr && !HasNativeHandle())
        graphics->SetSize(size);
    CWidgetBase::SetSize(size);
}

// Chooses the handling by message id. Without graphics, erasing and printing go to the default
// procedure, and so does painting unless the widget is a transparent child.
void CWidget::OnNativeEvent(INativeEvent& event)
{
    IWidgetEventsTarget& events = GetEventsTarget();
    Graphics::I2DGraphics* graphics = GetGraphics();
    switch (event.GetMessage())
    {
    case W::WM_CREATE: {
        m_windowImage = false;
        const CWin32OpenEvent open(event);
        if (events.OnCreate(open))
        {
            // A region left from an earlier window says nothing about the new one.
            DropPendingRegion();
            event.SetResult(0);
        }
        else
        {
            // By the Win32 rule, -1 from WM_CREATE makes the window creation fail, and CreateChild
            // then returns false.
            event.SetResult(-1);
        }
        return;
    }
    case W::WM_DESTROY:
        // The target hears of the end first, while the pending region and the image flag are still
        // as they were.
        events.OnDestroy(event);
        DropPendingRegion();
        m_windowImage = false;
        return;
    case W::WM_MOVE:
        HandleMove(event);
        return;
    case W::WM_SIZE:
        HandleSize(event);
        return;
    case W::WM_SETFOCUS:
        GetKeyboardTarget().OnSetFocus(event);
        return;
    case W::WM_KILLFOCUS:
        GetKeyboardTarget().OnKillFocus(event);
        return;
    case W::WM_ENABLE:
        events.OnEnable(CWin32EnableEvent(event));
        return;
    case W::WM_PAINT:
        // A transparent child is painted even without graphics, because the parent and lower
        // siblings have to show through it.
        if (graphics != nullptr || (IsTransparent() && IsChildWindow(GetNativeHandle())))
            Paint();
        else
            CallDefaultProcedure(event);
        return;
    case W::WM_ERASEBKGND:
        if (graphics == nullptr)
        {
            CallDefaultProcedure(event);
            return;
        }
        if (m_paintOnErase)
            PaintOnErase(event);
        // Reports the background as erased, so nothing is filled in before WM_PAINT draws the
        // widget.
        event.SetResult(1);
        return;
    case W::WM_NCHITTEST: {
        // The message carries a screen position, while the hit test works in client coordinates.
        // HTTRANSPARENT passes the mouse on to the window below.
        const C2DPoint screen = Win32EventDecoding::PositionFromLParam(event.GetLParam(), C2DPoint());
        if (!HitTestNative(ScreenToClientPoint(GetNativeHandle(), screen)))
            event.SetResult(W::HTTRANSPARENT);
        else
            CallDefaultProcedure(event);
        return;
    }
    case WidgetMessages::WM_GETDLGCODE:
        // A keyboard target other than the built-in one asks for every key, so a dialog does not
        // keep Tab, Enter or the arrows for itself.
        if (&GetKeyboardTarget() != &m_keyboardTarget)
            event.SetResult(WidgetMessages::DLGC_WANTMESSAGE);
        else
            CallDefaultProcedure(event);
        return;
    case W::WM_KEYDOWN:
    case W::WM_CHAR:
    case W::WM_SYSKEYDOWN:
        HandleKeyDown(event);
        return;
    case W::WM_KEYUP:
    case W::WM_SYSKEYUP:
        HandleKeyUp(event);
        return;
    case W::WM_MOUSEMOVE:
    case W::WM_LBUTTONDOWN:
    case W::WM_LBUTTONUP:
    case W::WM_LBUTTONDBLCLK:
    case W::WM_RBUTTONDOWN:
    case W::WM_RBUTTONUP:
    case W::WM_RBUTTONDBLCLK:
    case W::WM_MBUTTONDOWN:
    case W::WM_MBUTTONUP:
    case W::WM_MOUSEWHEEL:
    case W::WM_MOUSEHOVER:
    case W::WM_MOUSELEAVE:
        HandleMouse(event);
        return;
    case W::WM_CAPTURECHANGED:
        return;
    case W::WM_HOTKEY:
        GetKeyboardTarget().OnHotKey(CWin32HotKeyEvent(event));
        return;
    case W::WM_PRINTCLIENT:
        if (graphics == nullptr)
        {
            CallDefaultProcedure(event);
            return;
        }
        {
            auto dc = reinterpret_cast<R::DCHandle>(event.GetWParam());
            R::RegionHandle clip = R::CreateRectRegion(0, 0, 0, 0);
            // Prints when the context has a clip region that is not empty; GetClipRegion answers 1
            // when there is one.
            if (dc != nullptr && R::GetClipRegion(dc, clip) == 1 && !IsEmptyRegion(clip))
                PrintTo(dc);
            R::DeleteObject(clip);
        }
        return;
    default:
        // Without a handle there is no window procedure to fall back on.
        if (HasNativeHandle())
            CallDefaultProcedure(event);
        return;
    }
}

// Offers the key to the target, then to the typed-event handlers. If neither takes a plain
// WM_KEYDOWN, it tries the character the key would produce and finally posts the key to the parent
// window, so unused keys climb the window tree.
void CWidget::HandleKeyDown(INativeEvent& event)
{
    const W::MessageId message = event.GetMessage();
    const CWin32KeyEvent key(event);
    IKeyboardTarget& target = GetKeyboardTarget();
    bool handled = false;
    if (target.WantsKey(key))
    {
        target.OnKeyDown(key);
        handled = true;
    }
    else
    {
        // The typed-event step that follows delivers it to the handlers.
        handled = KeyDownManager().Accepts(key);
    }
    const W::WindowHandle parent = ChildWindows().Parent(GetNativeHandle());
    // Past this test the message is a WM_KEYDOWN that nobody took, in a window with a parent.
    if (handled || message == W::WM_SYSKEYDOWN || message == W::WM_CHAR || !parent)
        return;
    // ToUnicode needs the state of all 256 keys, with 0x80 for pressed and 0x01 for toggled; the
    // mask keeps those two bits.
    std::array<std::uint8_t, 256> state{};
    for (int virtualKey = 0; virtualKey < 256; ++virtualKey)
        state[static_cast<std::size_t>(virtualKey)] =
            static_cast<std::uint8_t>(ChildWindows().GetKeyState(virtualKey) & 0x81);
    char16_t units[4] = {};
    // The scan code is in bits 16 to 23 of lParam: 0x001E0001 gives 0x1E.
    const auto scanCode = static_cast<unsigned>((event.GetLParam() >> 16) & 0xFF);
    const int count =
        W::ToUnicode(static_cast<unsigned>(event.GetWParam()), scanCode, state.data(), units, 4);
    bool postKey = true;
    if (count > 0)
    {
        // A WM_CHAR event that exists just for this question; it carries the first UTF-16 unit
        // that the key produces.
        CWin32NativeEvent character(event.GetHandle(), W::WM_CHAR, static_cast<W::WParam>(units[0]),
                                    event.GetLParam());
        const CWin32KeyEvent characterKey(character);
        // Both must agree before the handlers get the character here. The key then counts as used
        // and is not posted; in the other cases the parent receives the original key message.
        if (target.WantsKey(characterKey) && KeyDownManager().Accepts(characterKey))
        {
            KeyDownManager().Notify(characterKey);
            postKey = false;
        }
    }
    if (postKey)
        ChildWindows().Post(parent, message, event.GetWParam(), event.GetLParam());
}

// Works as HandleKeyDown does, but without the character step: a WM_KEYUP that neither the target
// nor the handlers take is posted to the parent, while WM_SYSKEYUP stays here.
void CWidget::HandleKeyUp(INativeEvent& event)
{
    const CWin32KeyEvent key(event);
    IKeyboardTarget& target = GetKeyboardTarget();
    bool handled = false;
    if (target.WantsKey(key))
    {
        target.OnKeyUp(key);
        handled = true;
    }
    else
    {
        handled = KeyUpManager().Accepts(key);
    }
    const W::WindowHandle parent = ChildWindows().Parent(GetNativeHandle());
    if (!handled && event.GetMessage() != W::WM_SYSKEYUP && parent)
        ChildWindows().Post(parent, event.GetMessage(), event.GetWParam(), event.GetLParam());
}

// Makes the enter event from the first mouse message that finds the mouse outside. The flag is set
// before the target is called, so a nested message does not enter twice. Tracking is started to
// receive the WM_MOUSELEAVE that clears the flag again.
void CWidget::EnterCheck(const IMouseEvent& event)
{
    if (IsMouseOver())
        return;
    SetMouseOver(true);
    GetMouseTarget().OnMouseEnter(event);
    StartMouseTracking();
}

// Takes the focus if the widget accepts it. The mouse is captured just for a replaced mouse
// target, so that it also sees a release outside the window.
void CWidget::PressHandling()
{
    if (IsMouseSensitive() && GetAcceptFocus())
        SetFocus(true);
    if (&GetMouseTarget() != &m_mouseTarget)
        ChildWindows().SetCapture(GetNativeHandle());
}

// Gives the capture back once the last of the three buttons is up: with left and right held,
// releasing the left one keeps it. A capture that belongs to another window is left alone, and
// m_releasingCapture is set while the release runs.
void CWidget::ReleaseCheck()
{
    m_releasingCapture = true;
    if (&GetMouseTarget() != &m_mouseTarget && !m_leftDown && !m_rightDown && !m_middleDown &&
        ChildWindows().GetCapture() == GetNativeHandle())
        ChildWindows().ReleaseCapture();
    m_releasingCapture = false;
}

// Calls the target's operation for the message and keeps the three button flags. Enter, focus and
// capture come before a press is reported, so the target finds them settled.
void CWidget::HandleMouse(INativeEvent& event)
{
    IMouseTarget& target = GetMouseTarget();
    const CWin32MouseEvent mouse(event);
    switch (event.GetMessage())
    {
    case W::WM_MOUSEMOVE:
        EnterCheck(mouse);
        target.OnMouseMove(mouse);
        // A drag the target leaves to us may start drag and drop; the drag
        // loop runs inside this call.
        if ((m_leftDown || m_rightDown || m_middleDown) && !target.OnMouseDrag(mouse))
            GetDragDropHelper().StartDrag(mouse);
        return;
    case W::WM_LBUTTONDOWN:
        m_leftDown = true;
        EnterCheck(mouse);
        PressHandling();
        target.OnLeftButtonDown(mouse);
        // Comes after the target's handler; the drag itself starts from a later WM_MOUSEMOVE, if
        // the target leaves it to this widget.
        GetDragDropHelper().PrepareDrag(mouse);
        return;
    case W::WM_LBUTTONUP: {
        // A click needs a press that this widget saw, so a release that began elsewhere reports
        // just the button going up. The flag must be cleared before ReleaseCheck, which would
        // otherwise keep the capture.
        const bool was = m_leftDown;
        m_leftDown = false;
        GetDragDropHelper().ClearPendingDrag();
        ReleaseCheck();
        target.OnLeftButtonUp(mouse);
        if (was)
            target.OnLeftClick(mouse);
        return;
    }
    case W::WM_LBUTTONDBLCLK:
        // Does not set m_leftDown, so the release that ends a double click brings no second click:
        // down, up, click, double click, up.
        target.OnLeftDoubleClick(mouse);
        return;
    case W::WM_RBUTTONDOWN:
        m_rightDown = true;
        EnterCheck(mouse);
        PressHandling();
        target.OnRightButtonDown(mouse);
        return;
    case W::WM_RBUTTONUP: {
        const bool was = m_rightDown;
        m_rightDown = false;
        ReleaseCheck();
        target.OnRightButtonUp(mouse);
        if (was)
            target.OnRightClick(mouse);
        return;
    }
    case W::WM_RBUTTONDBLCLK:
        target.OnRightDoubleClick(mouse);
        return;
    case W::WM_MBUTTONDOWN:
        // The middle button has no target operations; it counts for entering, focus, capture and
        // dragging.
        m_middleDown = true;
        EnterCheck(mouse);
        PressHandling();
        return;
    case W::WM_MBUTTONUP:
        m_middleDown = false;
        ReleaseCheck();
        return;
    case W::WM_MOUSEWHEEL:
        target.OnMouseWheel(CWin32MouseWheelEvent(event));
        return;
    case W::WM_MOUSEHOVER:
        target.OnMouseHover(mouse);
        return;
    case W::WM_MOUSELEAVE:
        // Cleared first, so the target already sees the mouse as gone and the next mouse move
        // enters again.
        SetMouseOver(false);
        target.OnMouseLeave(event);
        return;
    default:
        return;
    }
}

// Remembers the place in the parent, which the next move or size change needs to invalidate the
// area the widget covered before. It therefore has to run last in HandleMove and HandleSize.
void CWidget::StoreLastRectangle()
{
    m_lastRect = C2DRectangle(GetOriginInParent(), GetSize());
}

void CWidget::HandleMove(INativeEvent& event)
{
    GetEventsTarget().OnMove(CWin32PositionEvent(event));
    const W::WindowHandle window = GetNativeHandle();
    // A scroll of the parent moved this window's pixels along with the
    // parent's: both pictures stay valid, and the window layer invalidates
    // only what the move brought into view.
    const bool scrolled = event.GetWParam() == W::kMovedByScroll;
    if (window && IsChildWindow(window) && IsShown() && !scrolled)
    {
        // The widget is redrawn at its new place, and the parent where it used to be: a 20 by 20
        // widget going from (10, 10) to (40, 10) invalidates (10, 10, 20, 20) in the parent.
        InvalidateAll();
        if (CWidgetBase* parent = GetWidgetFromHandle(ChildWindows().Parent(window)))
            parent->Invalidate(m_lastRect);
    }
    StoreLastRectangle();
}

void CWidget::HandleSize(INativeEvent& event)
{
    const W::WindowHandle window = GetNativeHandle();
    const C2DSize client = GetClientSize();
    // The graphics are sized before the events target is told, so its OnSize handler already works
    // with the new extent.
    if (Graphics::I2DGraphics* graphics = GetGraphics())
        graphics->SetSize(client);
    if (m_bufferMode != kNoBuffer)
    {
        // After a size change no old pixel of the buffer can be relied on, so the region is
        // replaced by the whole client area instead of being extended.
        DropPendingRegion();
        m_pending = R::CreateRectRegion(0, 0, client.width, client.height);
    }
    GetEventsTarget().OnSize(CWin32SizeEvent(event));
    if (window && IsChildWindow(window))
    {
        // The base invalidation only: the whole area is pending already.
        CWidgetBase::InvalidateRect(C2DRectangle(C2DPoint(0, 0), GetSize()), false);
        if (IsShown())
        {
            if (CWidgetBase* parent = GetWidgetFromHandle(ChildWindows().Parent(window)))
                parent->Invalidate(m_lastRect);
        }
    }
    StoreLastRectangle();
}

void CWidget::PaintWithBackground(R::DCHandle dc)
{
    PaintOverParent(dc, IsTransparent());
}

// Draws what lies beneath the widget and then the widget itself, all into one context. For a
// transparent parent it calls itself on that parent, up to the first opaque one, so a label in a
// transparent panel on an opaque page is drawn as page, panel, label.
void CWidget::PaintOverParent(R::DCHandle dc, bool seeThrough)
{
    const W::WindowHandle window = GetNativeHandle();
    CWidgetBase* parent = window ? GetWidgetFromHandle(ChildWindows().Parent(window)) : nullptr;
    if (seeThrough && window && IsChildWindow(window) && parent != nullptr)
    {
        const C2DPoint at = GetPositionInParent(window);
        const int saved = R::SaveDC(dc);
        // Puts the context into the parent's coordinates: for a child at (30, 20) the origin moves
        // by (-30, -20), so the parent's point (30, 20) falls on the child's corner.
        R::OffsetViewportOrigin(dc, -at.x, -at.y, nullptr);
        // A widget without graphics paints nothing of its own (its class has
        // no background): below a transparent child it shows what lies
        // below itself, as the screen shows it.
        if (auto* parentWidget = dynamic_cast<CWidget*>(parent))
            parentWidget->PaintOverParent(dc, parentWidget->IsTransparent() || parentWidget->GetGraphics() == nullptr);
        else
            parent->GetDrawer().Draw(dc);
        // The siblings below this widget, bottom first.
        const W::WindowHandle first = ChildWindows().GetWindow(ChildWindows().Parent(window), W::GW_CHILD);
        // GW_HWNDLAST is the bottom of the stacking order and GW_HWNDPREV leads upwards. The loop
        // ends at this window, since siblings above it paint over it themselves.
        for (W::WindowHandle sibling = ChildWindows().GetWindow(first, W::GW_HWNDLAST); sibling && sibling != window;
             sibling = ChildWindows().GetWindow(sibling, W::GW_HWNDPREV))
        {
            CWidgetBase* below = GetWidgetFromHandle(sibling);
            // Windows without a widget of this framework have no drawer to call, and hidden
            // siblings must not show through.
            if (below == nullptr || !below->IsShown())
                continue;
            const C2DPoint siblingAt = GetPositionInParent(sibling);
            const C2DSize siblingSize = GetWindowOuterSize(sibling);
            const int siblingSaved = R::SaveDC(dc);
            R::OffsetViewportOrigin(dc, siblingAt.x, siblingAt.y, nullptr);
            // Keeps a sibling from drawing beyond its own window, as the screen would.
            R::IntersectClipRect(dc, 0, 0, siblingSize.width, siblingSize.height);
            below->GetDrawer().Draw(dc);
            R::RestoreDC(dc, siblingSaved);
        }
        // Back to this widget's own coordinates before it draws itself on top.
        R::RestoreDC(dc, saved);
    }
    GetDrawer().Draw(dc);
}

// Tries to let the window keep an opaque image in place of the widget's own DIB. If the window
// system declines, nothing changes and the next Paint asks again.
bool CWidget::UseWindowImage(W::WindowHandle window)
{
    if (m_windowImage || m_bufferMode != kDIBBuffer)
        return m_windowImage;
    if (!W::WindowSystem::Instance().SetOpaqueImage(window, true))
        return false;
    m_windowImage = true;
    // The image takes over the role of the DIB, which would just hold memory.
    m_dib.reset();
    // What the image shows is no picture of this buffer yet.
    DropPendingRegion();
    const C2DSize size = GUI::GetClientSize(window);
    m_pending = R::CreateRectRegion(0, 0, size.width, size.height);
    return true;
}

// The flag is cleared even when the window is gone, while the window system is told only if there
// is one.
void CWidget::ReleaseWindowImage()
{
    if (!m_windowImage)
        return;
    m_windowImage = false;
    if (const W::WindowHandle window = GetNativeHandle())
        W::WindowSystem::Instance().SetOpaqueImage(window, false);
}

// Paints in one of three ways: straight to the window without a buffer, into the image the window
// keeps, or into an own bitmap that is then copied over. In the two buffered ways, just the part
// that is both pending and in the update area is drawn again.
void CWidget::Paint()
{
    const W::WindowHandle window = GetNativeHandle();
    // Asked before the paint begins, which makes the image.
    const bool inWindowImage = UseWindowImage(window);
    const CWindowPaint paint(window);
    const R::DCHandle dc = paint.GetDC();
    // Owned by this function, so each way out below has to delete it.
    R::RegionHandle update = UpdateRegionOf(paint.GetInfo().region);
    if (dc == nullptr || IsEmptyRegion(update))
    {
        R::DeleteObject(update);
        return;
    }
    if (m_bufferMode == kNoBuffer)
    {
        PaintInRegion(dc, update);
        R::DeleteObject(update);
        return;
    }
    if (inWindowImage)
    {
        // The rest of the update area shows what the image kept.
        if (m_pending != nullptr)
            PaintPendingPart(dc, update);
        R::DeleteObject(update);
        return;
    }
    const C2DSize size = GUI::GetClientSize(window);
    R::BitmapHandle buffer = nullptr;
    if (m_bufferMode == kOffscreenBuffer)
    {
        m_dib.reset();
        // A buffer of another size is thrown away, not stretched. An empty client area gets no new
        // one, as a bitmap needs a width and a height.
        if (m_offscreen != nullptr && m_offscreen->GetSize() != size)
            m_offscreen.reset();
        if (m_offscreen == nullptr && size.width > 0 && size.height > 0)
        {
            auto offscreen = std::make_unique<Graphics::COffscreen>();
            offscreen->SetNativeBitmap(R::CreateCompatibleBitmap(dc, size.width, size.height));
            m_offscreen = std::move(offscreen);
            // A new buffer holds nothing yet.
            DropPendingRegion();
            m_pending = R::CreateRectRegion(0, 0, size.width, size.height);
        }
        buffer = m_offscreen != nullptr ? m_offscreen->GetNativeBitmap() : nullptr;
    }
    else
    {
        m_offscreen.reset();
        if (m_dib != nullptr && m_dib->GetSize() != size)
            m_dib.reset();
        if (m_dib == nullptr && size.width > 0 && size.height > 0)
        {
            // The 24-bit buffer as an opaque 32-bit bitmap: the same pixels,
            // but drawn into in place and copied to the window row by row
            // instead of converted to 32 bits and back on every paint.
            m_dib = std::make_unique<Graphics::CSharedBitmap>(R::CreateOpaqueDIBSection(size.width, size.height));
            DropPendingRegion();
            m_pending = R::CreateRectRegion(0, 0, size.width, size.height);
        }
        buffer = m_dib != nullptr ? m_dib->GetNativeHandle() : nullptr;
    }
    // No buffer exists when the client area is empty, and then there is nothing to show.
    if (buffer == nullptr)
    {
        R::DeleteObject(update);
        return;
    }
    const R::DCHandle memory = R::CreateCompatibleDC(dc);
    const R::BitmapHandle previous = R::SelectObject(memory, buffer);
    // With nothing pending the buffer is complete, and the copy below suffices.
    if (m_pending != nullptr)
        PaintPendingPart(memory, update);
    if (m_bufferMode == kDIBBuffer)
    {
        std::vector<R::RectEdges> rectangles;
        // Copies the rectangles of the update area one by one, so untouched pixels between them
        // cost nothing. The offscreen way below copies the whole client area.
        R::GetRegionRects(update, rectangles);
        for (const R::RectEdges& rect : rectangles)
            R::BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, rect.left,
                      rect.top);
    }
    else
    {
        R::BitBlt(dc, 0, 0, size.width, size.height, memory, 0, 0);
    }
    // The buffer outlives this paint, so it must be out of the memory context before that is
    // deleted.
    R::SelectObject(memory, previous);
    R::DeleteObject(memory);
    R::DeleteObject(update);
}

// Draws where the pending region and the update area overlap and removes that part from the
// pending one. With x 0 to 100 pending and an update of 50 to 150, it draws 50 to 100 and leaves 0
// to 50 for a later paint. Needs a pending region, which the callers check.
void CWidget::PaintPendingPart(R::DCHandle buffer, R::RegionHandle update)
{
    R::RegionHandle stale = R::CreateRectRegion(0, 0, 0, 0);
    R::CombineRegion(stale, m_pending, update, R::RegionCombine::And);
    if (!IsEmptyRegion(stale))
        PaintInRegion(buffer, stale);
    R::CombineRegion(m_pending, m_pending, stale, R::RegionCombine::Diff);
    R::DeleteObject(stale);
    // Null stands for nothing pending, which lets Paint skip this step altogether.
    if (IsEmptyRegion(m_pending))
        DropPendingRegion();
}

// Paints the widget into the context that came with the erase message, in wParam, without using
// the buffer or changing the pending region.
void CWidget::PaintOnErase(INativeEvent& event)
{
    auto dc = reinterpret_cast<R::DCHandle>(event.GetWParam());
    if (dc == nullptr)
        return;
    // The erase clip comes in device units; painting takes it in the
    // context's logical ones. Without a clip the whole widget is painted.
    R::RegionHandle clip = R::CreateRectRegion(0, 0, 0, 0);
    const int hasClip = R::GetClipRegion(dc, clip);
    // A negative answer is a failure, 1 means there is a clip and 0 means there is none. An empty
    // clip leaves nothing to paint.
    if (hasClip < 0 || (hasClip == 1 && IsEmptyRegion(clip)))
    {
        R::DeleteObject(clip);
        return;
    }
    // Off while painting runs, so an erase message that arrives meanwhile does not start another
    // paint from inside this one.
    m_paintOnErase = false;
    if (hasClip == 1)
    {
        R::PointInt origin{};
        R::GetViewportOrigin(dc, origin);
        // The reverse of the shift in ClipToLogicalRegion, which PaintInRegion applies again: a
        // clip from 40 under an origin of 30 becomes 10 here and 40 there.
        R::OffsetRegion(clip, -origin.x, -origin.y);
        PaintInRegion(dc, clip);
    }
    else
    {
        const int saved = R::SaveDC(dc);
        PaintWithBackground(dc);
        R::RestoreDC(dc, saved);
    }
    R::DeleteObject(clip);
    m_paintOnErase = true;
}

// Paints with the clip limited to a region in logical coordinates. Saving and restoring the
// context removes that clip afterwards, so the caller's context comes back unchanged.
void CWidget::PaintInRegion(R::DCHandle dc, R::RegionHandle region)
{
    const int saved = R::SaveDC(dc);
    ClipToLogicalRegion(dc, region);
    PaintWithBackground(dc);
    R::RestoreDC(dc, saved);
}

} // namespace Orvex::GUI
