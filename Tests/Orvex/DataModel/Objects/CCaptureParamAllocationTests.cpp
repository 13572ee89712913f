// A parameter write is on the path of every control gesture and automation
// point, so writing a double must not touch the heap, whatever the number of
// listeners.
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace
{

class CaptureParamAllocations : public ::testing::TestWithParam<int>
{
};

TEST_P(CaptureParamAllocations, SetValueOfADoubleDoesNotAllocate)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    Orvex::DataModel::Objects::CCaptureParam param;
    param.GetEditableInfo().SetMax(1000.0);
    std::vector<OrvexTest::CaptureTest::CCountingCommand> listeners(static_cast<std::size_t>(GetParam()));
    for (OrvexTest::CaptureTest::CCountingCommand& listener : listeners)
        param.GetValueChangedEvent().Connect(listener);
    param.SetValue(1.0);

    OrvexTest::CScopedAllocationCounter allocations;
    for (int i = 0; i < 1000; ++i)
        param.SetValue(static_cast<double>(i % 1200)); // changes, repeats and clamps
    allocations.Stop();

    EXPECT_EQ(allocations.Count(), 0);
    for (const OrvexTest::CaptureTest::CCountingCommand& listener : listeners)
        EXPECT_GT(listener.count, 900);
}

INSTANTIATE_TEST_SUITE_P(Listeners, CaptureParamAllocations, ::testing::Values(0, 1, 8));

// The written and capture events are made on their first request: the
// plug-in's output objects are written on the audio thread, and most never
// get a listener.
template <typename TParam>
class CaptureParamLazyEvents : public ::testing::Test
{
};

using LazyEventParams =
    ::testing::Types<Orvex::DataModel::Objects::CCaptureParam, Orvex::DataModel::Objects::CMTCaptureParam>;
TYPED_TEST_SUITE(CaptureParamLazyEvents, LazyEventParams);

TYPED_TEST(CaptureParamLazyEvents, WritesAndGesturesBeforeAnyRequestAllocateNothing)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    TypeParam param;
    param.GetEditableInfo().SetMax(10.0);

    OrvexTest::CScopedAllocationCounter allocations;
    for (int i = 0; i < 100; ++i)
    {
        param.BeginCapture();
        param.SetValue(static_cast<double>(i % 12));
        param.EndCapture();
    }
    allocations.Stop();

    EXPECT_EQ(allocations.Count(), 0);
    EXPECT_DOUBLE_EQ(param.GetValue(), 3.0);
    EXPECT_FALSE(param.IsCaptured());
}

TYPED_TEST(CaptureParamLazyEvents, EventsAskedForAfterWritesHearEveryLaterOne)
{
    TypeParam param;
    param.GetEditableInfo().SetMax(10.0);
    param.BeginCapture();
    param.SetValue(2.0);
    param.EndCapture();

    OrvexTest::CaptureTest::CCountingCommand written;
    OrvexTest::CaptureTest::CCountingCommand begun;
    OrvexTest::CaptureTest::CCountingCommand ended;
    OrvexTest::CaptureTest::CCountingCommand changed;
    param.GetValueWrittenEvent().Connect(written);
    param.GetValueChangedEvent().Connect(changed);
    param.GetBeginCaptureEvent().Connect(begun);
    param.GetEndCaptureEvent().Connect(ended);
    // The same provider on every request.
    EXPECT_EQ(&param.GetValueWrittenEvent(), &param.GetValueWrittenEvent());
    EXPECT_EQ(&param.GetBeginCaptureEvent(), &param.GetBeginCaptureEvent());
    EXPECT_EQ(&param.GetEndCaptureEvent(), &param.GetEndCaptureEvent());

    for (int i = 0; i < 3; ++i)
    {
        param.BeginCapture();
        param.SetValue(2.0); // not a change: still written
        param.SetValue(3.0 + i);
        param.EndCapture();
    }
    EXPECT_EQ(written.count, 6);
    EXPECT_EQ(changed.count, 5); // 2 is a change after the first round
    EXPECT_EQ(begun.count, 3);
    EXPECT_EQ(ended.count, 3);
}

TYPED_TEST(CaptureParamLazyEvents, FirstRequestsFromTwoThreadsAtOnceShareOneProvider)
{
    for (int round = 0; round < 200; ++round)
    {
        TypeParam param;
        std::atomic<int> ready{0};
        const Orvex::Core::IEventProvider* seen[2] = {nullptr, nullptr};
        const auto ask = [&](int k) {
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            seen[k] = &param.GetBeginCaptureEvent();
        };
        std::thread other(ask, 1);
        ask(0);
        other.join();
        ASSERT_EQ(seen[0], seen[1]) << "round " << round;
        ASSERT_EQ(seen[0], &param.GetBeginCaptureEvent());
    }
}

} // namespace
