#pragma once

#include "Platform/PluginFormats/Vst3FObject.h"
#include "Platform/PluginFormats/Vst3Processing.h"

#include <memory>
#include <vector>

namespace Steinberg::Vst
{

// The changes of one parameter in one block: points ordered by sample
// offset, with room for a fixed number set at construction. A point at an
// offset that already has one replaces its value; a new point beyond the room
// is refused. Never allocates after construction. Its owner controls its
// life.
class ParameterValueQueue : public OwnedInterface<IParamValueQueue>
{
public:
    explicit ParameterValueQueue(ParamID id = 0, int32 maxPoints = 64);
    virtual ~ParameterValueQueue() = default;
    ParameterValueQueue(const ParameterValueQueue&) = delete;
    ParameterValueQueue& operator=(const ParameterValueQueue&) = delete;

    ParamID PLUGIN_API getParameterId() override { return m_id; }
    int32 PLUGIN_API getPointCount() override { return m_count; }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
    tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

    // Empties the queue and gives it another parameter.
    void setParamID(ParamID id);
    void clear() { m_count = 0; }

private:
    struct Point
    {
        int32 offset;
        ParamValue value;
    };

    std::vector<Point> m_points;
    ParamID m_id;
    int32 m_count = 0;
};

// A block's parameter changes: one queue per parameter, for at most the
// number of parameters set at construction. Adding data for a parameter that
// already has a queue in this block gives that queue again; a parameter
// beyond the room gets none (null). clearQueue() empties the list for the
// next block and keeps every queue, so steady use never allocates. Its owner
// controls its life. Not thread-safe.
class ParameterChanges : public OwnedInterface<IParameterChanges>
{
public:
    explicit ParameterChanges(int32 maxParameters = 0, int32 maxPointsPerQueue = 64);
    virtual ~ParameterChanges() = default;
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    int32 PLUGIN_API getParameterCount() override { return m_count; }
    // Null for an index outside the queues in use.
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override;

    void clearQueue() { m_count = 0; }
    int32 getMaxParameters() const { return static_cast<int32>(m_queues.size()); }
    // Allocates: not for the audio thread. Empties the list.
    void setMaxParameters(int32 maxParameters);

private:
    std::vector<std::unique_ptr<ParameterValueQueue>> m_queues;
    int32 m_maxPointsPerQueue;
    int32 m_count = 0;
};

} // namespace Steinberg::Vst
