#pragma once

#include "Platform/PluginFormats/Vst3FObject.h"
#include "Platform/PluginFormats/Vst3Processing.h"

#include <vector>

namespace Steinberg::Vst
{

// A host's list of events for one block, with room for a fixed number of
// events set at construction: adding beyond it is refused (kResultFalse), so
// filling and clearing it never allocates. Its owner controls its life.
// Not thread-safe: one block at a time.
class EventList : public OwnedInterface<IEventList>
{
public:
    explicit EventList(int32 maxSize = 50);
    virtual ~EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    int32 PLUGIN_API getEventCount() override { return m_count; }
    // kInvalidArgument for an index outside the events.
    tresult PLUGIN_API getEvent(int32 index, Event& e) override;
    tresult PLUGIN_API addEvent(Event& e) override;

    void clear() { m_count = 0; }
    int32 getMaxSize() const { return static_cast<int32>(m_events.size()); }
    // Direct access; null outside the events.
    Event* getEventByIndex(int32 index);

private:
    std::vector<Event> m_events;
    int32 m_count = 0;
};

} // namespace Steinberg::Vst
