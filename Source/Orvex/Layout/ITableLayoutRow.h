#pragma once

namespace Orvex::Layout
{

// One row of a table cell, made by the table.
class ITableLayoutRow
{
public:
    // The table's RemoveRow of this row (which destroys it).
    virtual void RemoveFromTable() = 0;
    virtual ~ITableLayoutRow() = default;
};

} // namespace Orvex::Layout
