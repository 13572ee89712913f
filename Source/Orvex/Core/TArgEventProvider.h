#pragma once

#include "Orvex/Core/TIArgEventProvider.h"
#include "Orvex/Core/TIArgNotify.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Orvex::Core
{

// An event whose handlers take an argument. Handlers run in connection order;
// one that is already running further up the stack is skipped. Handlers may be
// connected and removed during a notification: a removed handler is never
// called afterwards, a handler connected during a walk runs in it. Belongs to
// one thread.
template <typename A>
class TArgEventProvider : public virtual TIArgEventProvider<A>, public virtual TIArgNotify<A>
{
public:
    using Handler = TIArgCommand<A>;

    TArgEventProvider() = default;
    ~TArgEventProvider() override = default;

    TArgEventProvider(const TArgEventProvider&) = delete;
    TArgEventProvider& operator=(const TArgEventProvider&) = delete;

    void Connect(Handler& handler) override { Connect(&handler); }

    void Connect(Handler* handler) override
    {
        if (handler == nullptr)
            return;
        m_entries.push_back(Entry{handler, false});
    }

    void DisconnectAll(Handler* handler) override
    {
        if (handler == nullptr)
            return;
        if (m_walkDepth > 0)
        {
            for (Entry& entry : m_entries)
            {
                if (entry.handler == handler)
                {
                    entry.handler = nullptr;
                    m_hasBlanks = true;
                }
            }
            return;
        }
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [handler](const Entry& entry) { return entry.handler == handler; }),
                        m_entries.end());
    }

    void Disconnect(Handler*& handler, bool deleteHandler) override
    {
        if (handler == nullptr)
            return;
        DisconnectAll(handler);
        if (deleteHandler)
        {
            delete handler;
            handler = nullptr;
        }
    }

    void Notify(A argument) override
    {
        ++m_walkDepth;
        // Index walk against the live size: entries appended by a handler run
        // in this walk, and blanked entries keep their slots until the end.
        for (std::size_t index = 0; index < m_entries.size(); ++index)
        {
            Entry& entry = m_entries[index];
            if (entry.handler == nullptr || entry.executing)
                continue;
            entry.executing = true;
            Handler* handler = entry.handler;
            handler->Execute(argument);
            // The vector may have grown meanwhile: index again.
            m_entries[index].executing = false;
        }
        if (--m_walkDepth == 0 && m_hasBlanks)
        {
            m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                           [](const Entry& entry) { return entry.handler == nullptr; }),
                            m_entries.end());
            m_hasBlanks = false;
        }
    }

    std::size_t GetConnectionCount() const
    {
        return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                      [](const Entry& entry) { return entry.handler != nullptr; }));
    }

private:
    struct Entry
    {
        Handler* handler;
        bool executing;
    };

    std::vector<Entry> m_entries;
    int m_walkDepth = 0;
    bool m_hasBlanks = false;
};

} // namespace Orvex::Core
