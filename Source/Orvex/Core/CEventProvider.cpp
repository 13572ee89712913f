#include "Orvex/Core/CEventProvider.h"

#include "Orvex/Core/ICommand.h"

#include <algorithm>

namespace Orvex::Core
{

CEventProvider::CEventProvider() = default;

CEventProvider::~CEventProvider() = default;

void CEventProvider::Connect(ICommand& command)
{
    Connect(&command);
}

void CEventProvider::Connect(ICommand* command)
{
    // A null entry could only crash a later walk.
    if (command == nullptr)
        return;
    m_entries.push_back(Entry{command, false});
    ++m_liveCount;
}

void CEventProvider::DisconnectAll(ICommand* command)
{
    if (command == nullptr)
        return;
    for (std::size_t index = 0; index < m_entries.size();)
    {
        if (m_entries[index].command == command)
        {
            const std::size_t before = m_entries.size();
            RemoveAt(index);
            if (m_entries.size() != before)
                continue; // erased: the next entry moved into this slot
        }
        ++index;
    }
}

void CEventProvider::Disconnect(ICommand*& command, bool deleteCommand)
{
    if (command == nullptr)
        return;
    for (std::size_t index = 0; index < m_entries.size(); ++index)
    {
        if (m_entries[index].command == command)
        {
            RemoveAt(index);
            break;
        }
    }
    if (deleteCommand)
    {
        delete command;
        command = nullptr;
    }
}

[[gnu::hot]] void CEventProvider::Notify()
{
    if (!m_enabled.load(std::memory_order_relaxed))
        return;

    // Restores the bookkeeping even if a command throws.
    struct WalkScope
    {
        CEventProvider& provider;
        explicit WalkScope(CEventProvider& owner) : provider(owner) { ++provider.m_walkDepth; }
        ~WalkScope()
        {
            if (--provider.m_walkDepth == 0)
            {
                provider.m_cursor = kEnd;
                if (provider.m_hasBlanks)
                    provider.Compact();
            }
        }
    };
    struct ExecutingFlag
    {
        Entries& entries;
        std::size_t index;
        ~ExecutingFlag() { entries[index].executing = false; }
    };

    WalkScope walk(*this);
    // A nested walk starts again from the first entry and leaves the shared
    // cursor at the end, which ends the outer walk when it returns.
    AdvanceCursorFrom(kEnd);
    while (m_cursor != kEnd)
    {
        const std::size_t index = m_cursor;
        // Advance before executing, so removals by the command see a cursor
        // that already points past the current entry.
        AdvanceCursorFrom(index);
        Entry& entry = m_entries[index];
        if (entry.executing)
            continue;
        entry.executing = true;
        ICommand* command = entry.command;
        // Indexes stay valid during walks (removal only blanks), and clearing
        // the flag of a blanked entry is harmless; the vector may grow, so the
        // flag is reached by index, not through the reference above.
        ExecutingFlag flag{m_entries, index};
        command->Execute();
    }
}

std::size_t CEventProvider::GetConnectionCount() const
{
    return m_liveCount;
}

bool CEventProvider::IsConnected(const ICommand* command) const
{
    if (command == nullptr)
        return false;
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [command](const Entry& entry) { return entry.command == command; });
}

void CEventProvider::RemoveAt(std::size_t index)
{
    --m_liveCount;
    if (m_walkDepth == 0)
    {
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    m_entries[index].command = nullptr;
    m_hasBlanks = true;
    if (m_cursor == index)
        AdvanceCursorFrom(index);
}

// Moves the cursor to the first live entry after index (kEnd: from the start),
// or to the end.
void CEventProvider::AdvanceCursorFrom(std::size_t index)
{
    std::size_t next = index == kEnd ? 0 : index + 1;
    while (next < m_entries.size() && m_entries[next].command == nullptr)
        ++next;
    m_cursor = next < m_entries.size() ? next : kEnd;
}

void CEventProvider::Compact()
{
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return entry.command == nullptr; }),
        m_entries.end());
    m_hasBlanks = false;
}

} // namespace Orvex::Core
