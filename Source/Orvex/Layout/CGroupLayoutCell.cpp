/*
 * Lays out child cells in a row, a column or a stack, optionally wrapping rows and columns into
 * several lines. ComputeMinimumSize measures the displayed children into m_contentSize;
 * SetSizeAndArrange then applies fractional sizes, shares spare length by flex and places the
 * children. Both phases share m_effectiveSpacing, which measuring with update resets and line flex
 * changes, so an arrangement builds on the measurement before it. Entries live in m_elements,
 * which Ordered turns into layout order, and m_insertPoint marks where AddCell inserts.
 */
#include "Orvex/Layout/CGroupLayoutCell.h"

#include "Orvex/Core/GeometryArithmetic.h"
#include "Orvex/Layout/LayoutRounding.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace Orvex::Layout
{

namespace
{

using Core::GeometryArithmetic::Saturate;

// Lengths are ints up to the ends of the range: their sums are taken in 64
// bits and stored saturated.
using WideLength = std::int64_t;

// Axis 0 is horizontal, 1 vertical: a row's main axis is 0, a column's 1.
std::int32_t& GroupAxisLength(Core::C2DSize& size, std::int32_t axis)
{
    return axis == 0 ? size.width : size.height;
}

std::int32_t GroupAxisLength(const Core::C2DSize& size, std::int32_t axis)
{
    return axis == 0 ? size.width : size.height;
}

std::int32_t& GroupAxisCoordinate(Core::C2DPoint& point, std::int32_t axis)
{
    return axis == 0 ? point.x : point.y;
}

bool IsGroupPositionSet(const ILayoutOptions& options, std::int32_t axis)
{
    return axis == 0 ? options.IsHPositionSet() : options.IsVPositionSet();
}

std::int32_t GroupExplicitPosition(const ILayoutOptions& options, std::int32_t axis)
{
    return axis == 0 ? options.GetHPosition() : options.GetVPosition();
}

double GroupRelativeLength(const ILayoutOptions& options, std::int32_t axis)
{
    return axis == 0 ? options.GetRelativeWidth() : options.GetRelativeHeight();
}

// Both alignment enums become a plain integer here, so that CrossOffset can read 1 as centre and 2
// as the far end on either axis.
std::int32_t GroupChildAlign(const ILayoutOptions& options, std::int32_t axis)
{
    return axis == 0 ? options.GetHAlign() : options.GetVAlign();
}

// For these two types the type value itself is passed on as the axis index, so the horizontal
// constant has to stay 0 and the vertical one 1.
bool IsLineType(std::int32_t layoutType)
{
    return layoutType == kLayoutHorizontal || layoutType == kLayoutVertical;
}

// The least a child may be shrunk to along an axis, in the group's units:
// never below zero, nor below the child's own minimum when it has one.
std::int32_t ShrinkFloor(const ILayoutCell& cell, std::int32_t axis)
{
    const std::int32_t minimum = GroupAxisLength(cell.GetMinSize(), axis);
    // The minimum is in the cell's own units: 40 at scaling 0.5 gives a floor of 20.
    return minimum > 0 ? std::max(RoundLayoutValue(minimum * cell.GetScaling()), 0) : 0;
}

// A wanted length raised to the floor, but never above where the child
// already is: shrinking must not grow a child.
std::int32_t KeepAboveFloor(std::int32_t wanted, std::int32_t current, std::int32_t floor)
{
    // With floor 40, a child of 50 asked to become 30 stops at 40, while one already at 35 stays
    // at 35. A wanted length above the current one passes unchanged, so ApplyStackFlex can use
    // this for growth too.
    return std::max(wanted, std::min(current, floor));
}

} // namespace

CGroupLayoutCell::CGroupLayoutCell(std::int32_t requestedWidth, std::int32_t requestedHeight,
                                   std::int32_t horizontalMargin, std::int32_t verticalMargin, std::int32_t spacing,
                                   std::int32_t layoutType)
    : CGroupLayoutCell(Core::C2DSize(requestedWidth, requestedHeight), horizontalMargin, verticalMargin, spacing,
                       layoutType)
{
}

// m_insertPoint is an iterator into m_elements, so that container has to be constructed first. The
// effective spacing starts as the plain spacing, before any flex.
CGroupLayoutCell::CGroupLayoutCell(const Core::C2DSize& requestedSize, std::int32_t horizontalMargin,
                                   std::int32_t verticalMargin, std::int32_t spacing, std::int32_t layoutType)
    : CBaseGroupLayoutCell(horizontalMargin, verticalMargin), m_insertPoint(m_elements.end()), m_spacing(spacing),
      m_effectiveSpacing(spacing), m_layoutType(layoutType)
{
    // Stored directly: a new cell lays out nothing anyway.
    CBaseGroupLayoutCell::SetRequestedSize(requestedSize);
}

CGroupLayoutCell::~CGroupLayoutCell()
{
    // Owned cells are deleted, others only detached. Unlike RemoveAllCells, this neither asks the
    // children to empty themselves nor starts a layout.
    for (CLayoutElement& element : m_elements)
        ReleaseElement(element, true);
}

void CGroupLayoutCell::ReleaseElement(CLayoutElement& element, bool deleteIfOwned)
{
    // Done before the null check, so an entry without a cell is disconnected as well.
    DisconnectOptions(element.GetOptions());
    ILayoutCell* const cell = element.GetCell();
    if (cell == nullptr)
        return;
    // A cell that lives on must not keep pointing at the entry's options.
    cell->SetParentCell(nullptr, nullptr);
    // A caller that passes false for an owned cell takes over deleting it. The entry's pointer is
    // cleared in either case, so it cannot lead to a deleted cell.
    if (element.IsOwned() && deleteIfOwned)
        delete cell;
    element.ClearCell();
}

ILayoutOptions* CGroupLayoutCell::AddCell(ILayoutCell* cell, const CLayoutOptions& options, std::int32_t owned)
{
    if (cell == nullptr)
        return nullptr;
    // Inserting in front of m_insertPoint leaves the iterator where it is, so cells added one
    // after another keep the order of the calls. This needs a container whose elements do not
    // move: the iterator, the child's options pointer and the returned pointer are all kept beyond
    // this call.
    const Elements::iterator element = m_elements.emplace(m_insertPoint, cell, options, owned);
    CLayoutOptions& stored = element->GetOptions();
    cell->SetParentCell(this, &stored);
    // Runs before the options are connected, so this first layout cannot set off another through
    // their change event.
    UpdateLayout();
    ConnectOptions(stored);
    // These are the entry's own options, not the caller's argument: changes made through them
    // re-lay the group. The pointer is good only as long as the entry exists.
    return &stored;
}

void CGroupLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteIfOwned)
{
    if (cell == nullptr)
        return;
    const auto found = std::find_if(m_elements.begin(), m_elements.end(),
                                    [cell](const CLayoutElement& element) { return element.GetCell() == cell; });
    if (found == m_elements.end())
        return;
    ReleaseElement(*found, deleteIfOwned);
    m_elements.erase(found);
    // The erased entry may be the one m_insertPoint refers to, so the point returns to the end. A
    // place chosen with SetInsertAfter is therefore lost after a removal.
    m_insertPoint = m_elements.end();
    UpdateLayout();
}

// Null selects the front, and a cell that is not in the group selects the end. What is stored is
// the entry behind the cell, because AddCell inserts in front of the stored one.
void CGroupLayoutCell::SetInsertAfter(ILayoutCell* cell)
{
    if (cell == GetInsertAfter())
        return;
    if (cell == nullptr)
    {
        m_insertPoint = m_elements.begin();
        return;
    }
    const auto found = std::find_if(m_elements.begin(), m_elements.end(),
                                    [cell](const CLayoutElement& element) { return element.GetCell() == cell; });
    m_insertPoint = found == m_elements.end() ? m_elements.end() : std::next(found);
}

ILayoutCell* CGroupLayoutCell::GetInsertAfter() const
{
    // The front has no predecessor to step back to; null is also what SetInsertAfter takes for the
    // front.
    if (m_elements.empty() || m_insertPoint == m_elements.begin())
        return nullptr;
    return std::prev(Elements::const_iterator(m_insertPoint))->GetCell();
}

void CGroupLayoutCell::RemoveAllCells()
{
    for (CLayoutElement& element : m_elements)
    {
        // A child is asked to empty itself whether or not this group owns it, so a nested group
        // that lives on ends up without children.
        if (element.GetCell() != nullptr)
            element.GetCell()->RemoveAllCells();
        ReleaseElement(element, true);
    }
    m_elements.clear();
    m_insertPoint = m_elements.end();
    UpdateLayout();
}

void CGroupLayoutCell::UpdateVisibility()
{
    for (CLayoutElement& element : m_elements)
    {
        if (element.GetCell() != nullptr)
            element.GetCell()->UpdateVisibility();
    }
}

void CGroupLayoutCell::SetLayoutEnabled(bool enable, bool updateNow)
{
    // Children switch over without a layout of their own. Only the final call on the group may
    // start one, when they all have the new state.
    for (CLayoutElement& element : m_elements)
    {
        if (element.GetCell() != nullptr)
            element.GetCell()->SetLayoutEnabled(enable, false);
    }
    CBaseGroupLayoutCell::SetLayoutEnabled(enable, updateNow);
}

bool CGroupLayoutCell::SetNotificationsEnabled(bool enable)
{
    for (CLayoutElement& element : m_elements)
    {
        if (element.GetCell() != nullptr)
            element.GetCell()->SetNotificationsEnabled(enable);
    }
    // The children's results are dropped and the group's own is returned, which a parent's
    // SetSizeAndArrange uses to decide whether to switch this group on again.
    return CBaseGroupLayoutCell::SetNotificationsEnabled(enable);
}

void CGroupLayoutCell::SetLayoutType(std::int32_t layoutType)
{
    if (m_layoutType == layoutType)
        return;
    m_layoutType = layoutType;
    UpdateLayout();
}

void CGroupLayoutCell::SetSpacing(std::int32_t spacing)
{
    if (m_spacing == spacing)
        return;
    m_spacing = spacing;
    UpdateLayout();
}

void CGroupLayoutCell::SetSpacingFlex(double flex)
{
    if (m_spacingFlex == flex)
        return;
    m_spacingFlex = flex;
    UpdateLayout();
}

void CGroupLayoutCell::SetReflow(bool reflow)
{
    if (m_reflow == reflow)
        return;
    m_reflow = reflow;
    UpdateLayout();
}

void CGroupLayoutCell::SetReverseOrder(bool reverse)
{
    if (m_reverseOrder == reverse)
        return;
    m_reverseOrder = reverse;
    UpdateLayout();
}

// Entries without a cell are left out, so callers use GetCell without a null check. Measuring and
// sizing ask for displayed children only, the Place methods for hidden ones too. The pointers hold
// only while m_elements is not changed.
std::vector<CLayoutCell::CLayoutElement*> CGroupLayoutCell::Ordered(bool displayedOnly)
{
    std::vector<CLayoutElement*> ordered;
    ordered.reserve(m_elements.size());
    for (CLayoutElement& element : m_elements)
    {
        ILayoutCell* const cell = element.GetCell();
        if (cell != nullptr && (!displayedOnly || cell->GetDisplay()))
            ordered.push_back(&element);
    }
    if (m_reverseOrder)
        std::reverse(ordered.begin(), ordered.end());
    return ordered;
}

// ---- Minimum size ----

void CGroupLayoutCell::ComputeMinimumSize(bool update)
{
    // With update, measuring starts afresh from the plain spacing. Without it, gaps changed by
    // ApplyLineFlex are kept, so the content size describes the children as they were just
    // resized. A type other than row, column or stack leaves m_contentSize as it was.
    if (update)
        m_effectiveSpacing = m_spacing;
    if (IsLineType(m_layoutType))
    {
        if (m_reflow)
            MeasureReflow(m_layoutType, update);
        else
            MeasureLine(m_layoutType, update);
    }
    else if (m_layoutType == kLayoutStack)
    {
        MeasureStack(update);
    }
}

void CGroupLayoutCell::MeasureLine(std::int32_t axis, bool update)
{
    const std::int32_t cross = 1 - axis;
    // The main length is a running position from the group's edge. Margin 5, children of 30 and 40
    // and spacing 10 run through 5, 45 and 95; taking off the last gap and adding the end margin
    // gives 90. The cross length is the largest need of a single child.
    WideLength mainLength = Margin(axis);
    WideLength crossLength = 0;
    WideLength lastGap = 0;
    bool any = false;
    CCarriedRounding gaps;
    for (CLayoutElement* element : Ordered(true))
    {
        Core::C2DSize size;
        ComputeElementSize(size, *element, update);
        const CLayoutOptions& options = element->GetOptions();
        // An explicit position replaces the running one and already counts from the group's edge,
        // so no margin is added. Later children continue behind this child.
        mainLength = (IsGroupPositionSet(options, axis) ? WideLength{GroupExplicitPosition(options, axis)} : mainLength) +
                     GroupAxisLength(size, axis);
        lastGap = gaps.Take(m_effectiveSpacing);
        mainLength += lastGap;
        any = true;
        const WideLength candidate =
            IsGroupPositionSet(options, cross)
                ? WideLength{GroupExplicitPosition(options, cross)} + Margin(cross) + GroupAxisLength(size, cross)
                : WideLength{GroupAxisLength(size, cross)} + 2 * WideLength{Margin(cross)};
        crossLength = std::max(crossLength, candidate);
    }
    // Gaps only between children.
    if (any)
        mainLength -= lastGap;
    mainLength += Margin(axis);
    GroupAxisLength(m_contentSize, axis) = Saturate(mainLength);
    GroupAxisLength(m_contentSize, cross) = Saturate(crossLength);
}

// Finds the length a reflowing group may fill while it is still being measured. An automatic or
// fixed axis may use its maximum; a negative maximum means none, and the current size counts.
// Otherwise the requested size counts, unless the group's own options give it a fraction of its
// parent: then the current size does.
std::int32_t CGroupLayoutCell::AvailableLength(std::int32_t axis) const
{
    const std::int32_t current = GroupAxisLength(GetSize(), axis);
    const bool automatic = axis == 0 ? IsAutoWidth() : IsAutoHeight();
    const bool fixed = axis == 0 ? IsWidthFixed() : IsHeightFixed();
    if (automatic || fixed)
    {
        const std::int32_t maximum = GroupAxisLength(GetMaxSize(), axis);
        return maximum >= 0 ? maximum : current;
    }
    const ILayoutOptions* const options = GetOptions();
    if (options == nullptr || GroupRelativeLength(*options, axis) < 0.0)
        return GroupAxisLength(GetRequestedSize(), axis);
    return current;
}

void CGroupLayoutCell::MeasureReflow(std::int32_t axis, bool update)
{
    const std::int32_t cross = 1 - axis;
    const WideLength available = WideLength{AvailableLength(axis)} - 2 * WideLength{Margin(axis)};
    WideLength lineRun = 0;
    WideLength lineCross = 0;
    WideLength widestLine = 0;
    WideLength crossTotal = 0;
    std::int32_t lineCount = 0;
    WideLength lastGap = 0;
    bool first = true;
    CCarriedRounding gaps;
    // Ends a line: its trailing gap does not count, and the cross margin separates it from the
    // line before. With margin 5, two lines of 20 give 20 + 5 + 20 = 45, and the outer margins
    // added at the end make 55.
    const auto closeLine = [&] {
        widestLine = std::max(widestLine, lineRun - lastGap);
        if (lineCount > 0)
            crossTotal += Margin(cross);
        crossTotal += lineCross;
        ++lineCount;
    };
    for (CLayoutElement* element : Ordered(true))
    {
        Core::C2DSize size;
        ComputeElementSize(size, *element, update);
        const CLayoutOptions& options = element->GetOptions();
        // A child that would end beyond the available length starts a new line. With 100 available
        // and spacing 10, children of 40, 40 and 30 run to 50 and then 100, so the third wraps.
        // The first child opens a line however long it is. PlaceReflowed uses the same test, and
        // the two have to stay alike, or the measured lines are not the placed ones.
        if (first || lineRun + GroupAxisLength(size, axis) > available)
        {
            if (!first)
                closeLine();
            lineRun = 0;
            lineCross = 0;
            first = false;
        }
        lineRun = (IsGroupPositionSet(options, axis) ? WideLength{GroupExplicitPosition(options, axis)} : lineRun) +
                  GroupAxisLength(size, axis);
        lastGap = gaps.Take(m_effectiveSpacing);
        lineRun += lastGap;
        const WideLength candidate =
            IsGroupPositionSet(options, cross)
                ? WideLength{GroupExplicitPosition(options, cross)} + Margin(cross) + GroupAxisLength(size, cross)
                : WideLength{GroupAxisLength(size, cross)};
        lineCross = std::max(lineCross, candidate);
    }
    if (!first)
        closeLine();
    GroupAxisLength(m_contentSize, axis) = Saturate(widestLine + 2 * WideLength{Margin(axis)});
    GroupAxisLength(m_contentSize, cross) = Saturate(crossTotal + 2 * WideLength{Margin(cross)});
}

void CGroupLayoutCell::MeasureStack(bool update)
{
    Core::C2DSize content;
    for (CLayoutElement* element : Ordered(true))
    {
        Core::C2DSize size;
        ComputeElementSize(size, *element, update);
        const CLayoutOptions& options = element->GetOptions();
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            // Children lie over each other, so an axis takes the largest single need, not a sum.
            // With margin 5, a child of 30 needs 40; at explicit position 20 it needs 55, the far
            // margin included.
            const WideLength candidate =
                IsGroupPositionSet(options, axis)
                    ? WideLength{Margin(axis)} + GroupExplicitPosition(options, axis) + GroupAxisLength(size, axis)
                    : WideLength{GroupAxisLength(size, axis)} + 2 * WideLength{Margin(axis)};
            GroupAxisLength(content, axis) = std::max(GroupAxisLength(content, axis), Saturate(candidate));
        }
    }
    m_contentSize = content;
}

// ---- Arrangement ----

void CGroupLayoutCell::SetSizeAndArrange(const Core::CDoublePoint& origin, const Core::C2DPoint& position)
{
    // A hidden group returns before it records its own origin and position or sizes anything.
    if (!IsDisplayed())
    {
        for (CLayoutElement& element : m_elements)
        {
            if (element.GetCell() != nullptr)
                element.GetCell()->SetSizeAndArrange(Core::CDoublePoint(), Core::C2DPoint());
        }
        return;
    }
    SetOrigin(origin);
    SetPosition(position, true);

    // The result of switching off is kept per child, so that at the end only those that returned
    // true are switched on again.
    std::vector<std::pair<ILayoutCell*, bool>> notifying;
    notifying.reserve(m_elements.size());
    for (CLayoutElement& element : m_elements)
    {
        if (element.GetCell() != nullptr)
            notifying.emplace_back(element.GetCell(), element.GetCell()->SetNotificationsEnabled(false));
    }

    // The order matters. Fractions come first because they change how much length is left; the
    // content is then measured without update, which keeps the sizes just set instead of having
    // the children recompute theirs. Only then can flex share out the rest. The total starts with
    // the flex of the gaps, and ApplyRelativeSizes works in the children's.
    double flexTotal = m_spacingFlex;
    if (ApplyRelativeSizes(flexTotal))
        ComputeMinimumSize(false);
    // A reflowing group skips this, because each temporary line in PlaceReflowed shares out its
    // own spare length.
    if (flexTotal != 0.0 && !m_reflow)
        ApplyFlex(flexTotal);

    if (IsLineType(m_layoutType))
    {
        if (m_reflow)
            PlaceReflowed(m_layoutType, origin);
        else
            PlaceLine(m_layoutType, origin);
    }
    else if (m_layoutType == kLayoutStack)
    {
        PlaceStack(origin);
    }

    for (const auto& child : notifying)
    {
        if (child.second)
            child.first->SetNotificationsEnabled(true);
    }
}

// Gathers the flex total and sets fractional sizes in one pass. The result tells whether a size
// differed, so that the caller measures again only then. A negative fraction means that the axis
// has none.
bool CGroupLayoutCell::ApplyRelativeSizes(double& flexTotal)
{
    const Core::C2DSize inner = GetInnerSize();
    bool changed = false;
    for (CLayoutElement* element : Ordered(true))
    {
        const CLayoutOptions& options = element->GetOptions();
        // Children of a stack do not compete for length, so the largest flex counts as the whole
        // and smaller ones as parts of it. In a line the flexes add up, because they share one
        // length.
        if (m_layoutType == kLayoutStack)
            flexTotal = std::max(flexTotal, options.GetFlex());
        else
            flexTotal += options.GetFlex();
        const Core::C2DSize current = GetScaledSize(element->GetCell());
        // Starting from the current size leaves an axis without a fraction alone. Fractions are
        // cut, not rounded, so two halves of 101 give 50 and 50 and do not overrun the inner size.
        Core::C2DSize wanted = current;
        // A group narrower than its margins has a negative inner size: its
        // fractions are empty, not negative.
        if (options.GetRelativeWidth() >= 0.0)
            wanted.width = std::max(TruncateLayoutValue(inner.width * options.GetRelativeWidth()), 0);
        if (options.GetRelativeHeight() >= 0.0)
            wanted.height = std::max(TruncateLayoutValue(inner.height * options.GetRelativeHeight()), 0);
        if (wanted != current)
        {
            SetScaledSize(element->GetCell(), wanted);
            changed = true;
        }
    }
    return changed;
}

void CGroupLayoutCell::ApplyFlex(double flexTotal)
{
    if (m_layoutType == kLayoutStack)
        ApplyStackFlex(flexTotal);
    else if (IsLineType(m_layoutType))
        ApplyLineFlex(flexTotal);
}

void CGroupLayoutCell::ApplyStackFlex(double flexTotal)
{
    const Core::C2DSize inner = GetInnerSize();
    bool changed = false;
    for (CLayoutElement* element : Ordered(true))
    {
        const double flex = element->GetOptions().GetFlex();
        if (flex == 0.0)
            continue;
        ILayoutCell* const cell = element->GetCell();
        const Core::C2DSize current = GetScaledSize(cell);
        Core::C2DSize grown = current;
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            const std::int32_t length = GroupAxisLength(current, axis);
            // A child covers its part of the distance to the inner size: length 40 in an inner 100
            // with flex 1 of 2 gains 30 and becomes 70. A child longer than the inner size has a
            // negative distance and shrinks, though not past its floor.
            const std::int32_t wanted = Saturate(
                length + WideLength{RoundLayoutValue((static_cast<double>(GroupAxisLength(inner, axis)) - length) * flex / flexTotal)});
            GroupAxisLength(grown, axis) = KeepAboveFloor(wanted, length, ShrinkFloor(*cell, axis));
        }
        if (grown != current)
        {
            SetScaledSize(cell, grown);
            changed = true;
        }
    }
    if (changed)
        ComputeMinimumSize(false);
}

void CGroupLayoutCell::ApplyLineFlex(double flexTotal)
{
    const std::int32_t axis = m_layoutType;
    // Positive to grow, negative to shrink. This holds only if m_contentSize matches the
    // children's present sizes and gaps, which is why changes are followed by a new measurement.
    const WideLength spare = WideLength{GroupAxisLength(GetSize(), axis)} - GroupAxisLength(m_contentSize, axis);
    if (spare == 0)
        return;
    const bool shrinking = spare < 0;

    // Growth takes one pass. A shrink that stops a child at its floor (zero,
    // its minimum, a fixed size) or the gaps at zero is shared again by flex
    // over the children still shrinking, until it is used up or none is left.
    struct Participant
    {
        ILayoutCell* cell;
        double flex;
        bool active;
    };
    const std::vector<CLayoutElement*> displayed = Ordered(true);
    std::vector<Participant> children;
    for (CLayoutElement* element : displayed)
    {
        const double flex = element->GetOptions().GetFlex();
        if (flex != 0.0)
            children.push_back({element->GetCell(), flex, true});
    }
    const std::size_t count = displayed.size();
    // A single displayed child has no gap to stretch. The gap count is then set to 1.0, so that it
    // is no zero divisor.
    const bool gapsFlex = count > 1 && m_spacingFlex != 0.0;
    bool gapsActive = gapsFlex;
    const double gapCount = gapsFlex ? static_cast<double>(count - 1) : 1.0;

    double remaining = static_cast<double>(spare);
    double passFlex = flexTotal;
    bool changed = false;
    // Take a shrink of 60 over two children of 50 with flex 1 each, the first with floor 40. The
    // first pass wants 30 from each: the first child stops at 40 after giving 10, the second goes
    // down to 20. The missing 20 go into a second pass, where the second child alone gives them
    // and ends at 0.
    while (passFlex != 0.0)
    {
        const double perFlex = remaining / passFlex;
        CCarriedRounding shares;
        double taken = 0.0;
        bool stopped = false;
        for (Participant& child : children)
        {
            if (!child.active)
                continue;
            const std::int32_t pixels = shares.Take(perFlex * child.flex);
            if (pixels == 0)
                continue;
            Core::C2DSize resized = GetScaledSize(child.cell);
            const std::int32_t before = GroupAxisLength(resized, axis);
            std::int32_t wanted = Core::GeometryArithmetic::Add(before, pixels);
            if (shrinking)
            {
                const std::int32_t kept = KeepAboveFloor(wanted, before, ShrinkFloor(*child.cell, axis));
                // A child held at its floor takes no part in later passes. What it could not give
                // stays in remaining, because only real changes are added to taken.
                child.active = kept == wanted;
                wanted = kept;
            }
            if (wanted == before)
            {
                child.active = false;
                stopped = stopped || shrinking;
                continue;
            }
            GroupAxisLength(resized, axis) = wanted;
            SetScaledSize(child.cell, resized);
            changed = true;
            // Read back instead of assumed: the cell may end at another length, for example
            // through rounding by its scaling, and taken has to match what really changed.
            const std::int32_t after = GroupAxisLength(GetScaledSize(child.cell), axis);
            taken += static_cast<double>(after) - before;
            // A child that did not move at all holds its size (fixed).
            if (after == before)
                child.active = false;
            stopped = stopped || (shrinking && !child.active);
        }
        if (gapsActive)
        {
            // The gaps take one share together, fractions allowed, plus the rounding rest the
            // children left. With two gaps of 10 the floor is -20: a share of -30 is cut to -20,
            // the spacing falls to 0 and the gaps drop out.
            double gapShare = m_spacingFlex * perFlex + shares.GetCarry();
            const double gapFloor = -gapCount * std::max(m_effectiveSpacing, 0.0);
            if (shrinking && gapShare < gapFloor)
            {
                gapShare = gapFloor;
                gapsActive = false;
                stopped = true;
            }
            m_effectiveSpacing += gapShare / gapCount;
            taken += gapShare;
        }
        // Growth does not set stopped, so it ends here after one pass. In a shrink, stopped comes
        // with a child or the gaps dropping out, so each further pass has fewer takers and the
        // loop must end.
        if (!stopped)
            break;
        remaining -= taken;
        if (RoundLayoutValue(remaining) == 0)
            break;
        passFlex = gapsActive ? m_spacingFlex : 0.0;
        for (const Participant& child : children)
        {
            if (child.active)
                passFlex += child.flex;
        }
    }
    // Flexed gaps change the content length even when no child was resized, and PlaceLine compares
    // the group's size with that length.
    if (gapsFlex || changed)
        ComputeMinimumSize(false);
}

// The position counts from inside the margins and is in the group's units. GetChildOrigin adds
// margin, scaling and offset, and the child receives both values.
void CGroupLayoutCell::PlaceChild(ILayoutCell* cell, const Core::CDoublePoint& origin, const Core::C2DPoint& position)
{
    Core::CDoublePoint childOrigin;
    GetChildOrigin(childOrigin, origin, position, GetAbsoluteScaling());
    cell->SetSizeAndArrange(childOrigin, position);
}

std::int32_t CGroupLayoutCell::CrossOffset(std::int32_t axis, std::int32_t align, std::int32_t groupLength,
                                           std::int32_t childLength) const
{
    // Offsets count from inside the margin, which GetChildOrigin adds back. In a group of 100 with
    // margin 5, a centred child of 40 gets 60 / 2 - 5 = 25 and starts at 30; at the far end it
    // gets 100 - 40 - 10 = 50 and ends at 95. In both cases a child longer than the group gets a
    // negative offset.
    switch (align)
    {
    case 1: return Saturate((WideLength{groupLength} - childLength) / 2 - Margin(axis));
    case 2: return Saturate(WideLength{groupLength} - childLength - 2 * WideLength{Margin(axis)});
    default: return 0;
    }
}

std::int32_t CGroupLayoutCell::ExplicitOffset(const ILayoutOptions& options, std::int32_t axis) const
{
    // Explicit positions count from the group's edge, so the margin is taken off here and put back
    // by GetChildOrigin: position 20 with margin 5 becomes 15.
    return Saturate(WideLength{GroupExplicitPosition(options, axis)} - Margin(axis));
}

void CGroupLayoutCell::PlaceLine(std::int32_t axis, const Core::CDoublePoint& origin)
{
    const std::int32_t cross = 1 - axis;
    const Core::C2DSize size = GetSize();
    WideLength running = 0;
    // Length that flex did not use shifts the whole run: size 100 and content 80 start a centred
    // run at 10 and a far-end run at 20. With content longer than the group, the spare is negative
    // and these runs start before the margin.
    const WideLength spare = WideLength{GroupAxisLength(size, axis)} - GroupAxisLength(m_contentSize, axis);
    if (spare != 0)
    {
        const std::int32_t internalAlign = axis == 0 ? static_cast<std::int32_t>(GetInternalHAlign())
                                                     : static_cast<std::int32_t>(GetInternalVAlign());
        if (internalAlign == 1)
            running += spare / 2;
        else if (internalAlign == 2)
            running += spare;
    }
    CCarriedRounding gaps;
    for (CLayoutElement* element : Ordered(false))
    {
        ILayoutCell* const cell = element->GetCell();
        if (!cell->GetDisplay())
        {
            // A hidden child takes neither length nor a gap, in line with MeasureLine, which does
            // not count it.
            cell->SetSizeAndArrange(Core::CDoublePoint(), Core::C2DPoint());
            continue;
        }
        const CLayoutOptions& options = element->GetOptions();
        const Core::C2DSize childSize = GetScaledSize(cell);
        Core::C2DPoint position;
        GroupAxisCoordinate(position, axis) =
            IsGroupPositionSet(options, axis) ? ExplicitOffset(options, axis) : Saturate(running);
        GroupAxisCoordinate(position, cross) =
            IsGroupPositionSet(options, cross)
                ? ExplicitOffset(options, cross)
                : CrossOffset(cross, GroupChildAlign(options, cross), GroupAxisLength(size, cross),
                              GroupAxisLength(childSize, cross));
        PlaceChild(cell, origin, position);
        // The run goes on from where this child was really put, so children after an explicit
        // position follow it. The gaps are taken in the same order as in MeasureLine, so that
        // placed and measured gaps agree.
        running = (IsGroupPositionSet(options, axis) ? WideLength{GroupAxisCoordinate(position, axis)} : running) +
                  GroupAxisLength(childSize, axis) + gaps.Take(m_effectiveSpacing);
    }
}

void CGroupLayoutCell::PlaceStack(const Core::CDoublePoint& origin)
{
    const Core::C2DSize size = GetSize();
    for (CLayoutElement* element : Ordered(false))
    {
        const CLayoutOptions& options = element->GetOptions();
        const Core::C2DSize childSize = GetScaledSize(element->GetCell());
        Core::C2DPoint position;
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            // Each axis is settled on its own: a child may have an explicit position on one and an
            // alignment on the other.
            GroupAxisCoordinate(position, axis) =
                IsGroupPositionSet(options, axis)
                    ? ExplicitOffset(options, axis)
                    : CrossOffset(axis, GroupChildAlign(options, axis), GroupAxisLength(size, axis),
                                  GroupAxisLength(childSize, axis));
        }
        PlaceChild(element->GetCell(), origin, position);
    }
}

// Lines are laid out by temporary groups: a container of the other type with
// the group's size, margins and alignment, spaced by the margin across the
// lines; each line a group of this type holding one proxy per child with the
// child's options. The children then take their proxies' sizes and places.
void CGroupLayoutCell::PlaceReflowed(std::int32_t axis, const Core::CDoublePoint& origin)
{
    const std::int32_t cross = 1 - axis;
    const Core::C2DSize size = GetSize();
    const WideLength available = WideLength{GroupAxisLength(size, axis)} - 2 * WideLength{Margin(axis)};

    // The group's size is already settled, so both automatic axes are switched off below. The
    // container owns the lines and each line owns its proxies, so the raw pointers in placed are
    // good until the container is destroyed on return.
    auto container = std::make_unique<CGroupLayoutCell>(size, GetHMargin(), GetVMargin(), Margin(cross), cross);
    container->SetAutoSize(false);
    container->SetInternalAlignment(std::make_pair(GetInternalHAlign(), GetInternalVAlign()));

    struct PlacedChild
    {
        ILayoutCell* cell;
        CGroupLayoutCell* line;
        CGroupLayoutCell* proxy;
    };
    std::vector<PlacedChild> placed;
    CGroupLayoutCell* line = nullptr;
    WideLength lineRun = 0;
    CCarriedRounding gaps;
    for (CLayoutElement* element : Ordered(false))
    {
        ILayoutCell* const cell = element->GetCell();
        if (!cell->GetDisplay())
        {
            cell->SetSizeAndArrange(Core::CDoublePoint(), Core::C2DPoint());
            continue;
        }
        const CLayoutOptions& options = element->GetOptions();
        const Core::C2DSize childSize = GetScaledSize(cell);
        // The break test of MeasureReflow, here against the group's actual size instead of
        // AvailableLength.
        if (line == nullptr || lineRun + GroupAxisLength(childSize, axis) > available)
        {
            Core::C2DSize lineSize;
            GroupAxisLength(lineSize, axis) = Saturate(available);
            // The line has no margins, since the container already has them. It gets the plain
            // spacing with its flex and stretches its own gaps. Only its main axis is fixed, so
            // its cross length follows its proxies.
            line = new CGroupLayoutCell(lineSize, 0, 0, m_spacing, axis);
            line->SetSpacingFlex(m_spacingFlex);
            line->SetInternalAlignment(std::make_pair(GetInternalHAlign(), GetInternalVAlign()));
            if (axis == 0)
                line->SetAutoWidth(false);
            else
                line->SetAutoHeight(false);
            container->AddCell(line, CLayoutOptions(), 1);
            lineRun = 0;
        }
        lineRun = (IsGroupPositionSet(options, axis) ? WideLength{GroupExplicitPosition(options, axis)} : lineRun) +
                  GroupAxisLength(childSize, axis);
        lineRun += gaps.Take(m_effectiveSpacing);
        // An empty group with automatic sizing off keeps the child's size in group units. The line
        // can resize and align it by the child's options while the real child stays as it is until
        // the end.
        auto* proxy = new CGroupLayoutCell(childSize, 0, 0, 0, kLayoutHorizontal);
        proxy->SetAutoSize(false);
        line->AddCell(proxy, options, 1);
        placed.push_back(PlacedChild{cell, line, proxy});
    }

    // Lines and proxies need their sizes before they can be arranged. A zero origin is enough for
    // the arrangement, because only sizes and positions are read back.
    container->UpdateSize();
    container->SetSizeAndArrange(Core::CDoublePoint(), Core::C2DPoint());
    for (const PlacedChild& child : placed)
    {
        SetScaledSize(child.cell, child.proxy->GetSize());
        // The proxy's position counts within its line, the line's from inside the container's
        // margins. Their sum is the position PlaceChild expects: a proxy at (50, 0) in a line at
        // (0, 25) gives (50, 25).
        Core::C2DPoint position = child.proxy->GetPosition();
        position += child.line->GetPosition();
        PlaceChild(child.cell, origin, position);
    }
}

} // namespace Orvex::Layout
