/*
 * Lays out cells in rows and columns in two phases. ComputeMinimumSize measures the displayed
 * cells into m_columnWidths, m_rowHeights and m_contentSize; SetSizeAndArrange then applies
 * relative sizes, hands out spare space by flex and places each cell, measuring again whenever it
 * resized one. Adding and removing rows or cells keeps the counts and the two insertion points in
 * step and ends in UpdateLayout. The size arrays may lag behind the counts in between, which
 * SetSizeAndArrange checks before it indexes them.
 */
#include "Orvex/Layout/CTableLayoutCell.h"

#include "Orvex/Core/GeometryArithmetic.h"
#include "Orvex/Layout/LayoutRounding.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Orvex::Layout
{

// One row with its cells in display order. A height of 0 or more wins over relativeHeight; with
// both negative the row takes the height of its tallest cell.
class CTableLayoutCell::CRow final : public ITableLayoutRow
{
public:
    CRow(CTableLayoutCell* table, const CRowOptions& options)
        : relativeHeight(options.relativeHeight), height(options.height), flex(options.flex), table(table)
    {
    }

    // The table deletes this row during the call, so the caller's pointer is dead afterwards.
    void RemoveFromTable() override { table->RemoveRow(this); }

    bool HasOwnHeight() const { return height >= 0 || relativeHeight >= 0.0; }

    Entries entries;
    double relativeHeight;
    std::int32_t height;
    double flex;
    // Counts hidden cells too, so the table's column count can exceed the number of columns in
    // use.
    std::int32_t cellCount = 0;
    CTableLayoutCell* table;
};

namespace
{

using Core::GeometryArithmetic::Saturate;

// Lengths are ints up to the ends of the range: their sums are taken in 64
// bits and stored saturated.
using WideLength = std::int64_t;

// Skins give non-negative flex; anything below counts as none.
double TableFlexOf(const CLayoutOptions& options)
{
    return std::max(options.GetFlex(), 0.0);
}

double TableRowFlexOf(double flex)
{
    return std::max(flex, 0.0);
}

// Gives the distance from the slot's start to the cell. A cell of 40 in a slot of 100 gets 30 when
// centred and 60 at the far end; a cell larger than its slot gets a negative offset and sticks
// out. An unknown alignment acts like 0.
std::int32_t TableSlotOffset(std::int32_t align, std::int32_t slot, std::int32_t length)
{
    switch (align)
    {
    case 0: return 0;
    case 1: return Saturate((WideLength{slot} - length) / 2);
    case 2: return Saturate(WideLength{slot} - length);
    default: return 0;
    }
}

} // namespace

// m_rowInsertPoint is taken from m_rows, so m_rows has to stay declared before it.
// m_cellInsertPoint gets its first usable value in AddRow; until then there is no current row and
// AddCell refuses.
CTableLayoutCell::CTableLayoutCell(std::int32_t requestedWidth, std::int32_t requestedHeight,
                                   std::int32_t horizontalMargin, std::int32_t verticalMargin,
                                   std::int32_t horizontalSpacing, std::int32_t verticalSpacing)
    : CBaseGroupLayoutCell(horizontalMargin, verticalMargin), m_horizontalSpacing(horizontalSpacing),
      m_verticalSpacing(verticalSpacing), m_columnWidths(), m_rowHeights(), m_rowInsertPoint(m_rows.end())
{
    CBaseGroupLayoutCell::SetRequestedSize(Core::C2DSize(requestedWidth, requestedHeight));
}

CTableLayoutCell::~CTableLayoutCell()
{
    // Comes first because RemoveAllCells ends in UpdateLayout, and a table being destroyed needs
    // no new layout.
    SetLayoutEnabled(false, false);
    RemoveAllCells();
}

// Visits hidden cells as well; callers that care have to test GetDisplay themselves.
template <typename Visit>
void CTableLayoutCell::ForEachCell(Visit visit)
{
    for (CRow* row : m_rows)
    {
        for (CLayoutElement& element : row->entries)
        {
            if (element.GetCell() != nullptr)
                visit(*element.GetCell());
        }
    }
}

// Compares addresses without dereferencing the argument, so a row of another table simply gives
// end().
CTableLayoutCell::Rows::iterator CTableLayoutCell::FindRow(const ITableLayoutRow* row)
{
    return std::find_if(m_rows.begin(), m_rows.end(), [row](const CRow* candidate) { return candidate == row; });
}

CTableLayoutCell::CRow* CTableLayoutCell::CurrentRow() const
{
    if (m_rows.empty() || m_rowInsertPoint == m_rows.begin())
        return nullptr;
    return *std::prev(Rows::const_iterator(m_rowInsertPoint));
}

// In an empty table m_cellInsertPoint keeps its old value. It isn't read then, since AddCell and
// GetInsertAfter first ask for a current row.
void CTableLayoutCell::ResetInsertionPointsToEnds()
{
    m_rowInsertPoint = m_rows.end();
    if (!m_rows.empty())
        m_cellInsertPoint = m_rows.back()->entries.end();
}

void CTableLayoutCell::RecomputeColumnCount()
{
    m_columnCount = 0;
    for (const CRow* row : m_rows)
        m_columnCount = std::max(m_columnCount, row->cellCount);
}

// Detaches the cells, deletes the owned ones and frees the row, but leaves the pointer in m_rows.
// The caller has to take it out of the list.
void CTableLayoutCell::DestroyRow(CRow* row)
{
    for (CLayoutElement& element : row->entries)
    {
        // Has to happen while the entry still exists, as the options are part of it.
        DisconnectOptions(element.GetOptions());
        ILayoutCell* const cell = element.GetCell();
        if (cell == nullptr)
            continue;
        // A cell that lives on must not keep pointing at the entry's options.
        cell->SetParentCell(nullptr, nullptr);
        if (element.IsOwned())
            delete cell;
        element.ClearCell();
    }
    delete row;
}

ITableLayoutRow* CTableLayoutCell::AddRow(const CRowOptions& options)
{
    auto* row = new CRow(this, options);
    // A list insert leaves m_rowInsertPoint valid and just behind the new row, which is what makes
    // that row current and puts the next one after it.
    m_rows.insert(m_rowInsertPoint, row);
    m_cellInsertPoint = row->entries.end();
    ++m_rowCount;
    UpdateLayout();
    return row;
}

void CTableLayoutCell::RemoveRow(ITableLayoutRow* row)
{
    const Rows::iterator found = FindRow(row);
    if (found != m_rows.end())
    {
        CRow* const removed = *found;
        m_rows.erase(found);
        --m_rowCount;
        // Only a row as wide as the table can lower the column count. With rows of 3 and 2 cells,
        // removing the second leaves it at 3 without a scan.
        if (removed->cellCount >= m_columnCount)
            RecomputeColumnCount();
        DestroyRow(removed);
        UpdateLayout();
    }
    // The erased row may have held the node or the entry that an insertion point referred to, so
    // both are set anew.
    ResetInsertionPointsToEnds();
}

void CTableLayoutCell::SetInsertAfterRow(ITableLayoutRow* row)
{
    // Returning here keeps the cell insertion point inside a row that is already current; going on
    // would move it to the row's end.
    if (row == GetInsertAfterRow())
        return;
    const Rows::iterator found = row != nullptr ? FindRow(row) : m_rows.end();
    m_rowInsertPoint = found == m_rows.end() ? m_rows.begin() : std::next(found);
    if (CRow* current = CurrentRow())
        m_cellInsertPoint = current->entries.end();
}

ITableLayoutRow* CTableLayoutCell::GetInsertAfterRow() const
{
    return CurrentRow();
}

ILayoutOptions* CTableLayoutCell::AddCell(ILayoutCell* cell, const CLayoutOptions& options, std::int32_t owned)
{
    CRow* const row = CurrentRow();
    if (row == nullptr || cell == nullptr)
        return nullptr;
    // The list keeps the entry at a fixed address, so the options pointer given to the cell and to
    // the caller holds until the entry is removed. m_cellInsertPoint stays behind the new entry,
    // so successive cells append in order.
    const Entries::iterator element = row->entries.emplace(m_cellInsertPoint, cell, options, owned);
    CLayoutOptions& stored = element->GetOptions();
    cell->SetParentCell(this, &stored);
    ++row->cellCount;
    m_columnCount = std::max(m_columnCount, row->cellCount);
    UpdateLayout();
    ConnectOptions(stored);
    return &stored;
}

// Removes the first entry that holds the cell. An owned cell that isn't deleted here survives
// without a parent, and the table no longer deletes it.
void CTableLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteIfOwned)
{
    if (cell == nullptr)
        return;
    for (CRow* row : m_rows)
    {
        const auto found = std::find_if(row->entries.begin(), row->entries.end(),
                                        [cell](const CLayoutElement& element) { return element.GetCell() == cell; });
        if (found == row->entries.end())
            continue;
        // Disconnecting and detaching come before the delete and the erase, since both use objects
        // that those steps destroy.
        DisconnectOptions(found->GetOptions());
        cell->SetParentCell(nullptr, nullptr);
        if (found->IsOwned() && deleteIfOwned)
            delete cell;
        const bool wasWidest = row->cellCount >= m_columnCount;
        const bool current = row == CurrentRow();
        row->entries.erase(found);
        --row->cellCount;
        if (wasWidest)
            RecomputeColumnCount();
        // The erased entry may have been the one m_cellInsertPoint referred to. For another row
        // the point lies in a different list and stays valid.
        if (current)
            m_cellInsertPoint = row->entries.end();
        UpdateLayout();
        return;
    }
}

// Finding the cell also makes its row current, so a later AddRow inserts after that row. Null
// moves only within the current row, to its front.
void CTableLayoutCell::SetInsertAfter(ILayoutCell* cell)
{
    if (cell == GetInsertAfter())
        return;
    if (cell == nullptr)
    {
        if (CRow* current = CurrentRow())
            m_cellInsertPoint = current->entries.begin();
        return;
    }
    for (Rows::iterator row = m_rows.begin(); row != m_rows.end(); ++row)
    {
        const auto found = std::find_if((*row)->entries.begin(), (*row)->entries.end(),
                                        [cell](const CLayoutElement& element) { return element.GetCell() == cell; });
        if (found != (*row)->entries.end())
        {
            m_rowInsertPoint = std::next(row);
            m_cellInsertPoint = std::next(found);
            return;
        }
    }
    ResetInsertionPointsToEnds();
}

ILayoutCell* CTableLayoutCell::GetInsertAfter() const
{
    const CRow* const current = CurrentRow();
    if (current == nullptr || current->entries.empty() || m_cellInsertPoint == current->entries.begin())
        return nullptr;
    return std::prev(Entries::const_iterator(m_cellInsertPoint))->GetCell();
}

void CTableLayoutCell::RemoveAllCells()
{
    for (CRow* row : m_rows)
        DestroyRow(row);
    // The list holds dangling pointers after the loop, so it is cleared before anything that walks
    // the rows, such as UpdateLayout.
    m_rows.clear();
    m_columnCount = 0;
    m_rowCount = 0;
    m_columnWidths.SetSize(0, true);
    m_rowHeights.SetSize(0, true);
    // Later rows and cells start again from the ends.
    ResetInsertionPointsToEnds();
    UpdateLayout();
}

void CTableLayoutCell::UpdateVisibility()
{
    ForEachCell([](ILayoutCell& cell) { cell.UpdateVisibility(); });
}

void CTableLayoutCell::SetLayoutEnabled(bool enable, bool updateNow)
{
    // The cells are switched without updating, so that any pending work runs once, from the
    // table's own call below.
    ForEachCell([enable](ILayoutCell& cell) { cell.SetLayoutEnabled(enable, false); });
    CBaseGroupLayoutCell::SetLayoutEnabled(enable, updateNow);
}

bool CTableLayoutCell::SetNotificationsEnabled(bool enable)
{
    const bool previous = CBaseGroupLayoutCell::SetNotificationsEnabled(enable);
    ForEachCell([enable](ILayoutCell& cell) { cell.SetNotificationsEnabled(enable); });
    return previous;
}

// With update set, everything is measured afresh and rows of relative height count as 0, since the
// table's size isn't settled yet. Without it, SetSizeAndArrange is re-totalling after resizing
// cells, and the heights it stored for those rows are kept and added in. With no columns nothing
// is measured and m_contentSize stays as it was.
void CTableLayoutCell::ComputeMinimumSize(bool update)
{
    if (m_columnCount == 0)
        return;
    m_columnWidths.SetSize(m_columnCount, true);
    for (std::int32_t& width : m_columnWidths)
        width = 0;
    // Resized only when the row count differs, so that a pass without update finds the stored
    // heights of relative rows untouched.
    if (m_rowHeights.GetCount() != m_rowCount)
        m_rowHeights.SetSize(m_rowCount, true);

    std::int32_t rowIndex = 0;
    for (CRow* row : m_rows)
    {
        std::int32_t& rowHeight = m_rowHeights[rowIndex++];
        if (!row->HasOwnHeight())
            rowHeight = 0;
        std::int32_t column = 0;
        for (CLayoutElement& element : row->entries)
        {
            // A hidden cell doesn't advance the column, so the cells after it move one column to
            // the left. SetSizeAndArrange has to count in the same way, or widths would go to the
            // wrong cells.
            if (element.GetCell() == nullptr || !element.GetCell()->GetDisplay() || column >= m_columnCount)
                continue;
            Core::C2DSize size;
            ComputeElementSize(size, element, update);
            m_columnWidths[column] = std::max(m_columnWidths[column], size.width);
            if (!row->HasOwnHeight())
                rowHeight = std::max(rowHeight, size.height);
            ++column;
        }
        if (row->height >= 0)
            rowHeight = row->height;
        else if (row->relativeHeight >= 0.0 && update)
            rowHeight = 0;
    }

    // Spacing lies only between columns, the margin on both sides. Columns of 50, 40 and 30 with
    // spacing 5 and margin 10 give 120 + 10 + 20 = 150.
    WideLength width = WideLength{m_columnCount - 1} * m_horizontalSpacing + 2 * WideLength{GetHMargin()};
    for (const std::int32_t columnWidth : m_columnWidths)
        width += columnWidth;
    WideLength height = WideLength{m_rowCount - 1} * m_verticalSpacing + 2 * WideLength{GetVMargin()};
    rowIndex = 0;
    for (CRow* row : m_rows)
    {
        std::int32_t& rowHeight = m_rowHeights[rowIndex++];
        if (row->height >= 0)
        {
            rowHeight = row->height;
            height += rowHeight;
        }
        else if (row->relativeHeight < 0.0 || (row->relativeHeight != 0.0 && !update))
        {
            height += rowHeight;
        }
    }
    m_contentSize = Core::C2DSize(Saturate(width), Saturate(height));
}

// Runs in a fixed order: relative sizes, spare height, spare width, placement. Each step reads
// sizes that the one before may have changed, so they can't be swapped.
void CTableLayoutCell::SetSizeAndArrange(const Core::CDoublePoint& origin, const Core::C2DPoint& position)
{
    if (!IsDisplayed())
    {
        ForEachCell([](ILayoutCell& cell) { cell.SetSizeAndArrange(Core::CDoublePoint(), Core::C2DPoint()); });
        return;
    }
    SetOrigin(origin);
    SetPosition(position, true);

    std::vector<std::pair<ILayoutCell*, bool>> notifying;
    // Keeps each cell's previous state, so that a cell whose events were already off isn't
    // switched on at the end. Every exit below this line has to call restoreNotifications.
    ForEachCell([&notifying](ILayoutCell& cell) { notifying.emplace_back(&cell, cell.SetNotificationsEnabled(false)); });
    const auto restoreNotifications = [&notifying] {
        for (const auto& child : notifying)
        {
            if (child.second)
                child.first->SetNotificationsEnabled(true);
        }
    };

    // Differing counts mean that rows or cells changed since the last measurement. In a table with
    // rows but no cells, ComputeMinimumSize returns before sizing the arrays, so the counts still
    // differ and the second check leaves with nothing to place.
    if (m_columnCount != m_columnWidths.GetCount() || m_rowCount != m_rowHeights.GetCount())
        ComputeMinimumSize(true);
    if (m_columnCount != m_columnWidths.GetCount() || m_rowCount != m_rowHeights.GetCount())
    {
        restoreNotifications();
        return;
    }

    const Core::C2DSize size = GetSize();
    const Core::C2DSize inner = GetInnerSize();

    // Relative sizes; the flex of each column is its largest cell flex.
    std::vector<double> columnFlex(static_cast<std::size_t>(m_columnCount), 0.0);
    double rowFlexTotal = 0.0;
    bool changed = false;
    std::int32_t rowIndex = 0;
    for (CRow* row : m_rows)
    {
        std::int32_t& rowHeight = m_rowHeights[rowIndex++];
        // With an inner height of 200, a relative height of 0.25 gives 50.
        if (row->relativeHeight >= 0.0 && row->height < 0)
            rowHeight = TruncateLayoutValue(inner.height * row->relativeHeight);
        rowFlexTotal += TableRowFlexOf(row->flex);
        std::size_t column = 0;
        for (CLayoutElement& element : row->entries)
        {
            ILayoutCell* const cell = element.GetCell();
            if (cell == nullptr || !cell->GetDisplay() || column >= columnFlex.size())
                continue;
            const CLayoutOptions& options = element.GetOptions();
            const Core::C2DSize current = GetScaledSize(cell);
            Core::C2DSize wanted = current;
            if (options.GetRelativeWidth() >= 0.0)
                wanted.width = TruncateLayoutValue(inner.width * options.GetRelativeWidth());
            // The fraction is taken of the row's height, not of the table's, so the row height
            // above has to be set first.
            if (options.GetRelativeHeight() >= 0.0)
                wanted.height = TruncateLayoutValue(rowHeight * options.GetRelativeHeight());
            if (wanted != current)
            {
                SetScaledSize(cell, wanted);
                changed = true;
            }
            columnFlex[column] = std::max(columnFlex[column], TableFlexOf(options));
            ++column;
        }
    }
    if (changed)
        ComputeMinimumSize(false);

    // Spare height by row flex, the rounding error carried down the rows.
    changed = false;
    // For a height of 200, content of 150 and row flex 1 and 4, one flex unit is 10 pixels and the
    // rows get 10 and 40. If the content is too high the value is negative and flex rows shrink.
    if (size.height != m_contentSize.height)
    {
        const double perFlex =
            rowFlexTotal > 0.0 ? (static_cast<double>(size.height) - m_contentSize.height) / rowFlexTotal : 0.0;
        CCarriedRounding shares;
        rowIndex = 0;
        for (CRow* row : m_rows)
        {
            std::int32_t& rowHeight = m_rowHeights[rowIndex++];
            const double flex = TableRowFlexOf(row->flex);
            if (flex == 0.0)
                continue;
            const std::int32_t pixels = shares.Take(perFlex * flex);
            rowHeight = Core::GeometryArithmetic::Add(rowHeight, pixels);
            changed = changed || pixels != 0;
        }
    }

    // Spare width by cell flex, each cell's share of its column's width.
    double columnFlexTotal = 0.0;
    for (const double flex : columnFlex)
        columnFlexTotal += flex;
    const double perColumnFlex =
        columnFlexTotal > 0.0 ? (static_cast<double>(size.width) - m_contentSize.width) / columnFlexTotal : 0.0;
    rowIndex = 0;
    for (CRow* row : m_rows)
    {
        const std::int32_t rowHeight = m_rowHeights[rowIndex++];
        // Each row starts its own carry, so rounding in one row doesn't shift the cells of the
        // next.
        CCarriedRounding shares;
        std::size_t column = 0;
        for (CLayoutElement& element : row->entries)
        {
            ILayoutCell* const cell = element.GetCell();
            if (cell == nullptr || !cell->GetDisplay() || column >= columnFlex.size())
                continue;
            const CLayoutOptions& options = element.GetOptions();
            const Core::C2DSize current = GetScaledSize(cell);
            Core::C2DSize wanted = current;
            const double flex = TableFlexOf(options);
            // A column without positive flex has no share to give.
            if (flex != 0.0 && columnFlex[column] > 0.0)
            {
                // A cell gets its part of the column's measured width plus its part of the spare
                // width. For a column of width 60 and flex 3 with 25 spare pixels per flex unit, a
                // cell of flex 3 gets 60 + 75 = 135 and one of flex 1 gets 20 + 25 = 45.
                const std::int32_t pixels = shares.Take(flex * perColumnFlex);
                wanted.width = Core::GeometryArithmetic::Add(
                    RoundLayoutValue(m_columnWidths[static_cast<std::int32_t>(column)] * flex / columnFlex[column]),
                    pixels);
            }
            // Applied again because row flex may have changed the row height since the first pass.
            if (options.GetRelativeHeight() >= 0.0)
                wanted.height = TruncateLayoutValue(rowHeight * options.GetRelativeHeight());
            if (wanted != current)
            {
                SetScaledSize(cell, wanted);
                changed = true;
            }
            ++column;
        }
    }
    if (changed)
        ComputeMinimumSize(false);

    // Placement inside the margins, the whole grid aligned in the table.
    const WideLength spareWidth = WideLength{size.width} - m_contentSize.width;
    // The spare is negative when the content is larger than the table; centring then lets it stick
    // out on both sides. For a width of 300 and content of 200, centring starts at 50 and right
    // alignment at 100.
    const WideLength spareHeight = WideLength{size.height} - m_contentSize.height;
    WideLength startX = 0;
    WideLength startY = 0;
    if (GetInternalVAlign() == Core::Align::kVAlignCenter)
        startY = spareHeight / 2;
    else if (GetInternalVAlign() == Core::Align::kVAlignBottom)
        startY = spareHeight;
    if (GetInternalHAlign() == Core::Align::kHAlignCenter)
        startX = spareWidth / 2;
    else if (GetInternalHAlign() == Core::Align::kHAlignRight)
        startX = spareWidth;
    const double absoluteScaling = GetAbsoluteScaling();
    WideLength y = startY;
    rowIndex = 0;
    for (CRow* row : m_rows)
    {
        const std::int32_t rowHeight = m_rowHeights[rowIndex++];
        WideLength x = startX;
        std::int32_t column = 0;
        for (CLayoutElement& element : row->entries)
        {
            ILayoutCell* const cell = element.GetCell();
            if (cell == nullptr)
                continue;
            // Hidden cells are still arranged, at zero, but take up no slot.
            if (!cell->GetDisplay() || column >= m_columnCount)
            {
                cell->SetSizeAndArrange(Core::CDoublePoint(), Core::C2DPoint());
                continue;
            }
            const CLayoutOptions& options = element.GetOptions();
            const Core::C2DSize cellSize = GetScaledSize(cell);
            const std::int32_t slotWidth = m_columnWidths[column];
            const Core::C2DPoint point(Saturate(x + TableSlotOffset(options.GetHAlign(), slotWidth, cellSize.width)),
                                       Saturate(y + TableSlotOffset(options.GetVAlign(), rowHeight, cellSize.height)));
            Core::CDoublePoint cellOrigin;
            GetChildOrigin(cellOrigin, origin, point, absoluteScaling);
            // The position's y counts from the top of the row and its x from the table, while the
            // origin uses the whole point. In a row at 40 with height 30, a centred cell of height
            // 10 has point.y 50 and is passed 10.
            cell->SetSizeAndArrange(cellOrigin, Core::C2DPoint(point.x, Saturate(point.y - y)));
            // Advances by the slot, not by the cell's own width, which keeps columns lined up
            // across rows.
            x += WideLength{slotWidth} + m_horizontalSpacing;
            ++column;
        }
        y += WideLength{rowHeight} + m_verticalSpacing;
    }

    // Resumed only after the last placement, so that listeners see final sizes and positions
    // instead of the steps in between.
    restoreNotifications();
}

} // namespace Orvex::Layout
