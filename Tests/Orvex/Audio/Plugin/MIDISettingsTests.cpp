/*
 * Checks how controller settings and action trigger settings are stored, read back and copied, and
 * how often they report a change. Written output goes to CKeyRecorder, which keeps keys and values
 * in order, while reading starts from memory records filled by hand or by another setting.
 * CEventCount attaches a counter to one setting for as long as it lives, so a test can compare the
 * running count after each step.
 */
#include "Orvex/Audio/Plugin/CMIDIActionTriggerSetting.h"
#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/Audio/Plugin/MIDICCSettingsCopy.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MIDISettingsTests
{

using Orvex::Audio::Plugin::CInputMIDICCSetting;
using Orvex::Audio::Plugin::CMIDIActionTriggerSetting;
using Orvex::Audio::Plugin::CMIDICCSetting;
using Orvex::Audio::Plugin::IMIDICCSetting;
using Orvex::Serialization::CMemDataObject;

// Records the keys written, in order, with their values as text.
struct CKeyRecorder : Orvex::Serialization::IWriteDataStream
{
    std::vector<std::string> keys;
    std::vector<std::string> values;
    // Keys and values grow together, so the same index belongs to one entry. It returns true for
    // every write, which means a false from SerializeTo stems from the setting itself.
    bool Add(const char* name, std::string value)
    {
        keys.emplace_back(name);
        values.push_back(std::move(value));
        return true;
    }
    bool WriteObject(const char* name, const Orvex::Serialization::ISerialize&) override { return Add(name, "{}"); }
    bool WriteBytes(const char* name, const void*, std::size_t) override { return Add(name, "bytes"); }
    // The text becomes a std::string, so it must not be null.
    bool WriteString(const char* name, const char* text) override { return Add(name, text); }
    bool WriteDouble(const char* name, double value) override { return Add(name, std::to_string(value)); }
    bool WriteFloat(const char* name, float value) override { return Add(name, std::to_string(value)); }
    bool WriteInt64(const char* name, std::int64_t value) override { return Add(name, std::to_string(value)); }
    bool WriteInt(const char* name, std::int32_t value) override { return Add(name, std::to_string(value)); }
    bool WriteBool(const char* name, bool value) override { return Add(name, value ? "true" : "false"); }
    const Orvex::Containers::IConstNamedAttributes* GetAttributes() const override { return nullptr; }
};

struct CCounter
{
    int count = 0;
    void Add() { ++count; }
};

// Counts the changed events of one setting while alive.
template <typename TSetting>
struct CEventCount
{
    explicit CEventCount(TSetting& s) : setting(s) { setting.GetChangedEvent().Connect(command); }
    // The setting outlives this object, so the command is taken off the event before it is
    // destroyed.
    ~CEventCount() { setting.GetChangedEvent().DisconnectAll(&command); }
    TSetting& setting;
    CCounter counter;
    // Declared after counter, whose address it holds. The constructor body connects it only when
    // both are ready.
    Orvex::Core::TCommand<CCounter> command{&counter, &CCounter::Add};
    int Count() const { return counter.count; }
};

TEST(MIDICCSettingTest, NewSettingWritesNineKeysInOrder)
{
    CInputMIDICCSetting setting;
    CKeyRecorder recorder;
    EXPECT_TRUE(setting.SerializeTo(recorder));
    EXPECT_EQ((std::vector<std::string>{"channel", "version", "number", "midiEnabled", "automationEnabled", "curve",
                                        "min", "max", "type"}),
              recorder.keys);
    // The doubles appear with six decimals because the recorder uses std::to_string.
    EXPECT_EQ((std::vector<std::string>{"0", "3", "0", "false", "true", "Linear", "0.000000", "0.000000", "CC"}),
              recorder.values);
}

TEST(MIDICCSettingTest, CodesWithoutNameAreLeftOutAndFail)
{
    CMIDICCSetting setting;
    // Neither curve 13 nor type 3 has a name to store. Only those two keys are dropped and the
    // rest is still written, 9 - 2 = 7, but the result is false.
    setting.SetCurve(13);
    setting.SetType(3);
    CKeyRecorder recorder;
    EXPECT_FALSE(setting.SerializeTo(recorder));
    EXPECT_EQ(7u, recorder.keys.size());
}

TEST(MIDICCSettingTest, ReadingOlderAndBrokenRecords)
{
    struct Case
    {
        const char* label;
        bool withVersion;
        std::int32_t version;
        const char* curve;
        bool ok;
        bool midi;
        bool automation;
        int curveCode;
        int type;
    };
    // A missing version gives the same values as version 1 but makes the read fail. Curve names
    // are case-sensitive: "linear" fails and yields curve 6, not the 0 set beforehand, and the
    // type stored after it is still read.
    const Case cases[] = {
        // Version 1: "enabled" for MIDI, automation from the default flag, no type.
        {"version 1", true, 1, "Exp", true, true, true, 7, 0},
        {"no version", false, 0, "Exp", false, true, true, 7, 0},
        {"lower-case curve", true, 3, "linear", false, false, false, 6, 2},
        {"version 3", true, 3, "Log", true, false, false, 5, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CMemDataObject stored;
        if (c.withVersion)
            stored.WriteInt("version", c.version);
        stored.WriteInt("channel", 4);
        stored.WriteInt("number", 9);
        // The old flag is true and both newer ones are false, so the results show which key was
        // used: MIDI comes out true for old records and false for version 3.
        stored.WriteBool("enabled", true);
        stored.WriteBool("midiEnabled", false);
        stored.WriteBool("automationEnabled", false);
        stored.WriteString("curve", c.curve);
        stored.WriteDouble("min", -1.0);
        stored.WriteDouble("max", 2.0);
        stored.WriteString("type", "Note");

        CInputMIDICCSetting setting;
        // A new input setting has automation on, so it is turned off first. When an old record
        // then gives true, this comes from the class default and not from the value held before.
        setting.SetAutomationEnabled(false);
        setting.SetCurve(0);
        EXPECT_EQ(c.ok, setting.DeSerializeFrom(stored));
        // Fields are checked after failed reads too, because one bad entry does not stop the
        // others from being taken.
        EXPECT_EQ(4, setting.GetChannel());
        EXPECT_EQ(9, setting.GetNumber());
        EXPECT_EQ(c.midi, setting.IsMIDIEnabled());
        EXPECT_EQ(c.automation, setting.IsAutomationEnabled());
        EXPECT_EQ(c.curveCode, setting.GetCurve());
        EXPECT_EQ(c.type, setting.GetType());
        EXPECT_EQ(2.0, setting.GetMax());
    }
}

TEST(MIDICCSettingTest, EventsFireOncePerEffectiveChange)
{
    CMIDICCSetting setting;
    CEventCount<CMIDICCSetting> events(setting);
    setting.SetChannel(0);
    EXPECT_EQ(0, events.Count());
    setting.SetChannel(3);
    EXPECT_EQ(1, events.Count());

    CMIDICCSetting source;
    source.SetChannel(5);
    source.SetNumber(7);
    source.SetMax(1.0);
    CMemDataObject stored;
    ASSERT_TRUE(source.SerializeTo(stored));
    // Channel, number and maximum all change here, but a read reports them together, so the count
    // goes from 1 to 2. Reading the same record again changes nothing and stays silent.
    EXPECT_TRUE(setting.DeSerializeFrom(stored));
    EXPECT_EQ(2, events.Count());
    EXPECT_TRUE(setting.DeSerializeFrom(stored));
    EXPECT_EQ(2, events.Count());

    CMIDICCSetting copy;
    copy = setting;
    EXPECT_EQ(2, events.Count());
    EXPECT_EQ(7, copy.GetNumber());
}

TEST(MIDICCSettingTest, CopySettingsUpToTheSmallerCount)
{
    using Collection = Orvex::CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting>;
    Collection source;
    source.GetStorage().SetSize(3);
    Collection target;
    // With three sources and two targets, only indexes 0 and 1 are copied and the source entry
    // with number 12 is left out.
    target.GetStorage().SetSize(2);
    for (int i = 0; i < 3; ++i)
    {
        source.GetAt(i)->SetNumber(10 + i);
        source.GetAt(i)->SetCurve(i);
        source.GetAt(i)->SetMin(-i);
    }
    CEventCount<IMIDICCSetting> events(*target.GetAt(1));
    Orvex::Audio::Plugin::CopyMIDICCSettings(source, target);
    EXPECT_EQ(11, target.GetAt(1)->GetNumber());
    EXPECT_EQ(1, target.GetAt(1)->GetCurve());
    EXPECT_EQ(-1.0, target.GetAt(1)->GetMin());
    // Copying reports each changed value by itself: number 11, curve 1 and minimum -1 make three
    // events, where reading a record would make one.
    EXPECT_EQ(3, events.Count());
}

TEST(MIDIActionTriggerSettingTest, StoredForm)
{
    CMIDIActionTriggerSetting trigger;
    // Type 2 has no stored name, so the type key is left out and writing fails, though the other
    // three keys are still written.
    trigger.SetType(2);
    trigger.SetChannel(3);
    CKeyRecorder recorder;
    EXPECT_FALSE(trigger.SerializeTo(recorder));
    EXPECT_EQ((std::vector<std::string>{"channel", "number", "midiEnabled"}), recorder.keys);

    CMemDataObject stored;
    stored.WriteInt("channel", 3);
    stored.WriteInt("number", 4);
    stored.WriteBool("midiEnabled", true);
    // This type name is not recognised. The read fails and the type stays 2, yet the other fields
    // are taken over and reported with a single event.
    stored.WriteString("type", "NoteOnOff");
    CEventCount<CMIDIActionTriggerSetting> events(trigger);
    EXPECT_FALSE(trigger.DeSerializeFrom(stored));
    EXPECT_EQ(2, trigger.GetType());
    EXPECT_EQ(4, trigger.GetNumber());
    EXPECT_EQ(1, events.Count());
}

} // namespace MIDISettingsTests
