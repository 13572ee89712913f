/*
 * Decides which operation a hovering drag is offered and passes dropped data to the receivers.
 * Offer computes the operation without changing the drop's state; Hover, shared by enter, over and
 * query, publishes it through SetOperation and SetActive; Drop computes it afresh, feeds the
 * receivers and resets the state. The setters notify only on a change, so repeated moves with the
 * same answer stay silent.
 */
#include "Orvex/GUI/CDragDropTargetBase.h"

#include "Orvex/Containers/TIdentityConverter.h"
#include "Orvex/Containers/TStdConstValueIterator.h"
#include "Orvex/GUI/IClipboardDataReceiver.h"

#include <cstddef>
#include <memory>

namespace Orvex::GUI
{

bool CDragDropTargetBase::AddDataReceiver(IClipboardDataReceiver* receiver, std::int32_t allowedOperations)
{
    if (receiver == nullptr)
        return false;
    // A receiver without a type iterator is still kept: offers depend on CanReceive, not on
    // m_types.
    m_receivers.push_back({receiver, allowedOperations});
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> types(receiver->CreateTypesIterator());
    if (types)
    {
        for (types->First(); !types->IsDone(); types->Next())
        {
            if (types->GetValue() != nullptr)
                m_types.insert(Core::CCharString(types->GetValue()));
        }
    }
    return true;
}

bool CDragDropTargetBase::CanAcceptDrop(const Core::C2DPoint&)
{
    return IsEnabled();
}

Containers::IConstValueIterator<const char*>* CDragDropTargetBase::CreateTypesIterator()
{
    return new Containers::TStdConstValueIterator<const char*, decltype(m_types),
                                                  Containers::TIdentityConverter<const char*>>(m_types);
}

DragDropOperation CDragDropTargetBase::Offer(System::IClipboard* data, const IMouseEvent* event,
                                             std::int32_t allowed)
{
    if (data == nullptr)
        return kDragDropNone;
    // Example: with copy and move allowed, a copy receiver that can read the data and a move
    // receiver that cannot leave copy as the only candidate.
    std::int32_t candidates = 0;
    for (std::size_t i = 0; i < m_receivers.size(); ++i)
    {
        // An index and a copy instead of a reference: if CanReceive adds a receiver, the vector
        // may reallocate.
        const Receiver receiver = m_receivers[i];
        if ((receiver.allowedOperations & allowed) != 0 && receiver.receiver->CanReceive(data))
            candidates |= receiver.allowedOperations;
    }
    // The mask drops operations a receiver accepts but the source does not allow: copy and move
    // against allowed copy leaves copy.
    return ChooseDragDropOperation(event, candidates & allowed);
}

DragDropOperation CDragDropTargetBase::Hover(System::IClipboard* data, const IMouseEvent* event,
                                             std::int32_t allowed)
{
    const DragDropOperation result = Offer(data, event, allowed);
    SetOperation(result);
    // Once offered, the target stays active until the drag leaves or drops,
    // even when a later move is refused.
    if (result != kDragDropNone)
        SetActive(true);
    return result;
}

DragDropOperation CDragDropTargetBase::DragEnter(System::IClipboard* data, const IMouseEvent* event,
                                                 std::int32_t allowed)
{
    return Hover(data, event, allowed);
}

DragDropOperation CDragDropTargetBase::DragOver(System::IClipboard* data, const IMouseEvent* event,
                                                std::int32_t allowed)
{
    return Hover(data, event, allowed);
}

DragDropOperation CDragDropTargetBase::QueryDrop(System::IClipboard* data, const IMouseEvent* event,
                                                 std::int32_t allowed)
{
    return Hover(data, event, allowed);
}

void CDragDropTargetBase::DragLeave()
{
    SetOperation(kDragDropNone);
    SetActive(false);
}

DragDropOperation CDragDropTargetBase::Drop(System::IClipboard* data, const IMouseEvent* event,
                                            std::int32_t allowed)
{
    DragDropOperation result = Offer(data, event, allowed);
    if (result != kDragDropNone)
    {
        bool received = false;
        for (std::size_t i = 0; i < m_receivers.size(); ++i)
        {
            const Receiver receiver = m_receivers[i];
            // There is no early exit: each matching receiver is given the data, and one success is
            // enough to keep the result. A receiver that accepts only copy is skipped when move
            // was chosen.
            if ((receiver.allowedOperations & result) != 0 && receiver.receiver->CanReceive(data) &&
                receiver.receiver->Receive(data))
                received = true;
        }
        if (!received)
            result = kDragDropNone;
    }
    // The final operation is published while the target is still active, so active-changed
    // listeners can read how the drop ended before it returns to none.
    SetOperation(result);
    SetActive(false);
    SetOperation(kDragDropNone);
    return result;
}

void CDragDropTargetBase::SetOperation(DragDropOperation operation)
{
    if (operation == m_operation)
        return;
    m_operation = operation;
    m_operationChanged.Notify();
}

void CDragDropTargetBase::SetActive(bool dropping)
{
    if (dropping == m_dropping)
        return;
    m_dropping = dropping;
    m_droppingChanged.Notify();
}

} // namespace Orvex::GUI
