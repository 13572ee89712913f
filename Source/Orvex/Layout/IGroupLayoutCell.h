#pragma once

#include "Orvex/Core/Align.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Layout/ILayoutCell.h"

#include <cstdint>
#include <utility>

namespace Orvex::Layout
{

class CLayoutOptions;

// A cell that holds child cells, each with a copy of its layout options, in
// display order. Children are added at an insertion point that advances with
// each addition, so successive additions append in order.
class IGroupLayoutCell : public virtual ILayoutCell
{
public:
    // Inserts the cell at the insertion point with a copy of the options; the
    // group deletes it later when owned is 1. Answers the stored options (for
    // later changes, which re-lay the group), or null for a null cell.
    virtual ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, std::int32_t owned) = 0;
    // Removes a child (deleting it when owned and asked) and detaches it;
    // the insertion point then goes to the end. Nothing for a non-child.
    virtual void RemoveCell(ILayoutCell* cell, bool deleteIfOwned) = 0;
    // Later additions go right after the cell (at the end when it is no
    // child); null puts them at the front.
    virtual void SetInsertAfter(ILayoutCell* cell) = 0;
    // The child just before the insertion point, or null.
    virtual ILayoutCell* GetInsertAfter() const = 0;
    // Setters below re-lay the group only when the value changes.
    virtual void SetAutoWidth(bool automatic) = 0;
    virtual void SetAutoHeight(bool automatic) = 0;
    // The size used on an axis that does not follow the content.
    virtual void SetRequestedSize(const Core::C2DSize& size) = 0;
    virtual void SetInternalAlignment(const std::pair<Core::Align::EHAlign, Core::Align::EVAlign>& alignment) = 0;
    virtual void SetInternalHAlign(Core::Align::EHAlign align) = 0;
    virtual Core::Align::EHAlign GetInternalHAlign() const = 0;
    virtual void SetInternalVAlign(Core::Align::EVAlign align) = 0;
    virtual Core::Align::EVAlign GetInternalVAlign() const = 0;
    virtual void SetHMargin(std::int32_t margin) = 0;
    virtual std::int32_t GetHMargin() const = 0;
    virtual void SetVMargin(std::int32_t margin) = 0;
    virtual std::int32_t GetVMargin() const = 0;
};

} // namespace Orvex::Layout
