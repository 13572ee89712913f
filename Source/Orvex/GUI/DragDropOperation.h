#pragma once

#include <cstdint>

namespace Orvex::GUI
{
class IMouseEvent;

// What a drop does with the dragged data. The values are bit flags equal to
// the native drop effects, so a set of allowed operations is their OR.
enum DragDropOperation : std::int32_t
{
    kDragDropNone = 0,
    kDragDropCopy = 1,
    kDragDropMove = 2,
    kDragDropLink = 4,
};

// Every operation: the mask of meaningful bits in an allowed set.
constexpr std::int32_t kDragDropAll = kDragDropCopy | kDragDropMove | kDragDropLink;

// The operation the user asks for among the candidates: Ctrl picks copy, Alt
// picks link, otherwise move, copy, link in that order of preference; 0 when
// no candidate is left. A null event counts as no modifier held.
DragDropOperation ChooseDragDropOperation(const IMouseEvent* event, std::int32_t candidates);

// A native drop effect as an operation: exactly one of copy, move or link,
// anything else (none, a combination, unknown bits) is 0.
DragDropOperation DragDropOperationFromEffect(std::int32_t effect);

} // namespace Orvex::GUI
