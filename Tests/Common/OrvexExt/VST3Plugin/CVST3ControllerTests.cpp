// The edit controller: parameter IDs and descriptions, MIDI mapping, units,
// conversions, and the adapters' host calls.
#include "Common/OrvexExt/VST3Plugin/CVST3ParamAdapter.h"
#include "Common/OrvexExt/VST3Plugin/VST3PlugFixture.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include <string>
#include <thread>

namespace OrvexTest::VST3Plugin
{
namespace
{

using OrvexExt::VST3Plugin::CVST3HostLink;
using OrvexExt::VST3Plugin::CVST3ParamAdapter;

// The tests connect it by reference from the stack, so they call DisconnectAll with it before it
// goes out of scope. An event that kept it longer would run a dead object.
struct CCountingCommand : Orvex::Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

// The test filter: the bypass and two parameters in, one output: P 3, O 1.
constexpr Vst::ParamID kP = 3;
// The IDs follow from these two counts: 0 to 2 are the inputs, 3 is the output, kP + kO = 4 is the
// factory program change, 5 to 20 are the program changes of the 16 channels, and the MIDI
// controllers start at 21.
constexpr Vst::ParamID kO = 1;

TEST_F(VST3PlugTest, PublishesThePlugInsParametersThenTheMIDIOnes)
{
    MakePlug();
    CVST3Controller& controller = Controller();
    // 3 inputs, 1 output, 1 factory preset, 16 program changes and 16 channels of 130 controllers
    // each: 3 + 1 + 1 + 16 + 2080 = 2101.
    ASSERT_EQ(2101, controller.getParameterCount());
    struct Row
    {
        Steinberg::int32 index;
        const char* title;
        const char* shortTitle;
        Steinberg::int32 flags;
        Steinberg::int32 steps;
        Vst::UnitID unit;
        // The parameter's own default, normalised (param0: 1 of 0 .. 10).
        double defaultValue;
    };
    // The rows take both ends of the repeated runs: 5 and 20 for the program changes, whose units
    // go from 1 to 16, and 21 and 2100 for the controllers, which all sit in unit 0. A slip in the
    // numbering of a run shows at its last row.
    const Row rows[] = {
        {0, "Bypass", "Bypass", Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsBypass, 1, 0, 0.0},
        {1, "param0", "param0", Vst::ParameterInfo::kCanAutomate, 0, 0, 0.1},
        {3, "OUT:", "", Vst::ParameterInfo::kCanAutomate, 0, 0, 0.0},
        {4, "Factory Preset", "Preset", Vst::ParameterInfo::kIsProgramChange, 0, 0, 0.0},
        {5, "MIDI Program Change", "MIDI PC", 0x8008, 127, 1, 0.0},
        {20, "MIDI Program Change", "MIDI PC", 0x8008, 127, 16, 0.0},
        {21, "MIDI Controller", "MIDI Ctrl", 0, 0, 0, 0.0},
        {2100, "MIDI Controller", "MIDI Ctrl", 0, 0, 0, 0.0},
    };
    for (const Row& row : rows)
    {
        Vst::ParameterInfo info{};
        ASSERT_EQ(Steinberg::kResultOk, controller.getParameterInfo(row.index, info)) << row.index;
        // Index and ID are the same number throughout, which lets the other tests pass literal
        // indices as IDs.
        EXPECT_EQ(static_cast<Vst::ParamID>(row.index), info.id);
        EXPECT_EQ(row.title, Text128(info.title)) << row.index;
        EXPECT_EQ(row.shortTitle, Text128(info.shortTitle)) << row.index;
        // The limit of eight characters is checked for the plug-in's own parameters, IDs 0 to 3.
        // The MIDI ones have longer fixed short titles, such as "MIDI Ctrl" with nine.
        if (row.index < 4)
        {
            EXPECT_LE(Text128(info.shortTitle).size(), 8U);
        }
        EXPECT_EQ(row.flags, info.flags) << row.index;
        EXPECT_EQ(row.steps, info.stepCount) << row.index;
        EXPECT_EQ(row.unit, info.unitId) << row.index;
        EXPECT_DOUBLE_EQ(row.defaultValue, info.defaultNormalizedValue) << row.index;
        // Nothing has been edited yet, so the current value has to equal the published default
        // exactly, not just nearly.
        EXPECT_EQ(controller.getParamNormalized(info.id), info.defaultNormalizedValue) << row.index;
    }
    Vst::ParameterInfo info{};
    // 2101 is the first index past the end, since the last valid one is 2100.
    EXPECT_EQ(Steinberg::kResultFalse, controller.getParameterInfo(2101, info));
    EXPECT_EQ(Steinberg::kResultFalse, controller.getParameterInfo(-1, info));
}

TEST_F(VST3PlugTest, MapsMIDIControllersAndConvertsTheMIDIParameters)
{
    MakePlug();
    CVST3Controller& controller = Controller();
    Vst::ParamID id = 0;
    // Controller 7 on channel 0 is 21 + 0 * 130 + 7 = 28, which is kP + kO + 24.
    ASSERT_EQ(Steinberg::kResultOk, controller.getMidiControllerAssignment(0, 0, 7, id));
    EXPECT_EQ(kP + kO + 24, id);
    // The last slot of the last channel: 21 + 15 * 130 + 129 = 2100, with pitch bend as number
    // 129. The bus index 3 does not change the answer.
    ASSERT_EQ(Steinberg::kResultOk, controller.getMidiControllerAssignment(3, 15, Vst::kPitchBend, id));
    EXPECT_EQ(kP + kO + 2096, id);

    const Vst::ParamID programChange = kP + kO;
    const Vst::ParamID channel1 = kP + kO + 1;
    const Vst::ParamID channel16 = kP + kO + 16;
    EXPECT_DOUBLE_EQ(63.5, controller.normalizedParamToPlain(channel1, 0.5));
    EXPECT_DOUBLE_EQ(0.5, controller.normalizedParamToPlain(channel16, 0.5));
    EXPECT_DOUBLE_EQ(63.5, controller.plainParamToNormalized(channel1, 63.5));
    // The factory program change scales by 127 in both directions, so 1.0 and 127.0 map onto each
    // other.
    EXPECT_DOUBLE_EQ(127.0, controller.normalizedParamToPlain(programChange, 1.0));
    EXPECT_DOUBLE_EQ(1.0, controller.plainParamToNormalized(programChange, 127.0));
    // An ID beyond the last parameter is not an error here: the value comes back unchanged.
    EXPECT_DOUBLE_EQ(0.25, controller.normalizedParamToPlain(5000, 0.25));

    // Values the host sets on the MIDI parameters read back, and make no event.
    const Vst::ParamID cc7 = kP + kO + 24;
    ASSERT_EQ(Steinberg::kResultOk, controller.setParamNormalized(cc7, 0.3));
    EXPECT_DOUBLE_EQ(0.3, controller.getParamNormalized(cc7));
    ASSERT_EQ(Steinberg::kResultOk, controller.setParamNormalized(channel16, 0.7));
    EXPECT_DOUBLE_EQ(0.7, controller.getParamNormalized(channel16));
    // The factory program change accepts a value but does not keep it, so it reads back as 0.0,
    // unlike the channel parameters above.
    EXPECT_EQ(Steinberg::kResultOk, controller.setParamNormalized(programChange, 0.9));
    EXPECT_EQ(0.0, controller.getParamNormalized(programChange));
    // 2101 belongs to no parameter: setting it is refused and reading it gives 0.0.
    EXPECT_EQ(Steinberg::kResultFalse, controller.setParamNormalized(2101, 0.5));
    EXPECT_EQ(0.0, controller.getParamNormalized(2101));
    // The values were set before this first block, so an event queued by any of them would arrive
    // in it. The filter must see a count of zero.
    Activate();
    CHostBlock host(64);
    host.FillSine(64);
    plug->process(host.Block(64));
    EXPECT_EQ(0, filter->lastMIDIInputCount);
}

TEST_F(VST3PlugTest, DescribesSeventeenUnitsAndTheFactoryList)
{
    MakePlug();
    CVST3Controller& controller = Controller();
    // The main unit with ID 0, then one unit for each of the 16 MIDI channels.
    EXPECT_EQ(17, controller.getUnitCount());
    Vst::UnitInfo unit{};
    ASSERT_EQ(Steinberg::kResultOk, controller.getUnitInfo(0, unit));
    EXPECT_EQ("Main Unit", Text128(unit.name));
    EXPECT_EQ(Vst::kNoParentUnitId, unit.parentUnitId);
    EXPECT_EQ(CVST3Controller::kFactoryListID, unit.programListId);
    // An index above the count of 17 is still answered, with the index as the unit's ID and the
    // main unit as its parent.
    ASSERT_EQ(Steinberg::kResultOk, controller.getUnitInfo(20, unit));
    EXPECT_EQ(20, unit.id);
    EXPECT_EQ("MIDI Program Change", Text128(unit.name));
    EXPECT_EQ(0, unit.parentUnitId);
    // The selection is fixed to the main unit: choosing unit 1 is refused although that unit
    // exists, and the selected unit stays 0.
    EXPECT_EQ(Steinberg::kResultOk, controller.selectUnit(0));
    EXPECT_EQ(Steinberg::kResultFalse, controller.selectUnit(1));
    EXPECT_EQ(0, controller.getSelectedUnit());
    Vst::UnitID owner = 0;
    // Channels count from 0 and their units from 1, because unit 0 is the main one: channel 4
    // belongs to unit 5.
    EXPECT_EQ(Steinberg::kResultOk, controller.getUnitByBus(Vst::kEvent, Vst::kInput, 0, 4, owner));
    EXPECT_EQ(5, owner);
    EXPECT_EQ(1, controller.getProgramListCount());
    Vst::ProgramListInfo list{};
    ASSERT_EQ(Steinberg::kResultOk, controller.getProgramListInfo(0, list));
    EXPECT_EQ(0x66616374, list.id);
    EXPECT_EQ("Factory Presets", Text128(list.name));
    EXPECT_EQ(Steinberg::kResultFalse, controller.getProgramListInfo(1, list));
    Steinberg::String128 name{};
    // A program list is found by its ID, not by its index, so 1 is refused while the factory
    // list's ID answers for program 0.
    EXPECT_EQ(Steinberg::kResultFalse, controller.getProgramName(1, 0, name));
    EXPECT_EQ(Steinberg::kResultOk, controller.getProgramName(CVST3Controller::kFactoryListID, 0, name));
    EXPECT_EQ(nullptr, controller.createView("editor"));
    // Saving and loading goes through the plug's own getState and setState. The controller's pair
    // answers not implemented, even for a null stream.
    EXPECT_EQ(Steinberg::kNotImplemented, controller.setState(nullptr));
    EXPECT_EQ(Steinberg::kNotImplemented, controller.getState(nullptr));
}

TEST_F(VST3PlugTest, ConvertsValuesAndTextsThroughTheParameters)
{
    MakePlug();
    CVST3Controller& controller = Controller();
    // param0 runs over 0 .. 10.
    EXPECT_NEAR(2.5, controller.normalizedParamToPlain(1, 0.25), 1e-9);
    EXPECT_NEAR(0.25, controller.plainParamToNormalized(1, 2.5), 1e-9);
    Steinberg::String128 text{};
    ASSERT_EQ(Steinberg::kResultOk, controller.getParamStringByValue(1, 0.25, text));
    // The value is 2.5, but just the first digit is checked, so the number of decimals in the text
    // stays free.
    EXPECT_EQ('2', static_cast<char>(text[0]));
    Vst::ParamValue normalized = -1.0;
    ASSERT_EQ(Steinberg::kResultOk, controller.getParamValueByString(1, text, normalized));
    // The tolerance is wider than for the direct conversions because the value has gone through a
    // text, which may round it.
    EXPECT_NEAR(0.25, normalized, 1e-6);
    Steinberg::char16 nonsense[] = {u'x', u'y', 0};
    EXPECT_EQ(Steinberg::kResultFalse, controller.getParamValueByString(1, nonsense, normalized));
    // 0xD800 is the first half of a surrogate pair and the digit after it cannot complete it, so
    // the text is not valid UTF-16. It must be refused as a whole, not read as 1.
    Steinberg::char16 broken[] = {0xD800, u'1', 0};
    EXPECT_EQ(Steinberg::kResultFalse, controller.getParamValueByString(1, broken, normalized));
    // The MIDI parameters have no texts in either direction. ID 4 is the factory program change
    // and ID 34 is one of the controllers.
    EXPECT_EQ(Steinberg::kResultFalse, controller.getParamStringByValue(kP + kO, 0.5, text));
    EXPECT_EQ(Steinberg::kResultFalse, controller.getParamValueByString(kP + kO + 30, text, normalized));
}

TEST_F(VST3PlugTest, GesturesAndEditsReachTheHandlerOnceEach)
{
    MakePlug();
    CVST3Controller& controller = Controller();
    controller.setComponentHandler(&Handler());
    CVST3ParamAdapter& param = *controller.GetInputParams().Find(1);
    CCountingCommand changed;
    param.GetValueChangedEvent().Connect(changed);
    param.EndCapture();
    EXPECT_TRUE(Handler().Names().empty()) << "an end without a begin sends nothing";
    // Begins are doubled on purpose: the host gets one begin, and the single end closes it. The
    // second SetValue repeats 5.0, which is no change, so there is also a single perform.
    param.BeginCapture();
    param.BeginCapture();
    param.SetValue(5.0);
    param.SetValue(5.0);
    param.EndCapture();
    EXPECT_EQ((std::vector<std::string>{"begin", "perform", "end"}), Handler().Names());
    // Entry 1 is the perform: 5.0 in the range 0 to 10 is 0.5 normalised.
    EXPECT_NEAR(0.5, Handler().Calls()[1].value, 1e-9);
    EXPECT_EQ(1, changed.runs);
    // A host value that maps to the current real value (the bypass switch
    // stays off below 0.5) fires nothing, though the host's value is kept.
    CVST3ParamAdapter& bypass = *controller.GetInputParams().Find(0);
    CCountingCommand bypassChanged;
    bypass.GetValueChangedEvent().Connect(bypassChanged);
    bypass.TakeHostValue(0.3);
    EXPECT_EQ(0, bypassChanged.runs);
    EXPECT_EQ(0.3, bypass.GetNormalized());
    bypass.GetValueChangedEvent().DisconnectAll(&bypassChanged);
    // A value from the host takes the other road: 0.7 becomes 7.0 and the changed event runs a
    // second time, but the handler's list stays at the three calls from above.
    param.TakeHostValue(0.7);
    EXPECT_EQ(2, changed.runs);
    EXPECT_NEAR(7.0, param.GetValue(), 1e-9);
    EXPECT_EQ(3U, Handler().Calls().size()) << "the host is not told of its own values";
    param.GetValueChangedEvent().DisconnectAll(&changed);
    controller.setComponentHandler(nullptr);
}

TEST_F(VST3PlugTest, EditsFromAnotherThreadReachTheHandlerOnTheMainThread)
{
    MakePlug();
    CVST3Controller& controller = Controller();
    controller.setComponentHandler(&Handler());
    CVST3ParamAdapter& param = *controller.GetInputParams().Find(1);
    // Two edits inside one gesture, made away from the main thread. They wait there and collapse
    // into one perform with the last value.
    std::thread audio([&] {
        param.BeginCapture();
        param.SetValue(2.0);
        param.SetValue(3.0);
        param.EndCapture();
    });
    audio.join();
    EXPECT_TRUE(Handler().Names().empty()) << "nothing reaches the host from the audio thread";
    timers.TickAll();
    // The next host call on the main thread runs what was posted there.
    controller.getParamNormalized(0);
    EXPECT_EQ((std::vector<std::string>{"begin", "perform", "end"}), Handler().Names());
    for (const auto& call : Handler().Calls())
        EXPECT_EQ(std::this_thread::get_id(), call.thread);
    // 3.0 of 0 to 10 is 0.3; the earlier 2.0 is never sent.
    EXPECT_NEAR(0.3, Handler().Calls()[1].value, 1e-9) << "the latest value";
    controller.setComponentHandler(nullptr);
}

TEST(VST3ParamAdapterTest, WithoutAnInvokerCallsTheHostAtOnce)
{
    // The handler is reference counted and this test holds its own reference, which it gives back
    // at the end.
    CRecordingHandler* handler = new CRecordingHandler;
    CVST3HostLink link;
    // Just the handler is set in the link. With no invoker there is no other thread to pass the
    // call to, so the adapter calls the handler on whichever thread edits.
    link.handler = handler;
    const Orvex::DataModel::Objects::CParamInfo info(Orvex::DataModel::Objects::kParamReal, 0.0, 4.0, 1.0);
    CVST3ParamAdapter adapter(info, nullptr, 9, &link);
    // The default 1.0 in the range 0 to 4 is 0.25.
    EXPECT_NEAR(0.25, adapter.GetNormalized(), 1e-12);
    std::thread audio([&] { adapter.SetValue(2.0); });
    // The ID has to be read before the join, because a joined std::thread reports the empty ID.
    const std::thread::id audioId = audio.get_id();
    audio.join();
    ASSERT_EQ(1U, handler->Calls().size());
    EXPECT_EQ(audioId, handler->Calls()[0].thread);
    EXPECT_EQ(9U, handler->Calls()[0].id);
    EXPECT_NEAR(0.5, handler->Calls()[0].value, 1e-12);
    handler->release();
}

} // namespace
} // namespace OrvexTest::VST3Plugin
