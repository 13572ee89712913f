/*
 * Checks how an array treats the slots between its count and its capacity. With the building flag
 * set, only slots below the count hold live objects; without it every slot up to the capacity
 * does. Tracked counts live objects to make this visible, and the fixture resets that counter
 * before each test and expects zero after it, so a missed or repeated destruction fails.
 */
#include "Orvex/Core/Array.h"

#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::Core::Array;

// Counts live instances, so the tests see which slots are built.
struct Tracked
{
    static inline int s_alive = 0;
    int value = 7;
    Tracked() { ++s_alive; }
    explicit Tracked(int v) : value(v) { ++s_alive; }
    Tracked(const Tracked& other) : value(other.value) { ++s_alive; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --s_alive; }
};

class ArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { Tracked::s_alive = 0; }
    void TearDown() override { EXPECT_EQ(Tracked::s_alive, 0); }
};

TEST_F(ArrayTest, BuildingFlagDecidesWhichSlotsAreBuilt)
{
    {
        // The arguments are capacity, count and building flag.
        Array<Tracked> building(8, 2, true);
        EXPECT_EQ(Tracked::s_alive, 2);
        building.SetCount(5);
        EXPECT_EQ(Tracked::s_alive, 5);
        building.SetCount(1);
        EXPECT_EQ(Tracked::s_alive, 1);
        EXPECT_EQ(building.GetCapacity(), 8);
    }
    {
        Array<Tracked> kept(8, 2, false);
        EXPECT_EQ(Tracked::s_alive, 8);
        kept.SetCount(6);
        kept.SetCount(0);
        EXPECT_EQ(Tracked::s_alive, 8);
        // Setting the flag destroys what lies beyond the count.
        kept.SetCount(3);
        kept.SetBuildingElements(true);
        EXPECT_EQ(Tracked::s_alive, 3);
        // Clearing the flag builds the five slots beyond the count of 3, bringing the total back
        // to 8.
        kept.SetBuildingElements(false);
        EXPECT_EQ(Tracked::s_alive, 8);
    }
}

TEST_F(ArrayTest, GrowthBeyondCapacityReallocatesExactlyAndKeepsElements)
{
    Array<Tracked> array(2, 2, true);
    array[0].value = 10;
    array[1].value = 11;
    // The second argument fills only the new slots, 2 to 4.
    array.SetCount(5, Tracked(42));
    EXPECT_EQ(array.GetCapacity(), 5);
    ASSERT_EQ(array.GetCount(), 5);
    EXPECT_EQ(array[0].value, 10);
    EXPECT_EQ(array[1].value, 11);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(array[i].value, 42);
    // A value taken from the array itself survives the reallocation.
    array.SetCount(7, array[0]);
    EXPECT_EQ(array[6].value, 10);
}

TEST_F(ArrayTest, AssignmentCopiesCountElementsAndFlag)
{
    Array<Tracked> source(4, 3, false);
    source[2].value = 5;
    // Starts with another capacity, count and flag, so the values checked below must come from the
    // source.
    Array<Tracked> target(1, 0, true);
    target = source;
    EXPECT_EQ(target.GetCount(), 3);
    EXPECT_EQ(target[2].value, 5);
    EXPECT_FALSE(target.IsBuildingElements());
    Array<Tracked> copy(target);
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy[2].value, 5);
}

TEST_F(ArrayTest, CountChangesWithinCapacityDoNotAllocate)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    // Built before the counter exists, so its own allocation is not counted.
    Array<Tracked> array(64, 0, false);
    OrvexTest::CScopedAllocationCounter counter;
    for (int round = 0; round < 4; ++round)
    {
        array.SetCount(64);
        array.SetCount(0);
    }
    // Counting stops before the check, which keeps allocations made by the test framework out of
    // the result.
    counter.Stop();
    EXPECT_EQ(counter.Count(), 0);
}

} // namespace
