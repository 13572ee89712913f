#pragma once

#include "Orvex/Audio/Serialization/IHistoryManager.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CEventProvider.h"

#include <cstdint>
#include <list>
#include <memory>

namespace Orvex::Serialization
{
class CIncrementalMemDataObject;
class ISerializable;

// The undo history of one serialisable object: each stored step is an
// incremental snapshot that costs only what changed since the step before.
// With differential restore, undo and redo read back only the values that
// differ between the two steps. Snapshots carry the applicative context
// "Undo". No lock: one thread at a time.
class CIncrementalHistoryManager : public virtual IHistoryManager
{
public:
    // object: not owned; null disables every operation.
    explicit CIncrementalHistoryManager(ISerializable* object);
    ~CIncrementalHistoryManager() override;
    CIncrementalHistoryManager(const CIncrementalHistoryManager&) = delete;
    CIncrementalHistoryManager& operator=(const CIncrementalHistoryManager&) = delete;

    virtual Core::IEventProvider& GetHistoryChangedEvent();

    // -1 keeps every step, 0 disables storing, n > 0 keeps at most n steps.
    void SetMaxSteps(std::int32_t maxSteps) { m_maxSteps = maxSteps; }
    void SetDifferentialRestore(bool on) { m_differentialRestore = on; }

    bool CanRedo() const override;
    bool CanUndo() const override;
    void Redo() override;
    void Undo() override;
    void StoreState() override;
    void UpdateCurrentState() override;
    void Clear() override;
    bool IsRestoring() const override { return m_restoring; }
    Core::IEventProvider& GetRedoStateChangedEvent() override { return m_redoStateChanged; }
    Core::IEventProvider& GetUndoStateChangedEvent() override { return m_undoStateChanged; }

    std::int32_t GetCount() const { return m_count; }
    // The snapshots, oldest first, and the current one (null when empty).
    const std::list<std::unique_ptr<CIncrementalMemDataObject>>& GetSnapshots() const { return m_snapshots; }
    const CIncrementalMemDataObject* GetCurrent() const;

private:
    using Snapshots = std::list<std::unique_ptr<CIncrementalMemDataObject>>;

    // Reads the step at current into the object: the difference from the
    // step at leaving, or the whole snapshot.
    void Restore(Snapshots::iterator leaving);

    Snapshots m_snapshots;
    Snapshots::iterator m_current;
    ISerializable* m_object;
    Core::CEventProvider m_undoStateChanged;
    Core::CEventProvider m_redoStateChanged;
    Core::CEventProvider m_historyChanged;
    Containers::CNamedAttributes m_attributes;
    std::int32_t m_count = 0;
    std::int32_t m_maxSteps = -1;
    bool m_differentialRestore = false;
    bool m_restoring = false;
};

} // namespace Orvex::Serialization
