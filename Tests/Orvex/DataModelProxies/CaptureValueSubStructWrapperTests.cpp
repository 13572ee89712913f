/*
 * Checks a wrapper that presents one member of a struct-valued property as a number. The owner
 * gives and takes its size whole, so writing the width has to read the size, change one member and
 * hand the whole back. The tests compare the owner's stored size and write count with what the
 * wrapper reports through its value and its change event, for ordinary, extreme and NaN numbers
 * and for a wrapper with no owner.
 */
#include "Orvex/DataModelProxies/TCaptureValueSubStructWrapper.h"

#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{

using namespace Orvex::DataModel;
using Objects::CParamInfo;
using Objects::IConstParamInfo;
using Orvex::Core::C2DSize;
using OrvexTest::CaptureTest::CCountingCommand;

// A cell-like owner that hands its size out whole and counts the writes.
class CSizedOwner
{
public:
    C2DSize GetSize() const { return size; }
    void SetSize(const C2DSize& value)
    {
        size = value;
        ++writes;
    }
    // Two different numbers, so a mixed-up member shows. The NaN row below counts on 120 as the
    // untouched width.
    C2DSize size{120, 30};
    int writes = 0;
};

using WidthWrapper = TCaptureValueSubStructWrapper<CSizedOwner, IConstParamInfo, CParamInfo, C2DSize>;
using ConstHeightWrapper = TConstCaptureValueSubStructWrapper<CSizedOwner, IConstParamInfo, CParamInfo, C2DSize>;

TEST(CaptureValueSubStructWrapper, WritesOneMemberAndKeepsTheOther)
{
    CSizedOwner owner;
    WidthWrapper width(&owner, &CSizedOwner::GetSize, &SubStruct::GetWidth, &CSizedOwner::SetSize,
                       &SubStruct::SetWidth);
    ConstHeightWrapper height(&owner, &CSizedOwner::GetSize, &SubStruct::GetHeight);
    width.SetValue(250.0);
    EXPECT_EQ(owner.size.width, 250);
    EXPECT_EQ(owner.size.height, 30);
    EXPECT_DOUBLE_EQ(width.GetValue(), 250.0);
    EXPECT_DOUBLE_EQ(height.GetValue(), 30.0);
}

TEST(CaptureValueSubStructWrapper, NumbersReachTheIntTruncatedAndSaturated)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct SCase
    {
        double written;
        std::int32_t stored;
        int writes;
    };
    // Fractions are cut toward zero, so -2.9 becomes -2 and not -3, and 1e12 stops at the largest
    // int32. NaN has no integer to become, so the setter is not called: the width stays 120 with 0
    // writes.
    const SCase cases[] = {
        {-2.9, -2, 1}, {2.9, 2, 1}, {1e12, kMax, 1}, {-1e12, kMin, 1}, {kNaN, 120, 0},
    };
    for (const SCase& entry : cases)
    {
        CSizedOwner owner;
        WidthWrapper width(&owner, &CSizedOwner::GetSize, &SubStruct::GetWidth, &CSizedOwner::SetSize,
                           &SubStruct::SetWidth);
        CCountingCommand changed;
        width.GetValueChangedEvent().Connect(changed);
        width.SetValue(entry.written);
        EXPECT_EQ(owner.size.width, entry.stored) << entry.written;
        EXPECT_EQ(owner.size.height, 30) << entry.written;
        EXPECT_EQ(owner.writes, entry.writes) << entry.written;
        EXPECT_EQ(changed.count, 1) << "the own event fires after every write, " << entry.written;
        // The command is declared after the wrapper and so dies first; it leaves the event before
        // that.
        width.GetValueChangedEvent().DisconnectAll(&changed);
    }
}

TEST(CaptureValueSubStructWrapper, WithoutOwnerReadsTheDefaultAndWritesNothing)
{
    WidthWrapper width(nullptr, &CSizedOwner::GetSize, &SubStruct::GetWidth, &CSizedOwner::SetSize,
                       &SubStruct::SetWidth);
    // The default 42 is neither a limit nor the 10 written below, so reading 42 can only come from
    // the default.
    width.GetEditableInfo() = CParamInfo(Objects::kParamInteger, 0.0, 500.0, 42.0);
    EXPECT_DOUBLE_EQ(width.GetValue(), 42.0);
    CCountingCommand changed;
    width.GetValueChangedEvent().Connect(changed);
    width.SetValue(10.0);
    EXPECT_DOUBLE_EQ(width.GetValue(), 42.0);
    EXPECT_EQ(changed.count, 1);
    width.GetValueChangedEvent().DisconnectAll(&changed);
}

} // namespace
