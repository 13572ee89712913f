/*
 * Turns scroll bar messages, wheel turns and key presses into movements of one content widget
 * inside a native window. Requests that are handled here end in MoveBarTo, which writes a wanted
 * position, reads back the one the bar accepted and hands both to ScrollByDifference. The bar
 * itself holds the scroll position and no member copies it, so code that needs it asks the window
 * system. Size changes of the pane and of the content meet in ApplyBars, which sets range and page
 * from the stored content size and the client size.
 */
#include "Orvex/GUI/Widgets/CScrollablePane.h"

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/GUI/CWin32MouseWheelEvent.h"
#include "Orvex/GUI/IKeyEvent.h"
#include "Orvex/GUI/IMouseWheelEvent.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/Keys.h"
#include "Orvex/GUI/Widgets/NativeControls.h"
#include "Platform/Raster/Brushes.h"
#include "Platform/Raster/RasterHandles.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/ScrollBars.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Orvex::GUI::Widgets
{

namespace W = Platform::Windowing;

namespace
{

// Splits the system's window colour into channels; the constructor reads it for the pane's
// background.
Core::CRGBColor WindowColor()
{
    const Platform::Raster::ColorRef color = Platform::Raster::GetSysColor(Platform::Raster::kColorWindow);
    return Core::CRGBColor{Platform::Raster::RedOf(color), Platform::Raster::GreenOf(color),
                           Platform::Raster::BlueOf(color)};
}

// Narrows a 64-bit position to the bar's 32-bit field, so that 3000000000 becomes 2147483647 and
// not a negative number. The tighter limits of the bar's own range are applied later, by the
// window layer.
std::int32_t ClampPosition(std::int64_t position)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(position, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// The base targets are named with CWidget:: because an unqualified call would pick this class's
// overrides and give each pane target itself as the next one.
CScrollablePane::CScrollablePane()
    : m_paneMouseTarget(*this, CWidget::GetMouseTarget()),
      m_paneKeyboardTarget(*this, CWidget::GetKeyboardTarget()),
      m_background(WindowColor(), true),
      m_contentSizeCommand(this, &CScrollablePane::OnContentSizeChanged)
{
}

CScrollablePane::~CScrollablePane()
{
    // Done while every member is still alive: m_contentSizeCommand is declared after m_content and
    // would be destroyed first, leaving the content connected to a command that is gone.
    SetContent(nullptr, 0);
}

bool CScrollablePane::Create(IWidget& parent)
{
    return CreateChild(parent, true, false, 0);
}

void CScrollablePane::SetContent(IWidget* content, std::int32_t owned)
{
    // Disconnected before m_content lets go of the old widget, since Set may delete it. This also
    // keeps a repeated call with the same widget from connecting the command twice.
    if (IWidget* previous = m_content.Get())
        previous->GetSizeChangedEvent().DisconnectAll(&m_contentSizeCommand);
    m_content.Set(content, owned);
    if (content != nullptr)
    {
        content->GetSizeChangedEvent().Connect(m_contentSizeCommand);
        content->SetParent(*this);
        content->SetPosition(Core::C2DPoint(0, 0));
    }
    // The new content starts at the top-left corner, and so do the bars.
    if (HasNativeHandle())
    {
        // The bars are written directly and not through MoveBarTo: the content already sits at 0,
        // 0, and scrolling by the difference would push it away from there.
        W::ScrollInfo start;
        start.mask = W::SIF_POS;
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.SetScrollInfo(GetNativeHandle(), W::SB_VERT, start, true);
        system.SetScrollInfo(GetNativeHandle(), W::SB_HORZ, start, true);
    }
    // Takes over the new content's size now instead of waiting for its next size event.
    OnContentSizeChanged();
}

// The style bit is the pane's only record of this choice. HasStyle reads it back to decide whether
// the sideways wheel and the left and right keys belong to the pane.
void CScrollablePane::ShowHorizontalScrollBar(bool show)
{
    NativeControls::SetStyleBits(GetNativeHandle(), W::WS_HSCROLL, show);
}

void CScrollablePane::ShowVerticalScrollBar(bool show)
{
    NativeControls::SetStyleBits(GetNativeHandle(), W::WS_VSCROLL, show);
}

void CScrollablePane::ScrollHorizontally(int lines)
{
    if (lines == 0)
        return;
    W::ScrollInfo info;
    info.mask = W::SIF_ALL;
    if (!W::WindowSystem::Instance().GetScrollInfo(GetNativeHandle(), W::SB_HORZ, info))
        return;
    // From position 100, 3 lines of 20 pixels ask for 160, and -6 lines ask for -20, which the bar
    // pulls back to its start. The 64-bit sum keeps large counts from overflowing before MoveBarTo
    // clamps them.
    MoveBarTo(W::SB_HORZ, static_cast<std::int64_t>(info.pos) + static_cast<std::int64_t>(lines) * m_horizontalLineStep,
              true);
}

void CScrollablePane::ScrollVertically(int lines)
{
    if (lines == 0)
        return;
    W::ScrollInfo info;
    info.mask = W::SIF_ALL;
    if (!W::WindowSystem::Instance().GetScrollInfo(GetNativeHandle(), W::SB_VERT, info))
        return;
    MoveBarTo(W::SB_VERT, static_cast<std::int64_t>(info.pos) + static_cast<std::int64_t>(lines) * m_verticalLineStep,
              true);
}

void CScrollablePane::OnNativeEvent(INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case W::WM_SIZE: {
        CWidget::OnNativeEvent(event);
        // The low 16 bits hold the new client width and the next 16 the height: 0x00C80140 gives
        // 320 x 200.
        const auto size = static_cast<std::uint64_t>(event.GetLParam());
        ApplyBars(Core::C2DSize(static_cast<std::int32_t>(size & 0xFFFFu),
                                static_cast<std::int32_t>((size >> 16) & 0xFFFFu)));
        event.SetResult(0);
        return;
    }
    case W::WM_VSCROLL:
        HandleScrollRequest(W::SB_VERT, event.GetWParam());
        event.SetResult(0);
        return;
    case W::WM_HSCROLL:
        HandleScrollRequest(W::SB_HORZ, event.GetWParam());
        event.SetResult(0);
        return;
    case W::WM_MOUSEHWHEEL:
        // The horizontal wheel, which the content leaves to its parent: a
        // turn to the right scrolls right. Without the bar it goes on up.
        if (!HasStyle(W::WS_HSCROLL))
        {
            CWidget::OnNativeEvent(event);
            return;
        }
        ScrollHorizontally(CWin32MouseWheelEvent(event).GetDelta());
        event.SetResult(0);
        return;
    default:
        CWidget::OnNativeEvent(event);
        return;
    }
}

void CScrollablePane::OnContentSizeChanged()
{
    const IWidget* content = m_content.Get();
    const Core::C2DSize size = content != nullptr ? content->GetSize() : Core::C2DSize();
    if (size == m_contentSize)
        return;
    // Stored before ApplyBars, which reads it, and kept even while there is no window: ApplyBars
    // then returns at once and a later WM_SIZE uses the stored size.
    m_contentSize = size;
    ApplyBars(GetClientSize());
}

// False without a window, so a wheel turn is then passed on and the scrolling keys are not
// claimed.
bool CScrollablePane::HasStyle(std::uint32_t bit) const
{
    return HasNativeHandle() && (W::WindowSystem::Instance().GetStyle(GetNativeHandle()) & bit) != 0;
}

void CScrollablePane::ApplyBars(const Core::C2DSize& client)
{
    if (!HasNativeHandle())
        return;
    ApplyBar(W::SB_VERT, m_contentSize.height, client.height);
    ApplyBar(W::SB_HORZ, m_contentSize.width, client.width);
}

// A new range or page can make the bar change its position by itself, so the position is read on
// both sides of the change and the content is scrolled by the difference. Otherwise the content
// would keep an offset that the bar no longer shows.
void CScrollablePane::ApplyBar(int bar, std::int32_t extent, std::int32_t page)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::ScrollInfo before;
    before.mask = W::SIF_POS;
    system.GetScrollInfo(GetNativeHandle(), bar, before);
    W::ScrollInfo info;
    info.mask = W::SIF_RANGE | W::SIF_PAGE;
    info.min = 0;
    info.max = extent;
    // A negative page would become a huge unsigned number, -1 turning into 4294967295, hence the
    // floor of 0.
    info.page = static_cast<std::uint32_t>(std::max(page, 0));
    system.SetScrollInfo(GetNativeHandle(), bar, info, true);
    W::ScrollInfo after;
    after.mask = W::SIF_POS;
    system.GetScrollInfo(GetNativeHandle(), bar, after);
    ScrollByDifference(bar, before.pos, after.pos, false);
}

void CScrollablePane::MoveBarTo(int bar, std::int64_t position, bool updateNow)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::ScrollInfo before;
    before.mask = W::SIF_POS;
    if (!system.GetScrollInfo(GetNativeHandle(), bar, before))
        return;
    W::ScrollInfo wanted;
    wanted.mask = W::SIF_POS;
    wanted.pos = ClampPosition(position);
    system.SetScrollInfo(GetNativeHandle(), bar, wanted, true);
    // The bar may accept less than was asked for, so the content follows the value read back. With
    // the bar already at its end both reads agree and nothing moves.
    W::ScrollInfo after;
    after.mask = W::SIF_POS;
    system.GetScrollInfo(GetNativeHandle(), bar, after);
    ScrollByDifference(bar, before.pos, after.pos, updateNow);
}

void CScrollablePane::ScrollByDifference(int bar, std::int32_t oldPosition, std::int32_t newPosition, bool updateNow)
{
    if (oldPosition == newPosition)
        return;
    // The content moves against the bar: going from 100 to 160 gives -60, which shifts it up, or
    // left, by 60 pixels.
    const std::int32_t delta = oldPosition - newPosition;
    W::WindowSystem& system = W::WindowSystem::Instance();
    if (bar == W::SB_VERT)
        system.ScrollWindow(GetNativeHandle(), 0, delta, nullptr);
    else
        system.ScrollWindow(GetNativeHandle(), delta, 0, nullptr);
    if (updateNow)
        system.UpdateWindow(GetNativeHandle());
}

void CScrollablePane::HandleScrollRequest(int bar, W::WParam request)
{
    W::ScrollInfo info;
    info.mask = W::SIF_ALL;
    if (!W::WindowSystem::Instance().GetScrollInfo(GetNativeHandle(), bar, info))
        return;
    const std::int64_t lineStep = bar == W::SB_VERT ? m_verticalLineStep : m_horizontalLineStep;
    std::int64_t position = info.pos;
    // The horizontal codes share the vertical ones' numbers (SB_LINELEFT is
    // SB_LINEUP, SB_LEFT is SB_TOP, ...): one table serves both bars.
    switch (static_cast<unsigned>(request & 0xFFFFu))
    {
    case W::SB_LINEUP: position -= lineStep; break;
    case W::SB_LINEDOWN: position += lineStep; break;
    case W::SB_PAGEUP: position -= info.page; break;
    case W::SB_PAGEDOWN: position += info.page; break;
    // The drag position comes from the bar's 32-bit field; the message itself carries only 16 bits
    // of it, too few for content beyond 65535 pixels.
    case W::SB_THUMBTRACK: position = info.trackPos; break;
    case W::SB_TOP: position = info.min; break;
    // Asks for the end of the range, which a bar with a page larger than 1 cannot reach; MoveBarTo
    // scrolls to the position it really took.
    case W::SB_BOTTOM: position = info.max; break;
    // Other codes keep the current position, so MoveBarTo finds no difference and the content
    // stays.
    default: break;
    }
    MoveBarTo(bar, position, true);
}

void CScrollablePane::CPaneMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    // With the bar shown the turn ends here, even when the bar is at its limit and nothing moves.
    if (!m_pane.HasStyle(W::WS_VSCROLL))
    {
        CMouseTarget::OnMouseWheel(event);
        return;
    }
    // Turning the wheel away from the user scrolls up.
    m_pane.ScrollVertically(-event.GetDelta());
}

void CScrollablePane::CPaneKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    // The repeat count multiplies the lines: 3 repeats at 20 pixels a line move 60 pixels. The
    // page keys ignore it and move one page per event.
    const std::int32_t count = event.GetRepeatCount();
    switch (event.GetKey())
    {
    case Keys::kArrowUp: m_pane.ScrollVertically(-count); return;
    case Keys::kArrowDown: m_pane.ScrollVertically(count); return;
    case Keys::kArrowLeft: m_pane.ScrollHorizontally(-count); return;
    case Keys::kArrowRight: m_pane.ScrollHorizontally(count); return;
    case Keys::kPgUp:
    case Keys::kPgDn: {
        W::ScrollInfo info;
        info.mask = W::SIF_ALL;
        if (!W::WindowSystem::Instance().GetScrollInfo(m_pane.GetNativeHandle(), W::SB_VERT, info))
            return;
        // The page is unsigned and has to be widened before the minus sign: negating 200 in 32
        // bits would give 4294967096.
        const std::int64_t page = event.GetKey() == Keys::kPgUp ? -static_cast<std::int64_t>(info.page)
                                                                : static_cast<std::int64_t>(info.page);
        m_pane.MoveBarTo(W::SB_VERT, info.pos + page, true);
        return;
    }
    default: CKeyboardTarget::OnKeyDown(event); return;
    }
}

// Claims the scrolling keys only while their bar is shown. OnKeyDown does not check the bar for
// these keys itself, so a key added there needs its case here too.
bool CScrollablePane::CPaneKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    switch (event.GetKey())
    {
    case Keys::kArrowUp:
    case Keys::kArrowDown:
    case Keys::kPgUp:
    case Keys::kPgDn: return m_pane.HasStyle(W::WS_VSCROLL);
    case Keys::kArrowLeft:
    case Keys::kArrowRight: return m_pane.HasStyle(W::WS_HSCROLL);
    default: return CKeyboardTarget::WantsKey(event);
    }
}

} // namespace Orvex::GUI::Widgets
