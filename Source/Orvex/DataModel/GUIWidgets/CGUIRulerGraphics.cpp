/*
 * Draws value labels along an axis by moving one text drawer from place to place. Each label
 * position is converted to a value by the axis, stored in a private parameter and formatted from
 * there. Draw puts the default position's label first when it can show, then walks outward from it
 * in equal steps in both directions; for a far default it walks from one side only. Axis changes
 * and the setters ask for a redraw.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIRulerGraphics.h"

#include "Orvex/DataModel/Controls/IParamViewerConfig.h"
#include "Orvex/DataModel/GUIWidgets/AxisLattice.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"

#include <cmath>

namespace Orvex::DataModel::GUIWidgets
{

CGUIRulerGraphics::CGUIRulerGraphics(Controls::IParamViewerConfig& axis)
    : m_axis(&axis), m_labelText(&m_labelParam), m_labelDrawer(m_labelText, true),
      m_redrawCommand(this, &CGUIRulerGraphics::OnChanged)
{
    m_labelDrawer.SetTransparentBackground(true);
    m_axis->GetChangedEvent().Connect(m_redrawCommand);
}

CGUIRulerGraphics::~CGUIRulerGraphics()
{
    // The axis outlives this object, so its event must not keep the command.
    m_axis->GetChangedEvent().DisconnectAll(&m_redrawCommand);
}

void CGUIRulerGraphics::SetVertical(std::int32_t vertical)
{
    if (vertical == m_orientation)
        return;
    m_orientation = vertical;
    RequestRedraw();
}

void CGUIRulerGraphics::SetMargin(std::int32_t margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    RequestRedraw();
}

void CGUIRulerGraphics::SetCenterLabels(bool center)
{
    if (center == m_centerLabels)
        return;
    m_centerLabels = center;
    RequestRedraw();
}

void CGUIRulerGraphics::SetColor(const Core::CRGBColor& color)
{
    if (color == m_labelDrawer.GetTextColor())
        return;
    m_labelDrawer.SetTextColor(color);
    RequestRedraw();
}

void CGUIRulerGraphics::SetFont(Graphics::IFont& font)
{
    m_labelDrawer.SetFont(font);
    RequestRedraw();
}

void CGUIRulerGraphics::FitHeightToText()
{
    // Automatic sizing is on only while the text is measured. The width is kept, and a measured
    // height of zero leaves the size as it was.
    m_labelDrawer.SetAutoSize(true);
    m_labelDrawer.UpdateSize();
    const std::int32_t height = m_labelDrawer.GetSize().height;
    if (height != 0)
        SetSize(Core::C2DSize(GetSize().width, height));
    m_labelDrawer.SetAutoSize(false);
}

void CGUIRulerGraphics::SetLabelValue(double position)
{
    m_labelParam.SetValue(m_axis->PositionToValue(position));
}

void CGUIRulerGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const Objects::IConstParamInfo* info = m_axis->GetParamInfo();
    if (info == nullptr)
        return;
    const int width = GetSize().width;
    const int height = GetSize().height;
    const bool vertical = IsVertical();
    const double zoomed = m_axis->GetZoomedPositionsCount();
    // A count of -1 is replaced by the width in pixels: a horizontal ruler 200 wide gets 200
    // positions, and its 199 steps pass the limit below.
    const double positions = zoomed == -1.0 ? static_cast<double>(width) : zoomed;
    const double origin = m_axis->GetDefaultPosition(false);
    // At most one label per pixel step; an origin that is not a number would
    // never leave the walk.
    if (!(positions > 1.0) || positions - 1.0 > (vertical ? height : width) || !std::isfinite(origin))
        return;
    // Both ends carry a position, so 11 positions make 10 steps of 0.1.
    const double step = 1.0 / (positions - 1.0);

    // Copied on each draw, so the labels are formatted by the description the axis has now.
    m_labelParam.GetEditableInfo().CopyFrom(*info);
    // A horizontal label's width follows its text, which centring needs; a vertical label's height
    // does.
    m_labelDrawer.SetAutoSizeWH(!vertical, vertical);
    m_labelDrawer.SetSize(GetSize());
    m_labelDrawer.UpdateSize();

    // With a width of 101 and a margin of 5 the span is 90, so positions 0 and 1 fall on pixels 5
    // and 95, leaving five pixels free at each end.
    const double span = (vertical ? height : width) - 2.0 * m_margin - 1.0;
    const auto pixelOf = [span](double position) { return std::trunc(position * span + 0.5); };
    // Where the label of a position starts along the ruler.
    const auto placeOf = [&](double position) {
        if (vertical)
            return height - pixelOf(position) - m_margin;
        // Centring reads the width of the current label, so the label's value must be set before
        // this is called.
        const double x = pixelOf(position) + m_margin;
        return m_centerLabels ? x - std::trunc(m_labelDrawer.GetSize().width / 2.0) : x;
    };

    surface.SaveState();
    Graphics::IDrawTransform& transform = surface.GetTransform();
    double placed = 0.0;
    // Translations add up, so each label moves only by the difference from the last one: after 5,
    // a label at 14 shifts by 9. A shift made before the first label therefore stays in force for
    // all.
    const auto drawLabelAt = [&](double position) {
        SetLabelValue(position);
        const double at = placeOf(position);
        if (vertical)
            transform.Translate(0.0, at - placed);
        else
            transform.Translate(at - placed, 0.0);
        placed = at;
        m_labelDrawer.Draw(surface);
    };

    // Multiples of the step from the origin, skipping those that lie more
    // than a step outside the axis, so a far origin costs no walk.
    const double upper = 1.0 + step / 2.0;
    // Half a step of slack at each end keeps a label whose position misses 0 or 1 by a rounding
    // error. With a step of 0.1 the limits are -0.05 and 1.05.
    const double lower = -step / 2.0;
    const std::int64_t maxSteps = AxisLattice::MaxSteps(vertical ? height : width);
    const auto walk = [&](double from, std::int64_t least, int direction) {
        const double edge = direction > 0 ? lower : upper;
        // Finds the first index inside the near limit: from -1 upward with a step of 0.1, 0.95 /
        // 0.1 rounds up to 10, which is position 0.
        std::int64_t k = AxisLattice::IndexAtLeast(std::ceil((edge - from) * direction / step), least);
        for (const std::int64_t last = k + maxSteps; k < last; ++k)
        {
            const double position = from + direction * static_cast<double>(k) * step;
            // The negated comparisons also end the walk at a position that is not a number.
            if (direction > 0 ? !(position <= upper) : !(position >= lower))
                return;
            drawLabelAt(position);
        }
    };

    const AxisLattice::CLattice lattice = AxisLattice::Anchor(origin, step);
    // A label more than the ruler's length off it cannot show, and text that
    // far out overflows the rasteriser's fixed-point coordinates.
    const bool originShown = !lattice.moved && origin >= -1.0 && origin <= 2.0;
    // When the origin is not shown, a limit's value stands in, so that the height read below comes
    // from a real label.
    SetLabelValue(originShown ? origin : origin < 0.0 ? lower : upper);
    if (vertical && m_centerLabels)
        transform.Translate(0.0, -std::trunc(m_labelDrawer.GetSize().height / 2.0));
    if (originShown)
        drawLabelAt(origin);
    if (!lattice.moved)
    {
        // Index 0 is the origin, handled above, so both walks start at 1 and do not draw it twice.
        walk(origin, 1, +1);
        walk(origin, 1, -1);
    }
    else // every visible position lies on the side that faces the axis
        walk(lattice.origin, AxisLattice::kLeastMovedIndex, origin < 0.0 ? +1 : -1);
    // Takes back the accumulated translations. The returns inside walk leave only the lambda, so
    // this is still reached.
    surface.RestoreState();
}

} // namespace Orvex::DataModel::GUIWidgets
