/*
 * Turns a group's content measurement into its size and converts lengths between the group's units
 * and those of its children. UpdateSize has the concrete group fill m_contentSize, then picks per
 * axis between that and the requested size. A setter here stores a changed value and ends in
 * UpdateLayout, as does a change of connected child options. ComputeElementSize and GetScaledSize
 * read a child in group units, SetScaledSize writes a length back, and GetChildOrigin turns a
 * position inside the margins into an origin.
 */
#include "Orvex/Layout/CBaseGroupLayoutCell.h"

#include "Orvex/Core/GeometryArithmetic.h"
#include "Orvex/Layout/LayoutRounding.h"

#include <algorithm>

namespace Orvex::Layout
{

CBaseGroupLayoutCell::CBaseGroupLayoutCell(std::int32_t horizontalMargin, std::int32_t verticalMargin)
    : m_relayoutCommand(this, &CBaseGroupLayoutCell::RelayoutOnOptionsChange), m_hMargin(horizontalMargin),
      m_vMargin(verticalMargin)
{
}

// The measurement has to come first, since it fills the m_contentSize read below. With content of
// 120 x 40, a requested size of 200 x 10 and only the height automatic, the group asks for 200 x
// 40. While the dirty mark is clear, further calls cost nothing.
void CBaseGroupLayoutCell::UpdateSize()
{
    if (!m_sizeDirty.IsDirty())
        return;
    ComputeMinimumSize(true);
    Core::C2DSize size;
    size.width = m_autoWidth ? m_contentSize.width : m_requestedSize.width;
    size.height = m_autoHeight ? m_contentSize.height : m_requestedSize.height;
    SetSize(size);
    m_sizeDirty.ClearDirty();
}

void CBaseGroupLayoutCell::SetAutoWidth(bool automatic)
{
    if (m_autoWidth == automatic)
        return;
    m_autoWidth = automatic;
    UpdateLayout();
}

void CBaseGroupLayoutCell::SetAutoHeight(bool automatic)
{
    if (m_autoHeight == automatic)
        return;
    m_autoHeight = automatic;
    UpdateLayout();
}

void CBaseGroupLayoutCell::SetAutoSize(bool automatic)
{
    if (m_autoWidth == automatic && m_autoHeight == automatic)
        return;
    m_autoWidth = automatic;
    m_autoHeight = automatic;
    UpdateLayout();
}

void CBaseGroupLayoutCell::SetRequestedSize(const Core::C2DSize& size)
{
    if (m_requestedSize == size)
        return;
    m_requestedSize = size;
    UpdateLayout();
}

void CBaseGroupLayoutCell::SetInternalAlignment(
    const std::pair<Core::Align::EHAlign, Core::Align::EVAlign>& alignment)
{
    if (m_internalHAlign == alignment.first && m_internalVAlign == alignment.second)
        return;
    m_internalHAlign = alignment.first;
    m_internalVAlign = alignment.second;
    UpdateLayout();
}

void CBaseGroupLayoutCell::SetInternalHAlign(Core::Align::EHAlign align)
{
    if (m_internalHAlign == align)
        return;
    m_internalHAlign = align;
    UpdateLayout();
}

void CBaseGroupLayoutCell::SetInternalVAlign(Core::Align::EVAlign align)
{
    if (m_internalVAlign == align)
        return;
    m_internalVAlign = align;
    UpdateLayout();
}

void CBaseGroupLayoutCell::SetHMargin(std::int32_t margin)
{
    if (m_hMargin == margin)
        return;
    m_hMargin = margin;
    UpdateLayout();
}

void CBaseGroupLayoutCell::SetVMargin(std::int32_t margin)
{
    if (m_vMargin == margin)
        return;
    m_vMargin = margin;
    UpdateLayout();
}

Core::C2DSize CBaseGroupLayoutCell::GetInnerSize() const
{
    using Core::GeometryArithmetic::Saturate;
    const Core::C2DSize size = GetSize();
    // Taken in 64 bits, because twice a large margin may not fit an int. The result may be
    // negative: width 10 with margin 8 gives -6, and callers have to cope with that.
    return Core::C2DSize(Saturate(std::int64_t{size.width} - 2 * std::int64_t{m_hMargin}),
                         Saturate(std::int64_t{size.height} - 2 * std::int64_t{m_vMargin}));
}

void CBaseGroupLayoutCell::ComputeElementSize(Core::C2DSize& size, const CLayoutElement& element, bool update)
{
    ILayoutCell* const cell = element.GetCell();
    if (cell == nullptr)
    {
        size = Core::C2DSize();
        return;
    }
    // The child has to recompute before its size is read. Without update its present size counts,
    // which an arrangement may just have set.
    if (update)
        cell->UpdateSize();
    Core::C2DSize childSize = cell->GetSize();
    // A fractional width follows from the group's width, so counting the child's current width
    // would make the group depend on its own earlier size. The minimum stands in, a negative one
    // counting as 0: minimum 40 at scaling 1.5 contributes 60.
    if (update && element.GetOptions().GetRelativeWidth() >= 0.0)
        childSize.width = std::max(cell->GetMinSize().width, 0);
    if (update && element.GetOptions().GetRelativeHeight() >= 0.0)
        childSize.height = std::max(cell->GetMinSize().height, 0);
    const double scaling = cell->GetScaling();
    size = Core::C2DSize(RoundLayoutValue(childSize.width * scaling), RoundLayoutValue(childSize.height * scaling));
}

Core::C2DSize CBaseGroupLayoutCell::GetScaledSize(const ILayoutCell* cell)
{
    if (cell == nullptr)
        return Core::C2DSize();
    const Core::C2DSize size = cell->GetSize();
    const double scaling = cell->GetScaling();
    return Core::C2DSize(RoundLayoutValue(size.width * scaling), RoundLayoutValue(size.height * scaling));
}

void CBaseGroupLayoutCell::SetScaledSize(ILayoutCell* cell, const Core::C2DSize& size)
{
    if (cell == nullptr)
        return;
    const double scaling = cell->GetScaling();
    if (scaling <= 0.0)
    {
        cell->SetSize(Core::C2DSize());
        return;
    }
    // The inverse of GetScaledSize except for rounding: 90 at scaling 1.5 is stored as 60, but 10
    // at scaling 3 is stored as 3 and reads back as 9.
    cell->SetSize(Core::C2DSize(RoundLayoutValue(size.width / scaling), RoundLayoutValue(size.height / scaling)));
}

void CBaseGroupLayoutCell::GetChildOrigin(Core::CDoublePoint& origin, const Core::CDoublePoint& groupOrigin,
                                          const Core::C2DPoint& childPosition, double absoluteScaling) const
{
    const double ownScaling = GetScaling();
    // The absolute scaling includes the group's own, which must not act on an offset in the
    // parent's units, so it is divided out: absolute 3 and own 2 give 1.5. An own scaling of 0
    // takes factor 1 instead of a division by zero.
    const double offsetFactor = ownScaling == 0.0 ? 1.0 : absoluteScaling / ownScaling;
    const Core::C2DPoint offset = GetOffset();
    // In doubles: a huge margin plus a huge position is no int.
    origin.x = groupOrigin.x + (static_cast<double>(m_hMargin) + childPosition.x) * absoluteScaling + offset.x * offsetFactor;
    origin.y = groupOrigin.y + (static_cast<double>(m_vMargin) + childPosition.y) * absoluteScaling + offset.y * offsetFactor;
}

void CBaseGroupLayoutCell::ConnectOptions(CLayoutOptions& options)
{
    options.GetChangeEvent().Connect(m_relayoutCommand);
}

void CBaseGroupLayoutCell::DisconnectOptions(CLayoutOptions& options)
{
    options.GetChangeEvent().DisconnectAll(&m_relayoutCommand);
}

} // namespace Orvex::Layout
