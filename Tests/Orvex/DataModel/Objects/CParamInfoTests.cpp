/*
 * Checks a parameter description: value type, range, default and texts, with a converter for text
 * and a mapper between values and positions. The linear mapper is embedded in the info and follows
 * its range, while a custom one can be owned or borrowed. The tests change fields and strategies,
 * count the notifications, and copy infos to see that each copy ends up with strategies of its
 * own. Positions run from 0 at the minimum to 1 at the maximum, so most checks compare a simple
 * fraction.
 */
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/DataModel/Objects/CLinearPositionMapper.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace CParamInfoTests
{

using namespace Orvex::DataModel::Objects;
using OrvexTest::InfoTest::CEventWatcher;
using OrvexTest::InfoTest::CFakeMetadata;
using OrvexTest::InfoTest::MetadataTag;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The converter hands back a new array through the pointer, so the text is copied before the array
// is deleted. A converter that sets nothing shows up as "<null>".
std::string ToText(const IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, &text);
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

// A mapper that tells itself apart from the linear one and counts deletions.
class CFixedMapper : public IParamPositionMapper
{
public:
    CFixedMapper(double position, int* deletions = nullptr) : m_position(position), m_deletions(deletions) {}
    ~CFixedMapper() override
    {
        if (m_deletions != nullptr)
            ++*m_deletions;
    }
    double ValueToPosition(double) const override { return m_position; }
    // Negative, so a result from this mapper cannot be taken for one from the linear mapper on the
    // ranges used here.
    double PositionToValue(double) const override { return -m_position; }
    // The clone gets no counter, so deletions counts the original alone, whatever copies are made
    // of it.
    IParamPositionMapper* Clone() const override { return new CFixedMapper(m_position); }

private:
    double m_position;
    int* m_deletions;
};

TEST(CParamInfo, DefaultConverterFormatFollowsValueType)
{
    struct Case
    {
        int type;
        const char* expected;
    };
    // Types 0, 1 and 3 print 2.25 as a whole number. 2 and 4 keep the decimals, and so do the
    // negative types, which fall back to the same format instead of failing.
    const Case cases[] = {{0, "2"}, {1, "2"}, {3, "2"}, {2, "2.25"}, {4, "2.25"}, {-1, "2.25"}, {-7, "2.25"}};
    for (const Case& c : cases)
    {
        const CParamInfo info(c.type, 0.0, 10.0, 0.0);
        EXPECT_EQ(c.expected, ToText(info, 2.25)) << "type " << c.type;
    }
}

TEST(CParamInfo, ConstructionStoresFieldsAndUsesEmbeddedLinearMapper)
{
    const CParamInfo info(kParamReal, -10.0, 10.0, 2.0, "Gain", "dB", "the gain");
    EXPECT_EQ(kParamReal, info.GetValueType());
    EXPECT_DOUBLE_EQ(-10.0, info.GetMin());
    EXPECT_DOUBLE_EQ(10.0, info.GetMax());
    EXPECT_DOUBLE_EQ(2.0, info.GetDefault());
    EXPECT_STREQ("Gain", info.GetName());
    EXPECT_STREQ("dB", info.GetUnit());
    EXPECT_STREQ("the gain", info.GetComment());
    EXPECT_TRUE(info.IsUsingLinearPositionMapper());
    // 0 lies 10 above the minimum in a range of 20, which gives 0.5.
    EXPECT_DOUBLE_EQ(0.5, info.GetPositionMapper().ValueToPosition(0.0));

    // Without arguments the texts are empty strings, not null, so callers can use them unchecked.
    const CParamInfo bare;
    EXPECT_STREQ("", bare.GetUnit());
    EXPECT_STREQ("", bare.GetName());
}

TEST(CParamInfo, GivenConverterAndMapperAreOwned)
{
    int deletions = 0;
    {
        // Converter and mapper passed to the constructor belong to the info. The inner scope ends
        // its life, and the count below shows that the mapper was deleted exactly once.
        CParamInfo info(kParamReal, 0.0, 1.0, 0.0, nullptr, nullptr, nullptr, new CParamValueToText("%.3f"),
                        new CFixedMapper(0.25, &deletions));
        EXPECT_EQ("1.500", ToText(info, 1.5));
        EXPECT_FALSE(info.IsUsingLinearPositionMapper());
        EXPECT_DOUBLE_EQ(0.25, info.GetPositionMapper().ValueToPosition(7.0));
    }
    EXPECT_EQ(1, deletions);
}

TEST(CParamInfo, RangeSettersNotifyOnlyOnChangeAndDriveTheLinearMapper)
{
    CParamInfo info(kParamReal, 0.0, 1.0, 0.5);
    CEventWatcher watcher(info.GetEventProvider());

    // All four values are the ones already held, so none of these calls notifies.
    info.SetMin(0.0);
    info.SetMax(1.0);
    info.SetDefault(0.5);
    info.SetValueType(kParamReal);
    EXPECT_EQ(0, watcher.Count());

    // Four real changes give four events. Raising the maximum first keeps the range from being
    // upside down in between.
    info.SetMax(4.0);
    info.SetMin(2.0);
    info.SetDefault(3.0);
    info.SetValueType(kParamInteger);
    EXPECT_EQ(4, watcher.Count());
    // The embedded mapper uses the new range [2, 4]: (3 - 2) / 2 is 0.5.
    EXPECT_DOUBLE_EQ(0.5, info.GetPositionMapper().ValueToPosition(3.0));
    EXPECT_DOUBLE_EQ(3.0, info.GetPositionMapper().PositionToValue(0.4)); // 2.8 rounded to an integer
}

TEST(CParamInfo, NaNNeverEntersTheRangeAndAStoredNaNCanBeMended)
{
    CParamInfo info(kParamReal, 0.0, 1.0, 0.5);
    CEventWatcher watcher(info.GetEventProvider());
    // A NaN is ignored without an event, and the earlier value stays.
    info.SetMin(kNaN);
    info.SetMax(kNaN);
    info.SetDefault(kNaN);
    EXPECT_EQ(0, watcher.Count());
    EXPECT_DOUBLE_EQ(0.0, info.GetMin());
    EXPECT_DOUBLE_EQ(1.0, info.GetMax());
    EXPECT_DOUBLE_EQ(0.5, info.GetDefault());

    // A range that arrived broken (from a constructor or a copy) is not stuck.
    CParamInfo broken(kParamReal, kNaN, kNaN, kNaN);
    CEventWatcher brokenWatcher(broken.GetEventProvider());
    broken.SetMin(kNaN);
    EXPECT_EQ(0, brokenWatcher.Count());
    // A NaN compares unequal to every number, so a real value counts as a change and gets in. A
    // NaN written over a stored NaN, as above, is still ignored.
    broken.SetMin(-1.0);
    broken.SetMax(1.0);
    broken.SetDefault(0.0);
    EXPECT_EQ(3, brokenWatcher.Count());
    EXPECT_DOUBLE_EQ(-1.0, broken.GetMin());
    EXPECT_DOUBLE_EQ(1.0, broken.GetMax());
    EXPECT_DOUBLE_EQ(0.0, broken.GetDefault());
    // The mapper recovers along with the range: 0 is the middle of [-1, 1].
    EXPECT_DOUBLE_EQ(0.5, broken.GetPositionMapper().ValueToPosition(0.0));
}

TEST(CParamInfo, TextAndStrategySettersAlwaysNotify)
{
    CParamInfo info(kParamReal, 0.0, 1.0, 0.0, nullptr, "Hz");
    CEventWatcher watcher(info.GetEventProvider());
    // Unlike the range setters, this one does not compare: the same text notifies again.
    info.SetUnit("Hz");
    EXPECT_EQ(1, watcher.Count());
    info.SetUnit(nullptr);
    EXPECT_STREQ("", info.GetUnit());
    EXPECT_EQ(2, watcher.Count());

    CParamValueToText shared("%.1f");
    // Passed as not owned, since it lives on the stack and the info must not delete it.
    info.SetValueToText(&shared, false);
    EXPECT_EQ("0.5", ToText(info, 0.5));
    info.SetValueToText(&shared, false);
    // Setting the same converter a second time notifies too, which makes two events for the unit
    // and two for the converter.
    EXPECT_EQ(4, watcher.Count());
    // The info always has a converter and a mapper.
    info.SetValueToText(nullptr, true);
    info.SetPositionMapper(nullptr, true);
    // Both null calls were ignored, so the count stays at 4 and the borrowed converter is still in
    // use.
    EXPECT_EQ(4, watcher.Count());
    EXPECT_EQ("0.5", ToText(info, 0.5));
}

TEST(CParamInfo, CustomMapperStaysWhileRangeChangesThenLinearFollows)
{
    int deletions = 0;
    CParamInfo info(kParamReal, 0.0, 1.0, 0.0);
    CEventWatcher watcher(info.GetEventProvider());
    info.SetPositionMapper(new CFixedMapper(0.75, &deletions), true);
    // The minimum is above the maximum until the next line; each setter takes its value without
    // checking it against the other.
    info.SetMin(10.0);
    info.SetMax(20.0);
    EXPECT_DOUBLE_EQ(0.75, info.GetPositionMapper().ValueToPosition(15.0));

    info.UseLinearPositionMapper();
    EXPECT_EQ(1, deletions);
    // One event each for the mapper, the minimum, the maximum and the return to the linear mapper.
    // The range setters notify even while a custom mapper ignores the range.
    EXPECT_EQ(4, watcher.Count());
    EXPECT_TRUE(info.IsUsingLinearPositionMapper());
    // The linear mapper knows the range set while it was out of use: 15 is the middle of [10, 20].
    EXPECT_DOUBLE_EQ(0.5, info.GetPositionMapper().ValueToPosition(15.0));

    // A borrowed mapper is never deleted; handing the embedded one back with
    // an owned flag must not make the info delete its own member.
    CFixedMapper borrowed(0.1, &deletions);
    info.SetPositionMapper(&borrowed, false);
    info.SetPositionMapper(const_cast<IParamPositionMapper*>(&info.GetPositionMapper()), false);
    info.UseLinearPositionMapper();
    info.SetPositionMapper(const_cast<IParamPositionMapper*>(&info.GetPositionMapper()), true);
    // Still the one owned mapper from before. The borrowed one adds its own deletion only when the
    // test ends, after this check.
    EXPECT_EQ(1, deletions);
}

TEST(CParamInfo, CopiesCloneTheStrategiesAndKeepTheirOwnLinearMapper)
{
    CFakeMetadata::Counters counters;
    CFakeMetadata metadata(counters, "meta");
    CParamInfo source(kParamInteger, 0.0, 8.0, 4.0, "Steps", "st", "steps", new CParamValueToText("%.1f"), nullptr,
                      &metadata);

    const CParamInfo copy(source);
    EXPECT_EQ(kParamInteger, copy.GetValueType());
    EXPECT_DOUBLE_EQ(8.0, copy.GetMax());
    EXPECT_DOUBLE_EQ(4.0, copy.GetDefault());
    EXPECT_STREQ("st", copy.GetUnit());
    // Metadata is compared by its tag, which holds whether the copy has the same object or a
    // clone.
    EXPECT_EQ("meta", MetadataTag(copy.GetMetadata()));
    EXPECT_NE(&source.GetValueToText(), &copy.GetValueToText());
    EXPECT_NE(&source.GetPositionMapper(), &copy.GetPositionMapper());
    // An integer info prints "2" by default, so "2.0" proves that the given converter was cloned
    // and not replaced by the default one.
    EXPECT_EQ("2.0", ToText(copy, 2.0));

    // The source's range changes must not reach the copy through a shared mapper.
    source.SetMax(16.0);
    // The copy still maps over [0, 8], where 4 is 0.5. With the source's mapper and its new
    // maximum of 16 it would be 0.25.
    EXPECT_DOUBLE_EQ(0.5, copy.GetPositionMapper().ValueToPosition(4.0));

    // Each copy maps over its own range, also after that range changes (as
    // the axes of a function description, copied from a blank one, are
    // given their ranges afterwards).
    CParamInfo constructed(source);
    // Starts with an empty range, so the result below can only come from what is copied in and set
    // afterwards.
    CParamInfo copiedInto(kParamReal, 0.0, 0.0, 0.0);
    copiedInto.CopyFrom(static_cast<const IConstParamInfo&>(source));
    for (CParamInfo* info : {&constructed, &copiedInto})
    {
        EXPECT_TRUE(info->IsUsingLinearPositionMapper());
        info->SetMax(32.0);
        // With the range now [0, 32], 8 is a quarter of the way, and the middle is 16.
        EXPECT_DOUBLE_EQ(0.25, info->GetPositionMapper().ValueToPosition(8.0));
        EXPECT_DOUBLE_EQ(16.0, info->GetPositionMapper().PositionToValue(0.5));
    }
    // A mapper of the source's own is cloned as before.
    CParamInfo fixed(kParamReal, 0.0, 1.0, 0.0, nullptr, nullptr, nullptr, nullptr, new CFixedMapper(0.75));
    const CParamInfo fixedCopy(fixed);
    // The flag is copied along with the mapper: a clone of a custom mapper must not be reported as
    // the linear one.
    EXPECT_FALSE(fixedCopy.IsUsingLinearPositionMapper());
    EXPECT_DOUBLE_EQ(0.75, fixedCopy.GetPositionMapper().ValueToPosition(0.1));
}

// A copy of an info on its linear mapper follows its own later range (as a
// curve's axes do, copied from an empty range and then given theirs), by
// construction and by CopyFrom; a custom mapper is copied as a clone.
TEST(CParamInfo, CopyOfALinearInfoFollowsItsOwnRange)
{
    const CParamInfo empty(kParamReal, 0.0, 0.0, 0.0);
    CParamInfo constructed(empty);
    CParamInfo copied(kParamReal, 0.0, 1.0, 0.0);
    copied.CopyFrom(empty);
    for (CParamInfo* info : {&constructed, &copied})
    {
        // The range copied was [0, 0], which leaves a mapper nothing to divide by. From here it is
        // [0, 10], so 2.5 maps to 0.25.
        info->SetMax(10.0);
        EXPECT_TRUE(info->IsUsingLinearPositionMapper());
        EXPECT_DOUBLE_EQ(0.25, info->GetPositionMapper().ValueToPosition(2.5));
        EXPECT_DOUBLE_EQ(5.0, info->GetPositionMapper().PositionToValue(0.5));
    }

    CParamInfo custom(kParamReal, 0.0, 1.0, 0.0);
    custom.SetPositionMapper(new CFixedMapper(0.75), true);
    CParamInfo customCopy(custom);
    CParamInfo customCopied;
    customCopied.CopyFrom(custom);
    for (CParamInfo* info : {&customCopy, &customCopied})
    {
        EXPECT_FALSE(info->IsUsingLinearPositionMapper());
        // Different addresses, same answer: each info has its own clone, so it stays usable when
        // the source deletes its mapper.
        EXPECT_NE(&info->GetPositionMapper(), &custom.GetPositionMapper());
        EXPECT_DOUBLE_EQ(0.75, info->GetPositionMapper().ValueToPosition(0.1));
    }
}

TEST(CParamInfo, CopyFromAndAssignFromNotifyOnceAndDifferOnMetadata)
{
    CFakeMetadata::Counters counters;
    CFakeMetadata sourceMeta(counters, "source");
    CFakeMetadata targetMeta(counters, "target");
    const CParamInfo source(kParamBoolean, 0.0, 1.0, 1.0, "On", "", "switch", nullptr, nullptr, &sourceMeta);

    CParamInfo assigned(kParamReal, -5.0, 5.0, 0.0, "x", "u", "c", nullptr, nullptr, &targetMeta);
    CEventWatcher assignedWatcher(assigned.GetEventProvider());
    assigned.AssignFrom(source);
    // Type, range, default and texts all change, yet listeners hear of it once, after a single
    // call.
    EXPECT_EQ(1, assignedWatcher.Count());
    EXPECT_STREQ("On", assigned.GetName());
    EXPECT_EQ(kParamBoolean, assigned.GetValueType());
    // AssignFrom leaves the target's metadata in place; the assignment operator below takes over
    // the source's.
    EXPECT_EQ("target", MetadataTag(assigned.GetMetadata()));

    CParamInfo copied(kParamReal, -5.0, 5.0, 0.0, "x", "u", "c", nullptr, nullptr, &targetMeta);
    CEventWatcher copiedWatcher(copied.GetEventProvider());
    copied = source;
    EXPECT_EQ(1, copiedWatcher.Count());
    EXPECT_EQ("source", MetadataTag(copied.GetMetadata()));
    EXPECT_DOUBLE_EQ(1.0, copied.GetDefault());
    // Over the copied range [0, 1] the value 1 maps to 1.0; over the old [-5, 5] it would be 0.6.
    EXPECT_DOUBLE_EQ(1.0, copied.GetPositionMapper().ValueToPosition(1.0));

    // Copying from itself keeps every field and strategy usable.
    copied.CopyFrom(static_cast<const IConstParamInfo&>(copied));
    // Copying from itself still notifies. The name and converter read below would be lost if the
    // old ones were released before they were copied.
    EXPECT_EQ(2, copiedWatcher.Count());
    EXPECT_STREQ("On", copied.GetName());
    EXPECT_EQ("1", ToText(copied, 1.0));
}

} // namespace CParamInfoTests
