/*
 * Finds or makes an event provider for each filter and walks the providers to test or deliver a
 * key event. The map finds an entry by its filter and owns it, while the order list holds plain
 * pointers for walking. Accepts and Notify share Walk, which also does the clean-up, so both lists
 * shrink only there.
 */
#include "Orvex/GUI/CKeyEventsManager.h"

#include <algorithm>

namespace Orvex::GUI
{

CKeyEventsManager::~CKeyEventsManager() = default;

CKeyEventsManager::Provider& CKeyEventsManager::GetKeyEvent(IKeyEventFilter* filter)
{
    if (m_entries.empty())
        m_entries.max_load_factor(1.0f);
    // A new filter gets a null slot here, filled below. The entry lives on the heap, so the
    // pointer in m_order survives a rehash.
    std::unique_ptr<Entry>& entry = m_entries[filter];
    if (!entry)
    {
        entry = std::make_unique<Entry>();
        entry->filter = filter;
        m_order.push_back(entry.get());
    }
    if (!entry->provider)
        entry->provider = std::make_unique<ConcreteProvider>();
    return *entry->provider;
}

template <typename Visit>
bool CKeyEventsManager::Walk(Visit visit)
{
    // A handler may start another walk; only the return to depth 0 may drop entries, or the outer
    // loop would use freed ones.
    ++m_walkDepth;
    bool stopped = false;
    // Entries appended by a handler are past `count`; m_order may reallocate,
    // so it is indexed afresh each time.
    const std::size_t count = m_order.size();
    for (std::size_t index = 0; index < count && !stopped; ++index)
    {
        Entry& entry = *m_order[index];
        // Checked on arrival, so a filter whose handlers left earlier in this walk is skipped.
        if (entry.provider && entry.provider->GetConnectionCount() > 0)
            stopped = visit(entry);
    }
    if (--m_walkDepth == 0)
        DropEntriesWithoutHandlers();
    return stopped;
}

bool CKeyEventsManager::Accepts(const IKeyEvent& event)
{
    return Walk([&event](Entry& entry) { return entry.filter == nullptr || entry.filter->Accepts(event); });
}

void CKeyEventsManager::Notify(const IKeyEvent& event)
{
    Walk([&event](Entry& entry) {
        if (entry.filter == nullptr || entry.filter->Accepts(event))
            entry.provider->Notify(event);
        // False keeps the walk going, so one accepting filter does not hide the event from the
        // next.
        return false;
    });
}

void CKeyEventsManager::DropEntriesWithoutHandlers()
{
    const auto unused = [](const Entry* entry) {
        return !entry->provider || entry->provider->GetConnectionCount() == 0;
    };
    if (std::none_of(m_order.begin(), m_order.end(), unused))
        return;
    std::vector<Entry*> kept;
    kept.reserve(m_order.size());
    for (Entry* entry : m_order)
    {
        if (unused(entry))
        {
            // Copied out first, because the erase destroys the entry that holds it.
            IKeyEventFilter* const filter = entry->filter;
            m_entries.erase(filter);
        }
        else
            kept.push_back(entry);
    }
    m_order.swap(kept);
}

} // namespace Orvex::GUI
