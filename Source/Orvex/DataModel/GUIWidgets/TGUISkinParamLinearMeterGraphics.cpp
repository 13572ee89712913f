/*
 * Lays out a bar and a thumb picture along one axis, draws them and keeps their redraw areas
 * small. The layout is not stored: GetCentres feeds GetOverhangs, both feed GetBarOrigin, and
 * GetThumbPosition adds the travel for the bar's position. Drawing, hit tests and forwarded
 * redraws use these same origins and so agree. Value and reverse events run UpdatePosition, state
 * events run UpdateImages. While these change the parts they set m_redrawsOwnRequests, which drops
 * the parts' own redraw requests in favour of the ones made here.
 */
#include "Orvex/DataModel/GUIWidgets/TGUISkinParamLinearMeterGraphics.h"

#include "Orvex/DataModel/Controls/IParamViewer.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"

#include <algorithm>
#include <limits>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

// Lengths come from skins and pictures: sums are taken in 64 bits and
// stored saturated.
std::int32_t Saturate(std::int64_t value)
{
    // Clamping comes before the narrowing cast, so a sum that is too large stops at the limit
    // instead of wrapping to the other sign.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A stored centre, -1 standing for the middle pixel of the length.
std::int32_t Centre(std::int32_t stored, std::int32_t length)
{
    // Length 11 gives 5 and length 10 gives 4, the left or upper of the two middle pixels. Length
    // 0 gives 0, because the division truncates towards zero.
    return stored == -1 ? (length - 1) / 2 : stored;
}

bool IsEmpty(const Core::C2DRectangle& rectangle)
{
    return rectangle.width <= 0 || rectangle.height <= 0;
}

// The smallest rectangle holding both; an empty one adds nothing.
Core::C2DRectangle Union(const Core::C2DRectangle& a, const Core::C2DRectangle& b)
{
    // With both empty the result is b, still empty, which RequestRedrawIfAny then drops.
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    const std::int64_t left = std::min(a.x, b.x);
    const std::int64_t top = std::min(a.y, b.y);
    const std::int64_t right =
        std::max<std::int64_t>(static_cast<std::int64_t>(a.x) + a.width, static_cast<std::int64_t>(b.x) + b.width);
    const std::int64_t bottom =
        std::max<std::int64_t>(static_cast<std::int64_t>(a.y) + a.height, static_cast<std::int64_t>(b.y) + b.height);
    // Spans 10 to 15 and 20 to 30 give left 10 and width 20, the gap between them included.
    return Core::C2DRectangle(Saturate(left), Saturate(top), Saturate(right - left), Saturate(bottom - top));
}

// Shifts a rectangle from a part's own coordinates to those of the whole graphics. The size is
// untouched, so an empty rectangle stays empty.
Core::C2DRectangle Moved(Core::C2DRectangle rectangle, const Core::C2DPoint& by)
{
    rectangle.x = Saturate(static_cast<std::int64_t>(rectangle.x) + by.x);
    rectangle.y = Saturate(static_cast<std::int64_t>(rectangle.y) + by.y);
    return rectangle;
}

// The opposite of Moved, for points: from the whole graphics' coordinates to those of a part at
// the given origin.
Core::C2DPoint Relative(const Core::C2DPoint& point, const Core::C2DPoint& origin)
{
    return Core::C2DPoint(Saturate(static_cast<std::int64_t>(point.x) - origin.x),
                          Saturate(static_cast<std::int64_t>(point.y) - origin.y));
}

} // namespace

template <typename TState, int ImagesCount, typename TWidgetState>
TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::TGUISkinParamLinearMeterGraphics(
    const Controls::IParamViewer& binding, const Core::TIConstValue<TWidgetState>& state)
    : m_binding(binding), m_state(state), m_positionCommand(this, &TGUISkinParamLinearMeterGraphics::UpdatePosition),
      m_stateCommand(this, &TGUISkinParamLinearMeterGraphics::UpdateImages),
      m_barRedraw(this, &TGUISkinParamLinearMeterGraphics::OnBarRedraw),
      m_thumbRedraw(this, &TGUISkinParamLinearMeterGraphics::OnThumbRedraw)
{
    // The image lists need their counts before UpdateImages below selects an index in them.
    m_bar.GetOffImages().SetCount(ImagesCount);
    m_bar.GetOnImages().SetCount(ImagesCount);
    m_thumb.GetCatalog().SetCount(ImagesCount);
    m_bar.GetRedrawEvent().Connect(m_barRedraw);
    m_thumb.GetRedrawEvent().Connect(m_thumbRedraw);
    m_binding.GetNormalizedValueChangedEvent().Connect(m_positionCommand);
    m_binding.GetReverseChangedEvent().Connect(m_positionCommand);
    m_state.GetValueChangedEvent().Connect(m_stateCommand);
    // The events report later changes only, so the present value and state are fetched once here.
    UpdatePosition();
    UpdateImages();
}

template <typename TState, int ImagesCount, typename TWidgetState>
TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::~TGUISkinParamLinearMeterGraphics()
{
    // The commands are members, so each event connected in the constructor has to release them
    // before they are destroyed.
    m_state.GetValueChangedEvent().DisconnectAll(&m_stateCommand);
    m_binding.GetReverseChangedEvent().DisconnectAll(&m_positionCommand);
    m_binding.GetNormalizedValueChangedEvent().DisconnectAll(&m_positionCommand);
    m_thumb.GetRedrawEvent().DisconnectAll(&m_thumbRedraw);
    m_bar.GetRedrawEvent().DisconnectAll(&m_barRedraw);
}

template <typename TState, int ImagesCount, typename TWidgetState>
TState TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::GetImageIndex(TWidgetState state) const
{
    // States past the last image share it: with two images, state 3 gives index 1. A negative
    // state gives index 0.
    return static_cast<TState>(std::clamp<std::int32_t>(state, 0, ImagesCount - 1));
}

template <typename TState, int ImagesCount, typename TWidgetState>
typename TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::Centres TGUISkinParamLinearMeterGraphics<
    TState, ImagesCount, TWidgetState>::GetCentres() const
{
    // The middle is worked out from the present sizes, so a centre of -1 follows a change of
    // picture or bar length, while another stored value stays put.
    const Core::C2DSize bar = m_bar.GetSize();
    const Core::C2DSize thumb = GetThumbSize();
    return Centres{Core::C2DPoint(Centre(m_barCenter.x, bar.width), Centre(m_barCenter.y, bar.height)),
                   Core::C2DPoint(Centre(m_thumbCenter.x, thumb.width), Centre(m_thumbCenter.y, thumb.height))};
}

template <typename TState, int ImagesCount, typename TWidgetState>
typename TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::Overhangs
TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::GetOverhangs() const
{
    // How far the thumb sticks out past each end of the bar when its centre stands at the end of
    // its travel. With a thumb 21 wide, centre 10 and both margins 4, the start has 10 - 4 = 6 and
    // the end 21 - 1 - 10 - 4 = 6. A margin larger than the thumb's reach gives 0, not a negative
    // overhang.
    const Core::C2DSize thumb = GetThumbSize();
    const Core::C2DPoint tc = GetCentres().thumb;
    const std::int64_t before = GetMarginBefore();
    const std::int64_t after = GetMarginAfter();
    Overhangs overhangs;
    if (IsHorizontal())
    {
        // Without a thumb length, a stored centre would still count as overhang and push the bar
        // inwards.
        if (thumb.width == 0)
            return overhangs;
        overhangs.atStart = Saturate(std::max<std::int64_t>(tc.x - before, 0));
        overhangs.atEnd =
            Saturate(std::max<std::int64_t>(thumb.width - 1 - static_cast<std::int64_t>(tc.x) - after, 0));
    }
    else
    {
        if (thumb.height == 0)
            return overhangs;
        // Vertically the value-1 end is on top, so the part of the thumb above its centre belongs
        // to atEnd and the part below it to atStart.
        overhangs.atEnd = Saturate(std::max<std::int64_t>(tc.y - after, 0));
        overhangs.atStart =
            Saturate(std::max<std::int64_t>(thumb.height - 1 - static_cast<std::int64_t>(tc.y) - before, 0));
    }
    return overhangs;
}

template <typename TState, int ImagesCount, typename TWidgetState>
Core::C2DSize TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::GetPreferredSize() const
{
    const Core::C2DSize bar = m_bar.GetSize();
    const Core::C2DSize thumb = GetThumbSize();
    const Centres c = GetCentres();
    const Overhangs o = GetOverhangs();
    // A bar of 100 with overhangs of 6 and 6 needs 112.
    const std::int64_t along =
        (IsHorizontal() ? bar.width : bar.height) + static_cast<std::int64_t>(o.atStart) + o.atEnd;
    if (IsHorizontal())
    {
        // Bar and thumb are lined up on their centres, so the largest part above and the largest
        // part below are added. A bar 10 high with centre 4 and a thumb 20 high with centre 9 need
        // max(6, 11) + max(9, 4) = 20.
        const std::int64_t across =
            std::max<std::int64_t>(bar.height - c.bar.y, thumb.height - c.thumb.y) + std::max(c.thumb.y, c.bar.y);
        return Core::C2DSize(Saturate(along), Saturate(across));
    }
    const std::int64_t across =
        std::max<std::int64_t>(bar.width - c.bar.x, thumb.width - c.thumb.x) + std::max(c.thumb.x, c.bar.x);
    return Core::C2DSize(Saturate(across), Saturate(along));
}

template <typename TState, int ImagesCount, typename TWidgetState>
Core::C2DPoint TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::GetBarOrigin() const
{
    const Centres c = GetCentres();
    const Overhangs o = GetOverhangs();
    // The overhang leaves room for the thumb before the bar, and the deeper of the two centres
    // sets the common line: with centres 4 and 9 the bar starts at 9 - 4 = 5 and the thumb at 0.
    if (IsHorizontal())
        return Core::C2DPoint(o.atStart, std::max(c.thumb.y, c.bar.y) - c.bar.y);
    // The top is the value-1 end.
    return Core::C2DPoint(std::max(c.thumb.x, c.bar.x) - c.bar.x, o.atEnd);
}

template <typename TState, int ImagesCount, typename TWidgetState>
Core::C2DPoint TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::GetThumbPosition() const
{
    const Core::C2DSize bar = m_bar.GetSize();
    const Centres c = GetCentres();
    const Core::C2DPoint origin = GetBarOrigin();
    const std::int64_t before = GetMarginBefore();
    const std::int64_t after = GetMarginAfter();
    const float fill = m_bar.GetPosition();
    // In single precision, rounded half up by truncation as the bar's fill is.
    const auto travel = [&](std::int64_t length, float share) {
        // The -1 makes share 1 land on the last pixel between the margins, not one past it. Length
        // 100 with margins 4 and 4 gives 91 at share 1, and 45.5 + 0.5 = 46 at share 0.5.
        return static_cast<std::int64_t>(static_cast<float>(length - before - after - 1) * share + 0.5f);
    };
    // With a bar of 100, margins 4, origin 6 and thumb centre 10, fill 0 gives 0 + 4 + 6 - 10 = 0
    // and fill 1 gives 91. A thumb 21 wide then ends exactly at the preferred width of 112.
    if (IsHorizontal())
        return Core::C2DPoint(Saturate(travel(bar.width, fill) + before + origin.x - c.thumb.x),
                              std::max(c.thumb.y, c.bar.y) - c.thumb.y);
    // Pixel y grows downwards, so the share is turned round and the margin counted from the top is
    // the one after the travel.
    return Core::C2DPoint(std::max(c.thumb.x, c.bar.x) - c.thumb.x,
                          Saturate(travel(bar.height, 1.0f - fill) + after + origin.y - c.thumb.y));
}

template <typename TState, int ImagesCount, typename TWidgetState>
std::int32_t TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::GetActiveLength() const
{
    const Core::C2DSize bar = m_bar.GetSize();
    // A count of pixels, one more than the largest travel: 100 - 4 - 4 = 92. It is negative when
    // the margins together exceed the bar.
    return Saturate(static_cast<std::int64_t>(IsHorizontal() ? bar.width : bar.height) - GetMarginBefore() -
                    GetMarginAfter());
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::Draw(Graphics::IDrawSurface& surface)
{
    const Core::C2DPoint origin = GetBarOrigin();
    surface.GetTransform().Translate(origin.x, origin.y);
    m_bar.Draw(surface);
    // Each shift is undone by its opposite, because the thumb's position is counted from the
    // graphics' origin and not from the bar's. The thumb is drawn second and so lies over the bar.
    surface.GetTransform().Translate(-origin.x, -origin.y);
    const Core::C2DPoint thumb = GetThumbPosition();
    surface.GetTransform().Translate(thumb.x, thumb.y);
    m_thumb.Draw(surface);
    surface.GetTransform().Translate(-thumb.x, -thumb.y);
}

template <typename TState, int ImagesCount, typename TWidgetState>
bool TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::HitTest(const Core::C2DPoint& point)
{
    // The thumb can stick out of the bar, so a miss on the bar alone does not settle the test.
    return m_bar.HitTest(Relative(point, GetBarOrigin())) || HitTestThumb(point);
}

template <typename TState, int ImagesCount, typename TWidgetState>
bool TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::HitTestThumb(const Core::C2DPoint& point)
{
    return m_thumb.HitTest(Relative(point, GetThumbPosition()));
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::SetSize(const Core::C2DSize& size)
{
    C2DGraphicsBase::SetSize(size);
    // The overhangs depend on the thumb and the margins, not on the bar's length, so they can be
    // taken before the bar is resized.
    const Overhangs o = GetOverhangs();
    const Core::C2DSize stored = GetSize();
    Core::C2DSize bar = m_bar.GetSize();
    // The reverse of the sum in GetPreferredSize: 112 - 6 - 6 gives the bar 100 again. Only the
    // length along the travel changes, and a size too small for the overhangs leaves a bar of
    // length 0.
    const std::int64_t length =
        (IsHorizontal() ? stored.width : stored.height) - static_cast<std::int64_t>(o.atStart) - o.atEnd;
    (IsHorizontal() ? bar.width : bar.height) = Saturate(std::max<std::int64_t>(length, 0));
    m_bar.SetSize(bar);
}

template <typename TState, int ImagesCount, typename TWidgetState>
bool TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::IsTransparent()
{
    if (m_bar.IsTransparent())
        return true;
    const Core::C2DSize preferred = GetPreferredSize();
    const Core::C2DSize bar = m_bar.GetSize();
    // An opaque bar covers just its own area. If the layout needs more, as 112 by 20 around a bar
    // of 100 by 10, there are pixels beside it that the background must fill.
    return preferred.width > bar.width || preferred.height > bar.height;
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::SetHorizontal(bool horizontal)
{
    if (horizontal == IsHorizontal())
        return;
    m_bar.SetHorizontal(horizontal);
    RequestRedraw();
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::SetMargins(std::int32_t before,
                                                                                     std::int32_t after)
{
    if (before == GetMarginBefore() && after == GetMarginAfter())
        return;
    // Between the two calls the bar has the new start margin with the old end margin. Its requests
    // from that halfway layout are dropped, and one full redraw follows.
    m_redrawsOwnRequests = true;
    m_bar.SetStartMargin(before);
    m_bar.SetEndMargin(after);
    m_redrawsOwnRequests = false;
    RequestRedraw();
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::SetBarCenter(const Core::C2DPoint& centre)
{
    if (centre == m_barCenter)
        return;
    // The size stays as it is; FitToImages works out one that suits the new centre.
    m_barCenter = centre;
    RequestRedraw();
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::SetThumbCenter(const Core::C2DPoint& centre)
{
    if (centre == m_thumbCenter)
        return;
    m_thumbCenter = centre;
    RequestRedraw();
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::FitToImages()
{
    // Both parts need their picture sizes first, since GetPreferredSize reads them. SetSize then
    // takes the overhangs off again to set the bar's length.
    m_bar.FitSizeToImages();
    m_thumb.UpdateSize();
    SetSize(GetPreferredSize());
    RequestRedraw();
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::RequestRedrawIfAny(
    const Core::C2DRectangle& rectangle)
{
    if (!IsEmpty(rectangle))
        RequestRedraw(rectangle);
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::UpdatePosition()
{
    // The thumb's rectangle is requested before and after the change, so that the place it leaves
    // is repainted as well as the one it reaches.
    RequestRedrawIfAny(GetThumbRectangle());
    // The old fill and direction must be read before the setters below overwrite them.
    const Core::C2DRectangle oldFill = m_bar.GetFilledRectangle();
    const bool oldReverse = m_bar.IsReverse();
    m_redrawsOwnRequests = true;
    m_bar.SetPosition(static_cast<float>(m_binding.GetNormalizedValue()));
    m_bar.SetReverse(m_binding.IsReverse());
    m_redrawsOwnRequests = false;
    RequestRedrawIfAny(GetThumbRectangle());
    // A change of direction repaints the whole bar. Otherwise the old and new fill together are
    // enough; they are in the bar's coordinates and need its origin added.
    if (oldReverse != m_bar.IsReverse())
        RequestRedrawIfAny(GetBarRectangle());
    else
        RequestRedrawIfAny(Moved(Union(oldFill, m_bar.GetFilledRectangle()), GetBarOrigin()));
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::UpdateImages()
{
    const TState index = GetImageIndex(m_state.GetValue());
    // Bar and thumb take the same index, and each is then requested whole, because another image
    // can differ in any pixel.
    m_redrawsOwnRequests = true;
    m_bar.SetImageIndex(index);
    m_thumb.SetImageIndex(index);
    m_redrawsOwnRequests = false;
    RequestRedrawIfAny(GetThumbRectangle());
    RequestRedrawIfAny(GetBarRectangle());
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::OnBarRedraw(
    const Core::C2DRectangle& rectangle)
{
    // The bar reports rectangles in its own coordinates, so its origin is added before they are
    // passed on.
    if (!m_redrawsOwnRequests)
        RequestRedrawIfAny(Moved(rectangle, GetBarOrigin()));
}

template <typename TState, int ImagesCount, typename TWidgetState>
void TGUISkinParamLinearMeterGraphics<TState, ImagesCount, TWidgetState>::OnThumbRedraw(
    const Core::C2DRectangle& rectangle)
{
    // Uses the thumb's position at the time of the request, which is why UpdatePosition asks for
    // the old place itself.
    if (!m_redrawsOwnRequests)
        RequestRedrawIfAny(Moved(rectangle, GetThumbPosition()));
}

// The member bodies are in this source file, so other sources can link only to the instantiations
// listed here; a new combination needs its own line. The two-image form still takes the full
// widget state, which GetImageIndex clamps to 0 or 1.
template class TGUISkinParamLinearMeterGraphics<InactiveWidget::EStateValue, 2, GUI::IWidgetBase::EWidgetState>;
template class TGUISkinParamLinearMeterGraphics<GUI::IWidgetBase::EWidgetState, 4, GUI::IWidgetBase::EWidgetState>;

} // namespace Orvex::DataModel::GUIWidgets
