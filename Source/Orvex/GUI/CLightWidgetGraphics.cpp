/*
 * Draws a light widget and its children onto a surface, and passes hit tests and opacity to the
 * same tree. Draw saves the surface state and calls DrawClipped, which either runs DrawContent
 * directly or sends it through DrawThroughBitmap, where the whole is composed first and then laid
 * down once with the widget's opacity. DrawContent calls DrawClipped again for light children.
 * Invalidations from the owner gather in m_dirtyArea and m_dirty, which the next bitmap draw uses
 * up.
 */
#include "Orvex/GUI/CLightWidget.h"

#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/Core/CDoubleRectangle.h"
#include "Orvex/Core/GeometryArithmetic.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawClipping.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace Orvex::GUI
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

namespace
{

constexpr int kBlendClear = 0;
constexpr int kBlendOver = 2;

} // namespace

CLightWidget::CRecursiveGraphics::CRecursiveGraphics(CLightWidget& owner)
    : m_owner(owner), m_invalidatedCommand(this, &CRecursiveGraphics::OnOwnerInvalidated)
{
    m_owner.m_invalidatedRectEvent.Connect(m_invalidatedCommand);
}

CLightWidget::CRecursiveGraphics::~CRecursiveGraphics()
{
    // The command is a member here while the event belongs to the owner; left connected, the event
    // would call into a destroyed object.
    m_owner.m_invalidatedRectEvent.DisconnectAll(&m_invalidatedCommand);
}

// Grows the pending bounds to a union: (10, 10, 20, 20) with (25, 5, 10, 10) spans 10 to 35 and 5
// to 30, kept as (10, 5, 25, 25). An empty rectangle adds no bounds but still sets m_dirty and is
// passed on; with no bounds pending, the bitmap is redrawn without a clip.
void CLightWidget::CRecursiveGraphics::OnOwnerInvalidated(const C2DRectangle& rectangle)
{
    if (rectangle.width > 0 && rectangle.height > 0)
    {
        if (m_dirtyArea.width <= 0 || m_dirtyArea.height <= 0)
        {
            m_dirtyArea = rectangle;
        }
        else
        {
            // Saturated: a widget may reach the end of the int range.
            using Core::GeometryArithmetic::Add;
            using Core::GeometryArithmetic::Saturate;
            const int left = std::min(m_dirtyArea.x, rectangle.x);
            const int top = std::min(m_dirtyArea.y, rectangle.y);
            const int right = std::max(Add(m_dirtyArea.x, m_dirtyArea.width), Add(rectangle.x, rectangle.width));
            const int bottom = std::max(Add(m_dirtyArea.y, m_dirtyArea.height), Add(rectangle.y, rectangle.height));
            m_dirtyArea = C2DRectangle(left, top, Saturate(std::int64_t{right} - left),
                                       Saturate(std::int64_t{bottom} - top));
        }
    }
    m_dirty = true;
    m_redraw.Notify(rectangle);
}

void CLightWidget::CRecursiveGraphics::SetBuffered(bool buffered)
{
    if (buffered == m_buffered)
        return;
    m_buffered = buffered;
    if (!buffered)
        m_bitmap.reset();
}

C2DSize CLightWidget::CRecursiveGraphics::GetSize() const
{
    return m_owner.GetSize();
}

Core::IEventProvider& CLightWidget::CRecursiveGraphics::GetSizeChangedEvent() const
{
    return m_owner.GetGraphics().GetSizeChangedEvent();
}

void CLightWidget::CRecursiveGraphics::SetSize(const C2DSize& size)
{
    m_owner.GetGraphics().SetSize(size);
}

bool CLightWidget::CRecursiveGraphics::IsTransparent()
{
    return m_owner.GetGraphics().IsTransparent();
}

void CLightWidget::CRecursiveGraphics::Draw(Graphics::IDrawSurface& surface)
{
    if (!m_owner.m_shown)
        return;
    surface.SaveState();
    DrawClipped(surface, m_owner.GetSize());
    surface.RestoreState();
}

// The caller must have saved the surface state, since the clip and blend mode set here are not
// undone. Without children or buffering the widget's graphics may take the opacity themselves: at
// 0.5 a true answer draws directly, a false one goes through the bitmap. Otherwise they are set to
// 1.0, so that the bitmap's opacity is not applied twice.
void CLightWidget::CRecursiveGraphics::DrawClipped(Graphics::IDrawSurface& surface, const C2DSize& size)
{
    Graphics::ClipToRectangle(surface, C2DRectangle(C2DPoint(0, 0), size));
    const double opacity = m_owner.m_opacity;
    const bool hasChildren = !m_owner.m_children.empty();
    bool directAlpha = false;
    if (!hasChildren && !m_buffered)
        directAlpha = m_owner.GetGraphics().SetOpacity(opacity);
    else
        m_owner.GetGraphics().SetOpacity(1.0);
    // Drawn directly, each child would blend with the surface under its own mode; composing the
    // children in the bitmap first lets this widget's mode act once on the whole.
    const bool plainBlend = m_owner.m_blendMode == kBlendOver || !hasChildren;
    surface.GetSettings().SetBlendMode(m_owner.m_blendMode);
    if (!m_buffered && (opacity >= 1.0 || directAlpha) && plainBlend)
        DrawContent(surface);
    else if (opacity > 0.0)
        DrawThroughBitmap(surface, opacity);
}

// The bitmap is sized in device pixels: 100 by 40 at scale 1.5 is composed at 150 by 60 and drawn
// back into 100 by 40. Fractions are cut, so 33 at 1.25 gives 41. A zero scale on either axis
// becomes 1 on both.
void CLightWidget::CRecursiveGraphics::DrawThroughBitmap(Graphics::IDrawSurface& surface, double opacity)
{
    const C2DSize size = m_owner.GetSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    Core::CDoublePoint scale = surface.GetDeviceScale();
    C2DSize bufferSize = size;
    if (scale.x != 0.0 && scale.y != 0.0)
        bufferSize = C2DSize(static_cast<int>(size.width * scale.x), static_cast<int>(size.height * scale.y));
    else
        scale = Core::CDoublePoint(1.0, 1.0);
    if (m_bitmap != nullptr && m_bitmap->GetSize() != bufferSize)
        m_bitmap.reset();
    // A new bitmap, or one that is not kept, is drawn whole; a kept one only
    // where it was invalidated.
    bool whole = !m_buffered;
    if (m_bitmap == nullptr)
    {
        m_bitmap = std::make_unique<Graphics::CDIBBitmap>(bufferSize, 32);
        m_dirty = true;
        whole = true;
    }
    if (m_dirty || !m_buffered)
    {
        std::unique_ptr<Graphics::IDrawSurface> offscreen(m_bitmap->CreateDrawSurface());
        if (offscreen == nullptr)
            return;
        // Set before the scale below, while the surface still counts in bitmap pixels. At scale
        // 1.5, x 3 and width 5 run from 4.5 to 12, so the clip spans 4 to 12.
        if (!whole && m_dirtyArea.width > 0 && m_dirtyArea.height > 0)
        {
            // The invalidated bounds in the bitmap's pixels, rounded outwards.
            const auto left = static_cast<int>(std::floor(m_dirtyArea.x * scale.x));
            const auto top = static_cast<int>(std::floor(m_dirtyArea.y * scale.y));
            const auto right = static_cast<int>(std::ceil((m_dirtyArea.x + m_dirtyArea.width) * scale.x));
            const auto bottom = static_cast<int>(std::ceil((m_dirtyArea.y + m_dirtyArea.height) * scale.y));
            Graphics::ClipToRectangle(*offscreen, C2DRectangle(left, top, right - left, bottom - top));
        }
        m_dirtyArea = C2DRectangle();
        // Old pixels would show through the new drawing of a transparent widget, so they are
        // cleared first; the clip limits this to the part being redrawn.
        if (m_owner.IsTransparent())
        {
            offscreen->GetSettings().SetBlendMode(kBlendClear);
            offscreen->Paint();
            offscreen->GetSettings().SetBlendMode(kBlendOver);
        }
        offscreen->GetTransform().Scale(scale.x, scale.y);
        DrawContent(*offscreen);
        offscreen.reset();
        m_dirty = false;
    }
    Graphics::DrawBitmapScaled(surface, *m_bitmap, C2DRectangle(C2DPoint(0, 0), m_bitmap->GetSize()),
                               C2DRectangle(C2DPoint(0, 0), size), Graphics::kFilterBilinear, opacity);
}

void CLightWidget::CRecursiveGraphics::DrawContent(Graphics::IDrawSurface& surface)
{
    m_owner.GetGraphics().Draw(surface);
    if (m_owner.m_children.empty())
        return;
    // The clip's bounds in this widget's units, read once for all children.
    const Core::CDoubleRectangle extents = surface.GetClipping().GetClipExtents();
    const struct
    {
        double left, top, right, bottom;
        bool Overlaps(const C2DPoint& at, const C2DSize& size) const
        {
            // Touching edges do not count: a child at x 100 is passed over when the clip ends at
            // 100.
            return at.x < right && at.x + size.width > left && at.y < bottom && at.y + size.height > top;
        }
    } clip{extents.origin.x, extents.origin.y, extents.origin.x + extents.size.x, extents.origin.y + extents.size.y};
    for (std::size_t index = 0; index < m_owner.m_children.size(); ++index)
    {
        ILightWidget* const child = m_owner.m_children[index]->Get();
        // A light widget child is drawn inside this one saved state, clipped
        // once (its own Draw would save and clip again), and read without
        // going through the interface.
        Graphics::I2DGraphics& graphics = child->GetRecursiveGraphics();
        // An exact type match: a class derived from this one could override Draw, so it goes
        // through the interface.
        CRecursiveGraphics* const light =
            typeid(graphics) == typeid(CRecursiveGraphics) ? static_cast<CRecursiveGraphics*>(&graphics) : nullptr;
        if (!(light != nullptr ? light->m_owner.m_shown : child->IsShown()))
            continue;
        // A child's recursive graphics clip to its own bounds: here only the
        // ones wholly outside the clip are passed over, without a clip of
        // their own per child (a panel of a hundred controls paints a
        // hundred times a frame).
        const C2DPoint at = light != nullptr ? light->m_owner.m_position : child->GetPosition();
        const C2DSize childSize = light != nullptr ? light->GetSize() : child->GetSize();
        if (childSize.width <= 0 || childSize.height <= 0 || !clip.Overlaps(at, childSize))
            continue;
        // Undone after each child, so neither its offset nor the clip and blend mode set by
        // DrawClipped reach the next sibling.
        surface.SaveState();
        surface.GetTransform().Translate(at.x, at.y);
        if (light != nullptr)
            light->DrawClipped(surface, childSize);
        else
            graphics.Draw(surface);
        surface.RestoreState();
    }
}

// Points are relative to the widget, so a child at (30, 10) is asked about (35, 12) as (5, 2). The
// widget's own graphics are asked first, and the first hit ends the search.
bool CLightWidget::CRecursiveGraphics::HitTest(const C2DPoint& point)
{
    if (m_owner.GetGraphics().HitTest(point))
        return true;
    for (std::size_t index = 0; index < m_owner.m_children.size(); ++index)
    {
        ILightWidget* const child = m_owner.m_children[index]->Get();
        const C2DPoint at = child->GetPosition();
        if (child->GetRecursiveGraphics().HitTest(C2DPoint(point.x - at.x, point.y - at.y)))
            return true;
    }
    return false;
}

// While buffered the value is only stored, and takes effect when the bitmap is next drawn to a
// surface, without composing it again. Unbuffered with children it is refused and m_opacity keeps
// its old value.
bool CLightWidget::CRecursiveGraphics::SetOpacity(double opacity)
{
    if (m_buffered)
    {
        m_owner.m_opacity = opacity;
        return true;
    }
    if (!m_owner.m_children.empty())
        return false;
    const bool applied = m_owner.GetGraphics().SetOpacity(opacity);
    if (applied)
        m_owner.m_opacity = opacity;
    return applied;
}

} // namespace Orvex::GUI
