#pragma once

#include "Orvex/Core/CDirty.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Orvex/Layout/ILayoutCell.h"

#include <cstdint>

namespace Orvex::Layout
{

// The base of every layout cell: size with its limits and fixed axes,
// position, offset, scaling, display switch, batching and the central
// UpdateLayout. A plain CLayoutCell is a leaf: it has no content to size and
// arranging it only places it. Created with layout disabled and its size
// dirty. GUI thread only.
class CLayoutCell : public virtual ILayoutCell
{
public:
    // One child entry of a group: the cell, a copy of the options it was
    // added with (the object its SetParentCell received) and whether the
    // group deletes the cell.
    class CLayoutElement
    {
    public:
        CLayoutElement(ILayoutCell* cell, const CLayoutOptions& options, std::int32_t owned)
            : m_cell(cell), m_options(options), m_owned(owned)
        {
        }

        ILayoutCell* GetCell() const { return m_cell; }
        void ClearCell() { m_cell = nullptr; }
        CLayoutOptions& GetOptions() { return m_options; }
        const CLayoutOptions& GetOptions() const { return m_options; }
        bool IsOwned() const { return m_owned == 1; }

    private:
        ILayoutCell* m_cell;
        CLayoutOptions m_options;
        std::int32_t m_owned;
    };

    CLayoutCell() { m_sizeDirty.SetDirty(); }
    ~CLayoutCell() override = default;

    CLayoutCell(const CLayoutCell&) = delete;
    CLayoutCell& operator=(const CLayoutCell&) = delete;

    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeEvent; }
    // Clamped to the maximum, then raised to the minimum; fixed axes stay.
    void SetSize(const Core::C2DSize& size) override;

    void RemoveAllCells() override {}
    void Relayout() override;
    void LayoutAt(const Core::CDoublePoint& origin) override;
    void UpdateSize() override {}
    void UpdateVisibility() override {}
    // A leaf stores the origin and takes the position.
    void SetSizeAndArrange(const Core::CDoublePoint& origin, const Core::C2DPoint& position) override;
    ILayoutCell* GetParentCell() const override;
    void SetParentCell(IGroupLayoutCell* parent, ILayoutOptions* options) override;
    void RemoveFromParent() override;
    void SetDisplay(bool display) override;
    bool GetDisplay() const override { return m_display; }
    bool IsDisplayed() const override;
    void SetScaling(double scaling) override;
    double GetScaling() const override { return m_scaling; }
    double GetAbsoluteScaling() const override;
    void SetLayoutEnabled(bool enable, bool updateNow) override;
    bool IsLayoutEnabled() const override { return m_layoutEnabled; }
    void UpdateLayout() override;
    bool SetNotificationsEnabled(bool enable) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    Core::C2DPoint GetPosition() const override { return m_position; }
    Core::IEventProvider& GetPositionChangedEvent() override { return m_positionEvent; }
    void SetFixedSize(const Core::C2DSize& size) override;
    void SetFixedHeight(const Core::C2DSize& size) override;
    void SetFixedWidth(const Core::C2DSize& size) override;
    void SetMaxSize(const Core::C2DSize& size) override;
    Core::C2DSize GetMaxSize() const override { return m_maxSize; }
    void SetMinSize(const Core::C2DSize& size) override;
    Core::C2DSize GetMinSize() const override { return m_minSize; }
    Core::C2DPoint GetOffset() const override { return m_offset; }
    void SetOffset(const Core::C2DPoint& offset) override;

    // The size changed from outside: re-lay from the parent (or here).
    virtual void InvalidateSize();
    // The placement changed: arrange again where the cell stands.
    virtual void InvalidatePlacement();

protected:
    // Stores the position, firing the position event when it changes.
    void SetPosition(const Core::C2DPoint& position, bool clearPlacementDirty);
    // What EndUpdate and SetLayoutEnabled run once layout is on again.
    void RunPostponedLayout();

    bool IsWidthFixed() const { return m_widthFixed; }
    bool IsHeightFixed() const { return m_heightFixed; }
    IGroupLayoutCell* GetParentGroup() const { return m_parent; }
    ILayoutOptions* GetOptions() const { return m_options; }
    const Core::CDoublePoint& GetOrigin() const { return m_origin; }
    void SetOrigin(const Core::CDoublePoint& origin) { m_origin = origin; }

    Core::CDirty m_sizeDirty;
    Core::CDirty m_placementDirty;

private:
    void ApplyFixedAxes(bool width, bool height, const Core::C2DSize& size);

    Core::C2DPoint m_offset;
    Core::CDoublePoint m_origin;
    Core::C2DPoint m_position;
    Core::C2DSize m_size;
    Core::C2DPoint m_savedPosition;
    Core::C2DSize m_savedSize;
    mutable Core::CEventProvider m_sizeEvent;
    Core::CEventProvider m_positionEvent;
    bool m_notificationsEnabled = true;
    bool m_layoutEnabled = false;
    bool m_savedLayoutEnabled = false;
    std::int32_t m_updateDepth = 0;
    bool m_display = true;
    bool m_displayChanged = false;
    bool m_scalingChanged = false;
    double m_scaling = 1.0;
    IGroupLayoutCell* m_parent = nullptr;
    ILayoutOptions* m_options = nullptr;
    bool m_widthFixed = false;
    bool m_heightFixed = false;
    bool m_invalidationPending = false;
    Core::C2DSize m_maxSize{-1, -1};
    Core::C2DSize m_minSize{-1, -1};
};

} // namespace Orvex::Layout
