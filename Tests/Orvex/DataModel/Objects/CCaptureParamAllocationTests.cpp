// A parameter write is on the path of every control gesture and automation
// point, so writing a double must not touch the heap, whatever the number of
// listeners.
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstddef>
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

} // namespace
