#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEnable.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/GUI/IDragDropSource.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::GUI
{

// The base of widget drag sources: data providers by type (the first
// provider of a type serves it), commands run when a drag ends with a move,
// the allowed operations (copy | move at start) and the drag's state with its
// events. Providers, commands and the image are not owned. Disabling the
// source refuses new drags. GUI thread.
class CDragDropSourceBase : public Core::CEnable, public virtual IDragDropSource
{
public:
    CDragDropSourceBase() = default;
    CDragDropSourceBase(const CDragDropSourceBase&) = delete;
    CDragDropSourceBase& operator=(const CDragDropSourceBase&) = delete;

    // Adds the provider for each of its types that has none yet; true when it
    // got at least one type. False for null.
    bool AddDataProvider(IClipboardDataProvider* provider);
    void AddMoveCommand(Core::ICommand* command);
    void SetAllowedOperations(std::int32_t operations) { m_allowedOperations = operations; }
    std::int32_t GetAllowedOperations() const { return m_allowedOperations; }
    void SetDragImage(Graphics::ISharedBitmap* image) { m_dragImage = image; }

    // The feedback operation while a drag runs, 0 otherwise.
    DragDropOperation GetOperation() const { return m_operation; }
    // Whether a drag is under way.
    bool IsActive() const { return m_dragging; }
    Core::IEventProvider& GetActiveChangedEvent() { return m_draggingChanged; }
    Core::IEventProvider& GetOperationChangedEvent() { return m_operationChanged; }

    // Iterates the type names in name order.
    Containers::IConstValueIterator<const char*>* CreateTypesIterator() override;
    bool WriteData(System::IClipboard* target, const char* type) override;

    bool CanStartDrag(const Core::C2DPoint& point) override;
    Graphics::ISharedBitmap* GetDragImage() override { return m_dragImage; }
    Core::C2DPoint GetDragImageOffset() override { return Core::C2DPoint(); }
    bool HasType(const char* type) override;
    std::int32_t BeginDrag(const IMouseEvent& event) override;
    bool OnDragFeedback(DragDropOperation operation) override;
    // A move runs the move commands only when move is allowed.
    void EndDrag(DragDropOperation operation) override;

protected:
    void SetOperation(DragDropOperation operation);
    void SetActive(bool dragging);

private:
    std::map<Core::CCharString, IClipboardDataProvider*> m_providers;
    std::vector<Core::ICommand*> m_moveCommands;
    DragDropOperation m_operation = kDragDropNone;
    bool m_dragging = false;
    Core::CEventProvider m_draggingChanged;
    Core::CEventProvider m_operationChanged;
    Graphics::ISharedBitmap* m_dragImage = nullptr;
    std::int32_t m_allowedOperations = kDragDropCopy | kDragDropMove;
};

} // namespace Orvex::GUI
