/*
 * Tests the two containers that carry one block's events and parameter changes: an event list and
 * a set of parameter queues, both given their capacity at construction. The tests fill them to the
 * limit, try one entry more, read back by index and clear them for the next block. A refused entry
 * must leave the stored ones as they were, and a cleared container must be usable again at once.
 * The last test repeats the cycle of clearing and filling under an allocation counter, since this
 * work belongs to the audio path.
 */
#include "Platform/PluginFormats/Vst3EventList.h"
#include "Platform/PluginFormats/Vst3ParameterChanges.h"

#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;

Event NoteOn(int32 offset, int16 pitch)
{
    Event event{};
    event.sampleOffset = offset;
    event.type = Event::kNoteOnEvent;
    event.noteOn.pitch = pitch;
    return event;
}

// Copies the points in the queue's own order, so a comparison with the result checks the sorting
// as well as the values.
std::vector<std::pair<int32, ParamValue>> Points(IParamValueQueue& queue)
{
    std::vector<std::pair<int32, ParamValue>> points;
    for (int32 i = 0; i < queue.getPointCount(); ++i)
    {
        int32 offset = 0;
        ParamValue value = 0.0;
        EXPECT_EQ(kResultOk, queue.getPoint(i, offset, value));
        points.emplace_back(offset, value);
    }
    return points;
}

TEST(Vst3EventListTests, RefusesTheEventBeyondItsCapacity)
{
    EventList list(2048);
    for (int32 i = 0; i < 2048; ++i)
    {
        // The remainder keeps the pitch within the MIDI range of 0 to 127, while the offset stays
        // unique and identifies the event.
        Event event = NoteOn(i, static_cast<int16>(i % 128));
        ASSERT_EQ(kResultOk, list.addEvent(event)) << i;
    }
    Event extra = NoteOn(5000, 60);
    EXPECT_EQ(kResultFalse, list.addEvent(extra));
    // The refused event neither adds to the count nor pushes out an older one.
    EXPECT_EQ(2048, list.getEventCount());

    Event read{};
    ASSERT_EQ(kResultOk, list.getEvent(2047, read));
    EXPECT_EQ(2047, read.sampleOffset);
    // Valid indexes run from 0 to the count minus 1, so 2048 is the first one past the end.
    EXPECT_EQ(kInvalidArgument, list.getEvent(2048, read));
    EXPECT_EQ(kInvalidArgument, list.getEvent(-1, read));

    list.clear();
    EXPECT_EQ(0, list.getEventCount());
    EXPECT_EQ(kInvalidArgument, list.getEvent(0, read));
    EXPECT_EQ(kResultOk, list.addEvent(extra));
}

TEST(Vst3ParameterChangesTests, PointsStayOrderedAndAnEqualOffsetReplacesTheValue)
{
    ParameterChanges changes(15);
    int32 index = -1;
    IParamValueQueue* queue = changes.addParameterData(7, index);
    ASSERT_NE(nullptr, queue);
    EXPECT_EQ(0, index);
    int32 pointIndex = -1;
    EXPECT_EQ(kResultOk, queue->addPoint(10, 0.1, pointIndex));
    EXPECT_EQ(kResultOk, queue->addPoint(5, 0.2, pointIndex));
    // The index reported is the place after sorting: offset 5 goes in front of offset 10 and gets
    // 0.
    EXPECT_EQ(0, pointIndex);
    EXPECT_EQ(kResultOk, queue->addPoint(10, 0.3, pointIndex));
    // Offset 10 was added first but now stands second, so replacing its value reports 1.
    EXPECT_EQ(1, pointIndex);
    EXPECT_EQ((std::vector<std::pair<int32, ParamValue>>{{5, 0.2}, {10, 0.3}}), Points(*queue));

    // The same parameter again in the block gets its queue back.
    int32 again = -1;
    EXPECT_EQ(queue, changes.addParameterData(7, again));
    EXPECT_EQ(0, again);
    EXPECT_EQ(1, changes.getParameterCount());
    EXPECT_EQ(7u, queue->getParameterId());
    int32 offset = 0;
    ParamValue value = 0.0;
    EXPECT_EQ(kInvalidArgument, queue->getPoint(2, offset, value));
}

TEST(Vst3ParameterChangesTests, RefusesAParameterBeyondItsCapacityAndAPointBeyondItsQueue)
{
    // Room for 15 parameters with 4 points each.
    ParameterChanges changes(15, 4);
    int32 index = -1;
    for (ParamID id = 0; id < 15; ++id)
        ASSERT_NE(nullptr, changes.addParameterData(100 + id, index)) << id;
    EXPECT_EQ(nullptr, changes.addParameterData(200, index));
    EXPECT_EQ(15, changes.getParameterCount());
    EXPECT_EQ(nullptr, changes.getParameterData(15));
    EXPECT_EQ(nullptr, changes.getParameterData(-1));

    IParamValueQueue* queue = changes.getParameterData(0);
    for (int32 offset = 0; offset < 4; ++offset)
        ASSERT_EQ(kResultOk, queue->addPoint(offset, 0.5, index));
    // The four places hold offsets 0 to 3, so a fifth offset is refused.
    EXPECT_EQ(kResultFalse, queue->addPoint(9, 0.5, index));
    // A replacement needs no room.
    EXPECT_EQ(kResultOk, queue->addPoint(3, 0.75, index));

    // The next block starts empty, with every queue kept.
    changes.clearQueue();
    EXPECT_EQ(0, changes.getParameterCount());
    IParamValueQueue* reused = changes.addParameterData(300, index);
    // The queue that served parameter 100 now serves 300. Its old points must be gone, or they
    // would be taken for changes of the new parameter.
    EXPECT_EQ(queue, reused);
    EXPECT_EQ(0, reused->getPointCount());
}

TEST(Vst3ParameterChangesTests, SteadyUseAllocatesNothing)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    EventList events(64);
    ParameterChanges changes(8);
    // Created after the two containers, so the memory they take at construction is not counted.
    OrvexTest::CScopedAllocationCounter counter;
    for (int block = 0; block < 100; ++block)
    {
        events.clear();
        changes.clearQueue();
        for (int32 i = 0; i < 64; ++i)
        {
            Event event = NoteOn(i, 60);
            events.addEvent(event);
        }
        for (ParamID id = 0; id < 8; ++id)
        {
            int32 index = 0;
            IParamValueQueue* queue = changes.addParameterData(id, index);
            // Offsets fall from 31 to 16, so each new point belongs in front of all the earlier
            // ones, the costliest order for a sorted queue.
            for (int32 offset = 0; offset < 16; ++offset)
                queue->addPoint(31 - offset, 0.25, index);
        }
    }
    // Stopped before the check so that nothing the assertion allocates is counted.
    counter.Stop();
    EXPECT_EQ(0, counter.Count());
}

} // namespace
