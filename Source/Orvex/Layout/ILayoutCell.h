#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/DataModel/Graphics/I2DSize.h"

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Layout
{

class IGroupLayoutCell;
class ILayoutOptions;

// One cell of a layout tree. Sizes travel up (a cell computes the minimum
// size of its content and tells its parent when it changed), positions travel
// down (a parent gives each child an origin and a position and the child
// arranges its own content there). Sizes and positions are integers in the
// cell's own units; origins are in the scaled pixels of the enclosing widget.
// GUI thread only; events fire synchronously.
class ILayoutCell : public virtual Graphics::I2DSize
{
public:
    // Removes every child (group cells).
    virtual void RemoveAllCells() = 0;
    // LayoutAt(the stored origin).
    virtual void Relayout() = 0;
    // UpdateSize, then SetSizeAndArrange(origin, (0, 0)).
    virtual void LayoutAt(const Core::CDoublePoint& origin) = 0;
    // Recomputes the size when it is marked dirty (group cells).
    virtual void UpdateSize() = 0;
    // Re-applies the displayed state to hosted widgets.
    virtual void UpdateVisibility() = 0;
    // Places the cell and arranges its content.
    virtual void SetSizeAndArrange(const Core::CDoublePoint& origin, const Core::C2DPoint& position) = 0;
    // Null at the root.
    virtual ILayoutCell* GetParentCell() const = 0;
    // Stores both (nulls detach the cell); nothing else.
    virtual void SetParentCell(IGroupLayoutCell* parent, ILayoutOptions* options) = 0;
    virtual void RemoveFromParent() = 0;
    virtual void SetDisplay(bool display) = 0;
    virtual bool GetDisplay() const = 0;
    // Own switch and every ancestor's.
    virtual bool IsDisplayed() const = 0;
    virtual void SetScaling(double scaling) = 0;
    virtual double GetScaling() const = 0;
    // Own factor times the parent's absolute factor.
    virtual double GetAbsoluteScaling() const = 0;
    // A new cell is disabled; enabling with updateNow runs the pending work.
    virtual void SetLayoutEnabled(bool enable, bool updateNow) = 0;
    virtual bool IsLayoutEnabled() const = 0;
    // The central update: recompute, then have the parent or the cell itself
    // arrange.
    virtual void UpdateLayout() = 0;
    // Suspends or resumes the size and position events; answers the previous
    // state. Resuming reports a changed size or position once.
    virtual bool SetNotificationsEnabled(bool enable) = 0;
    // Balanced pairs; the outermost EndUpdate runs what the batch postponed.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual Core::C2DPoint GetPosition() const = 0;
    virtual Core::IEventProvider& GetPositionChangedEvent() = 0;
    // Imposed sizes, never changed again by SetSize.
    virtual void SetFixedSize(const Core::C2DSize& size) = 0;
    virtual void SetFixedHeight(const Core::C2DSize& size) = 0;
    virtual void SetFixedWidth(const Core::C2DSize& size) = 0;
    // Per axis; -1 means none. The minimum wins over the maximum.
    virtual void SetMaxSize(const Core::C2DSize& size) = 0;
    virtual Core::C2DSize GetMaxSize() const = 0;
    virtual void SetMinSize(const Core::C2DSize& size) = 0;
    virtual Core::C2DSize GetMinSize() const = 0;
    // A shift of the cell's content.
    virtual Core::C2DPoint GetOffset() const = 0;
    virtual void SetOffset(const Core::C2DPoint& offset) = 0;
};

} // namespace Orvex::Layout
