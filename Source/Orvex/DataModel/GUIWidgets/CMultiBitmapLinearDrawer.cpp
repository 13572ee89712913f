#include "Orvex/DataModel/GUIWidgets/CMultiBitmapLinearDrawer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

// The mask luminance a pixel must exceed to take the mouse.
constexpr float kHitThreshold = 0.2f;

// Margins may be anything a skin writes: band edges are computed in 64 bits
// and stored saturated.
std::int32_t Saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

Core::C2DRectangle Rectangle(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
{
    return Core::C2DRectangle(Saturate(x), Saturate(y), Saturate(width), Saturate(height));
}

bool IsEmpty(const Core::C2DRectangle& area)
{
    return area.width <= 0 || area.height <= 0;
}

bool Contains(const Core::C2DRectangle& area, const Core::C2DPoint& point)
{
    return !IsEmpty(area) && point.x >= area.x && point.y >= area.y &&
           static_cast<std::int64_t>(point.x) < static_cast<std::int64_t>(area.x) + area.width &&
           static_cast<std::int64_t>(point.y) < static_cast<std::int64_t>(area.y) + area.height;
}

template <typename T>
bool Store(T& member, T value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

CMultiBitmapLinearDrawer::Bands CMultiBitmapLinearDrawer::GetBands() const
{
    const Core::C2DSize size = GetSize();
    const std::int64_t w = size.width;
    const std::int64_t h = size.height;
    const std::int64_t s = m_startMargin;
    const std::int64_t e = m_endMargin;
    const std::int64_t length = (m_horizontal ? w : h) - s - e;
    // In single precision, rounded half up by truncation: a run of 101 pixels
    // at 0.5 fills 51.
    const auto n = static_cast<std::int64_t>(static_cast<float>(length) * m_position + 0.5f);
    const bool full = m_position == 1.0f;
    const bool empty = m_position == 0.0f;
    // Reverse shows the on list exactly where the plain rule shows the off one.
    const auto on = [this](bool plainOn) { return plainOn != m_reverse; };

    Bands bands;
    // Caps that do not fit leave no bar to show: nothing is drawn or hit.
    if (length < 0)
        return bands;
    if (m_horizontal)
    {
        bands[0] = {Rectangle(0, 0, s, h), on(!empty), 0};
        bands[1] = {Rectangle(s, 0, n, h), on(true), 0};
        bands[2] = {Rectangle(s + n, 0, length - n, h), on(false), 0};
        bands[3] = {Rectangle(w - e, 0, e, h), on(full), 0};
        // An on picture wider than the bar shows its right-hand part in the run.
        const Graphics::CDynamicImageCatalog& runList = bands[1].on ? m_onImages : m_offImages;
        bands[1].sourceShift = std::max(0, runList.GetImageSize(m_imageIndex).width - size.width);
    }
    else
    {
        bands[0] = {Rectangle(0, 0, w, e), on(full), 0};
        bands[1] = {Rectangle(0, e, w, length - n), on(false), 0};
        bands[2] = {Rectangle(0, h - s - n, w, n), on(true), 0};
        bands[3] = {Rectangle(0, h - s, w, s), on(!empty), 0};
    }
    return bands;
}

void CMultiBitmapLinearDrawer::Draw(Graphics::IDrawSurface& surface)
{
    for (const Band& band : GetBands())
    {
        if (IsEmpty(band.area))
            continue;
        Core::C2DRectangle source = band.area;
        source.x = Saturate(static_cast<std::int64_t>(source.x) + band.sourceShift);
        ListOf(band).Draw(m_imageIndex, surface, source, band.area.GetPosition(), m_opacity);
    }
}

bool CMultiBitmapLinearDrawer::HitTest(const Core::C2DPoint& point)
{
    const Bands bands = GetBands();
    // Bands drawn later lie on top where overlapping margins cross.
    for (auto band = bands.rbegin(); band != bands.rend(); ++band)
    {
        if (!Contains(band->area, point))
            continue;
        // The picture's pixel drawn at the point sits sourceShift further right.
        return ListOf(*band).HitTest(m_imageIndex, point, kHitThreshold, Core::C2DPoint(-band->sourceShift, 0));
    }
    return false;
}

bool CMultiBitmapLinearDrawer::SetOpacity(double opacity)
{
    // The pictures turn the opacity into an alpha byte: out of range or NaN
    // it would not convert.
    m_opacity = std::isnan(opacity) ? 1.0 : std::clamp(opacity, 0.0, 1.0);
    return true;
}

bool CMultiBitmapLinearDrawer::IsTransparent()
{
    return m_offImages.HasAlpha(m_imageIndex) || m_onImages.HasAlpha(m_imageIndex);
}

void CMultiBitmapLinearDrawer::SetPosition(float position)
{
    // Outside 0..1 the filled run would leave the bar, and NaN has no run.
    if (Store(m_position, std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f)))
        RequestRedraw();
}

void CMultiBitmapLinearDrawer::SetImageIndex(std::int32_t index)
{
    if (Store(m_imageIndex, index))
        RequestRedraw();
}

void CMultiBitmapLinearDrawer::SetReverse(bool reverse)
{
    if (Store(m_reverse, reverse))
        RequestRedraw();
}

void CMultiBitmapLinearDrawer::SetHorizontal(bool horizontal)
{
    if (Store(m_horizontal, horizontal))
        RequestRedraw();
}

void CMultiBitmapLinearDrawer::SetStartMargin(std::int32_t margin)
{
    if (Store(m_startMargin, margin))
        RequestRedraw();
}

void CMultiBitmapLinearDrawer::SetEndMargin(std::int32_t margin)
{
    if (Store(m_endMargin, margin))
        RequestRedraw();
}

Core::C2DSize CMultiBitmapLinearDrawer::GetMaxImageSize() const
{
    const Core::C2DSize off = m_offImages.GetMaxImageSize();
    const Core::C2DSize on = m_onImages.GetMaxImageSize();
    return Core::C2DSize(std::max(off.width, on.width), std::max(off.height, on.height));
}

void CMultiBitmapLinearDrawer::FitSizeToImages()
{
    SetSize(GetMaxImageSize());
}

Core::C2DRectangle CMultiBitmapLinearDrawer::GetFilledRectangle() const
{
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    bool any = false;
    for (const Band& band : GetBands())
    {
        if (!band.on || IsEmpty(band.area))
            continue;
        const std::int64_t bandRight = static_cast<std::int64_t>(band.area.x) + band.area.width;
        const std::int64_t bandBottom = static_cast<std::int64_t>(band.area.y) + band.area.height;
        left = any ? std::min<std::int64_t>(left, band.area.x) : band.area.x;
        top = any ? std::min<std::int64_t>(top, band.area.y) : band.area.y;
        right = any ? std::max(right, bandRight) : bandRight;
        bottom = any ? std::max(bottom, bandBottom) : bandBottom;
        any = true;
    }
    return Rectangle(left, top, right - left, bottom - top);
}

} // namespace Orvex::DataModel::GUIWidgets
