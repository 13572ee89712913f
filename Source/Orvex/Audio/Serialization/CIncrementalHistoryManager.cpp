/*
 * Keeps snapshots of one object in a list, oldest first, with an iterator on the step the object
 * is in; end() stands for no step. StoreState appends after the current step and drops the redo
 * branch, while Undo and Redo move the iterator and read that step back into the object. A
 * snapshot refers to the one it was written against, so the order of deletion matters. The undo
 * and redo events are sent when that action becomes possible or impossible.
 */
#include "Orvex/Audio/Serialization/CIncrementalHistoryManager.h"

#include "Orvex/Audio/Serialization/CIncrementalMemDataObject.h"
#include "Orvex/Serialization/ISerializable.h"

namespace Orvex::Serialization
{

CIncrementalHistoryManager::CIncrementalHistoryManager(ISerializable* object)
    : m_current(m_snapshots.end()), m_object(object)
{
    m_attributes.SetAttribute("ApplicativeContext", "Undo");
}

CIncrementalHistoryManager::~CIncrementalHistoryManager()
{
    // Member order destroys m_attributes before m_snapshots, so the snapshots that point to it are
    // deleted here first.
    Clear();
}

Core::IEventProvider& CIncrementalHistoryManager::GetHistoryChangedEvent()
{
    return m_historyChanged;
}

const CIncrementalMemDataObject* CIncrementalHistoryManager::GetCurrent() const
{
    return m_current != m_snapshots.end() ? m_current->get() : nullptr;
}

bool CIncrementalHistoryManager::CanUndo() const
{
    return m_current != m_snapshots.end() && m_current != m_snapshots.begin();
}

bool CIncrementalHistoryManager::CanRedo() const
{
    return m_current != m_snapshots.end() && std::next(m_current) != m_snapshots.end();
}

void CIncrementalHistoryManager::StoreState()
{
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();
    if (m_object == nullptr || m_maxSteps == 0)
        return;
    const CIncrementalMemDataObject* previous = GetCurrent();
    std::unique_ptr<CIncrementalMemDataObject> snapshot(new CIncrementalMemDataObject(previous, false, &m_attributes));
    m_object->SerializeTo(*snapshot);
    // An unchanged object adds no step and keeps the redo branch.
    if (snapshot->IsIdentical())
        return;
    if (m_current != m_snapshots.end())
    {
        // The redo branch goes; nothing after it refers to the steps kept.
        const auto firstDropped = std::next(m_current);
        m_count -= static_cast<std::int32_t>(std::distance(firstDropped, m_snapshots.end()));
        m_snapshots.erase(firstDropped, m_snapshots.end());
    }
    m_snapshots.push_back(std::move(snapshot));
    m_current = std::prev(m_snapshots.end());
    ++m_count;
    // With a limit of 3, the fourth step pushes out the oldest.
    if (m_maxSteps != -1 && m_count > m_maxSteps)
    {
        // Detach first, so the new oldest never points into the deleted one.
        std::next(m_snapshots.begin())->get()->Detach();
        if (m_current == m_snapshots.begin())
            m_current = std::next(m_snapshots.begin());
        m_snapshots.pop_front();
        --m_count;
    }
    m_historyChanged.Notify();
    if (!couldUndo && CanUndo())
        m_undoStateChanged.Notify();
    if (couldRedo)
        m_redoStateChanged.Notify();
}

void CIncrementalHistoryManager::Restore(Snapshots::iterator leaving)
{
    if (!m_differentialRestore)
    {
        m_object->DeSerializeFrom(**m_current);
        return;
    }
    CIncrementalMemDataObject difference(&m_attributes);
    // Compare fails unless one step was written against the other; the whole step is read then.
    // The leaving iterator is still valid, as moving through a list changes no nodes.
    if ((*leaving)->Compare(**m_current, difference))
        m_object->DeSerializeFrom(difference);
    else
        m_object->DeSerializeFrom(**m_current);
}

void CIncrementalHistoryManager::Undo()
{
    if (!CanUndo() || m_object == nullptr)
        return;
    // Taken before the move, so the redo event below is sent only if redo was not possible before.
    const bool couldRedo = CanRedo();
    // Stays set while the object reads and listeners run, so both can see that a change comes from
    // a restore.
    m_restoring = true;
    const auto leaving = m_current;
    --m_current;
    Restore(leaving);
    if (!CanUndo())
        m_undoStateChanged.Notify();
    if (!couldRedo)
        m_redoStateChanged.Notify();
    m_restoring = false;
}

void CIncrementalHistoryManager::Redo()
{
    if (!CanRedo() || m_object == nullptr)
        return;
    const bool couldUndo = CanUndo();
    m_restoring = true;
    const auto leaving = m_current;
    ++m_current;
    Restore(leaving);
    if (!CanRedo())
        m_redoStateChanged.Notify();
    if (!couldUndo)
        m_undoStateChanged.Notify();
    m_restoring = false;
}

void CIncrementalHistoryManager::UpdateCurrentState()
{
    if (m_object == nullptr)
        return;
    if (m_current == m_snapshots.end())
    {
        StoreState();
        return;
    }
    // Rewrites the step in place and keeps its link to the step before, so unchanged values are
    // shared again. Clear blocks the identical answer, hence the reset.
    CIncrementalMemDataObject& current = **m_current;
    current.Clear();
    current.ResetIdentical();
    m_object->SerializeTo(current);
}

void CIncrementalHistoryManager::Clear()
{
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();
    // Newest first: no snapshot outlives the one it was written against.
    while (!m_snapshots.empty())
        m_snapshots.pop_back();
    m_count = 0;
    m_current = m_snapshots.end();
    if (couldRedo)
        m_redoStateChanged.Notify();
    if (couldUndo)
        m_undoStateChanged.Notify();
}

} // namespace Orvex::Serialization
