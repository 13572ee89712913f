/*
 * Tests the route from MIDI events to plugin parameters and back. Incoming events go through Block
 * to the mapping, which moves the host's parameters, collects program changes and preset steps in
 * programChange, and keeps the last controller message until PublishReceivedMessage is called. The
 * opposite direction runs through the two Send methods, which write into the buffer `out`. The
 * CMIDIController holds the settings that both directions read. The fixture shares these objects
 * within one test, so the order of edits, blocks, ticks and clears decides what each check sees.
 */
#include "Orvex/Audio/Plugin/CPluginMIDIMapping.h"

#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/MIDIEventFields.h"
#include "Orvex/Audio/Plugin/CMIDIController.h"
#include "Orvex/Audio/Plugin/CMIDIProgramChangeState.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace PluginMIDIMappingTests
{
using Orvex::Audio::MIDI::CBufferMIDITarget;
using Orvex::Audio::MIDI::CMIDIEvent;
using Orvex::Audio::Plugin::CMIDIController;
using Orvex::Audio::Plugin::CMIDIProgramChangeState;
using Orvex::Audio::Plugin::CPluginMIDIMapping;
using Orvex::Audio::Plugin::IMIDICCSetting;
using Orvex::Audio::Plugin::MIDICCValues;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::IConstParamInfo;
using Orvex::DataModel::Objects::kParamBoolean;
using Orvex::DataModel::Objects::kParamReal;

using Infos = Orvex::CoreUtilities::TDynamicCollection<CParamInfo, IConstParamInfo,
                                                       Orvex::Containers::IConstVector<IConstParamInfo>>;

// Builds a three-byte control change. Channels are counted from 1 to 16 here and stored from 0 in
// the low nibble, so channel 2 gives status 0xB1. Channel 0 must not be passed: it would turn into
// -1 and set every bit of the status byte.
CMIDIEvent ControlChange(int channel, int number, int value)
{
    return CMIDIEvent(static_cast<std::uint8_t>(0xB0 | (channel - 1)), static_cast<std::uint8_t>(number),
                      static_cast<std::uint8_t>(value));
}

// A program change has only one data byte, so the event is given a length of 2 and the third byte
// is just filler.
CMIDIEvent ProgramChange(int channel, int program)
{
    return CMIDIEvent(static_cast<std::uint8_t>(0xC0 | (channel - 1)), static_cast<std::uint8_t>(program), 0, 0.0, 2);
}

// The host's input parameter objects: non-copyable, so held by pointer.
class HostParams : public Orvex::Containers::IVector<ICaptureParam>
{
public:
    explicit HostParams(const Infos& infos)
    {
        // Each parameter gets a copy of its info and starts at its default. That is why "Drive"
        // reads 5.0 in the tests until a controller reaches it.
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
        {
            m_params.push_back(std::make_unique<CCaptureParam>());
            m_params.back()->GetEditableInfo() = *infos.GetAt(i);
            m_params.back()->SetValue(infos.GetAt(i)->GetDefault());
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_params.size()); }
    ICaptureParam* GetAt(std::int32_t index) override { return Valid(index) ? m_params[index].get() : nullptr; }
    const ICaptureParam* GetAt(std::int32_t index) const override
    {
        return Valid(index) ? m_params[index].get() : nullptr;
    }
    // Gives the concrete type, so tests can set values and connect to capture events. Unlike GetAt
    // it does not check the index.
    CCaptureParam& operator[](std::size_t index) { return *m_params[index]; }

private:
    bool Valid(std::int32_t index) const { return index >= 0 && index < GetCount(); }
    std::vector<std::unique_ptr<CCaptureParam>> m_params;
};

// The filter's one output value.
struct OutputValues : Orvex::Containers::IConstValueVector<double>
{
    double value = 0.0;
    std::int32_t GetCount() const override { return 1; }
    // The index is ignored, which is enough because GetCount reports a single value.
    double GetValue(std::int32_t) const override { return value; }
};

// Target for a TCommand: counts how often an event ran the command.
struct Counter
{
    int count = 0;
    void Add() { ++count; }
};

// "Bypass" at 0, then two real parameters 0..10 and one 0..1; one output
// parameter 0..100.
class MIDIMapping : public testing::Test
{
protected:
    MIDIMapping()
    {
        inputInfos.GetStorage().Add(CParamInfo(kParamBoolean, 0.0, 1.0, 0.0, "Bypass"));
        inputInfos.GetStorage().Add(CParamInfo(kParamReal, 0.0, 10.0, 0.0, "Gain"));
        inputInfos.GetStorage().Add(CParamInfo(kParamReal, 0.0, 10.0, 5.0, "Drive"));
        inputInfos.GetStorage().Add(CParamInfo(kParamReal, 0.0, 1.0, 0.0, "Mix"));
        outputInfos.GetStorage().Add(CParamInfo(kParamReal, 0.0, 100.0, 0.0, "Level"));
        host = std::make_unique<HostParams>(inputInfos);
        controller = std::make_unique<CMIDIController>(inputInfos.GetCount(), outputInfos.GetCount());
        // The mapping is built on the controller, the program change state and both info lists,
        // and is then given the host parameters. It is declared after all of them, so it is
        // destroyed first and they stay valid for its whole life.
        mapping = std::make_unique<CPluginMIDIMapping>(*controller, programChange, inputInfos, outputInfos);
        mapping->SetHostInputParams(host.get());
        // A gesture stays open for 100 ticks after the last controller move. The countdown tests
        // below do their sums with this number.
        mapping->SetCountdownReload(100);
    }

    IMIDICCSetting& Input(int i) { return *controller->GetInputCCSettings().GetAt(i); }
    IMIDICCSetting& Output(int i) { return *controller->GetOutputCCSettings().GetAt(i); }

    // Fills a whole setting and enables it last. Channel 0 stands for any channel, and min and max
    // are in the parameter's own units, not fractions of its range.
    static void Map(IMIDICCSetting& setting, int channel, int number, double min, double max)
    {
        setting.SetChannel(channel);
        setting.SetNumber(number);
        setting.SetMin(min);
        setting.SetMax(max);
        setting.SetMIDIEnabled(true);
    }

    // Hands over exactly the listed events as one block. The buffer is cleared first, otherwise
    // the events of an earlier call would be handled a second time.
    void Block(std::initializer_list<CMIDIEvent> events)
    {
        in.Clear();
        for (const CMIDIEvent& e : events)
            in.ReceiveEvent(e);
        mapping->HandleBlockEvents(in.GetBlockEvents());
    }

    // Counts what has gathered in the target since it was last cleared, not what the latest send
    // added.
    std::int32_t Sent(CBufferMIDITarget& target) const { return target.GetBlockEvents().GetCount(); }

    Infos inputInfos;
    Infos outputInfos;
    std::unique_ptr<HostParams> host;
    CMIDIProgramChangeState programChange;
    std::unique_ptr<CMIDIController> controller;
    std::unique_ptr<CPluginMIDIMapping> mapping;
    CBufferMIDITarget in{64};
    CBufferMIDITarget out{64};
};

// The bank is msb * 128 + lsb when both controllers arrive, so 1 and 2 give 130. An msb on its own
// is taken as the bank number itself: 4 gives bank 4, not 512.
TEST(MIDIProgramChangeState, BankSelectAndProgramGiveBankAndProgram)
{
    struct Step
    {
        int controller; // -1: a program change of `value`
        int value;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int bank;
        int program;
    };
    // All steps of a case run before the single take, so only the last program change is seen. In
    // the last case the first program change uses up msb 1, so the later lsb 6 means bank 6 and
    // not 134.
    const Case cases[] = {
        {"msb and lsb", {{0, 1}, {32, 2}, {-1, 5}}, 130, 5},
        {"lsb alone", {{32, 3}, {-1, 0}}, 3, 0},
        {"msb alone", {{0, 4}, {-1, 7}}, 4, 7},
        {"no bank select keeps the bank", {{0, 2}, {-1, 1}, {-1, 9}}, 2, 9},
        {"bank select is consumed", {{0, 1}, {32, 1}, {-1, 1}, {32, 6}, {-1, 2}}, 6, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMIDIProgramChangeState state;
        for (const Step& s : c.steps)
        {
            if (s.controller < 0)
                state.OnProgramChange(s.value);
            else
                state.OnControlChange(s.controller, s.value);
        }
        // Starts from a value that no case expects, so a take that returned true without writing
        // its results would be noticed.
        std::int32_t bank = -2;
        std::int32_t program = -2;
        ASSERT_TRUE(state.TakeProgramChange(bank, program));
        EXPECT_EQ(bank, c.bank);
        EXPECT_EQ(program, c.program);
        // Taking a program change removes it, so a second take finds nothing.
        EXPECT_FALSE(state.TakeProgramChange(bank, program));
    }
}

TEST(MIDIProgramChangeState, ControlChangeCancelsAPendingProgramChange)
{
    CMIDIProgramChangeState state;
    state.OnProgramChange(3);
    // Controller 7 is no bank select, yet it still drops the program change that was waiting.
    state.OnControlChange(7, 100);
    std::int32_t bank = 0;
    std::int32_t program = 0;
    EXPECT_FALSE(state.TakeProgramChange(bank, program));
    // Steps add up with their sign until they are taken: 1 - 1 + 1 leaves 1. Taking them sets the
    // sum back to 0.
    state.AddPresetSteps(1);
    state.AddPresetSteps(-1);
    state.AddPresetSteps(1);
    EXPECT_EQ(state.TakePresetSteps(), 1);
    EXPECT_EQ(state.TakePresetSteps(), 0);
}

TEST_F(MIDIMapping, ProgramChangesFollowTheChannelSetting)
{
    struct Case
    {
        int setting;
        int eventChannel;
        bool taken;
    };
    // A setting of -1 turns program changes off, 0 accepts any channel, and a higher number
    // accepts that channel alone. The cases share one programChange, which works because a taken
    // change is consumed before the next case starts.
    const Case cases[] = {{-1, 1, false}, {0, 1, true}, {0, 16, true}, {3, 3, true}, {3, 4, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.setting << " " << c.eventChannel);
        mapping->SetProgramChangeChannel(c.setting);
        Block({ControlChange(c.eventChannel, 0, 1), ControlChange(c.eventChannel, 32, 2),
               ProgramChange(c.eventChannel, 5)});
        std::int32_t bank = 0;
        std::int32_t program = 0;
        EXPECT_EQ(programChange.TakeProgramChange(bank, program), c.taken);
        if (c.taken)
        {
            EXPECT_EQ(bank, 130);
            EXPECT_EQ(program, 5);
        }
    }
}

TEST_F(MIDIMapping, ProgramChangesAreTakenBeforeHostParamsAreConnected)
{
    // Without host parameters there is nothing for a controller to move, but bank and program must
    // still be followed.
    mapping->SetHostInputParams(nullptr);
    mapping->SetProgramChangeChannel(0);
    MIDICCValues received;
    // False here does not mean that the event was ignored: both calls return false, and the take
    // below still finds bank 3 and program 4.
    EXPECT_FALSE(mapping->HandleMIDIEvent(ControlChange(1, 32, 3), received));
    EXPECT_FALSE(mapping->HandleMIDIEvent(ProgramChange(1, 4), received));
    std::int32_t bank = 0;
    std::int32_t program = 0;
    ASSERT_TRUE(programChange.TakeProgramChange(bank, program));
    EXPECT_EQ(bank, 3);
    EXPECT_EQ(program, 4);
}

TEST_F(MIDIMapping, ControlChangesMoveEveryMatchingParameter)
{
    Map(Input(1), 0, 20, 0.0, 1.0);  // any channel, a part of the range
    Map(Input(2), 2, 20, 0.0, 10.0); // the same controller on channel 2 only
    Map(Input(0), 0, 21, 0.0, 1.0);  // "Bypass"
    Map(Input(3), 0, 22, 0.0, 1.0);
    Input(3).SetMIDIEnabled(false);

    // Value 127 is full travel and lands on the setting's max, so "Gain" goes to 1.0 although its
    // own range reaches 10. The event is on channel 1, so "Drive", mapped to channel 2, keeps its
    // default.
    Block({ControlChange(1, 20, 127)});
    EXPECT_DOUBLE_EQ((*host)[1].GetValue(), 1.0);
    EXPECT_DOUBLE_EQ((*host)[2].GetValue(), 5.0);

    // The first event matches two settings, one by "any channel" and one by channel 2, and both
    // parameters follow it. Controller 22 has a complete setting that is switched off, so "Mix"
    // stays at 0.
    Block({ControlChange(2, 20, 127), ControlChange(5, 21, 127), ControlChange(1, 22, 127)});
    EXPECT_DOUBLE_EQ((*host)[1].GetValue(), 1.0);
    EXPECT_DOUBLE_EQ((*host)[2].GetValue(), 10.0);
    EXPECT_DOUBLE_EQ((*host)[0].GetValue(), 1.0);
    EXPECT_DOUBLE_EQ((*host)[3].GetValue(), 0.0);

    // Half travel with a part of the range and a curve.
    Input(1).SetCurve(8);
    // Both edits take effect in the direct HandleMIDIEvent call below, with no block in between.
    Input(1).SetMax(10.0);
    MIDICCValues received;
    EXPECT_TRUE(mapping->HandleMIDIEvent(ControlChange(9, 20, 64), received));
    // With curve 8 the travel is squared: 64 / 127 is about 0.504, its square about 0.254, which
    // gives roughly 2.54 on the range 0 to 10.
    EXPECT_NEAR((*host)[1].GetValue(), 10.0 * (64.0 / 127.0) * (64.0 / 127.0), 1e-9);
    EXPECT_EQ(received.channel, 9);
    EXPECT_EQ(received.number, 20);
    EXPECT_EQ(received.value, 64);
}

TEST_F(MIDIMapping, ShortOrForeignEventsChangeNothing)
{
    Map(Input(1), 0, 20, 0.0, 10.0);
    // The status byte says control change, but the length of 2 leaves out the value. Its third
    // byte is 0 and "Gain" is at 0 as well, so it is the returned false that shows the event was
    // refused.
    const CMIDIEvent shortCC(0xB0, 20, 0, 0.0, 2);
    // The data bytes would fit the mapping. Read as a control change, this note would move "Gain"
    // to about 7.87.
    const CMIDIEvent noteOn(0x90, 20, 100);
    MIDICCValues received;
    EXPECT_FALSE(mapping->HandleMIDIEvent(shortCC, received));
    EXPECT_FALSE(mapping->HandleMIDIEvent(noteOn, received));
    EXPECT_DOUBLE_EQ((*host)[1].GetValue(), 0.0);
}

TEST_F(MIDIMapping, PresetTriggersCountEveryMessageOfTheBlock)
{
    // No channel is set for the "next" trigger, and it answers to channels 1 to 4 below. The
    // "previous" trigger is tied to channel 4.
    controller->GetNextPresetSetting().SetNumber(80);
    controller->GetNextPresetSetting().SetMIDIEnabled(true);
    controller->GetPrevPresetSetting().SetNumber(81);
    controller->GetPrevPresetSetting().SetChannel(4);
    controller->GetPrevPresetSetting().SetMIDIEnabled(true);

    // The value does not matter to a trigger: 0 counts just as 127 does, so three messages make
    // three steps.
    Block({ControlChange(1, 80, 0), ControlChange(2, 80, 127), ControlChange(3, 80, 5)});
    EXPECT_EQ(programChange.TakePresetSteps(), 3);
    // One step back on channel 4 and one step forward cancel out. The message on channel 5 is not
    // for the "previous" trigger; if it counted, the sum would be -1.
    Block({ControlChange(4, 81, 1), ControlChange(5, 81, 1), ControlChange(4, 80, 1)});
    EXPECT_EQ(programChange.TakePresetSteps(), 0);
    Block({ControlChange(4, 81, 1)});
    EXPECT_EQ(programChange.TakePresetSteps(), -1);
}

TEST_F(MIDIMapping, ReceivedValueIsNotEchoed)
{
    Map(Input(1), 2, 20, 0.0, 10.0);
    Map(Input(2), 0, 21, 0.0, 10.0); // channel "any": never sent
    controller->SetMIDIOutForInputParamsEnabled(true);

    mapping->SendInputParamMessages(out);
    ASSERT_EQ(Sent(out), 1); // the first pass sends the current value
    out.Clear();

    // A received value also counts as the last one sent, so the device that moved the controller
    // does not get its own value back.
    Block({ControlChange(2, 20, 100), ControlChange(2, 21, 90)});
    mapping->SendInputParamMessages(out);
    EXPECT_EQ(Sent(out), 0);

    (*host)[1].SetValue(10.0);
    mapping->SendInputParamMessages(out);
    // The host moved the value away from what was received, so it is sent. 10.0 is the max of the
    // setting and becomes 127.
    ASSERT_EQ(Sent(out), 1);
    const auto& sent = *out.GetBlockEvents().GetAt(0);
    EXPECT_EQ(Orvex::Audio::MIDI::GetMessageKind(sent), Orvex::Audio::MIDI::kMIDIControlChange);
    EXPECT_EQ(Orvex::Audio::MIDI::GetChannel(sent), 2);
    EXPECT_EQ(Orvex::Audio::MIDI::GetDataByte1(sent), 20);
    EXPECT_EQ(Orvex::Audio::MIDI::GetDataByte2(sent), 127);
    EXPECT_EQ(sent.GetSize(), 3);

    out.Clear();
    // A reset makes the next pass send even an unchanged value. While sending is off the pass does
    // not use up the reset, so the value goes out once sending is on again.
    mapping->ResetLastSentValues();
    controller->SetMIDIOutForInputParamsEnabled(false);
    mapping->SendInputParamMessages(out);
    EXPECT_EQ(Sent(out), 0);
    controller->SetMIDIOutForInputParamsEnabled(true);
    mapping->SendInputParamMessages(out);
    EXPECT_EQ(Sent(out), 1);
}

TEST_F(MIDIMapping, OutputsAreSentOncePerChange)
{
    // Unlike an input parameter, an output set to channel 0 is sent.
    Map(Output(0), 0, 30, 0.0, 100.0);
    OutputValues values;
    values.value = 50.0;
    mapping->SendOutputParamMessages(values, out);
    // The value has not changed since the call before, so this one adds nothing.
    mapping->SendOutputParamMessages(values, out);
    ASSERT_EQ(Sent(out), 1);
    const auto& sent = *out.GetBlockEvents().GetAt(0);
    // Channel 0 is written as it is: the status keeps channel 1's nibble.
    EXPECT_EQ(sent.GetData()[0], 0xB0);
    // 50 out of 100 is 63.5 in controller steps and is rounded up to 64.
    EXPECT_EQ(Orvex::Audio::MIDI::GetDataByte2(sent), 64);
    values.value = 100.0;
    mapping->SendOutputParamMessages(values, out);
    // The buffer was not cleared, so 2 is the first message plus the one for 100.0.
    EXPECT_EQ(Sent(out), 2);
}

TEST_F(MIDIMapping, GestureEndsWhenItsCountdownRunsOut)
{
    Map(Input(1), 0, 20, 0.0, 10.0);
    Counter ends;
    // The command and its counter live only in this test body, while the host parameters last as
    // long as the fixture. The command is therefore disconnected before the body ends.
    Orvex::Core::TCommand<Counter> onEnd(&ends, &Counter::Add);
    (*host)[1].GetEndCaptureEvent().Connect(onEnd);

    Block({ControlChange(1, 20, 64)});
    EXPECT_TRUE((*host)[1].IsCaptured());
    // Leaves 40 of the 100 ticks, so the gesture is still open.
    mapping->TickParamCountdowns(60);
    EXPECT_TRUE((*host)[1].IsCaptured());
    Block({ControlChange(1, 20, 65)}); // a new value restarts the countdown
    // 120 ticks have passed since the first move but only 60 since the second, so 40 are left and
    // the next tick call uses them up exactly.
    mapping->TickParamCountdowns(60);
    EXPECT_TRUE((*host)[1].IsCaptured());
    mapping->TickParamCountdowns(40);
    EXPECT_FALSE((*host)[1].IsCaptured());
    EXPECT_EQ(ends.count, 1);
    // A gesture that has ended stays ended: more ticks must not report a second end.
    mapping->TickParamCountdowns(1000);
    EXPECT_EQ(ends.count, 1);
    (*host)[1].GetEndCaptureEvent().DisconnectAll(&onEnd);
}

// The walk is skipped once no countdown runs: one that ends must not stop
// another still running, and a later controller move starts them again.
TEST_F(MIDIMapping, GesturesEndEachAtItsOwnCountdown)
{
    Map(Input(1), 0, 20, 0.0, 10.0);
    Map(Input(2), 0, 21, 0.0, 10.0);
    Block({ControlChange(1, 20, 64)});
    mapping->TickParamCountdowns(60);
    Block({ControlChange(1, 21, 64)});
    // "Gain" had 40 ticks left and ends here. "Drive" started 60 ticks later, so it goes from 100
    // to 50 and ends with the next 60.
    mapping->TickParamCountdowns(50);
    EXPECT_FALSE((*host)[1].IsCaptured());
    EXPECT_TRUE((*host)[2].IsCaptured());
    mapping->TickParamCountdowns(60);
    EXPECT_FALSE((*host)[2].IsCaptured());
    Block({ControlChange(1, 20, 70)});
    EXPECT_TRUE((*host)[1].IsCaptured());
    // Ticks equal to the whole countdown are enough to end the gesture; it does not have to go
    // below zero.
    mapping->TickParamCountdowns(100);
    EXPECT_FALSE((*host)[1].IsCaptured());
}

TEST_F(MIDIMapping, ReceivedMessageIsPublishedOffTheBlock)
{
    Map(Input(1), 0, 20, 0.0, 10.0);
    Counter received;
    Orvex::Core::TCommand<Counter> onReceived(&received, &Counter::Add);
    controller->GetLastCCMessage().GetReceivedEvent().Connect(onReceived);

    // Nothing has been received yet, so there is nothing to publish.
    EXPECT_FALSE(mapping->PublishReceivedMessage());
    // Both messages belong to one block. Only the later one is published, with a single
    // notification.
    Block({ControlChange(3, 7, 1), ControlChange(4, 20, 99)});
    // The block itself runs no command.
    EXPECT_EQ(received.count, 0);
    EXPECT_EQ(controller->GetLastCCMessage().GetNumber(), 0);
    EXPECT_TRUE(mapping->PublishReceivedMessage());
    EXPECT_EQ(received.count, 1);
    EXPECT_EQ(controller->GetLastCCMessage().GetChannel(), 4);
    EXPECT_EQ(controller->GetLastCCMessage().GetNumber(), 20);
    EXPECT_EQ(controller->GetLastCCMessage().GetValue(), 99);
    // Publishing uses the message up, so the event is not raised again until another one arrives.
    EXPECT_FALSE(mapping->PublishReceivedMessage());

    // The same message again is received again.
    Block({ControlChange(4, 20, 99)});
    EXPECT_TRUE(mapping->PublishReceivedMessage());
    EXPECT_EQ(received.count, 2);
    controller->GetLastCCMessage().GetReceivedEvent().DisconnectAll(&onReceived);
}

TEST_F(MIDIMapping, BlocksDoNotAllocate)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    // All setup happens before the counter starts, because only the repeated work of a block has
    // to do without allocation.
    Map(Input(1), 2, 20, 0.0, 10.0);
    Map(Input(2), 0, 21, 0.0, 10.0);
    Map(Output(0), 1, 30, 0.0, 100.0);
    controller->SetMIDIOutForInputParamsEnabled(true);
    controller->GetNextPresetSetting().SetNumber(80);
    controller->GetNextPresetSetting().SetMIDIEnabled(true);
    mapping->SetProgramChangeChannel(0);
    OutputValues values;
    // A settings edit waits for the next block.
    Input(3).SetCurve(4);

    OrvexTest::CScopedAllocationCounter counter;
    for (int block = 0; block < 20; ++block)
    {
        in.Clear();
        out.Clear();
        // The values change from block to block, so parameters really move and the send passes
        // have changes to look at. Together the events cover mapped controllers, a preset trigger,
        // a bank select and a program change.
        in.ReceiveEvent(ControlChange(2, 20, block));
        in.ReceiveEvent(ControlChange(1, 21, 127 - block));
        in.ReceiveEvent(ControlChange(1, 80, 1));
        in.ReceiveEvent(ControlChange(1, 0, 1));
        in.ReceiveEvent(ProgramChange(1, block));
        mapping->HandleBlockEvents(in.GetBlockEvents());
        mapping->TickParamCountdowns(64);
        (*host)[3].SetValue(block * 0.05);
        mapping->SendInputParamMessages(out);
        values.value = block * 5.0;
        mapping->SendOutputParamMessages(values, out);
    }
    // Stopped before the checks, so that allocations made by the test framework are not counted.
    counter.Stop();
    EXPECT_EQ(counter.Count(), 0);
    // The steps were never taken inside the loop, so one per block adds up to 20. This also shows
    // that the blocks did their work and were not skipped.
    EXPECT_EQ(programChange.TakePresetSteps(), 20);
}

// Settings edited on one thread while blocks run on another: every block
// sees a whole setting (the parameter lands on one of the maxima the editor
// writes, never on a torn or half-copied range) and never allocates or waits.
TEST_F(MIDIMapping, SettingsEditedWhileBlocksRun)
{
    Map(Input(1), 0, 20, 0.0, 2.0);
    // The block takes this mapping over before the editor starts.
    Block({ControlChange(1, 20, 127)});
    // This fatal check has to come before the thread starts. It returns from the test on failure,
    // and destroying a std::thread that was not joined ends the whole process.
    ASSERT_DOUBLE_EQ((*host)[1].GetValue(), 2.0);
    std::atomic<bool> done{false};
    std::thread editor([this, &done] {
        for (int i = 0; i < 2000; ++i)
        {
            // Even rounds write 8.0 and odd ones 2.0. The last round is 1999, so the editor leaves
            // the max at 2.0, which the final check relies on.
            Input(1).SetMax(i % 2 == 0 ? 8.0 : 2.0);
            Input(2).SetNumber(30 + i % 3);
        }
        done.store(true);
    });
    long allocations = 0;
    int blocks = 0;
    bool wholeValues = true;
    {
        OrvexTest::CThreadAllocationCounter counter;
        // Runs at least ten blocks even if the editor finishes before the first one.
        while (!done.load() || blocks < 10)
        {
            in.Clear();
            in.ReceiveEvent(ControlChange(1, 20, 127));
            mapping->HandleBlockEvents(in.GetBlockEvents());
            const double value = (*host)[1].GetValue();
            // Value 127 lands exactly on the max, so anything but 2.0 or 8.0 would come from a
            // mixed setting. The result is gathered in a flag and checked later, which keeps test
            // framework calls out of the counted loop.
            wholeValues = wholeValues && (value == 2.0 || value == 8.0);
            ++blocks;
        }
        counter.Stop();
        allocations = counter.Count();
    }
    // Joined before the checks, so the editor no longer touches the settings or `done` when the
    // test goes on or ends.
    editor.join();
    EXPECT_TRUE(wholeValues);
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(allocations, 0);
    }
    // Once the editor is done, the next block has its last values.
    Block({ControlChange(1, 20, 127)});
    EXPECT_DOUBLE_EQ((*host)[1].GetValue(), 2.0);
}

} // namespace PluginMIDIMappingTests
