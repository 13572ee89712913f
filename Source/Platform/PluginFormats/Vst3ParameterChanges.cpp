/*
 * Collects a block's parameter changes in storage allocated beforehand. ParameterChanges hands out
 * one ParameterValueQueue per parameter, and each queue keeps its points sorted by sample offset.
 * In both classes m_count marks how many of the allocated slots are in use, so emptying just sets
 * it to 0 and whatever lies beyond it is stale.
 */
#include "Platform/PluginFormats/Vst3ParameterChanges.h"

#include <algorithm>

namespace Steinberg::Vst
{

ParameterValueQueue::ParameterValueQueue(ParamID id, int32 maxPoints)
    : m_points(static_cast<std::size_t>(std::max<int32>(maxPoints, 0)), Point{0, 0.0}), m_id(id)
{
}

tresult PLUGIN_API ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= m_count)
        return kInvalidArgument;
    const Point& point = m_points[static_cast<std::size_t>(index)];
    sampleOffset = point.offset;
    value = point.value;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    // Finds the first point at or after the offset. With points at 0 and 32, adding 16 stops at
    // position 1; the point at 32 moves to slot 2 and index becomes 1.
    int32 position = 0;
    while (position < m_count && m_points[static_cast<std::size_t>(position)].offset < sampleOffset)
        ++position;
    if (position < m_count && m_points[static_cast<std::size_t>(position)].offset == sampleOffset)
    {
        m_points[static_cast<std::size_t>(position)].value = value;
        index = position;
        return kResultOk;
    }
    // Tested after the search for an equal offset, so a full queue still accepts a new value for
    // an existing point.
    if (m_count >= static_cast<int32>(m_points.size()))
        return kResultFalse;
    // Runs from the back so that no point is overwritten before it has moved.
    for (int32 i = m_count; i > position; --i)
        m_points[static_cast<std::size_t>(i)] = m_points[static_cast<std::size_t>(i - 1)];
    m_points[static_cast<std::size_t>(position)] = Point{sampleOffset, value};
    ++m_count;
    index = position;
    return kResultOk;
}

void ParameterValueQueue::setParamID(ParamID id)
{
    m_id = id;
    m_count = 0;
}

ParameterChanges::ParameterChanges(int32 maxParameters, int32 maxPointsPerQueue)
    : m_maxPointsPerQueue(maxPointsPerQueue)
{
    setMaxParameters(maxParameters);
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_queues[static_cast<std::size_t>(index)].get();
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    // Only queues in use are compared; those past m_count still carry ids of earlier blocks.
    for (int32 i = 0; i < m_count; ++i)
        if (m_queues[static_cast<std::size_t>(i)]->getParameterId() == id)
        {
            index = i;
            return m_queues[static_cast<std::size_t>(i)].get();
        }
    if (m_count >= getMaxParameters())
        return nullptr;
    ParameterValueQueue& queue = *m_queues[static_cast<std::size_t>(m_count)];
    // Also discards the points left from the queue's previous use.
    queue.setParamID(id);
    index = m_count++;
    return &queue;
}

void ParameterChanges::setMaxParameters(int32 maxParameters)
{
    const auto count = static_cast<std::size_t>(std::max<int32>(maxParameters, 0));
    m_queues.resize(count);
    // Growing leaves the new slots null; only these get a queue, each with the point capacity set
    // at construction.
    for (auto& queue : m_queues)
        if (!queue)
            queue = std::make_unique<ParameterValueQueue>(0, m_maxPointsPerQueue);
    m_count = 0;
}

} // namespace Steinberg::Vst
