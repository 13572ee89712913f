#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/Layout/CLayoutCell.h"
#include "Orvex/Layout/IGroupLayoutCell.h"

#include <cstdint>

namespace Orvex::Layout
{

// The base of all group cells: margins, requested size, automatic axes,
// internal alignment, the computed content size, and the helpers every group
// arranges its children with. Groups re-lay themselves when a child's options
// change. Arrangement follows one contract (see SetSizeAndArrange of the
// concrete groups): a hidden group gives every child a zero origin; children's
// notifications are suspended while they are sized and placed, so each
// reports at most one change per arrangement. GUI thread only.
class CBaseGroupLayoutCell : public CLayoutCell, public virtual IGroupLayoutCell
{
public:
    CBaseGroupLayoutCell(std::int32_t horizontalMargin, std::int32_t verticalMargin);
    // Removes no children: the concrete groups do.
    ~CBaseGroupLayoutCell() override = default;

    // Per axis: the content size when automatic, the requested size otherwise.
    void UpdateSize() override;

    void SetAutoWidth(bool automatic) override;
    void SetAutoHeight(bool automatic) override;
    void SetRequestedSize(const Core::C2DSize& size) override;
    void SetInternalAlignment(const std::pair<Core::Align::EHAlign, Core::Align::EVAlign>& alignment) override;
    void SetInternalHAlign(Core::Align::EHAlign align) override;
    Core::Align::EHAlign GetInternalHAlign() const override { return m_internalHAlign; }
    void SetInternalVAlign(Core::Align::EVAlign align) override;
    Core::Align::EVAlign GetInternalVAlign() const override { return m_internalVAlign; }
    void SetHMargin(std::int32_t margin) override;
    std::int32_t GetHMargin() const override { return m_hMargin; }
    void SetVMargin(std::int32_t margin) override;
    std::int32_t GetVMargin() const override { return m_vMargin; }

    // Both automatic switches at once; one re-layout when either changed.
    virtual void SetAutoSize(bool automatic);
    // Each group computes the minimum size of its content, margins included,
    // into the content size; with update set, children recompute theirs first.
    virtual void ComputeMinimumSize(bool update) = 0;
    // A child's contribution in the group's units: its size (its minimum on
    // an axis given as a fraction of the group, when updating) times its own
    // scaling, rounded.
    virtual void ComputeElementSize(Core::C2DSize& size, const CLayoutElement& element, bool update);

    const Core::C2DSize& GetContentSize() const { return m_contentSize; }
    const Core::C2DSize& GetRequestedSize() const { return m_requestedSize; }
    bool IsAutoWidth() const { return m_autoWidth; }
    bool IsAutoHeight() const { return m_autoHeight; }

    // The cell's size times its own scaling, rounded; (0, 0) for null.
    static Core::C2DSize GetScaledSize(const ILayoutCell* cell);
    // Sets the size divided by the cell's own scaling, rounded; (0, 0) when
    // that scaling is 0 or less; nothing for null.
    static void SetScaledSize(ILayoutCell* cell, const Core::C2DSize& size);
    // Where a child at a position inside the margins starts: the group's
    // origin, plus (margin + position) times the absolute scaling, plus the
    // group's offset in its parent's units.
    void GetChildOrigin(Core::CDoublePoint& origin, const Core::CDoublePoint& groupOrigin,
                        const Core::C2DPoint& childPosition, double absoluteScaling) const;

protected:
    // Connects the group's re-layout to the options of a new entry.
    void ConnectOptions(CLayoutOptions& options);
    void DisconnectOptions(CLayoutOptions& options);
    // The requested size without a layout update (a change the caller's own
    // arrangement made).
    void StoreRequestedSize(const Core::C2DSize& size) { m_requestedSize = size; }
    // The size less the margins on both sides, saturated.
    Core::C2DSize GetInnerSize() const;

    Core::C2DSize m_contentSize;

private:
    void RelayoutOnOptionsChange() { UpdateLayout(); }

    Core::TCommand<CBaseGroupLayoutCell> m_relayoutCommand;
    std::int32_t m_hMargin;
    std::int32_t m_vMargin;
    Core::C2DSize m_requestedSize;
    Core::Align::EHAlign m_internalHAlign = Core::Align::kHAlignLeft;
    Core::Align::EVAlign m_internalVAlign = Core::Align::kVAlignTop;
    bool m_autoWidth = true;
    bool m_autoHeight = true;
};

} // namespace Orvex::Layout
