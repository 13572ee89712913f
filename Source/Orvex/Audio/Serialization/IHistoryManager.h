#pragma once

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Serialization
{

// Undo and redo of one object's whole state, recorded as snapshots.
class IHistoryManager
{
public:
    virtual bool CanRedo() const = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual void Undo() = 0;
    virtual void StoreState() = 0;
    virtual void UpdateCurrentState() = 0;
    virtual void Clear() = 0;
    // True while Undo or Redo reads a snapshot into the object, so that
    // listeners do not record the changes that the restore itself causes.
    virtual bool IsRestoring() const = 0;
    virtual Core::IEventProvider& GetRedoStateChangedEvent() = 0;
    virtual Core::IEventProvider& GetUndoStateChangedEvent() = 0;
    virtual ~IHistoryManager() = default;
};

} // namespace Orvex::Serialization
