/*
 * Runs the attribute readers that the factory's element handlers share, one at a time, through
 * small test elements registered with the parser. Each handler of CReaderFixture applies a reader
 * to an object the test can inspect, and each table row gives an element, the state it should
 * leave and the exact log. Ids passed to Require before the parse turn single attributes into live
 * parameters of the model. The later tests write to these parameters and change the bound objects
 * to see that both sides follow. Every table row has a fixture of its own, so no state passes from
 * one row to the next.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "ModelFactoryTestSupport.h"
#include "ModelObjectAccess.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/DataModel/IReverse.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamDataToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using AppEngineTest::Messages;
using ModelFactoryTest::CEventCounter;
using ModelFactoryTest::CFactoryFixture;
using ModelFactoryTest::Find;
using ModelFactoryTest::Shown;
using ModelFactoryTest::TextOf;
using Orvex::Containers::IConstNamedAttributes;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::ICaptureString;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::IConstParamInfo;
using Strings = std::vector<std::string>;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

// An object with the three switchable properties, as links and timers have them.
class CSwitches : public Orvex::Core::IEnable, public Orvex::DataModel::IReverse, public Orvex::Core::IRefreshTime
{
public:
    // Notifies only on a real change. The tests count notifications, and one on an equal value
    // would raise the count.
    void SetEnabled(bool enabled) override
    {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        m_enabledChanged.Notify();
    }
    bool IsEnabled() const override { return m_enabled; }
    Orvex::Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }
    // Follows the same rule as SetEnabled: an equal value is dropped without a notification.
    void SetReverse(bool reverse) override
    {
        if (reverse == m_reverse)
            return;
        m_reverse = reverse;
        m_reverseChanged.Notify();
    }
    bool IsReverse() const override { return m_reverse; }
    Orvex::Core::IEventProvider& GetReverseChangedEvent() const override { return m_reverseChanged; }
    // Has no event, unlike the two switches, so tests see a new time only by reading it back.
    void SetRefreshTime(std::int32_t milliseconds) override { m_refreshTime = milliseconds; }
    std::int32_t GetRefreshTime() override { return m_refreshTime; }

private:
    // The switches start opposite to what the readers set when the attribute is absent. An element
    // without attributes gives "1 0 50": both switches were written, and the time kept its 50.
    bool m_enabled = false;
    bool m_reverse = true;
    std::int32_t m_refreshTime = 50;
    // Mutable because the const getters hand out a non-const event to connect to.
    mutable Orvex::Core::CEventProvider m_enabledChanged;
    mutable Orvex::Core::CEventProvider m_reverseChanged;
};

// The objects the readers bind to outlive the model that holds their wrappers.
struct SReadTargets
{
    // SReadTargets is the first base of CReaderFixture, so it is constructed before
    // CFactoryFixture and destroyed after it. Swapping the bases would leave the model's wrappers
    // bound to a destroyed object during teardown.
    CSwitches switches;
};

// Test elements that each run one shared reader of the factory; the test
// attribute "prefix" is the reader's prefix (or name).
struct CReaderFixture : SReadTargets, CFactoryFixture
{
    // The handlers are bound to this fixture and have to be registered before ParseString meets
    // their elements. Each returns what its reader reported, which the tests compare with the
    // result of the parse.
    CReaderFixture()
    {
        parser.RegisterStartElementHandler("PARAM_INFO", this, &CReaderFixture::ParamInfo);
        parser.RegisterStartElementHandler("SWITCHES", this, &CReaderFixture::Switches);
        parser.RegisterStartElementHandler("SUB_PARAM", this, &CReaderFixture::SubParam);
        parser.RegisterStartElementHandler("STRING_FORMAT", this, &CReaderFixture::StringFormat);
    }

    // As the handlers do: the description first, then the parameter into the model.
    bool ParamInfo(const IConstNamedAttributes& attributes)
    {
        auto* created = new CCaptureParam;
        const bool result =
            factory.SetupParamInfo(created->GetEditableInfo(), attributes, attributes.GetAttribute("prefix"));
        const char* id = attributes.GetAttribute("id");
        // Added even when the reader failed, so a test can still check the description after an
        // error. Without an id attribute the object is stored as "param".
        model.AddObject(id != nullptr ? id : "param", created, &model.GetRequiredObjects(), 1);
        // Points to the object handed to the model; the fixture never deletes it, and after the
        // model is cleared it must not be used.
        param = created;
        return result;
    }
    bool Switches(const IConstNamedAttributes& attributes)
    {
        const char* prefix = attributes.GetAttribute("prefix");
        // The results are stored first so that a failing reader does not keep the next ones from
        // running. The refresh reader stands first in the && below for the same reason.
        const bool enabled = factory.SetupEnable(switches, attributes, prefix);
        const bool reverse = factory.SetupReverse(switches, attributes, prefix);
        // The last argument is the complete name of the attribute, not a prefix. Without a
        // "refresh" attribute it is null and the reader falls back to "refresh_time_ms".
        return factory.SetupRefreshTime(switches, attributes, attributes.GetAttribute("refresh")) && enabled && reverse;
    }
    bool SubParam(const IConstNamedAttributes& attributes)
    {
        // Starts from known values, so whatever the attributes leave alone shows up as "plain 0..1
        // d=0.5".
        subInfo = CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, 0.5, "plain");
        return factory.SetupSubParamInfo(subInfo, attributes, attributes.GetAttribute("prefix"));
    }
    bool StringFormat(const IConstNamedAttributes& attributes)
    {
        // The reader only sets up the formatter. The source below, with its value, unit and
        // maximum, gives the placeholders of the content something to show.
        const bool result = factory.SetupStringFormat(formatter, attributes, attributes.GetAttribute("prefix"));
        CCaptureParam source;
        source.GetEditableInfo().SetMax(2000.0);
        source.GetEditableInfo().SetUnit("Hz");
        source.SetValue(1234.5678);
        // Format allocates the text and leaves it to the caller, so it goes straight into an owner
        // that frees it as an array.
        char* text = nullptr;
        formatter.Format(source, &text);
        const std::unique_ptr<char[]> owned(text);
        formatted = owned.get();
        return result;
    }

    // Value type, range, default and unit of the parameter read last.
    std::string Describe() const
    {
        // A parameter from -6 to 6 dB with default 2 gives "2 -6..6 d=2 dB", where the leading 2
        // is the value type; an empty unit adds nothing. A PARAM_INFO must have been read before,
        // since param is null until then.
        const IConstParamInfo& info = param->GetInfo();
        return std::to_string(info.GetValueType()) + " " + Number(info.GetMin()) + ".." + Number(info.GetMax()) +
               " d=" + Number(info.GetDefault()) + (*info.GetUnit() != '\0' ? std::string(" ") + info.GetUnit() : "");
    }
    static std::string Number(double value)
    {
        // std::to_string writes six decimals. "0.500000" is cut to "0.5"; "10.000000" is cut to
        // "10." and then loses the point. The point stops the cutting, so the zero of the 10
        // survives.
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        return text;
    }

    CCaptureParam* param = nullptr;
    CParamInfo subInfo;
    // The format in force when an element names none: one decimal and the value alone, which shows
    // 1234.5678 as "1234.6".
    Orvex::DataModel::Objects::CParamDataToText formatter{"%.1f", false, "{value}"};
    std::string formatted;
};

// Takes ids separated by semicolons. It has to run before ParseString, because the readers decide
// while reading an element which of its parameters to expose.
void Require(CFactoryFixture& f, const char* ids)
{
    f.factory.AddIdList(ids, &f.model.GetRequiredObjects());
}

TEST(SharedReaders, ParameterDescriptions)
{
    struct SCase
    {
        const char* element;
        // The number given to the finished description's converter; "shown" is the text expected
        // for it.
        double probe;
        std::string description;
        std::string shown;
        Strings messages;
    };
    const char* const kMismatch =
        "W: the number of values in the enumeration list is different from specified min/max range";
    // The leading digit of a description is 0 for boolean, 1 for integer and enumeration, and 2
    // for real and for an unknown type. An enumeration's maximum is the minimum plus the number of
    // names less one: "A;B;C" from 1 gives 1 + 3 - 1 = 3. The default is not moved into that range
    // and stays 0. The type does not choose the number format, so an integer 3 is shown as "3.0".
    const SCase cases[] = {
        // Defaults: the parameter's own description, shown with one decimal.
        {R"(<PARAM_INFO/>)", 0.25, "2 0..0 d=0", "0.2", {}},
        {R"(<PARAM_INFO min="-6" max="6" default="2" unit="dB"/>)", 2.0, "2 -6..6 d=2 dB", "2.0", {}},
        {R"(<PARAM_INFO type="integer" max="9"/>)", 3.0, "1 0..9 d=0", "3.0", {}},
        {R"(<PARAM_INFO type="boolean"/>)", 1.0, "0 0..1 d=0", "1.0", {}},
        {R"(<PARAM_INFO type="other" max="4"/>)", 1.0, "2 0..4 d=0", "1.0", {}},
        // The names set the maximum; a range that disagrees is warned about and narrowed.
        {R"(<PARAM_INFO type="enumeration" min="0" enum_values="Low;Mid;High"/>)", 1.0, "1 0..2 d=0", "Mid", {}},
        {R"(<PARAM_INFO type="enumeration" min="0" max="5" enum_values="Low;Mid;High"/>)",
         2.0,
         "1 0..2 d=0",
         "High",
         {kMismatch}},
        {R"(<PARAM_INFO type="enumeration" min="0" max="2" enum_values="Low;Mid;High"/>)",
         0.0,
         "1 0..2 d=0",
         "Low",
         {}},
        {R"(<PARAM_INFO type="enumeration" min="1" enum_values="A;B;C"/>)", 1.0, "1 1..3 d=0", "A", {}},
        // A default may be one of the names, matched in any case unless told otherwise.
        {R"(<PARAM_INFO type="enumeration" enum_values="Off;On" default="On"/>)", 1.0, "1 0..1 d=1", "On", {}},
        {R"(<PARAM_INFO type="enumeration" enum_values="Off;On" default="oN"/>)", 0.0, "1 0..1 d=1", "Off", {}},
        {R"(<PARAM_INFO type="enumeration" enum_values="Off;On" default="oN" case_sensitive="1"/>)",
         0.0,
         "1 0..1 d=0",
         "Off",
         {}},
        {R"(<PARAM_INFO type="enumeration" enum_values="Off;On" default="1"/>)", 1.0, "1 0..1 d=1", "On", {}},
        {R"(<PARAM_INFO type="enumeration" enum_values="A;B" out_of_bounds_value="--"/>)", 5.0, "1 0..1 d=0", "--", {}},
        // Names without the enumeration type leave the numbers.
        {R"(<PARAM_INFO enum_values="A;B" max="9"/>)", 1.0, "2 0..9 d=0", "1.0", {}},
        {R"(<PARAM_INFO value_format=".2"/>)", 1.234, "2 0..0 d=0", "1.23", {}},
        {R"(<PARAM_INFO value_format="abc"/>)",
         1.234,
         "2 0..0 d=0",
         "1.2",
         {"W: PARAM_INFO, 'abc' : Invalid value format. Using default."}},
        {R"(<PARAM_INFO value_format=".3" value_suffix="1" max="1e6"/>)", 1500.0, "2 0..1000000 d=0", "1.500k", {}},
        // A prefix reads the axis attributes and leaves the element's own alone.
        {R"(<PARAM_INFO prefix="x_" type="boolean" x_type="integer" x_min="-5" x_max="5" x_default="2" x_unit="ms"
             x_value_format=".0" value_format=".3"/>)",
         2.0,
         "1 -5..5 d=2 ms",
         "2",
         {}},
        {R"(<PARAM_INFO prefix="y_" y_type="enumeration" y_enum_values="A;B;C" y_default="C"/>)",
         1.0,
         "1 0..2 d=2",
         "B",
         {}},
        // The object attributes come through and fail the reading.
        {R"(<PARAM_INFO name="Gain" load_file_types="*.wav"/>)",
         0.0,
         "2 0..0 d=0",
         "0.0",
         {"E: missing wav_file_loader attribute"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.element);
        CReaderFixture f;
        // A reading fails exactly when it logs an error.
        EXPECT_EQ(f.parser.ParseString(c.element), c.messages.empty() || c.messages[0][0] != 'E');
        // Stops here on null because the checks below dereference param. Rows that expect an error
        // get this far too, as the handler adds the object in either case.
        ASSERT_NE(f.param, nullptr);
        EXPECT_EQ(f.Describe(), c.description);
        // Checks the converter apart from the description, since a wrong name or format would
        // leave the range and default correct. With names, the probe picks one counted from the
        // minimum.
        EXPECT_EQ(Shown(f.param->GetInfo(), c.probe), c.shown);
        EXPECT_EQ(Messages(f.log), c.messages);
    }
}

TEST(SharedReaders, SwitchesAndTheirExposedParameters)
{
    struct SCase
    {
        const char* element;
        const char* required;
        bool result;
        // enabled, reverse, refresh time
        std::string state;
        // Listed in the order of kSubIds below, not in the order the element or the required list
        // gives them.
        Strings exposed;
        Strings messages;
    };
    // An attribute that is absent or not one of the exact words gives enabled and not reversed.
    // With the prefix "x_" only x_enabled and x_reverse are read, so a plain enabled="0" has no
    // effect. The prefix is part of the exposed id as well: requiring "s.reverse" exposes nothing
    // when the reader offers "s.x_reverse". Without an id on the element even "*" exposes none of
    // the ids looked up.
    const SCase cases[] = {
        {R"(<SWITCHES/>)", "", true, "1 0 50", {}, {}},
        {R"(<SWITCHES enabled="0" reverse="1" refresh_time_ms="20"/>)", "", true, "0 1 20", {}, {}},
        {R"(<SWITCHES enabled="false" reverse="true" refresh_time_ms="0"/>)", "", true, "0 1 0", {}, {}},
        // Only the exact words count; an unreadable time keeps the present one.
        {R"(<SWITCHES enabled="no" reverse="yes" refresh_time_ms="soon"/>)", "", true, "1 0 50", {}, {}},
        {R"(<SWITCHES prefix="x_" enabled="0" x_reverse="1" refresh="t" t="30" refresh_time_ms="5"/>)",
         "",
         true,
         "1 1 30",
         {},
         {}},
        {R"(<SWITCHES id="s"/>)",
         "s.enabled;s.reverse;s.refresh_time_ms",
         true,
         "1 0 50",
         {"s.enabled", "s.reverse", "s.refresh_time_ms"},
         {}},
        {R"(<SWITCHES id="s" prefix="x_" refresh="t"/>)",
         "s.x_enabled;s.reverse;s.t",
         true,
         "1 0 50",
         {"s.x_enabled", "s.t"},
         {}},
        {R"(<SWITCHES id="s"/>)", "s.other", true, "1 0 50", {}, {}},
        {R"(<SWITCHES/>)", "*", true, "1 0 50", {}, {}},
        {R"(<SWITCHES id="s" enabled.load_file_types="*.x"/>)",
         "s.enabled",
         false,
         "1 0 50",
         {"s.enabled"},
         {"E: missing enabled.x_file_loader attribute"}},
        // Unexposed, the sub-object's attributes are not read.
        {R"(<SWITCHES id="s" enabled.load_file_types="*.x"/>)", "", true, "1 0 50", {}, {}},
    };
    // Holds every id that a row expects to be exposed, with and without the prefix. A row that
    // expects another id needs it added here, or the lookup would miss it.
    const char* const kSubIds[] = {"s.enabled", "s.x_enabled", "s.reverse", "s.refresh_time_ms", "s.t"};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.element);
        CReaderFixture f;
        Require(f, c.required);
        EXPECT_EQ(f.parser.ParseString(c.element), c.result);
        // The switches are turned into numbers, so true reads "1" and the three values form one
        // string such as "0 1 20".
        EXPECT_EQ(std::to_string(f.switches.IsEnabled()) + " " + std::to_string(f.switches.IsReverse()) + " " +
                      std::to_string(f.switches.GetRefreshTime()),
                  c.state);
        Strings exposed;
        for (const char* id : kSubIds)
        {
            // Find gives null for an id the model does not hold, so this tells which parameters
            // were created without failing on the others.
            if (Find<ICaptureParam>(f.model, id, TypeGUID::ICaptureParam) != nullptr)
                exposed.emplace_back(id);
        }
        EXPECT_EQ(exposed, c.exposed);
        EXPECT_EQ(Messages(f.log), c.messages);
    }
}

TEST(SharedReaders, ExposedSwitchParametersReadAndWriteTheObject)
{
    CReaderFixture f;
    Require(f, "s.enabled;s.reverse;s.refresh_time_ms");
    ASSERT_TRUE(f.parser.ParseString(R"(<SWITCHES id="s" enabled="0" refresh_time_ms="40" enabled.name="Power"
                                        refresh_time_ms.max="500" refresh_time_ms.comment="period"/>)"));
    auto* enabled = Find<ICaptureParam>(f.model, "s.enabled", TypeGUID::ICaptureParam);
    auto* reverse = Find<ICaptureParam>(f.model, "s.reverse", TypeGUID::ICaptureParam);
    auto* refresh = Find<ICaptureParam>(f.model, "s.refresh_time_ms", TypeGUID::ICaptureParam);
    // Checked together because everything below dereferences all three.
    ASSERT_TRUE(enabled != nullptr && reverse != nullptr && refresh != nullptr);

    // The descriptions: name (unless renamed), switch texts, range, the state when made.
    const IConstParamInfo& enabledInfo = enabled->GetInfo();
    // The name comes from enabled.name. The reverse parameter has no such attribute and falls back
    // to its full id, "s.reverse".
    EXPECT_STREQ(enabledInfo.GetName(), "Power");
    EXPECT_EQ(enabledInfo.GetValueType(), Orvex::DataModel::Objects::kParamBoolean);
    EXPECT_EQ(enabledInfo.GetDefault(), 0.0);
    EXPECT_EQ(TextOf(*enabled), "disabled");
    EXPECT_STREQ(reverse->GetInfo().GetName(), "s.reverse");
    EXPECT_EQ(TextOf(*reverse), "normal");
    const IConstParamInfo& refreshInfo = refresh->GetInfo();
    EXPECT_EQ(refreshInfo.GetValueType(), Orvex::DataModel::Objects::kParamInteger);
    EXPECT_EQ(refreshInfo.GetMin(), 0.0);
    // The limit comes from refresh_time_ms.max. The sub-object's attributes use the attribute's
    // name, a point and the property.
    EXPECT_EQ(refreshInfo.GetMax(), 500.0);
    // The default is the time the object had before the attribute.
    EXPECT_EQ(refreshInfo.GetDefault(), 50.0);
    EXPECT_STREQ(refreshInfo.GetUnit(), "ms");
    EXPECT_STREQ(refreshInfo.GetComment(), "period");
    // The attribute's 40 reaches the object and is read back through the parameter, while the
    // default above keeps the earlier 50.
    EXPECT_EQ(refresh->GetValue(), 40.0);

    // Writes reach the object; the object's own changes notify.
    CEventCounter enabledChanges(enabled->GetValueChangedEvent());
    // Both counters connect after the reading, so what it notified is not counted. They are
    // declared after the fixture and therefore disconnect before the model goes.
    CEventCounter reverseChanges(reverse->GetValueChangedEvent());
    enabled->SetValue(1.0);
    EXPECT_TRUE(f.switches.IsEnabled());
    f.switches.SetEnabled(false);
    EXPECT_EQ(enabled->GetValue(), 0.0);
    // One notification for the write through the parameter and one for the object's own change. A
    // third would mean that a write is reported twice.
    EXPECT_EQ(enabledChanges.count, 2);
    // The element has no reverse attribute, so the reader left the switch at false and this is a
    // real change that notifies.
    f.switches.SetReverse(true);
    EXPECT_EQ(TextOf(*reverse), "reverse");
    EXPECT_EQ(reverseChanges.count, 1);
    refresh->SetValue(20.0);
    // Read from the object itself, because the refresh time has no event that could report the
    // write.
    EXPECT_EQ(f.switches.GetRefreshTime(), 20);
}

TEST(SharedReaders, SubParameterAndStringFormat)
{
    struct SCase
    {
        const char* element;
        bool result;
        // For SUB_PARAM the name, range and default of subInfo, for STRING_FORMAT the finished
        // text.
        std::string out;
        Strings messages;
    };
    // The sub-parameter's prefix is given without a point and the reader adds it, so level.max
    // counts and a plain max="9" does not. STRING_FORMAT uses its prefix as it stands, as in
    // text_content. The number format applies to every number in the content: ".2" shows the value
    // as 1234.57 and the maximum as 2000.00. A rejected format warns but still succeeds, with one
    // decimal.
    const SCase cases[] = {
        {R"(<SUB_PARAM prefix="level"/>)", true, "plain 0..1 d=0.5", {}},
        {R"(<SUB_PARAM prefix="level" level.max="4" level.min="-4" level.default="1" level.name="Level" max="9"/>)",
         true,
         "Level -4..4 d=1",
         {}},
        {R"(<SUB_PARAM prefix="level" level.locked="1" level.load_file_types="*.*"/>)",
         false,
         "plain 0..1 d=0.5",
         {"E: missing level.ANY_file_loader attribute"}},
        {R"(<STRING_FORMAT/>)", true, "1234.6", {}},
        {R"(<STRING_FORMAT content="{value} {unit} of {max}" value_format=".2"/>)", true, "1234.57 Hz of 2000.00", {}},
        {R"(<STRING_FORMAT prefix="text_" text_content="[{value}]" content="no" text_value_format=".0"/>)",
         true,
         "[1235]",
         {}},
        {R"(<STRING_FORMAT content="{value}" value_format="%s"/>)",
         true,
         "1234.6",
         {"W: STRING_FORMAT, '%s' : Invalid value format. Using default."}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.element);
        CReaderFixture f;
        EXPECT_EQ(f.parser.ParseString(c.element), c.result);
        // rfind from position 0 tests whether the element starts with SUB_PARAM, which decides
        // whether subInfo or the formatted text is compared.
        const std::string out = std::string(c.element).rfind("<SUB_PARAM", 0) == 0
                                    ? std::string(f.subInfo.GetName()) + " " +
                                          CReaderFixture::Number(f.subInfo.GetMin()) + ".." +
                                          CReaderFixture::Number(f.subInfo.GetMax()) +
                                          " d=" + CReaderFixture::Number(f.subInfo.GetDefault())
                                    : f.formatted;
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(Messages(f.log), c.messages);
    }
}

// The names, the number format and the minimum can change at run time when
// something refers to them.
TEST(SharedReaders, RequiredEnumerationNamesFollowWritesAndTheMinimum)
{
    CReaderFixture f;
    // Requiring p.enum_values puts the list of names into the model as a string that can be
    // written. Without it the names would be fixed once the element is read.
    Require(f, "p;p.enum_values;p.min");
    ASSERT_TRUE(f.parser.ParseString(R"(<PARAM_INFO id="p" type="enumeration" enum_values="Low;Mid;High"
                                        default="Mid" enum_values.comment="names"/>)"));
    // "Mid" is the second name counted from 0, so the default is 1, and three names give the
    // maximum 2.
    EXPECT_EQ(f.Describe(), "1 0..2 d=1");
    auto* names = Find<ICaptureString>(f.model, "p.enum_values", TypeGUID::ICaptureString);
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names->GetValue(), "Low;Mid;High");
    EXPECT_STREQ(names->GetInfo().GetName(), "Enum Values");
    EXPECT_STREQ(names->GetInfo().GetComment(), "names");
    EXPECT_EQ(Shown(f.param->GetInfo(), 2.0), "High");

    // Writing two names moves the maximum to 0 + 2 - 1 = 1, and the converter uses the new names
    // at once.
    names->SetValue("A;B");
    EXPECT_EQ(f.param->GetInfo().GetMax(), 1.0);
    EXPECT_EQ(Shown(f.param->GetInfo(), 1.0), "B");
    // Names are counted from the minimum. With the minimum at 1, the value 1 has index 1 - 1 = 0
    // and shows "A", where it showed "B" before.
    f.param->GetEditableInfo().SetMin(1.0);
    EXPECT_EQ(Shown(f.param->GetInfo(), 1.0), "A");
    // No names: the numbers in the element's format.
    names->SetValue("");
    // An empty list switches the converter back to numbers instead of leaving the value without a
    // text.
    EXPECT_EQ(Shown(f.param->GetInfo(), 1.0), "1.0");
    EXPECT_TRUE(Messages(f.log).empty());
}

TEST(SharedReaders, RequiredValueFormatRewritesTheShownNumbers)
{
    CReaderFixture f;
    // Only the format is required, so the model gets p.value_format while the parameter itself is
    // a plain number from 0 to 10.
    Require(f, "p.value_format");
    ASSERT_TRUE(f.parser.ParseString(R"(<PARAM_INFO id="p" max="10" value_format=".2" value_format.name="Digits"/>)"));
    auto* format = Find<ICaptureString>(f.model, "p.value_format", TypeGUID::ICaptureString);
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->GetValue(), ".2");
    // The element's format becomes the string's default as well as its present value.
    EXPECT_STREQ(format->GetInfo().GetDefault(), ".2");
    EXPECT_STREQ(format->GetInfo().GetName(), "Digits");
    EXPECT_EQ(Shown(f.param->GetInfo(), 1.23456), "1.23");
    // No enumeration was asked for: the names string is not in the model.
    EXPECT_EQ(Find<ICaptureString>(f.model, "p.enum_values", TypeGUID::ICaptureString), nullptr);

    // Whoever shows the parameter hears that its texts changed.
    CEventCounter infoChanges(f.param->GetInfo().GetEventProvider());
    // Two separate events: the format string reports its own new value, and the parameter's
    // description reports that its texts look different.
    CEventCounter formatChanges(format->GetValueChangedEvent());
    format->SetValue(".4");
    // 1.23456 was "1.23" with two decimals and rounds to "1.2346" with four, so the converter
    // follows the write without another reading.
    EXPECT_EQ(Shown(f.param->GetInfo(), 1.23456), "1.2346");
    EXPECT_STREQ(format->GetValue(), ".4");
    // The string changes once and has to say so exactly once. For the description at least one
    // notification is enough, as a write may cause several.
    EXPECT_EQ(formatChanges.count, 1);
    EXPECT_GE(infoChanges.count, 1);
    // The same format again changes nothing.
    const int before = infoChanges.count;
    // An equal format must not make listeners refresh. The count is compared with the one taken
    // before, because the number caused by the first write is not fixed.
    format->SetValue(".4");
    EXPECT_EQ(infoChanges.count, before);
}

// The model lets go of the converters in any order of clearing, also when the
// parameter that holds them goes first.
TEST(SharedReaders, ClearingTheModelReleasesTheDynamicConvertersSafely)
{
    // The three lists build different sets of linked objects: names and format together, the
    // minimum alone, and the format alone.
    for (const char* required : {"p.enum_values;p.value_format", "p.min", "p.value_format"})
    {
        SCOPED_TRACE(required);
        // Each pass also destroys the fixture after the clearing, so the teardown of an already
        // cleared model is covered too.
        CReaderFixture f;
        Require(f, required);
        ASSERT_TRUE(f.parser.ParseString(R"(<PARAM_INFO id="p" type="enumeration" enum_values="A;B"/>)"));
        // Nothing is checked after this call. The test passes when the clearing and the fixture's
        // destruction run through, and f.param must not be used any more.
        f.model.Clear();
    }
}

} // namespace
