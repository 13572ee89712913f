#pragma once

#include "Orvex/Core/CStepGrowthStrategy.h"
#include "Orvex/Core/TNCDynamicVector.h"
#include "Orvex/Layout/CBaseGroupLayoutCell.h"
#include "Orvex/Layout/ITableLayoutRow.h"

#include <cstdint>
#include <list>
#include <vector>

namespace Orvex::Layout
{

// A group whose children sit in rows; cells with the same index in their
// rows (counting displayed cells) form a column. Columns are as wide as their
// widest cell, rows as high as their tallest cell, a fixed height or a
// fraction of the table; spare height goes to rows by row flex, spare width
// to cells by cell flex (negative flex counts as 0). Cells are added to the
// current row: the one just before the row insertion point. GUI thread only.
class CTableLayoutCell : public CBaseGroupLayoutCell
{
public:
    // What AddRow takes; a table row element gives (-1, -1, 0) unless told.
    struct CRowOptions
    {
        double relativeHeight = -1.0;
        std::int32_t height = -1;
        double flex = 0.0;
    };

    CTableLayoutCell(std::int32_t requestedWidth, std::int32_t requestedHeight, std::int32_t horizontalMargin,
                     std::int32_t verticalMargin, std::int32_t horizontalSpacing, std::int32_t verticalSpacing);
    // Disables layout on itself and every cell, then removes every row.
    ~CTableLayoutCell() override;

    // Inserts a row at the row insertion point and makes it current, with
    // later cells going to its end. The table owns the row.
    ITableLayoutRow* AddRow(const CRowOptions& options);
    // Nothing for a row of another table. The insertion points then go to the
    // ends in every case.
    virtual void RemoveRow(ITableLayoutRow* row);
    // Makes the row current (later rows go after it); null or a foreign row
    // puts the row insertion point at the top, leaving no current row.
    virtual void SetInsertAfterRow(ITableLayoutRow* row);
    virtual ITableLayoutRow* GetInsertAfterRow() const;

    // Null without a current row (the caller keeps the cell).
    ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, std::int32_t owned) override;
    void RemoveCell(ILayoutCell* cell, bool deleteIfOwned) override;
    void SetInsertAfter(ILayoutCell* cell) override;
    ILayoutCell* GetInsertAfter() const override;
    // Also puts both insertion points back to the ends.
    void RemoveAllCells() override;
    void UpdateVisibility() override;
    void SetLayoutEnabled(bool enable, bool updateNow) override;
    bool SetNotificationsEnabled(bool enable) override;
    void SetSizeAndArrange(const Core::CDoublePoint& origin, const Core::C2DPoint& position) override;
    void ComputeMinimumSize(bool update) override;

    std::int32_t GetColumnCount() const { return m_columnCount; }
    std::int32_t GetRowCount() const { return m_rowCount; }

private:
    class CRow;
    using Rows = std::list<CRow*>;
    using Entries = std::list<CLayoutElement>;

    Rows::iterator FindRow(const ITableLayoutRow* row);
    // The row before the row insertion point, or null.
    CRow* CurrentRow() const;
    void ResetInsertionPointsToEnds();
    void RecomputeColumnCount();
    void DestroyRow(CRow* row);
    template <typename Visit>
    void ForEachCell(Visit visit);

    std::int32_t m_horizontalSpacing;
    std::int32_t m_verticalSpacing;
    std::int32_t m_columnCount = 0;
    std::int32_t m_rowCount = 0;
    Core::TNCDynamicVector<std::int32_t, Core::CStepGrowthStrategy> m_columnWidths;
    Core::TNCDynamicVector<std::int32_t, Core::CStepGrowthStrategy> m_rowHeights;
    Rows m_rows;
    Entries::iterator m_cellInsertPoint;
    Rows::iterator m_rowInsertPoint;
};

} // namespace Orvex::Layout
