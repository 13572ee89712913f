/*
 * Runs the pending open steps of a list, which are commands or nested lists, and remembers which
 * succeeded. Execute, ExecuteNext and AddChildList raise m_walks around the calls they make, and
 * EndWalk lowers it. Steps may change the list while they run: std::list keeps the walked entry
 * valid as others are added, and removal only marks entries until the count is back at 0.
 */
#include "Orvex/AppEngine/SkinBindings/CWidgetOpenList.h"

namespace Orvex::AppEngine
{

CWidgetOpenList::~CWidgetOpenList()
{
    Clear();
}

bool CWidgetOpenList::Ask(Entry& entry)
{
    if (entry.command != nullptr)
        entry.done = entry.command->Execute();
    else if (entry.childList != nullptr)
        entry.done = entry.childList->Execute();
    else
        entry.done = false;
    return entry.done;
}

bool CWidgetOpenList::Execute()
{
    if (!m_open)
        return false;
    bool result = true;
    ++m_walks;
    // Entries added by a command while it runs are asked in the same walk.
    for (Entry& entry : m_entries)
    {
        if (entry.removed || entry.done)
            continue;
        // Ask stands first so that && cannot skip it once the result is false.
        result = Ask(entry) && result;
    }
    EndWalk();
    return result;
}

bool CWidgetOpenList::ExecuteNext()
{
    if (!m_open)
        return false;
    for (Entry& entry : m_entries)
    {
        if (entry.removed || entry.done)
            continue;
        ++m_walks;
        // Copied before EndWalk, which may erase this entry if its own call removed it.
        const bool done = Ask(entry);
        EndWalk();
        return done;
    }
    return true;
}

void CWidgetOpenList::Clear()
{
    for (Entry& entry : m_entries)
    {
        if (entry.removed)
            continue;
        entry.removed = true;
        // A walk still on the stack may be inside this command: it goes when
        // the walk ends.
        if (m_walks == 0)
        {
            delete entry.command;
            // EraseRemoved below deletes each removed entry's command too; on null that does
            // nothing.
            entry.command = nullptr;
        }
    }
    EraseRemoved();
}

void CWidgetOpenList::AddCommand(Core::TIReturnCommand<bool>* command)
{
    Entry entry;
    entry.command = command;
    m_entries.push_back(entry);
}

void CWidgetOpenList::AddChildList(ISkinWidgetOpenList* child)
{
    Entry entry;
    entry.childList = child;
    m_entries.push_back(entry);
    if (m_open)
    {
        // The count keeps the new entry alive if the child removes itself from this list while it
        // is asked.
        ++m_walks;
        Ask(m_entries.back());
        EndWalk();
    }
}

void CWidgetOpenList::RemoveChildList(ISkinWidgetOpenList* child)
{
    for (Entry& entry : m_entries)
    {
        if (!entry.removed && entry.command == nullptr && entry.childList == child)
        {
            // One entry goes per call, so a child added twice needs two removals.
            entry.removed = true;
            break;
        }
    }
    EraseRemoved();
}

void CWidgetOpenList::Reset()
{
    for (Entry& entry : m_entries)
    {
        if (entry.removed)
            continue;
        entry.done = false;
        if (entry.childList != nullptr)
            entry.childList->Reset();
    }
}

void CWidgetOpenList::SetOpen(bool open)
{
    m_open = open;
    for (Entry& entry : m_entries)
    {
        if (!entry.removed && entry.childList != nullptr)
            entry.childList->SetOpen(open);
    }
}

void CWidgetOpenList::EndWalk()
{
    --m_walks;
    EraseRemoved();
}

void CWidgetOpenList::EraseRemoved()
{
    if (m_walks > 0)
        return;
    for (auto it = m_entries.begin(); it != m_entries.end();)
    {
        if (it->removed)
        {
            delete it->command;
            it = m_entries.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

} // namespace Orvex::AppEngine
