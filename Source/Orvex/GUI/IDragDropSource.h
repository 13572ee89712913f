#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/GUI/DragDropOperation.h"
#include "Orvex/GUI/IClipboardDataProvider.h"

#include <cstdint>

namespace Orvex::Graphics
{
class ISharedBitmap;
}

namespace Orvex::GUI
{
class IMouseEvent;

// Something the user can drag data out of. Points are in the coordinates of
// the widget the source is registered with. GUI thread; the drag loop calls it
// from inside the thread's message handling.
class IDragDropSource : public virtual IClipboardDataProvider
{
public:
    // Whether a press at the point may start a drag.
    virtual bool CanStartDrag(const Core::C2DPoint& point) = 0;
    // The image shown under the pointer, null for none; not owned by the
    // caller, valid while the drag runs.
    virtual Graphics::ISharedBitmap* GetDragImage() = 0;
    // The image's top-left relative to the widget.
    virtual Core::C2DPoint GetDragImageOffset() = 0;
    virtual bool HasType(const char* type) = 0;
    // The allowed operations (an OR of DragDropOperation); 0 refuses the drag.
    virtual std::int32_t BeginDrag(const IMouseEvent& event) = 0;
    // The operation a drop would have now. True when the source showed its own
    // feedback, false for the default cursors.
    virtual bool OnDragFeedback(DragDropOperation operation) = 0;
    // The final operation; 0 when the drag was cancelled or refused.
    virtual void EndDrag(DragDropOperation operation) = 0;
};

} // namespace Orvex::GUI
