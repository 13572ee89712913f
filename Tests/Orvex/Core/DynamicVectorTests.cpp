/*
 * Checks a growing array in two forms: TNCDynamicVector, which drops its elements when it
 * reallocates, and TDynamicVector, which derives from it and carries them over with a copier. A
 * growth strategy picks the capacity, so the expected numbers depend on the strategy named in each
 * alias. Plain types show contents, capacity and storage addresses, while Tracked counts live
 * instances and assignments to show that elements are neither leaked nor lost, even when a copy
 * throws.
 */
#include "Orvex/Core/TDynamicVector.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CExpGrowthStrategy.h"
#include "Orvex/Core/CStepGrowthStrategy.h"
#include "Orvex/Core/TEqualOperatorCopier.h"
#include "Orvex/Core/TMemoryCopier.h"
#include "Orvex/Core/TNCDynamicVector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace
{

using Orvex::Core::CCharString;
using Orvex::Core::CExpGrowthStrategy;
using Orvex::Core::CStepGrowthStrategy;
using Orvex::Core::TDynamicVector;
using Orvex::Core::TEqualOperatorCopier;
using Orvex::Core::TMemoryCopier;
using Orvex::Core::TNCDynamicVector;

using CharVector = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;
using CharNCVector = TNCDynamicVector<char, CExpGrowthStrategy>;
using IntVector = TDynamicVector<int, CStepGrowthStrategy, TEqualOperatorCopier>;
using IntNCVector = TNCDynamicVector<int, CStepGrowthStrategy>;

// Counts live instances and assignments; can be told to throw on assignment.
struct Tracked
{
    static int live;
    static int assignments;
    static int throwAfter; // assignments left before one throws; < 0 never

    int value = 0;

    // Constructors change only the live count, so the assignment count shows how many elements
    // were carried over by operator=.
    Tracked() { ++live; }
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    ~Tracked() { --live; }
    Tracked& operator=(const Tracked& other)
    {
        // Throws before anything changes. With throwAfter at 1, the first assignment succeeds and
        // lowers it to 0, and the second throws.
        if (throwAfter == 0)
            throw std::runtime_error("assignment failed");
        if (throwAfter > 0)
            --throwAfter;
        ++assignments;
        value = other.value;
        return *this;
    }
};
int Tracked::live = 0;
int Tracked::assignments = 0;
int Tracked::throwAfter = -1;

class TrackedVector : public ::testing::Test
{
protected:
    // The counters are static and would otherwise carry over from the previous test, including a
    // throwAfter left at 0.
    void SetUp() override
    {
        Tracked::live = 0;
        Tracked::assignments = 0;
        Tracked::throwAfter = -1;
    }
    // Runs after the locals of the test body are gone, so vectors declared there have already
    // destroyed their elements.
    void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "elements leaked or destroyed twice"; }
};

// Copies the characters without the terminating zero, so the count equals the string length and
// contents must be compared with memcmp.
template <typename TVector>
void FillBytes(TVector& vector, const char* bytes)
{
    const int n = static_cast<int>(std::strlen(bytes));
    vector.SetSize(n, false);
    for (int i = 0; i < n; ++i)
        vector[i] = bytes[i];
}

TEST(DynamicVector, ConstructionWithCountAllocatesExactlyAndValueInitialises)
{
    IntVector sized(3);
    EXPECT_EQ(sized.GetCount(), 3);
    EXPECT_EQ(sized.GetCapacity(), 3);
    EXPECT_EQ(sized.GetStrategy().GetStep(), 1);
    for (int value : sized)
        EXPECT_EQ(value, 0);

    IntVector empty(0);
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.GetCapacity(), 0);

    IntVector negative(-4);
    EXPECT_EQ(negative.GetData(), nullptr);
    EXPECT_EQ(negative.GetCount(), 0);
}

TEST(DynamicVector, CountMovesWithoutReallocatingWhileTheStrategyKeepsTheCapacity)
{
    CharVector vector;
    FillBytes(vector, "0123456789");
    // Ten elements are rounded up to the next multiple of four.
    ASSERT_EQ(vector.GetCapacity(), 12);
    const char* storage = vector.GetData();

    vector.SetSize(5, false);
    EXPECT_EQ(vector.GetCount(), 5);
    EXPECT_EQ(vector.GetCapacity(), 12);
    EXPECT_EQ(vector.GetData(), storage);
    // Reads ten bytes although the count is 5. That stays inside the capacity of 12 and shows that
    // lowering the count leaves the storage untouched.
    EXPECT_EQ(std::memcmp(vector.GetData(), "0123456789", 10), 0);

    // Back up within the capacity: the old bytes are still there.
    vector.SetSize(10, false);
    EXPECT_EQ(vector.GetData(), storage);
    EXPECT_EQ(std::memcmp(vector.GetData(), "0123456789", 10), 0);
}

TEST(DynamicVector, ShrinkingWithPermissionKeepsWhatFitsTheNewCapacity)
{
    CharVector copying;
    FillBytes(copying, "0123456789");
    // Five is below two thirds of 12, so the capacity drops to 8. Eight old bytes survive, not
    // five: the new capacity limits the copy, not the new count.
    copying.SetSize(5, true);
    EXPECT_EQ(copying.GetCount(), 5);
    EXPECT_EQ(copying.GetCapacity(), 8);
    EXPECT_EQ(std::memcmp(copying.GetData(), "01234567", 8), 0);

    // The non-copying form gets a fresh block of the same capacity, with its elements
    // value-initialised to zero.
    CharNCVector dropping;
    FillBytes(dropping, "0123456789");
    dropping.SetSize(5, true);
    EXPECT_EQ(dropping.GetCount(), 5);
    EXPECT_EQ(dropping.GetCapacity(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dropping[i], '\0') << "index " << i;
}

TEST(DynamicVector, GrowingPastTheCapacityKeepsElementsOnlyInTheCopyingForm)
{
    IntNCVector dropping(3);
    IntVector keeping(3);
    for (int i = 0; i < 3; ++i)
    {
        dropping[i] = i + 1;
        keeping[i] = i + 1;
    }
    // Going from 3 to 4 exceeds the capacity, so both forms reallocate. Only the copying one keeps
    // 1, 2, 3; the added element is 0 in both.
    dropping.SetSize(4);
    keeping.SetSize(4);
    EXPECT_EQ(dropping.GetCapacity(), 4);
    EXPECT_EQ(keeping.GetCapacity(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dropping[i], 0) << "index " << i;
    EXPECT_EQ(keeping[0], 1);
    EXPECT_EQ(keeping[1], 2);
    EXPECT_EQ(keeping[2], 3);
    EXPECT_EQ(keeping[3], 0);
}

TEST(DynamicVector, ClearingWithShrinkFreesTheStorage)
{
    IntVector vector(5);
    vector.SetSize(0, true);
    EXPECT_EQ(vector.GetCount(), 0);
    EXPECT_EQ(vector.GetCapacity(), 0);
    EXPECT_EQ(vector.GetData(), nullptr);

    IntVector kept(5);
    // A negative size counts as zero, and without permission to shrink the storage stays.
    kept.SetSize(-3, false);
    EXPECT_EQ(kept.GetCount(), 0);
    EXPECT_EQ(kept.GetCapacity(), 5);
}

TEST(DynamicVector, CopyIsDeepAndCopiesPointersNotTheirTargets)
{
    TDynamicVector<CCharString> texts;
    texts.Add("alpha");
    texts.Add("beta");
    TDynamicVector<CCharString> copy(texts);
    texts[0] = "changed";
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_STREQ(copy[0].GetString(), "alpha");
    EXPECT_STREQ(copy[1].GetString(), "beta");

    const char* a = "a";
    const char* b = "b";
    TDynamicVector<const char*> pointers;
    pointers.Add(a);
    pointers.Add(b);
    const TDynamicVector<const char*> pointerCopy(pointers);
    // For const char* this compares addresses, not text, so it shows that the pointers themselves
    // were copied.
    EXPECT_EQ(pointerCopy[0], a);
    EXPECT_EQ(pointerCopy[1], b);

    TDynamicVector<CCharString> assigned;
    assigned.Add("old");
    assigned = copy;
    EXPECT_EQ(assigned.GetCount(), 2);
    EXPECT_STREQ(assigned[1].GetString(), "beta");
    // Self-assignment must keep the contents; freeing the storage before copying from it would
    // lose them.
    const TDynamicVector<CCharString>& self = assigned;
    assigned = self;
    EXPECT_STREQ(assigned[0].GetString(), "alpha");
}

TEST(DynamicVector, ConstructsFromACountAndAnOptionalSource)
{
    const double samples[] = {0.5, 1.5, 2.5};
    const TDynamicVector<double, CStepGrowthStrategy, TMemoryCopier> fromSource(3, samples);
    EXPECT_EQ(fromSource.GetCount(), 3);
    EXPECT_EQ(fromSource[2], 2.5);

    // A null source leaves the elements value-initialised.
    const TDynamicVector<double, CStepGrowthStrategy, TMemoryCopier> withoutSource(2, nullptr);
    EXPECT_EQ(withoutSource[0], 0.0);
    EXPECT_EQ(withoutSource[1], 0.0);
}

TEST(DynamicVector, AddingAnElementOfTheVectorItselfSurvivesTheReallocation)
{
    TDynamicVector<CCharString> texts;
    texts.Add("first");
    // The argument lives in the storage that Add may replace, so its value has to be taken before
    // the old array is destroyed. Twenty additions make that happen along the way.
    for (int i = 0; i < 20; ++i)
        texts.Add(texts[0]);
    EXPECT_EQ(texts.GetCount(), 21);
    EXPECT_STREQ(texts[20].GetString(), "first");
}

TEST(DynamicVector, MovingTransfersTheStorage)
{
    IntVector source(4);
    source[3] = 7;
    const int* storage = source.GetData();
    IntVector moved(std::move(source));
    EXPECT_EQ(moved.GetData(), storage);
    EXPECT_EQ(moved[3], 7);
    EXPECT_EQ(source.GetData(), nullptr); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.GetCount(), 0);
}

TEST(DynamicVector, AttachAdoptsAndDetachReleasesTheStorage)
{
    IntVector vector(2);
    // Allocated with new[] because the vector takes ownership on Attach. Detach gives it back and
    // leaves the vector empty, so the caller must free it with delete[].
    int* buffer = new int[6]();
    buffer[5] = 9;
    vector.Attach(buffer, 6, 6);
    EXPECT_EQ(vector.GetCount(), 6);
    EXPECT_EQ(vector[5], 9);
    int* released = vector.Detach();
    EXPECT_EQ(released, buffer);
    EXPECT_EQ(vector.GetCapacity(), 0);
    delete[] released;
}

TEST_F(TrackedVector, ReallocationAssignsKeptElementsAndDestroysTheOldArray)
{
    {
        TDynamicVector<Tracked> vector(2);
        vector[0].value = 10;
        vector[1].value = 20;
        // Three new elements are built, the two kept ones are assigned, and the old two are
        // destroyed, which leaves three alive. Setting value directly above does not count as an
        // assignment.
        vector.SetSize(3);
        EXPECT_EQ(Tracked::assignments, 2);
        EXPECT_EQ(Tracked::live, 3);
        EXPECT_EQ(vector[1].value, 20);
        vector.SetSize(1, true);
        EXPECT_EQ(Tracked::live, 1);
        EXPECT_EQ(vector[0].value, 10);
    }
}

TEST_F(TrackedVector, AFailedCopyLeavesTheVectorAsItWas)
{
    TDynamicVector<Tracked> vector(3);
    for (int i = 0; i < 3; ++i)
        vector[i].value = i + 1;
    const Tracked* storage = vector.GetData();
    // The second of three copies throws while the new array already exists. The vector must
    // destroy that array, bringing the live count back to 3, and must not give up the old one
    // before the copying succeeds.
    Tracked::throwAfter = 1;
    EXPECT_THROW(vector.SetSize(10), std::runtime_error);
    EXPECT_EQ(vector.GetData(), storage);
    EXPECT_EQ(vector.GetCount(), 3);
    EXPECT_EQ(vector.GetCapacity(), 3);
    EXPECT_EQ(vector[2].value, 3);
    EXPECT_EQ(Tracked::live, 3);
}

TEST_F(TrackedVector, DestructionThroughTheBaseRunsEveryElementDestructor)
{
    // Deleting through the base type needs a virtual destructor to be well defined.
    TNCDynamicVector<Tracked>* vector = new TDynamicVector<Tracked>(4);
    EXPECT_EQ(Tracked::live, 4);
    delete vector;
    EXPECT_EQ(Tracked::live, 0);
}

TEST(DynamicVector, SetSizeThroughTheBaseKeepsTheContent)
{
    IntVector vector(2);
    vector[0] = 5;
    vector[1] = 6;
    // The call goes through the non-copying base type, yet the elements must survive the
    // reallocation to 50, so the copying behaviour has to be chosen by the object's real type.
    IntNCVector& base = vector;
    base.SetSize(50);
    EXPECT_EQ(vector[0], 5);
    EXPECT_EQ(vector[1], 6);
}

} // namespace
