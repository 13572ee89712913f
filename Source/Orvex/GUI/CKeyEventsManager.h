#pragma once

#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/Core/TIArgEventProvider.h"
#include "Orvex/Core/TIArgNotify.h"
#include "Orvex/GUI/IKeyEventFilter.h"

#include <boost/unordered_map.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace Orvex::GUI
{

class IKeyEvent;

// Hands key events to handlers grouped by filter: each filter (null meaning
// every key) has one event provider, and a delivery notifies the handlers of
// every filter that accepts the event. No order is defined between filters;
// within one filter handlers run in connection order. Being a filter itself,
// a manager can filter for another one.
//
// A filter whose last handler went away loses its entry at the next walk
// (Accepts or Notify), with its provider. Handlers may connect, disconnect
// and ask for new filters' providers while being notified: filters added
// during a delivery take part from the next one, and entries are only
// dropped once the outermost walk has ended, so no provider goes away under
// a running handler. GUI thread only; filters are not owned.
class CKeyEventsManager : public IKeyEventFilter, public virtual Core::TIArgNotify<const IKeyEvent&>
{
public:
    using Provider = Core::TIArgEventProvider<const IKeyEvent&>;

    CKeyEventsManager() = default;
    ~CKeyEventsManager() override;

    CKeyEventsManager(const CKeyEventsManager&) = delete;
    CKeyEventsManager& operator=(const CKeyEventsManager&) = delete;

    // The provider of the filter's handlers, made on first request. It lives
    // until its entry is dropped (see above): connect to it at once and
    // disconnect when done; never delete it.
    virtual Provider& GetKeyEvent(IKeyEventFilter* filter);

    // True at the first filter with handlers that accepts the event (a null
    // filter accepts everything).
    bool Accepts(const IKeyEvent& event) override;
    // Notifies the handlers of every filter with handlers that accepts it.
    void Notify(const IKeyEvent& event) override;

    // Filters currently held (including those whose handlers all left since
    // the last walk).
    std::size_t GetFilterCount() const { return m_order.size(); }

private:
    using ConcreteProvider = Core::TArgEventProvider<const IKeyEvent&>;

    struct Entry
    {
        IKeyEventFilter* filter = nullptr;
        std::unique_ptr<ConcreteProvider> provider;
    };

    // Runs visit(entry) over the entries present when the walk began, for
    // entries with handlers, until visit answers true.
    template <typename Visit>
    bool Walk(Visit visit);
    void DropEntriesWithoutHandlers();

    boost::unordered_map<IKeyEventFilter*, std::unique_ptr<Entry>> m_entries;
    // The walk order: entries stay put while a handler adds more.
    std::vector<Entry*> m_order;
    int m_walkDepth = 0;
};

} // namespace Orvex::GUI
