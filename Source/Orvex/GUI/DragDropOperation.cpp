/*
 * Narrows a set of allowed drop operations to the one selected by the modifier keys or a fixed
 * preference, and maps a native effect back to a single operation.
 */
#include "Orvex/GUI/DragDropOperation.h"

#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/Keys.h"

#include <initializer_list>

namespace Orvex::GUI
{

DragDropOperation ChooseDragDropOperation(const IMouseEvent* event, std::int32_t candidates)
{
    const auto has = [candidates](DragDropOperation operation) { return (candidates & operation) != 0; };
    // A modifier whose operation is not allowed is passed over: Ctrl alone with candidates 6 (move
    // and link) ends up as move.
    if (event != nullptr && event->IsKeyDown(Keys::kModifierCtrl) && has(kDragDropCopy))
        return kDragDropCopy;
    if (event != nullptr && event->IsKeyDown(Keys::kModifierAlt) && has(kDragDropLink))
        return kDragDropLink;
    for (DragDropOperation preferred : {kDragDropMove, kDragDropCopy, kDragDropLink})
    {
        if (has(preferred))
            return preferred;
    }
    return kDragDropNone;
}

DragDropOperation DragDropOperationFromEffect(std::int32_t effect)
{
    switch (effect)
    {
    case kDragDropCopy:
    case kDragDropMove:
    case kDragDropLink:
        return static_cast<DragDropOperation>(effect);
    // A combination such as 3 lands here.
    default:
        return kDragDropNone;
    }
}

} // namespace Orvex::GUI
