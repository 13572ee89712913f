#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/C2DPoint.h"
#include "Orvex/GUI/DragDropOperation.h"

#include <cstdint>

namespace Orvex::System
{
class IClipboard;
}

namespace Orvex::GUI
{
class IMouseEvent;

// Something data can be dropped on. The data is the drag's clipboard; the
// event gives the pointer (in the coordinates of the widget the target is
// registered with), the buttons and the modifiers; `allowed` is the source's
// set of operations. Each call answers the chosen operation, 0 for none.
// GUI thread; called from inside the drag loop.
class IDragDropTarget
{
public:
    virtual bool CanAcceptDrop(const Core::C2DPoint& point) = 0;
    // A new iterator over the type names it takes, owned by the caller.
    virtual Containers::IConstValueIterator<const char*>* CreateTypesIterator() = 0;
    virtual DragDropOperation DragEnter(System::IClipboard* data, const IMouseEvent* event,
                                        std::int32_t allowed) = 0;
    virtual DragDropOperation DragOver(System::IClipboard* data, const IMouseEvent* event,
                                       std::int32_t allowed) = 0;
    virtual void DragLeave() = 0;
    // The operation a drop here would have, without dropping.
    virtual DragDropOperation QueryDrop(System::IClipboard* data, const IMouseEvent* event,
                                        std::int32_t allowed) = 0;
    // The operation performed.
    virtual DragDropOperation Drop(System::IClipboard* data, const IMouseEvent* event,
                                   std::int32_t allowed) = 0;
    virtual ~IDragDropTarget() = default;
};

} // namespace Orvex::GUI
