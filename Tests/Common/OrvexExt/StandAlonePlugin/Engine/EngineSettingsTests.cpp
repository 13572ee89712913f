// The values of audio-midi-setup.xml: what Serialize writes, what DeSerialize
// reads back into a running engine.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/EngineTestSupport.h"
#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/Audio/IO/CNetworkAudioSubSystem.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace EngineTests
{
namespace
{

using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using OrvexExt::StandAlonePlugin::CAudioMIDIEngine;

// Uses EXPECT and not ASSERT, because a fatal assertion cannot return from a function with a
// result. A failed parse therefore marks the test as failed and still hands back the document.
std::unique_ptr<CXmlDataObject> ParseSettings(const std::string& text)
{
    auto document = std::make_unique<CXmlDataObject>("Config", CXmlBaseDataObject::kAttributeMode);
    EXPECT_TRUE(document->Parse(text.c_str(), text.size())) << text;
    return document;
}

std::string TextOf(const CXmlDataObject& document)
{
    // ToText hands over an array that the caller must free. The returned string is copied from it
    // before the owner goes out of scope, and a null text becomes an empty string.
    char* text = nullptr;
    EXPECT_TRUE(document.ToText(text));
    std::unique_ptr<char[]> owned(text);
    return text != nullptr ? text : "";
}

// Both helpers work on the fixture's current engine, so a test must call MakeEngine before Read or
// Write.
class EngineSettings : public EngineFixture
{
protected:
    // Reads the document into the engine, counting the events it fires.
    bool Read(const std::string& text)
    {
        // The counts are reset on entry, so they cover the latest Read alone.
        tempoEvents.runs = 0;
        signatureEvents.runs = 0;
        engine->GetTempoChangedEvent().Connect(tempoEvents);
        engine->GetTimeSignatureChangedEvent().Connect(signatureEvents);
        // The parsed document is a temporary that lives until the end of this statement, long
        // enough for the whole read.
        const bool result = engine->DeSerialize(*ParseSettings(text));
        // Without the disconnect, a second Read on the same engine would connect the counters
        // again and count each event twice.
        engine->GetTempoChangedEvent().DisconnectAll(&tempoEvents);
        engine->GetTimeSignatureChangedEvent().DisconnectAll(&signatureEvents);
        return result;
    }

    // Returns the document as text; expectedResult is what Serialize must answer.
    std::string Write(bool expectedResult = true)
    {
        CXmlDataObject document("Config", CXmlBaseDataObject::kAttributeMode);
        EXPECT_EQ(engine->Serialize(document), expectedResult);
        return TextOf(document);
    }

    CEventCounter tempoEvents;
    CEventCounter signatureEvents;
};

TEST_F(EngineSettings, OnlyATempoChangesOnlyTheTempo)
{
    OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    // A value set beforehand shows that a missing key leaves the setting alone, rather than
    // putting a default back.
    e.SetBufferSize(512);
    const bool result = Read("<Config tempo=\"90\"/>");
    // Not every key was read: the answer is the stream's own (not incremental).
    EXPECT_FALSE(result);
    EXPECT_EQ(e.GetTempo(), 90.0);
    EXPECT_EQ(tempoEvents.runs.load(), 1);
    // The signature event fires twice although the document has no signature key, the same count
    // as when both parts are given. The count therefore says nothing about whether a value
    // changed.
    EXPECT_EQ(signatureEvents.runs.load(), 2);
    EXPECT_EQ(e.GetBufferSize(), 512);
    EXPECT_EQ(e.GetSampleRate(), 44100.0);
    EXPECT_EQ(e.GetTimeSigTop(), 4);
    EXPECT_EQ(e.GetConfigIndex(), 0);
    EXPECT_STREQ(e.GetInputDeviceName(), "Input");
    EXPECT_EQ(e.GetMIDIInputsMode(), CAudioMIDIEngine::kMIDIAll);
}

TEST_F(EngineSettings, ATimeSignatureFiresTwice)
{
    OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    Read("<Config timeSigTop=\"3\" timeSigBottom=\"8\"/>");
    EXPECT_EQ(e.GetTimeSigTop(), 3);
    EXPECT_EQ(e.GetTimeSigBottom(), 8);
    EXPECT_EQ(signatureEvents.runs.load(), 2);
}

TEST_F(EngineSettings, AConfigurationIndexResizesTheMapsBeforeTheyAreRead)
{
    OneDevice(4, 2);
    CAudioMIDIEngine& e = MakeEngine();
    // The document has no output map, so this changed entry must survive the switch of
    // configuration.
    e.SetOutputChannel(1, 0);
    // Entries 2 and 3 have a place only once configuration 1 has given the map four entries, so
    // the index must be applied first. Item k holds 3 - k; item4 lies beyond itemCount and must
    // not lengthen the map.
    Read("<Config configIndex=\"1\"><audioInputsMap itemCount=\"4\" item0=\"3\" item1=\"2\" item2=\"1\" "
         "item3=\"0\" item4=\"7\"/></Config>");
    EXPECT_EQ(e.GetConfigIndex(), 1);
    ASSERT_EQ(e.GetInputMapSize(), 4);
    for (std::int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(e.GetInputChannel(k), 3 - k);
    EXPECT_EQ(e.GetOutputMapSize(), 2);
    EXPECT_EQ(e.GetOutputChannel(0), 0);
    EXPECT_EQ(e.GetOutputChannel(1), 0);
}

TEST_F(EngineSettings, OneDeviceBothWaysWritesOnlyItsInputConfiguration)
{
    Orvex::Audio::IO::CNetworkAudioSubSystem network;
    OneDevice();
    audio.SetNetworkSubSystem(&network);
    CAudioMIDIEngine& e = MakeEngine();
    // The fake driver type is index 0 and the network one is index 1.
    e.SetSubSystem(1);
    e.SetInputDevice(0);
    // Opening stores the names of the devices in use.
    e.Open();
    EXPECT_STREQ(e.GetInputDeviceName(), "Linkbay Slave");
    Orvex::Audio::IO::CNetworkAudioDevice& device = *network.GetDevice(0);
    device.SetServerPort(9123);
    device.SetClientHostName("peer.example");
    const std::string text = Write();
    EXPECT_NE(text.find("<inputDeviceConfig"), std::string::npos) << text;
    EXPECT_NE(text.find("serverPort=\"9123\""), std::string::npos) << text;
    // Searched without the opening bracket, so that the name may not appear in any form.
    EXPECT_EQ(text.find("outputDeviceConfig"), std::string::npos) << text;

    // Other values are put in first, so that the checks below prove the read restored the written
    // ones.
    device.SetServerPort(8080);
    device.SetClientHostName("localhost");
    EXPECT_TRUE(Read(text));
    EXPECT_EQ(device.GetServerPort(), 9123);
    EXPECT_STREQ(device.GetClientHostName(), "peer.example");
    EXPECT_STREQ(e.GetSubSystemName(), "Network Audio");
    // The engine uses a device of the local network object, so it must go before that object does;
    // the reset in TearDown would come too late.
    engine.reset();
}

TEST_F(EngineSettings, AListNamingOneDeviceOpensOnlyThatOne)
{
    OneDevice();
    OrvexTest::CFakeMIDIDevice& first = midi.AddDevice("first", true, false);
    // The name contains the list's own separator. In the list it is spelled with an underscore, so
    // "gone;sec_ond" splits into two names: the first matches no port, the second matches this
    // one.
    OrvexTest::CFakeMIDIDevice& second = midi.AddDevice("sec;ond", true, false);
    OrvexTest::CFakeMIDIDevice& third = midi.AddDevice("third", true, false);
    CAudioMIDIEngine& e = MakeEngine();
    e.Open();
    EXPECT_EQ(e.GetAudioCallback().GetMIDIInputSessionsCount(), 3);
    Read("<Config midiInputs=\"List\" midiInputDevicesList=\"gone;sec_ond\"/>");
    EXPECT_EQ(e.GetMIDIInputsMode(), CAudioMIDIEngine::kMIDIList);
    EXPECT_FALSE(e.IsMIDIInputEnabled(0));
    EXPECT_TRUE(e.IsMIDIInputEnabled(1));
    EXPECT_FALSE(e.IsMIDIInputEnabled(2));
    // No Open follows the read, so the read itself must replace the three sessions by one. The
    // live counts below show that the old ones were freed.
    EXPECT_EQ(e.GetAudioCallback().GetMIDIInputSessionsCount(), 1);
    EXPECT_EQ(first.liveSessions, 0);
    EXPECT_EQ(second.liveSessions, 1);
    EXPECT_EQ(third.liveSessions, 0);
    // Kept as read, with the name of the device that is gone.
    EXPECT_STREQ(e.GetMIDIInputDevicesList(), "gone;sec_ond");
    EXPECT_NE(Write().find("midiInputDevicesList=\"gone;sec_ond\""), std::string::npos);
}

TEST_F(EngineSettings, ModeAllWritesNoList)
{
    OneDevice();
    midi.AddDevice("keys", true, true);
    MakeEngine();
    const std::string text = Write();
    EXPECT_NE(text.find("midiInputs=\"All\""), std::string::npos) << text;
    EXPECT_NE(text.find("midiOutputs=\"None\""), std::string::npos) << text;
    // Searching for the common tail of the key covers the inputs and the outputs at once.
    EXPECT_EQ(text.find("DevicesList"), std::string::npos) << text;
    EXPECT_NE(text.find("<tapTempoSetting"), std::string::npos) << text;
}

TEST_F(EngineSettings, ReadingWhileRunningReopensAndRunsAgain)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    e.Open();
    e.Start();
    // Counted as a difference, because Open has already made a session. Two changed settings must
    // cost one reopening, not one each.
    const int before = subSystem.openedSessions;
    const int stopsBefore = processor.stops;
    Read("<Config bufferSize=\"512\" sampleRate=\"48000\"/>");
    ASSERT_NE(e.GetSession(), nullptr);
    EXPECT_EQ(subSystem.openedSessions, before + 1);
    EXPECT_EQ(e.GetSession()->GetBlockSize(), 512);
    EXPECT_EQ(e.GetSession()->GetSampleRate(), 48000.0);
    EXPECT_TRUE(e.IsAudioRunning());
    EXPECT_GT(processor.stops, stopsBefore);
    // One start from the test and one from the read, which must resume by itself.
    EXPECT_EQ(processor.starts, 2);
}

TEST_F(EngineSettings, WrittenSettingsReadBackToTheSameState)
{
    OneDevice(4, 3);
    midi.AddDevice("in one", true, false);
    midi.AddDevice("in;two", true, false);
    midi.AddDevice("out one", false, true);
    CAudioMIDIEngine& e = MakeEngine();
    // The configuration comes first: input entries 2 and 3, set next, exist only in its map of
    // four.
    e.SetConfigIndex(1);
    e.SetInputChannel(2, 3);
    e.SetInputChannel(3, -1);
    e.SetOutputChannel(0, 2);
    e.SetBufferSize(128);
    e.SetSampleRate(96000.0);
    // 133.3 has no exact binary form, so the exact comparison after reading back requires the text
    // to carry enough digits.
    e.SetTempo(133.3);
    e.SetTimeSigTop(5);
    e.SetTimeSigBottom(16);
    e.SetMIDIInputsMode(CAudioMIDIEngine::kMIDIList);
    e.SetMIDIInputEnabled(0, false);
    e.SetMIDIOutputsMode(CAudioMIDIEngine::kMIDIAll);
    e.GetTapTempoSetting().SetMIDIEnabled(true);
    e.GetTapTempoSetting().SetChannel(9);
    e.GetTapTempoSetting().SetNumber(77);
    // Opening stores the names of the devices in use, which the written text must contain.
    e.Open();
    const std::string text = Write();

    // This replaces the first engine and destroys it, so the reference e must not be used from
    // here on.
    MakeEngine();
    CAudioMIDIEngine& r = *engine;
    EXPECT_TRUE(Read(text));
    EXPECT_EQ(r.GetConfigIndex(), 1);
    ASSERT_EQ(r.GetInputMapSize(), 4);
    // Entries 0 and 1 were never set and keep their own index; 2 and 3 are the ones changed above.
    const std::int32_t inputs[] = {0, 1, 3, -1};
    for (std::int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(r.GetInputChannel(k), inputs[k]) << k;
    EXPECT_EQ(r.GetOutputChannel(0), 2);
    EXPECT_EQ(r.GetOutputChannel(1), 1);
    EXPECT_EQ(r.GetBufferSize(), 128);
    EXPECT_EQ(r.GetSampleRate(), 96000.0);
    EXPECT_EQ(r.GetTempo(), 133.3);
    EXPECT_EQ(r.GetTimeSigTop(), 5);
    EXPECT_EQ(r.GetTimeSigBottom(), 16);
    EXPECT_EQ(r.GetMIDIInputsMode(), CAudioMIDIEngine::kMIDIList);
    EXPECT_FALSE(r.IsMIDIInputEnabled(0));
    EXPECT_TRUE(r.IsMIDIInputEnabled(1));
    EXPECT_STREQ(r.GetMIDIInputDevicesList(), "in_two");
    EXPECT_EQ(r.GetMIDIOutputsMode(), CAudioMIDIEngine::kMIDIAll);
    EXPECT_TRUE(r.IsMIDIOutputEnabled(0));
    EXPECT_TRUE(r.GetTapTempoSetting().IsMIDIEnabled());
    EXPECT_EQ(r.GetTapTempoSetting().GetChannel(), 9);
    EXPECT_EQ(r.GetTapTempoSetting().GetNumber(), 77);
    EXPECT_STREQ(r.GetSubSystemName(), "Fake");
    EXPECT_STREQ(r.GetInputDeviceName(), "Fake Input Output");
    // Writing again must give identical text, which also covers values that have no check of their
    // own.
    EXPECT_EQ(Write(), text);
}

TEST_F(EngineSettings, OutOfRangeAndMalformedValuesAreClampedOrIgnored)
{
    OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    // The cases share one engine and run in order, so a row may expect what an earlier one left.
    // The buffer size 99999999 is clamped to 4096, and "abc" then leaves 4096 in place. The rate
    // behaves differently: after -5 gave 8000, "inf" leads to 44100 and not to the 8000 before it.
    // Mode names must match exactly: "list" and "None " with its trailing blank change nothing,
    // while "None" gives 0, which the last row still expects.
    const struct
    {
        const char* document;
        std::int32_t blockSize;
        double sampleRate;
        std::int32_t inputsMode;
    } cases[] = {
        {"<Config bufferSize=\"0\" sampleRate=\"1e9\"/>", 16, 768000.0, 1},
        {"<Config bufferSize=\"99999999\" sampleRate=\"-5\"/>", 4096, 8000.0, 1},
        {"<Config bufferSize=\"abc\" sampleRate=\"inf\"/>", 4096, 44100.0, 1},
        {"<Config bufferSize=\"2147483648\" sampleRate=\"\" midiInputs=\"list\"/>", 4096, 44100.0, 1},
        {"<Config midiInputs=\"None \"><audioInputsMap itemCount=\"-4\" item-1=\"3\"/></Config>", 4096, 44100.0, 1},
        {"<Config midiInputs=\"None\" configIndex=\"99\"><audioInputsMap item0=\"x\"/></Config>", 4096, 44100.0, 0},
        {"<Config><tapTempoSetting channel=\"99\" type=\"nothing\"/></Config>", 4096, 44100.0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.document);
        // Each document lacks most keys, so the answer is false even where a value was taken.
        EXPECT_FALSE(Read(c.document));
        EXPECT_EQ(e.GetBufferSize(), c.blockSize);
        EXPECT_EQ(e.GetSampleRate(), c.sampleRate);
        EXPECT_EQ(e.GetMIDIInputsMode(), c.inputsMode);
        // The configuration beyond the list falls back to the current one.
        EXPECT_EQ(e.GetInputMapSize(), 2);
        // Neither the item numbered -1 nor the unreadable "x" may disturb the first entry.
        EXPECT_EQ(e.GetInputChannel(0), 0);
    }
}

} // namespace
} // namespace EngineTests
