/*
 * Checks how parameters become text: a formatter that expands a template, a link that writes such
 * text into a string, and a builder that turns a list of names into an enumeration on a
 * parameter's description. The builder lends converters to the description, so much of the testing
 * concerns what the description shows after the names change or the builder is disconnected or
 * destroyed. Two helpers fetch the texts and release the arrays they arrive in.
 */
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureParamToStringLink.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CParamDataToText.h"
#include "Orvex/DataModel/Objects/CParamTextEnumValueBuilderString.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModel/Objects/LinkTestSupport.h"
#include "Orvex/DataModel/Support/CTestMetadataStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureParamToStringLink;
using Orvex::DataModel::Objects::CCaptureString;
using Orvex::DataModel::Objects::CParamDataToText;
using Orvex::DataModel::Objects::CParamTextEnumValueBuilderString;
using Orvex::DataModel::Objects::CParamValueToText;
using Orvex::DataModel::Objects::IConstParamInfo;
using OrvexTest::LinkTest::Text;

namespace
{

// The formatter hands out an array through the pointer, and Text frees it after copying. A pointer
// left null reads as "<null>" and fails the comparison instead of crashing.
std::string Format(const CParamDataToText& formatter, const CCaptureParam& param)
{
    char* text = nullptr;
    formatter.Format(param, &text);
    return Text(text);
}

// Asks the description for its converter on each call, so the result reflects whichever converter
// is installed at that moment.
std::string Shown(const IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, &text);
    return Text(text);
}

// Gain, 3.5 dB over [-10, 10], default 0, commented.
class ParamDataToTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& info = param.GetEditableInfo();
        info.SetMax(10.0);
        info.SetMin(-10.0);
        info.SetName("Gain");
        info.SetUnit("dB");
        info.SetComment("input gain");
        param.SetValue(3.5);
    }

    CCaptureParam param;
};

struct STemplateCase
{
    const char* templateText;
    const char* expected;
};

// Uses WithParamInterface because the fixture is already a Test; TestWithParam would bring in a
// second Test base.
class ParamDataToTextTemplateTest : public ParamDataToTextTest, public ::testing::WithParamInterface<STemplateCase>
{
};

TEST_P(ParamDataToTextTemplateTest, ExpandsThePlaceholders)
{
    // "%.1f" applies to the placeholders for value, minimum, maximum and default. The ones for the
    // parameter's own text ignore it and show 3.50.
    const CParamDataToText formatter("%.1f", false, GetParam().templateText);
    EXPECT_EQ(Format(formatter, param), GetParam().expected);
}

// A doubled opening brace yields a single one, so "{{x}" becomes "{x}". Unknown names, names in
// another case and a placeholder without its closing brace stay in the text unchanged.
INSTANTIATE_TEST_SUITE_P(
    Templates, ParamDataToTextTemplateTest,
    ::testing::Values(STemplateCase{"{name}: {value} {unit}", "Gain: 3.5 dB"}, STemplateCase{"{value}{{x}", "3.5{x}"},
                      STemplateCase{"{foo} and {min}", "{foo} and -10.0"},
                      STemplateCase{"[{max}|{default}]", "[10.0|0.0]"}, STemplateCase{"{comment}", "input gain"},
                      STemplateCase{"{display_name}", "Gain"}, STemplateCase{"{text_value}", "3.50"},
                      STemplateCase{"{as_string}", "3.50 dB"}, STemplateCase{"{Name} {value", "{Name} {value"},
                      STemplateCase{"", ""}));

// The metadata entry goes before the parameter's name; the template cases without metadata get
// "Gain" for the same placeholder.
TEST_F(ParamDataToTextTest, DisplayNameComesFromTheMetadata)
{
    OrvexTest::DataModelSupport::CTestMetadataStore store;
    store.AddString("display_name", "Input Gain");
    param.GetEditableInfo().SetMetadata(&store);
    const CParamDataToText formatter("%.1f", false, "{display_name}");
    EXPECT_EQ(Format(formatter, param), "Input Gain");
}

// The expected text is taken from the parameter itself, so the formatter's one-decimal format must
// have no influence here.
TEST_F(ParamDataToTextTest, DefaultTemplateGivesTheParamsOwnText)
{
    const CParamDataToText formatter("%.1f", false, "{as_string}");
    EXPECT_EQ(Format(formatter, param), Text(param.GetValueAsString()));
}

TEST_F(ParamDataToTextTest, LinkWritesTheTextAndFollowsFormatAndSourceChanges)
{
    CCaptureString target;
    CCaptureParamToStringLink link(nullptr, nullptr);
    // The target and template are set before the source, so that connecting the source is the step
    // that writes the text.
    link.ConnectTo(&target);
    link.GetFormatter().SetTemplate("{name}: {value} {unit}");
    link.ConnectFrom(&param);
    EXPECT_STREQ(target.GetValue(), "Gain: 3.5 dB") << "a new source's text is written while disabled";

    link.SetEnabled(true);
    param.SetValue(4.25);
    // 4.25 is exact in binary, so one decimal is a true tie, which goes to the even digit: 4.2,
    // not 4.3.
    EXPECT_STREQ(target.GetValue(), "Gain: 4.2 dB");
    // From here on the value stays the same: first a new number format and then a new unit must
    // reach the target by themselves.
    link.GetFormatter().GetNumberConverter().SetFormat("%.2f");
    EXPECT_STREQ(target.GetValue(), "Gain: 4.25 dB");
    param.GetEditableInfo().SetUnit("%");
    EXPECT_STREQ(target.GetValue(), "Gain: 4.25 %");
}

// Giving both ends to the constructor writes the text at once. With the flag set, neither the new
// template nor the new number format replaces it.
TEST_F(ParamDataToTextTest, TriggerOnModifyLeavesFormatChangesAlone)
{
    CCaptureString target;
    CCaptureParamToStringLink link(&param, &target);
    EXPECT_STREQ(target.GetValue(), "3.50 dB");
    link.SetTriggerOnModify(true);
    link.GetFormatter().SetTemplate("{value}");
    link.GetFormatter().GetNumberConverter().SetFormat("%.3f");
    EXPECT_STREQ(target.GetValue(), "3.50 dB");
}

// A parameter with minimum 1 and a numeric converter lent by its builder.
class EnumBuilderTest : public ::testing::Test
{
protected:
    EnumBuilderTest()
    {
        param.GetEditableInfo().SetMax(10.0);
        param.GetEditableInfo().SetMin(1.0);
    }

    CCaptureParam param;
};

// Names count up from the minimum of 1, so Low, Mid and High are 1, 2 and 3, and the maximum
// becomes 1 + 3 - 1 = 3. Clearing the names brings the lent converter back, but the maximum stays
// at 3 and does not return to 10.
TEST_F(EnumBuilderTest, NamesMakeAnEnumerationAndEmptyTextRestoresTheNumbers)
{
    CParamTextEnumValueBuilderString builder(&param.GetEditableInfo(), new CParamValueToText("%.1f"));
    const IConstParamInfo& info = param.GetInfo();
    EXPECT_EQ(Shown(info, 2.0), "2.0");

    builder.SetValue("Low;Mid;High");
    EXPECT_EQ(Shown(info, 1.0), "Low");
    EXPECT_EQ(Shown(info, 2.0), "Mid");
    EXPECT_EQ(Shown(info, 3.0), "High");
    EXPECT_EQ(Shown(info, 0.0), "Out Of Bounds");
    EXPECT_EQ(info.GetMax(), 3.0);

    builder.SetValue("");
    EXPECT_EQ(Shown(info, 2.0), "2.0");
    EXPECT_EQ(info.GetMax(), 3.0);
}

// After the minimum moves to 5, the first name belongs to 5 without another SetValue. The maximum
// keeps the 3 computed when the names were set.
TEST_F(EnumBuilderTest, ANewMinimumRebasesTheNames)
{
    CParamTextEnumValueBuilderString builder(&param.GetEditableInfo(), nullptr);
    builder.SetValue("Low;Mid;High");
    param.GetEditableInfo().SetMin(5.0);
    EXPECT_EQ(Shown(param.GetInfo(), 5.0), "Low");
    EXPECT_EQ(param.GetInfo().GetMax(), 3.0);
}

// The names cover 1 and 2, so 9 is outside. The text is set after the names and must still reach
// the existing enumeration.
TEST_F(EnumBuilderTest, OutOfBoundsTextIsApplied)
{
    CParamTextEnumValueBuilderString builder(&param.GetEditableInfo(), nullptr);
    builder.SetValue("A;B");
    builder.SetOutOfBoundsText("none");
    EXPECT_EQ(Shown(param.GetInfo(), 9.0), "none");
}

// A format change of the lent converter reaches whoever shows the parameter
// only through Refresh; a disconnected builder leaves the description alone.
TEST_F(EnumBuilderTest, RefreshAnnouncesTheConverterAgain)
{
    struct SCounter
    {
        int count = 0;
        void Count() { ++count; }
    } changes;
    Orvex::Core::TCommand<SCounter> count(&changes, &SCounter::Count);
    param.GetInfo().GetEventProvider().Connect(count);
    // The plain pointer is kept to change the format after the converter has been handed to the
    // builder.
    auto* numeric = new CParamValueToText("%.1f");
    CParamTextEnumValueBuilderString builder(&param.GetEditableInfo(), numeric);
    // Lending may itself announce changes, so the later counts are compared with this value.
    const int afterLending = changes.count;

    // The converter reports nothing to the description, so the count stays put until Refresh.
    numeric->SetPrecision(".3");
    EXPECT_EQ(changes.count, afterLending);
    builder.Refresh();
    EXPECT_EQ(changes.count, afterLending + 1);
    EXPECT_EQ(Shown(param.GetInfo(), 2.0), "2.000");
    // While names are set, Refresh must keep the enumeration and not put the numeric converter
    // back.
    builder.SetValue("A;B");
    builder.Refresh();
    EXPECT_EQ(Shown(param.GetInfo(), 1.0), "A");

    builder.Disconnect();
    const int afterDisconnect = changes.count;
    builder.Refresh();
    EXPECT_EQ(changes.count, afterDisconnect);
    // The parameter belongs to the fixture and outlives the local command, so the command has to
    // be removed before the test returns.
    param.GetInfo().GetEventProvider().DisconnectAll(&count);
}

// The description must not keep a converter of a builder that is gone.
TEST_F(EnumBuilderTest, TheDescriptionOutlivesTheBuilderSafely)
{
    struct SCase
    {
        bool numeric;
        const char* names;
        const char* expected;
    };
    // The builder ends with names in force, with none, and without a numeric converter. The first
    // two keep the "%.1f" format, while the last falls back to two decimals.
    for (const SCase& c : {SCase{true, "Low;Mid;High", "2.0"}, SCase{true, "", "2.0"}, SCase{false, "Low;Mid", "2.00"}})
    {
        SCOPED_TRACE(c.names);
        CCaptureParam owner;
        owner.GetEditableInfo().SetMax(10.0);
        {
            // The inner block destroys the builder before the text is read.
            CParamTextEnumValueBuilderString builder(&owner.GetEditableInfo(),
                                                     c.numeric ? new CParamValueToText("%.1f") : nullptr);
            builder.SetValue(c.names);
        }
        EXPECT_EQ(Shown(owner.GetInfo(), 2.0), c.expected);
    }
}

// With names in force, 2.0 would show as "Mid"; after the disconnect it reads as a number in the
// lent format again.
TEST_F(EnumBuilderTest, DisconnectHandsTheNumericConverterBack)
{
    CParamTextEnumValueBuilderString builder(&param.GetEditableInfo(), new CParamValueToText("%.1f"));
    builder.SetValue("Low;Mid");
    builder.Disconnect();
    EXPECT_EQ(Shown(param.GetInfo(), 2.0), "2.0");
    builder.SetValue("X;Y");
    EXPECT_EQ(Shown(param.GetInfo(), 2.0), "2.0") << "a disconnected builder touches nothing";
}

TEST(EnumBuilderRoundingTest, RoundsTheMinimumForAnyNumber)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Halves round away from zero, NaN gives 0, and values beyond the integer range stop at its
    // limits. The limits matter because converting such a double directly to an integer is
    // undefined in C++.
    const struct
    {
        double minimum;
        std::int32_t expected;
    } cases[] = {{1.4, 1},     {2.5, 3},      {-2.5, -3},    {-0.4, 0},     {std::nan(""), 0},
                 {kInf, kMax}, {-kInf, kMin}, {1e300, kMax}, {-1e300, kMin}};
    for (const auto& c : cases)
        EXPECT_EQ(CParamTextEnumValueBuilderString::RoundFirstValue(c.minimum), c.expected) << c.minimum;
}

} // namespace
