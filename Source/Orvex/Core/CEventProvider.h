#pragma once

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Core/INotify.h"

#include <boost/container/small_vector.hpp>

#include <atomic>
#include <cstddef>

namespace Orvex::Core
{

// The single-thread event provider: a list of commands, not owned, executed in
// connection order by Notify. Commands may connect, disconnect and notify the
// same provider while it notifies:
// - a command removed during a walk never runs afterwards in it, and its entry
//   is never touched again at any depth of nesting;
// - a command connected during a walk runs in it, unless the walk had already
//   passed the last entry (it was connected by the last command);
// - a nested Notify walks from the first entry, skipping commands that are
//   running further up the stack, and ends the outer walk with it.
// A command must not destroy the provider that is notifying it.
// Belongs to one thread; CMTEventProvider is the locked form.
class CEventProvider : public virtual IEventProvider, public virtual INotify
{
public:
    CEventProvider();
    ~CEventProvider() override;

    CEventProvider(const CEventProvider&) = delete;
    CEventProvider& operator=(const CEventProvider&) = delete;

    void Connect(ICommand& command) override;
    void Connect(ICommand* command) override;
    void DisconnectAll(ICommand* command) override;
    void Disconnect(ICommand*& command, bool deleteCommand) override;
    void Notify() override;

    // While false, Notify executes nothing. Callers switch it off around a
    // change whose notification they want to suppress.
    void SetEventsEnabled(bool enabled) { m_enabled.store(enabled, std::memory_order_relaxed); }
    bool AreEventsEnabled() const { return m_enabled.load(std::memory_order_relaxed); }

    // Number of connected entries (a command connected twice counts twice).
    std::size_t GetConnectionCount() const;
    bool IsConnected(const ICommand* command) const;

private:
    struct Entry
    {
        ICommand* command; // null once removed during a walk
        bool executing;
    };

    static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);
    // Most events have one listener (a link end, a binding, a watch): it is
    // kept in place, and only more make the list allocate.
    using Entries = boost::container::small_vector<Entry, 1>;

    void RemoveAt(std::size_t index);
    void AdvanceCursorFrom(std::size_t index);
    void Compact();

    // Removal during a walk only blanks the entry, so indexes held by running
    // walks stay valid; the blanks are swept when the outermost walk ends.
    Entries m_entries;
    std::size_t m_cursor = kEnd;
    std::size_t m_liveCount = 0;
    int m_walkDepth = 0;
    bool m_hasBlanks = false;
    std::atomic<bool> m_enabled{true};
};

} // namespace Orvex::Core
