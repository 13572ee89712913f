#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/Layout/CGroupLayoutCell.h"

#include <cstdint>

namespace Orvex::GUI
{

class IObject;

// What the cells that place one widget (native or light) share: a group
// whose requested size starts as the widget's size, tracking of the
// widget's own size changes while layout is on, and an arrangement that
// moves and sizes the widget and places the cells inside it relative to the
// widget. The widget is not owned and must outlive the cell. GUI thread only.
class CObjectLayoutCell : public Layout::CGroupLayoutCell
{
public:
    ~CObjectLayoutCell() override;

    // Tracking of the widget's size runs while layout is on.
    void SetLayoutEnabled(bool enable, bool updateNow) override;
    // The widget's, then the inner cells'.
    void UpdateVisibility() override;
    // Shows or hides the widget first. A displayed cell moves the widget to
    // its place plus its offset (see MovesObject) and gives it its size; a
    // hidden one leaves the widget where and as it is and places its cells
    // at zero.
    void SetSizeAndArrange(const Core::CDoublePoint& origin, const Core::C2DPoint& position) override;

protected:
    // Requested size: the object's current size; automatic sizing off.
    CObjectLayoutCell(IObject* object, std::int32_t horizontalMargin, std::int32_t verticalMargin,
                      std::int32_t spacing, std::int32_t layoutType);

    // How the object's own size changes (while layout is on) reach the
    // cell: as its fixed size when FixesObjectSize, else as its requested
    // size, stored silently while the cell itself resizes the object; not at
    // all when IgnoresObjectSize and not FixesObjectSize.
    virtual bool FixesObjectSize() const = 0;
    virtual bool IgnoresObjectSize() const = 0;
    // Shows or hides the object as the cell wants it now.
    virtual void ApplyVisibility() = 0;
    virtual bool MovesObject() const { return true; }

    // The object's size in the cell's units; (0, 0) for a scaling of 0 or less.
    Core::C2DSize ObjectSizeInCellUnits() const;

private:
    void OnObjectSizeChanged();

    Core::TCommand<CObjectLayoutCell> m_tracking;
    bool m_trackingConnected = false;
    IObject* m_object;
    bool m_applyingSize = false;
};

} // namespace Orvex::GUI
