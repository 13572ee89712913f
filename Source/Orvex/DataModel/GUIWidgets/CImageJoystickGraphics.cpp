/*
 * Places a thumb picture from two normalized values and draws the one that belongs to the current
 * pushable state. A change of either value or of the size goes through UpdateThumb, which requests
 * only the old and new thumb areas, while state and margin changes redraw everything. Draw and
 * HitTest work out the position afresh, so m_lastPosition serves only to tell UpdateThumb which
 * old area to request.
 */
#include "Orvex/DataModel/GUIWidgets/CImageJoystickGraphics.h"

#include "Orvex/DataModel/Controls/IParamViewer.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <algorithm>
#include <cmath>

namespace Orvex::DataModel::GUIWidgets
{

CImageJoystickGraphics::CImageJoystickGraphics(CPushableWidgetState& state, const Controls::IParamViewer& x,
                                               const Controls::IParamViewer& y)
    : m_state(state), m_x(x), m_y(y), m_positionCommand(this, &CImageJoystickGraphics::UpdateThumb),
      m_stateCommand(this, &CImageJoystickGraphics::OnStateChanged)
{
    m_thumbImages.SetCount(kStateCount);
    // One command serves both values and the size, since each of them can move the thumb; a state
    // change swaps the picture without moving it and has its own command.
    m_x.GetNormalizedValueChangedEvent().Connect(m_positionCommand);
    m_y.GetNormalizedValueChangedEvent().Connect(m_positionCommand);
    GetSizeChangedEvent().Connect(m_positionCommand);
    m_state.GetValueChangedEvent().Connect(m_stateCommand);
}

CImageJoystickGraphics::~CImageJoystickGraphics()
{
    // The state and the bindings outlive this object, so their events must let go of the commands
    // before these members are destroyed.
    m_state.GetValueChangedEvent().DisconnectAll(&m_stateCommand);
    GetSizeChangedEvent().DisconnectAll(&m_positionCommand);
    m_y.GetNormalizedValueChangedEvent().DisconnectAll(&m_positionCommand);
    m_x.GetNormalizedValueChangedEvent().DisconnectAll(&m_positionCommand);
}

void CImageJoystickGraphics::SetImage(int index, const Graphics::ISharedBitmap& image,
                                      const Graphics::ISharedBitmap* mask)
{
    if (index >= 0 && index < kStateCount)
        m_thumbImages.SetNormalImage(index, image, mask);
}

void CImageJoystickGraphics::SetAlphaImage(int index, const Graphics::ISharedBitmap& image,
                                           const Graphics::ISharedBitmap* mask, std::uint8_t alpha)
{
    if (index >= 0 && index < kStateCount)
        m_thumbImages.SetAlphaImage(index, image, mask, alpha);
}

void CImageJoystickGraphics::SetHMargin(std::int32_t margin)
{
    if (margin == m_hMargin)
        return;
    m_hMargin = margin;
    m_marginsChanged.Notify();
    RequestRedraw();
}

void CImageJoystickGraphics::SetVMargin(std::int32_t margin)
{
    if (margin == m_vMargin)
        return;
    m_vMargin = margin;
    m_marginsChanged.Notify();
    RequestRedraw();
}

Core::C2DSize CImageJoystickGraphics::GetNormalImageSize() const
{
    return m_thumbImages.GetImageSize(PushableWidget::Normal);
}

Core::C2DSize CImageJoystickGraphics::GetThumbBox() const
{
    const Core::C2DSize image = GetNormalImageSize();
    return Core::C2DSize(m_thumbSize.x == -1 ? image.width : m_thumbSize.x,
                         m_thumbSize.y == -1 ? image.height : m_thumbSize.y);
}

Core::C2DPoint CImageJoystickGraphics::GetThumbCenter() const
{
    const Core::C2DSize box = GetThumbBox();
    return Core::C2DPoint(m_thumbCenter.x == -1 ? box.width / 2 : m_thumbCenter.x,
                          m_thumbCenter.y == -1 ? box.height / 2 : m_thumbCenter.y);
}

Core::C2DPoint CImageJoystickGraphics::ComputeThumbPosition() const
{
    const Core::C2DSize size = GetSize();
    const Core::C2DPoint centre = GetThumbCenter();
    // Adding 0.5 before floor rounds halves up. With width 100, margin 10, value 0.5 and centre 8,
    // the 80 pixels of travel give 40, and 40 + 10 - 8 puts the box at 42.
    const double x = std::floor((size.width - 2.0 * m_hMargin) * m_x.GetNormalizedValue() + 0.5) + m_hMargin - centre.x;
    // Pixel rows count downwards, so the value is inverted: 1 puts the centre on the top margin, 0
    // at the height minus the margin.
    const double y =
        std::floor((size.height - 2.0 * m_vMargin) * (1.0 - m_y.GetNormalizedValue()) + 0.5) + m_vMargin - centre.y;
    return Core::C2DPoint(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

Core::C2DPoint CImageJoystickGraphics::ImageOrigin(const Core::C2DPoint& box) const
{
    const Core::C2DSize boxSize = GetThumbBox();
    const Core::C2DSize image = GetNormalImageSize();
    if (boxSize == image)
        return box;
    // Lines up the lower right corners: a 24 by 26 picture for a 20 by 20 box at (50, 50) starts
    // at (46, 44). The normal picture's size is used whatever the state, so all states share one
    // origin.
    return Core::C2DPoint(box.x + boxSize.width - image.width, box.y + boxSize.height - image.height);
}

Core::C2DRectangle CImageJoystickGraphics::ThumbArea(const Core::C2DPoint& box) const
{
    // A picture larger than its box reaches beyond it: both must be redrawn,
    // or a moved thumb leaves its overhang behind.
    const Core::C2DSize boxSize = GetThumbBox();
    const Core::C2DPoint image = ImageOrigin(box);
    // The largest entry size covers whichever state's picture is drawn there.
    const Core::C2DSize imageSize = m_thumbImages.GetMaxImageSize();
    const std::int32_t left = std::min(box.x, image.x);
    const std::int32_t top = std::min(box.y, image.y);
    const std::int32_t right = std::max(box.x + boxSize.width, image.x + imageSize.width);
    const std::int32_t bottom = std::max(box.y + boxSize.height, image.y + imageSize.height);
    return Core::C2DRectangle(left, top, right - left, bottom - top);
}

int CImageJoystickGraphics::StateIndex() const
{
    return static_cast<int>(m_state.GetValue());
}

void CImageJoystickGraphics::UpdateThumb()
{
    const Core::C2DPoint position = ComputeThumbPosition();
    RequestRedraw(ThumbArea(m_lastPosition));
    RequestRedraw(ThumbArea(position));
    // Stored only after the old area was requested, which needs the previous value.
    m_lastPosition = position;
}

void CImageJoystickGraphics::Draw(Graphics::IDrawSurface& surface)
{
    surface.SaveState();
    const int state = StateIndex();
    const Core::C2DPoint origin = ImageOrigin(ComputeThumbPosition());
    m_thumbImages.Draw(state, surface, Core::C2DRectangle(Core::C2DPoint(0, 0), m_thumbImages.GetImageSize(state)),
                       origin, m_opacity);
    surface.RestoreState();
}

bool CImageJoystickGraphics::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DPoint position = ComputeThumbPosition();
    // With both coordinates at -1 the box has the normal picture's size, so its corner is also the
    // picture's origin and the picture decides the hit. A size set in either coordinate makes the
    // whole box count, its far edges excluded.
    if (m_thumbSize.x == -1 && m_thumbSize.y == -1)
        return m_thumbImages.HitTest(StateIndex(), point, 0.2f, position);
    const Core::C2DSize box = GetThumbBox();
    const std::int32_t x = point.x - position.x;
    const std::int32_t y = point.y - position.y;
    return x >= 0 && x < box.width && y >= 0 && y < box.height;
}

bool CImageJoystickGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

} // namespace Orvex::DataModel::GUIWidgets
