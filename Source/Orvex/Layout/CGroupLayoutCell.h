#pragma once

#include "Orvex/Core/C2DSize.h"
#include "Orvex/Layout/CBaseGroupLayoutCell.h"

#include <cstdint>
#include <list>
#include <vector>

namespace Orvex::Layout
{

enum ELayoutType : std::int32_t
{
    kLayoutHorizontal = 0,
    kLayoutVertical = 1,
    kLayoutStack = 2,
};

// A group that arranges its children as a row, a column or a stack of
// layers: minimum size from the children, spare space shared by flex (with
// the rounding error carried from child to child), per-child alignment or
// explicit positions, and optionally reflow onto new lines. Any other layout
// type sizes nothing and places nothing. GUI thread only.
class CGroupLayoutCell : public CBaseGroupLayoutCell
{
public:
    CGroupLayoutCell(std::int32_t requestedWidth, std::int32_t requestedHeight, std::int32_t horizontalMargin,
                     std::int32_t verticalMargin, std::int32_t spacing, std::int32_t layoutType);
    CGroupLayoutCell(const Core::C2DSize& requestedSize, std::int32_t horizontalMargin, std::int32_t verticalMargin,
                     std::int32_t spacing, std::int32_t layoutType);
    // Deletes the owned children and detaches the others.
    ~CGroupLayoutCell() override;

    ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, std::int32_t owned) override;
    void RemoveCell(ILayoutCell* cell, bool deleteIfOwned) override;
    void SetInsertAfter(ILayoutCell* cell) override;
    ILayoutCell* GetInsertAfter() const override;
    void RemoveAllCells() override;
    void UpdateVisibility() override;
    void SetLayoutEnabled(bool enable, bool updateNow) override;
    bool SetNotificationsEnabled(bool enable) override;
    void SetSizeAndArrange(const Core::CDoublePoint& origin, const Core::C2DPoint& position) override;
    void ComputeMinimumSize(bool update) override;

    void SetLayoutType(std::int32_t layoutType);
    std::int32_t GetLayoutType() const { return m_layoutType; }
    void SetSpacing(std::int32_t spacing);
    std::int32_t GetSpacing() const { return m_spacing; }
    // The share of spare space each gap takes, like a child's flex.
    void SetSpacingFlex(double flex);
    double GetSpacingFlex() const { return m_spacingFlex; }
    void SetReflow(bool reflow);
    bool GetReflow() const { return m_reflow; }
    // Lays the children out last to first.
    void SetReverseOrder(bool reverse);
    bool GetReverseOrder() const { return m_reverseOrder; }

    std::size_t GetCellCount() const { return m_elements.size(); }

private:
    using Elements = std::list<CLayoutElement>;

    // The elements with a cell in layout order; only displayed ones when asked.
    std::vector<CLayoutElement*> Ordered(bool displayedOnly);
    void ReleaseElement(CLayoutElement& element, bool deleteIfOwned);

    void MeasureLine(std::int32_t axis, bool update);
    void MeasureReflow(std::int32_t axis, bool update);
    void MeasureStack(bool update);
    // The length a reflowing group breaks its lines against, margins included.
    std::int32_t AvailableLength(std::int32_t axis) const;

    bool ApplyRelativeSizes(double& flexTotal);
    void ApplyFlex(double flexTotal);
    void ApplyStackFlex(double flexTotal);
    void ApplyLineFlex(double flexTotal);
    void PlaceLine(std::int32_t axis, const Core::CDoublePoint& origin);
    void PlaceReflowed(std::int32_t axis, const Core::CDoublePoint& origin);
    void PlaceStack(const Core::CDoublePoint& origin);
    void PlaceChild(ILayoutCell* cell, const Core::CDoublePoint& origin, const Core::C2DPoint& position);
    std::int32_t CrossOffset(std::int32_t axis, std::int32_t align, std::int32_t groupLength,
                             std::int32_t childLength) const;
    std::int32_t Margin(std::int32_t axis) const { return axis == 0 ? GetHMargin() : GetVMargin(); }
    // An explicit position along an axis, as an offset inside the margin.
    std::int32_t ExplicitOffset(const ILayoutOptions& options, std::int32_t axis) const;

    Elements m_elements;
    Elements::iterator m_insertPoint;
    std::int32_t m_spacing;
    double m_spacingFlex = 0.0;
    double m_effectiveSpacing;
    std::int32_t m_layoutType;
    bool m_reflow = false;
    bool m_reverseOrder = false;
};

} // namespace Orvex::Layout
