/*
 * Tracks which drop target currently holds the drag and turns pointer-level calls into target
 * calls. Calls that name a target make it current if it is not, so at most one target is current
 * at a time. The pointer is not owned, so a current target must be passed to Forget before it is
 * destroyed.
 */
#include "Orvex/GUI/CDropTargetSwitch.h"

#include "Orvex/GUI/IDragDropTarget.h"

namespace Orvex::GUI
{

void CDropTargetSwitch::SwitchTo(IDragDropTarget* target)
{
    if (m_current != nullptr && m_current != target)
    {
        // Cleared first: DragLeave may end up unregistering the target.
        IDragDropTarget* left = m_current;
        m_current = nullptr;
        left->DragLeave();
    }
    m_current = target;
}

DragDropOperation CDropTargetSwitch::Enter(IDragDropTarget* target, System::IClipboard* data,
                                           const IMouseEvent* event, std::int32_t allowed)
{
    SwitchTo(target);
    return target != nullptr ? target->DragEnter(data, event, allowed) : kDragDropNone;
}

DragDropOperation CDropTargetSwitch::Over(IDragDropTarget* target, System::IClipboard* data,
                                          const IMouseEvent* event, std::int32_t allowed)
{
    // Moving from A to B gives A DragLeave and B DragEnter; moving from A to null gives A
    // DragLeave and returns none.
    if (target != m_current)
        return Enter(target, data, event, allowed);
    return m_current != nullptr ? m_current->DragOver(data, event, allowed) : kDragDropNone;
}

void CDropTargetSwitch::Leave()
{
    SwitchTo(nullptr);
}

DragDropOperation CDropTargetSwitch::QueryDrop(IDragDropTarget* target, System::IClipboard* data,
                                               const IMouseEvent* event, std::int32_t allowed)
{
    // Switching here sends the old target DragLeave but the new one no DragEnter.
    if (target != m_current)
        SwitchTo(target);
    const DragDropOperation result =
        m_current != nullptr ? m_current->QueryDrop(data, event, allowed) : kDragDropNone;
    if (result == kDragDropNone)
        m_current = nullptr;
    return result;
}

DragDropOperation CDropTargetSwitch::Drop(IDragDropTarget* target, System::IClipboard* data,
                                          const IMouseEvent* event, std::int32_t allowed)
{
    // After a refused QueryDrop nothing is current, so this makes the target current again without
    // any DragLeave.
    if (target != m_current)
        SwitchTo(target);
    IDragDropTarget* dropped = m_current;
    // Cleared before the call, so code run from the target's Drop already sees no current target.
    m_current = nullptr;
    return dropped != nullptr ? dropped->Drop(data, event, allowed) : kDragDropNone;
}

void CDropTargetSwitch::Forget(const IDragDropTarget* target)
{
    if (target != nullptr && m_current == target)
        m_current = nullptr;
}

} // namespace Orvex::GUI
