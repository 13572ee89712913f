/*
 * Keeps events in slots allocated once by the constructor, with m_count telling how many are in
 * use; a negative size gives a list that refuses every event.
 */
#include "Platform/PluginFormats/Vst3EventList.h"

#include <algorithm>

namespace Steinberg::Vst
{

EventList::EventList(int32 maxSize) : m_events(static_cast<std::size_t>(std::max<int32>(maxSize, 0)), Event{})
{
}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e)
{
    const Event* event = getEventByIndex(index);
    if (event == nullptr)
        return kInvalidArgument;
    e = *event;
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Event& e)
{
    if (m_count >= getMaxSize())
        return kResultFalse;
    m_events[static_cast<std::size_t>(m_count++)] = e;
    return kResultOk;
}

Event* EventList::getEventByIndex(int32 index)
{
    // Checked against m_count, not the vector's size, because slots past it may hold events from
    // before clear.
    if (index < 0 || index >= m_count)
        return nullptr;
    return &m_events[static_cast<std::size_t>(index)];
}

} // namespace Steinberg::Vst
