#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEnable.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/GUI/IDragDropTarget.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Orvex::GUI
{
class IClipboardDataReceiver;

// The base of widget drop targets: data receivers, each with the operations
// it accepts, the union of their types and the drop's state with its events.
// The offered operation is the one the modifiers pick among what the source
// allows and a receiver able to read the data accepts. Receivers are not
// owned. GUI thread.
class CDragDropTargetBase : public Core::CEnable, public virtual IDragDropTarget
{
public:
    CDragDropTargetBase() = default;
    CDragDropTargetBase(const CDragDropTargetBase&) = delete;
    CDragDropTargetBase& operator=(const CDragDropTargetBase&) = delete;

    // Appends the receiver and adds its types. False for null.
    bool AddDataReceiver(IClipboardDataReceiver* receiver, std::int32_t allowedOperations);

    // The operation offered while a drag hovers, 0 otherwise.
    DragDropOperation GetOperation() const { return m_operation; }
    // Whether a hovering drag was offered an operation and has not left or
    // dropped yet.
    bool IsActive() const { return m_dropping; }
    Core::IEventProvider& GetActiveChangedEvent() { return m_droppingChanged; }
    Core::IEventProvider& GetOperationChangedEvent() { return m_operationChanged; }

    bool CanAcceptDrop(const Core::C2DPoint& point) override;
    // Iterates the type names in name order.
    Containers::IConstValueIterator<const char*>* CreateTypesIterator() override;
    DragDropOperation DragEnter(System::IClipboard* data, const IMouseEvent* event,
                                std::int32_t allowed) override;
    DragDropOperation DragOver(System::IClipboard* data, const IMouseEvent* event,
                               std::int32_t allowed) override;
    void DragLeave() override;
    DragDropOperation QueryDrop(System::IClipboard* data, const IMouseEvent* event,
                                std::int32_t allowed) override;
    // Only receivers that read the data and accept the chosen operation get
    // it, in order; nothing is received when no operation is left. 0 when no
    // receiver took the data.
    DragDropOperation Drop(System::IClipboard* data, const IMouseEvent* event,
                           std::int32_t allowed) override;

protected:
    void SetOperation(DragDropOperation operation);
    void SetActive(bool dropping);

private:
    struct Receiver
    {
        IClipboardDataReceiver* receiver;
        std::int32_t allowedOperations;
    };

    // The operation the modifiers pick among those a receiver able to read
    // the data accepts, within what the source allows.
    DragDropOperation Offer(System::IClipboard* data, const IMouseEvent* event, std::int32_t allowed);
    DragDropOperation Hover(System::IClipboard* data, const IMouseEvent* event, std::int32_t allowed);

    std::vector<Receiver> m_receivers;
    std::set<Core::CCharString> m_types;
    DragDropOperation m_operation = kDragDropNone;
    bool m_dropping = false;
    Core::CEventProvider m_droppingChanged;
    Core::CEventProvider m_operationChanged;
};

} // namespace Orvex::GUI
