/*
 * Paints a widget with its opacity into a device context, and paints a tree of native windows onto
 * a drawing surface. At full opacity, or when the widget applies opacity itself, printing goes
 * straight to the target; otherwise it goes to a cached 32-bit bitmap that is then blended with
 * the computed alpha. The tree walk draws a window first and then its visible children, through
 * the widget attached to the window or, if there is none, through WM_PRINT. Hit testing asks the
 * window itself.
 */
#include "Orvex/GUI/CWidgetDrawer.h"

#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/Win32EventDecoding.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CairoBridge.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawClipping.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/SurfaceDCDrawing.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

namespace Orvex::GUI
{

namespace
{
namespace W = Platform::Windowing;
namespace R = Platform::Raster;

W::WindowSystem& DrawerWindows()
{
    return W::WindowSystem::Instance();
}

// Clears a bitmap through a memory context selected into it.
void ClearDrawerBitmap(R::DCHandle memory)
{
    cairo_t* context = Graphics::CreateContextForDC(memory);
    if (context == nullptr)
        return;
    // CLEAR zeroes colour and alpha alike, so pixels the widget does not paint stay transparent
    // when the bitmap is blended.
    cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
    cairo_paint(context);
    cairo_destroy(context);
}

// Copies the target's clip into the memory context, in its own pixels.
void CopyDrawerClip(R::DCHandle target, R::DCHandle memory)
{
    R::RegionHandle clip = R::CreateRectRegion(0, 0, 0, 0);
    if (R::GetClipRegion(target, clip) == 1)
    {
        R::PointInt origin{};
        R::GetViewportOrigin(target, origin);
        // The clip comes in device pixels, while the bitmap starts at 0,0. With a viewport origin
        // of (30, 20), a clip starting at (30, 20) moves to (0, 0).
        R::OffsetRegion(clip, -origin.x, -origin.y);
        R::SelectClipRegion(memory, clip);
    }
    R::DeleteObject(clip);
}
} // namespace

CWidgetDrawer::CWidgetDrawer(CWidgetBase& widget)
    : m_widget(widget), m_opacityCommand(this, &CWidgetDrawer::OnOpacityChanged)
{
    // The command points back at this drawer, so the destructor has to disconnect it, and the
    // widget must still exist then.
    m_widget.GetOpacityChangedEvent().Connect(m_opacityCommand);
    m_connected = true;
}

CWidgetDrawer::~CWidgetDrawer()
{
    if (m_connected)
        m_widget.GetOpacityChangedEvent().DisconnectAll(&m_opacityCommand);
}

void CWidgetDrawer::OnOpacityChanged()
{
    // The bitmap is needed only for blending, so its memory is released once the widget is fully
    // opaque.
    if (m_widget.GetOpacity() == 1.0f)
        m_bitmap.reset();
}

int CWidgetDrawer::AlphaOf(float opacity)
{
    // Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. An opacity of 0.999 already gives
    // 255, which Draw treats as opaque.
    return static_cast<int>(opacity * 255.0f + 0.5f);
}

void CWidgetDrawer::Draw(R::DCHandle dc)
{
    if (!m_widget.IsShown() || dc == nullptr)
        return;
    const W::WindowHandle window = m_widget.GetNativeHandle();
    const C2DSize size = window ? GetWindowOuterSize(window) : m_widget.GetSize();
    const int saved = R::SaveDC(dc);
    R::IntersectClipRect(dc, 0, 0, size.width, size.height);
    const int alpha = AlphaOf(m_widget.GetOpacity());
    if (alpha >= 255 || m_widget.DrawsOpacity())
    {
        m_widget.PrintTo(dc);
        R::RestoreDC(dc, saved);
        return;
    }
    // The bitmap is kept between paints and replaced only when the window size changes. An empty
    // size leaves it null, and nothing is drawn.
    if (m_bitmap != nullptr && m_bitmap->GetSize() != size)
        m_bitmap.reset();
    if (m_bitmap == nullptr && size.width > 0 && size.height > 0)
        m_bitmap = std::make_unique<Graphics::CDIBBitmap>(size, 32);
    if (m_bitmap != nullptr)
    {
        R::DCHandle memory = R::CreateCompatibleDC(dc);
        const R::BitmapHandle previous = R::SelectObject(memory, m_bitmap->GetNativeHandle());
        // Clearing comes before the clip is copied, so that leftovers of the previous paint
        // outside the clip are wiped too.
        ClearDrawerBitmap(memory);
        CopyDrawerClip(dc, memory);
        m_widget.PrintTo(memory);
        R::SelectObject(memory, previous);
        R::DeleteObject(memory);
        if (cairo_t* context = Graphics::CreateContextForDC(dc))
        {
            {
                // The inner scope ends the surface before the cairo context it draws on is
                // destroyed.
                Graphics::CairoDrawSurface surface(context);
                Graphics::DrawBitmapWithAlpha(surface, *m_bitmap, C2DPoint(0, 0), C2DPoint(0, 0), size, alpha);
                surface.Flush();
            }
            cairo_destroy(context);
        }
    }
    R::RestoreDC(dc, saved);
}

bool CWidgetDrawer::HitTest(const Core::C2DPoint& point)
{
    const W::WindowHandle window = m_widget.GetNativeHandle();
    if (!window)
        return false;
    const C2DPoint screen = ClientToScreenPoint(window, point);
    // WM_NCHITTEST takes screen coordinates, hence the conversion from the client point above.
    const W::LResult answer =
        DrawerWindows().Send(window, W::WM_NCHITTEST, 0, Win32EventDecoding::LParamFromPoint(screen));
    return answer != W::HTNOWHERE && answer != W::HTTRANSPARENT && answer != -2;
}

void CRecursiveWidgetDrawer::Draw(Graphics::IDrawSurface& surface)
{
    DrawWindowTree(m_widget.GetNativeHandle(), surface);
}

bool CRecursiveWidgetDrawer::HitTest(const Core::C2DPoint& point)
{
    return m_widget.GetDrawer().HitTest(point);
}

void CRecursiveWidgetDrawer::DrawWindowTree(W::WindowHandle window, Graphics::IDrawSurface& surface)
{
    if (!window || !DrawerWindows().IsWindow(window))
        return;
    if (CWidgetBase* widget = GetAdapterFromHandle(window))
        widget->DrawOn(surface);
    else
        PrintWindowToSurface(window, surface);
    const W::WindowHandle first = DrawerWindows().GetWindow(window, W::GW_CHILD);
    if (!first)
        return;
    // Starts at the bottom of the z-order and walks up, so that higher siblings paint over lower
    // ones.
    for (W::WindowHandle child = DrawerWindows().GetWindow(first, W::GW_HWNDLAST); child;
         child = DrawerWindows().GetWindow(child, W::GW_HWNDPREV))
    {
        if (!HasWindowStyle(child, W::WS_VISIBLE))
            continue;
        const C2DPoint at = GetPositionInParent(child);
        const C2DSize size = GetWindowOuterSize(child);
        surface.SaveState();
        surface.GetPath().Rectangle(at.x, at.y, size.width, size.height);
        surface.ClipWithPath();
        const Core::CDoubleRectangle extents = surface.GetClipping().GetClipExtents();
        // A child clipped away entirely is skipped together with its whole subtree.
        if (extents.size.x > 0 && extents.size.y > 0)
        {
            // Moves the origin to the child, so offsets add up: a child at (10, 5) holding one at
            // (3, 4) draws the inner one at (13, 9). RestoreState undoes both clip and shift
            // before the next sibling.
            surface.GetTransform().Translate(at.x, at.y);
            DrawWindowTree(child, surface);
        }
        surface.RestoreState();
    }
}

void CRecursiveWidgetDrawer::PrintWindowToSurface(W::WindowHandle window, Graphics::IDrawSurface& surface)
{
    Graphics::DrawThroughSurfaceDC(surface, [window](R::DCHandle dc) {
        DrawerWindows().Send(window, W::WM_PRINT, reinterpret_cast<W::WParam>(dc),
                             W::PRF_CHECKVISIBLE | W::PRF_NONCLIENT | W::PRF_CLIENT | W::PRF_ERASEBKGND |
                                 W::PRF_CHILDREN);
    });
}

} // namespace Orvex::GUI
