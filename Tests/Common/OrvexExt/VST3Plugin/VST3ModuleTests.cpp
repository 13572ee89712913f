// The bundle as a VST3 host loads it: renamed copies beside exported
// packages, driven by the test host over Vst3.h and the layer's helpers.
#include "Common/OrvexExt/VST3Plugin/VST3ModuleFixture.h"
#include "Filters/CHlvPlayerConfig.h"
#include "Platform/OS/PluginModule.h"
#include "Platform/PluginFormats/Vst3MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace OrvexTest::VST3Plugin
{
namespace
{

// These tests load our own modules and check what their unloading does
// (finalisers, threads, a new image on the next load): modules really go.
[[maybe_unused]] const bool g_modulesUnloadForReal = [] {
    // Runs while the program's static objects are initialised, before gtest starts a test, so the
    // setting is in force before the first module loads. The bool exists to give the call an
    // initialiser to run in.
    Platform::OS::SetPluginModulesStayMapped(false);
    return true;
}();

// Reads the dynamic symbols of the built module itself, not of a renamed copy. Comparing whole
// sets makes an additional export fail the test just as a missing one does.
TEST_F(VST3ModuleTest, ExportsOnlyItsThreeEntryPoints)
{
    // The option -D reads the dynamic table, which is what a host can look up, and --defined-only
    // leaves out symbols the module imports. The single quotes keep a path with spaces one shell
    // word.
    const std::string command = std::string("nm -D --defined-only '") + HALVANE_VST3_PLAYER_MODULE + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe) != nullptr)
    {
        std::string text(line);
        // fgets keeps the newline, which would otherwise become part of the symbol name and spoil
        // the comparison.
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        // The name is the last column: a line ending in " T ModuleExit" gives "ModuleExit".
        // Without a space, npos + 1 wraps to 0 and the whole line is taken.
        names.insert(text.substr(text.find_last_of(' ') + 1));
    }
    // A status other than 0 means that nm failed or was not found, which tells a tool problem from
    // a wrong export list.
    EXPECT_EQ(0, pclose(pipe));
    EXPECT_EQ((std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"}), names);
}

// Follows one factory from first call to last release and compares what its narrow and wide class
// descriptions say. The reference counts are part of the test, so an added getFactory or
// queryInterface call needs its own release.
TEST_F(VST3ModuleTest, TheFactoryDescribesThePackageItLoaded)
{
    Export("Gain", kModuleScripts + "/gain.cxx");
    CTestHostModule module(Bundle("Gain"));
    ASSERT_TRUE(module.IsLoaded());
    EXPECT_TRUE(module.entry(nullptr));
    Steinberg::IPluginFactory* factory = module.getFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory, module.getFactory());
    // addRef answers the new count: two getFactory calls plus this one make 3. The two releases
    // below leave one reference for the rest of the test.
    EXPECT_EQ(3U, factory->addRef()) << "two calls hold two references";
    factory->release();
    factory->release();

    Steinberg::PFactoryInfo info{};
    ASSERT_EQ(Steinberg::kResultOk, factory->getFactoryInfo(&info));
    EXPECT_STREQ("Probe Audio", info.vendor);
    EXPECT_EQ(16, info.flags);
    ASSERT_EQ(1, factory->countClasses());
    void* object = nullptr;
    // A successful query adds a reference, given back through factory3 further down. Without that
    // release the final count could not reach 0.
    ASSERT_EQ(Steinberg::kResultOk, factory->queryInterface(Steinberg::IPluginFactory3::iid.toTUID(), &object));
    auto* factory3 = static_cast<Steinberg::IPluginFactory3*>(object);
    Steinberg::PClassInfo2 classInfo{};
    ASSERT_EQ(Steinberg::kResultOk, factory3->getClassInfo2(0, &classInfo));
    // The class ID is compared as raw bytes because a host stores and matches it that way. The
    // same array checks the wide description too, so both must carry the same ID.
    const unsigned char expected[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                        0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(0, std::memcmp(expected, classInfo.cid, 16));
    EXPECT_STREQ("Audio Module Class", classInfo.category);
    EXPECT_STREQ("Probe Player", classInfo.name);
    EXPECT_STREQ("Fx", classInfo.subCategories);
    EXPECT_STREQ("Probe Audio", classInfo.vendor);
    EXPECT_STREQ("1.2.3", classInfo.version);
    EXPECT_STREQ("VST 3.7.1", classInfo.sdkVersion);
    EXPECT_EQ(0x7FFFFFFF, classInfo.cardinality);
    EXPECT_EQ(0U, classInfo.classFlags);
    // The wide structure holds 16-bit strings, which Title turns into std::string for the
    // comparison.
    Steinberg::PClassInfoW wide{};
    ASSERT_EQ(Steinberg::kResultOk, factory3->getClassInfoUnicode(0, &wide));
    EXPECT_EQ("Probe Player", Title(wide.name));
    EXPECT_EQ("1.2.3", Title(wide.version));
    EXPECT_EQ(0, std::memcmp(expected, wide.cid, 16));
    factory3->release();
    // The last reference goes here. A count of 0 shows that no call above left one behind, and it
    // comes before exit so that no factory outlives the module's shutdown.
    EXPECT_EQ(0U, factory->release());
    EXPECT_TRUE(module.exit());
}

// A scan must still be able to list the class when the package cannot be read; the failure belongs
// to createInstance, which reports it and hands out nothing.
TEST_F(VST3ModuleTest, ADamagedPackageListsItsClassButMakesNoInstance)
{
    const CPlayerPackageBuilder builder = Export("Damaged", kModuleScripts + "/gain.cxx");
    // Puts three bytes in the place of a real package before the module is loaded, so the factory
    // meets the damage from its first call.
    builder.WriteBytes({1, 2, 3});
    CTestHostModule module(Bundle("Damaged"));
    ASSERT_TRUE(module.IsLoaded());
    Steinberg::IPluginFactory* factory = module.getFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(1, factory->countClasses());
    Steinberg::PClassInfo info{};
    ASSERT_EQ(Steinberg::kResultOk, factory->getClassInfo(0, &info));
    // Capturing starts after the listing calls, so the text checked below comes from
    // createInstance alone.
    testing::internal::CaptureStderr();
    // The pointer starts out non-null on purpose: the nullptr check below then proves that the
    // failing call cleared it, not that it was left untouched.
    void* object = &info;
    EXPECT_NE(Steinberg::kResultOk,
              factory->createInstance(info.cid, Vst::IComponent::iid.toTUID(), &object));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, object);
    const std::string message = "Failed to load plug-in: detected corrupted plug-in data.";
    EXPECT_NE(std::string::npos, shown.find(message)) << shown;
    // The first and the last place of the text are the same only if it occurs once, so a message
    // reported twice fails here.
    EXPECT_EQ(shown.find(message), shown.rfind(message)) << "the message once: " << shown;
    factory->release();
}

// Checks the audio path in two stages: small blocks until the script has taken over, then full
// comparisons of both channels at two block sizes.
TEST_F(VST3ModuleTest, AGainPackageScalesTheHostsAudio)
{
    Export("GainBlocks", kModuleScripts + "/gain.cxx");
    CTestHostModule module(Bundle("GainBlocks"));
    ASSERT_TRUE(module.IsLoaded());
    Steinberg::IPluginFactory* factory = module.getFactory();
    CTestHostInstance instance;
    // main.Call runs the lambda on the thread that plays the host's main thread and hands back its
    // result. The process calls below run on the test's own thread, so the two roles stay apart as
    // in a host.
    ASSERT_TRUE(main.Call([&] { return instance.Create(*factory); }));
    HostSetUp(instance, nullptr);
    const Vst::ParamID gain = FindParam(*instance.controller, "Gain");
    // The host's controller and processor agree on the value, as after a
    // project load: a quarter of the range 0 .. 2.
    main.Call([&] { return instance.controller->setParamNormalized(gain, 0.25); });
    CModuleBlock host;
    // Until the script runs, a block passes through and the sample stays 0.5. Normalized 0.25 of 0
    // .. 2 is a gain of 0.5, so 0.25 marks the takeover; these values are exact in a float, which
    // allows the == test.
    ASSERT_TRUE(UntilTheScriptRuns([&] {
        host.in[0][1] = 0.5F;
        // Each pass starts from an empty queue; otherwise the points of earlier passes would pile
        // up in the block.
        host.changes.clearQueue();
        host.AddPoint(gain, 0, 0.25);
        instance.processor->process(host.Block(64));
        return host.out[0][1] == 0.25F;
    }));
    for (const std::int32_t samples : {64, 512})
    {
        // The offset c gives the channels different signals, so swapped or duplicated channels
        // cannot pass.
        for (int c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < samples; ++k)
                host.in[c][static_cast<std::size_t>(k)] = static_cast<float>(0.8 * std::sin(0.05 * k + c));
        host.changes.clearQueue();
        host.AddPoint(gain, 0, 0.25);
        ASSERT_EQ(Steinberg::kResultOk, instance.processor->process(host.Block(samples)));
        // The comparison starts at sample 0: the point sits at offset 0, and the gain must hold
        // from the first sample without a ramp.
        for (int c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < samples; ++k)
                ASSERT_NEAR(0.5F * host.in[c][static_cast<std::size_t>(k)], host.out[c][static_cast<std::size_t>(k)],
                            1e-6)
                    << samples << " " << c << " " << k;
    }
    HostTearDown(instance);
    factory->release();
}

// An export without an I/O configuration offers one to eight channels in and
// out: a host's arrangement of any of these counts is one of them, accepted
// as it stands, and the busses show it.
TEST_F(VST3ModuleTest, AnExportOfUpToEightChannelsAcceptsEachCountAsTheHostArrangesIt)
{
    // The configuration of a default player config. It is handed to Export by pointer and must
    // live until that call returns.
    const Orvex::Audio::DSP::CProcessInfo upToEight = PluginsFilters::CHlvPlayerConfig().audioConfiguration;
    Export("GainEight", kModuleScripts + "/gain.cxx", PlayerIdentity{}, "1.2.3", &upToEight);
    CTestHostModule module(Bundle("GainEight"));
    ASSERT_TRUE(module.IsLoaded());
    Steinberg::IPluginFactory* factory = module.getFactory();
    CTestHostInstance instance;
    ASSERT_TRUE(main.Call([&] { return instance.Create(*factory); }));
    main.Call([&] {
        // The arrangements are negotiated on an instance that is initialized but not yet active,
        // the state in which VST3 lets a host change its busses.
        instance.component->initialize(nullptr);
        Vst::BusInfo bus{};
        EXPECT_EQ(Steinberg::kResultOk, instance.component->getBusInfo(Vst::kAudio, Vst::kInput, 0, bus));
        EXPECT_EQ(bus.channelCount, 8) << "before a host arranges: all eight";
        // An arrangement is a bit set with one bit per speaker: 0x1F has five bits set, 0xFF
        // eight. The cases run on one instance, so each also replaces the arrangement before it.
        const struct
        {
            const char* name;
            Vst::SpeakerArrangement arrangement;
        } cases[] = {
            {"mono", Vst::SpeakerArr::kMono},
            {"stereo", Vst::SpeakerArr::kStereo},
            {"five", 0x1F},
            {"eight", 0xFF},
        };
        for (const auto& row : cases)
        {
            SCOPED_TRACE(row.name);
            // The call takes pointers to non-const values, so it gets copies; the checks below
            // compare with the untouched row.
            Vst::SpeakerArrangement in = row.arrangement;
            Vst::SpeakerArrangement out = row.arrangement;
            EXPECT_EQ(Steinberg::kResultOk, instance.processor->setBusArrangements(&in, 1, &out, 1));
            for (const Vst::BusDirection direction : {Vst::kInput, Vst::kOutput})
            {
                EXPECT_EQ(Steinberg::kResultOk, instance.component->getBusInfo(Vst::kAudio, direction, 0, bus));
                EXPECT_EQ(bus.channelCount, Vst::SpeakerArr::getChannelCount(row.arrangement));
                // Starts at 0, which matches none of the cases, so a call that leaves it unwritten
                // is noticed.
                Vst::SpeakerArrangement arranged = 0;
                EXPECT_EQ(Steinberg::kResultOk, instance.processor->getBusArrangement(direction, 0, arranged));
                EXPECT_EQ(arranged, row.arrangement);
            }
        }
        instance.component->terminate();
        instance.Release();
        return 0;
    });
    factory->release();
}

// Saves a value from one instance into another, then offers two buffers that are no state of this
// plug-in. Those must be refused with the restored value still in place.
TEST_F(VST3ModuleTest, TheStateMovesBetweenInstancesAndForeignStatesChangeNothing)
{
    Export("GainState", kModuleScripts + "/gain.cxx");
    CTestHostModule module(Bundle("GainState"));
    ASSERT_TRUE(module.IsLoaded());
    Steinberg::IPluginFactory* factory = module.getFactory();
    CTestHostInstance first;
    CTestHostInstance second;
    ASSERT_TRUE(main.Call([&] { return first.Create(*factory) && second.Create(*factory); }));
    HostSetUp(first, nullptr);
    HostSetUp(second, nullptr);
    const Vst::ParamID gain = FindParam(*first.controller, "Gain");
    Steinberg::MemoryStream stream;
    main.Call([&] {
        // 0.3 differs from the parameter's default of 0.5, so finding it in the second instance
        // proves that the state brought it.
        first.controller->setParamNormalized(gain, 0.3);
        EXPECT_EQ(Steinberg::kResultOk, first.component->getState(&stream));
        // getState leaves the position behind the data it wrote; without the rewind setState would
        // find nothing to read.
        stream.seek(0, Steinberg::IBStream::kIBSeekSet);
        EXPECT_EQ(Steinberg::kResultOk, second.component->setState(&stream));
        // Only the component was given the state, yet the controller must show the value: the two
        // halves of an instance share it without a setComponentState call.
        EXPECT_NEAR(0.3, second.controller->getParamNormalized(gain), 1e-9);
        char foreign[] = {'C', 'c', 'n', 'K', 0x12, 0x34, 0x56, 0x78, 'F', 'B', 'C', 'h'};
        Steinberg::MemoryStream other(foreign, sizeof(foreign));
        EXPECT_EQ(Steinberg::kInvalidArgument, second.component->setState(&other));
        // Four bytes where a state has its length word, then a single character: too little to
        // hold a state.
        char one[] = {1, 0, 0, 0, '<'};
        Steinberg::MemoryStream shortState(one, sizeof(one));
        EXPECT_EQ(Steinberg::kInvalidArgument, second.component->setState(&shortState));
        // Checked after both refusals, so a state that was partly applied before being turned down
        // would show here.
        EXPECT_NEAR(0.3, second.controller->getParamNormalized(gain), 1e-9);
        return 0;
    });
    HostTearDown(first);
    HostTearDown(second);
    factory->release();
}

// Plays a note to find out when the script runs, releases it, then plays it again at an offset and
// checks the block sample by sample.
TEST_F(VST3ModuleTest, ASynthSoundsTheNoteFromItsOffset)
{
    Export("Synth", kModuleScripts + "/sine-synth.cxx");
    CTestHostModule module(Bundle("Synth"));
    ASSERT_TRUE(module.IsLoaded());
    Steinberg::IPluginFactory* factory = module.getFactory();
    CTestHostInstance instance;
    ASSERT_TRUE(main.Call([&] { return instance.Create(*factory); }));
    HostSetUp(instance, nullptr);
    CModuleBlock host;
    // Silent input: until the script runs, the blocks pass silence through.
    for (std::vector<float>& channel : host.in)
        std::fill(channel.begin(), channel.end(), 0.0F);
    Vst::Event note{};
    note.type = Vst::Event::kNoteOnEvent;
    // MIDI note 69 is the A at 440 Hz, the frequency the check below is built on.
    note.noteOn.pitch = 69;
    note.noteOn.velocity = 1.0F;
    note.noteOn.noteId = -1;
    // The copy keeps the common fields. The note data of an event lies in a union, so the note-off
    // fields are written anew after the type changes.
    Vst::Event release = note;
    release.type = Vst::Event::kNoteOffEvent;
    release.noteOff.pitch = 69;
    release.noteOff.noteId = -1;
    ASSERT_TRUE(UntilTheScriptRuns([&] {
        host.events.clear();
        host.events.addEvent(note);
        instance.processor->process(host.Block(64));
        // Looks at sample 40 rather than the first, because a sine that starts at phase zero is
        // still 0 at the note's own offset.
        return host.out[0][40] != 0.0F;
    }));
    // The probing note has to end before the measured block, whose first samples must be exactly
    // 0.
    host.events.clear();
    host.events.addEvent(release);
    instance.processor->process(host.Block(64));

    host.events.clear();
    // Offset 17 leaves samples 0 to 16 silent. An odd place inside the block shows that the
    // event's offset is honoured and not rounded to the block's start.
    note.sampleOffset = 17;
    host.events.addEvent(note);
    ASSERT_EQ(Steinberg::kResultOk, instance.processor->process(host.Block(512)));
    // Silence before the note; from it a sine of 440 Hz, whatever its phase
    // and level: x[k + 1] + x[k - 1] = 2 cos(w) x[k].
    const double twoCos = 2.0 * std::cos(2.0 * 3.141592653589793 * 440.0 / kModuleRate);
    for (std::size_t k = 0; k < 17; ++k)
        ASSERT_EQ(0.0F, host.out[0][k]) << k;
    float peak = 0.0F;
    // The relation needs both neighbours inside the tone: k - 1 = 17 is its first sample, and k +
    // 1 = 511 the last of the block.
    for (std::size_t k = 18; k < 511; ++k)
    {
        ASSERT_NEAR(twoCos * host.out[0][k], host.out[0][k + 1] + host.out[0][k - 1], 1e-4) << k;
        peak = std::max(peak, std::abs(host.out[0][k]));
    }
    // Silence fulfils the relation above as well (0 + 0 = 0), so the peak is needed to prove that
    // a tone was there.
    EXPECT_GT(peak, 0.1F);
    HostTearDown(instance);
    factory->release();
}

TEST_F(VST3ModuleTest, ALatencyChangedInABlockRestartsTheHostOnItsMainThread)
{
    // Loading this script leaves the latency at 0, so a latency restart can
    // only come from the change below, whenever the load ends.
    Export("Latency", kPlayerScripts + "/latency.cxx");
    CTestHostModule module(Bundle("Latency"));
    ASSERT_TRUE(module.IsLoaded());
    Steinberg::IPluginFactory* factory = module.getFactory();
    CTestHostInstance instance;
    // The handler is reference counted, so it lives on the heap. The test gives its own reference
    // back after the tear-down, when the instance no longer needs the handler.
    auto* handler = new CTestHostHandler;
    ASSERT_TRUE(main.Call([&] { return instance.Create(*factory); }));
    HostSetUp(instance, handler);
    main.Poll(instance.controller);
    // Whatever happens, the poll stops before the instance goes.
    struct StopPoll
    {
        // A failing ASSERT returns from the test at once, and then this destructor stops the poll.
        // Being declared after the instance, the guard is destroyed before it.
        CTestHostMainThread& thread;
        ~StopPoll() { thread.Poll(nullptr); }
    } stopPoll{main};
    const Vst::ParamID latency = FindParam(*instance.controller, "Latency");
    CModuleBlock host;
    // The script's tail shows once it runs.
    ASSERT_TRUE(UntilTheScriptRuns([&] {
        instance.processor->process(host.Block(64));
        return main.Call([&] { return instance.processor->getTailSamples(); }) == 4800U;
    }));
    host.changes.clearQueue();
    // The starting value is checked first, so that the 128 below is known to be a change.
    EXPECT_EQ(0U, main.Call([&] { return instance.processor->getLatencySamples(); }));
    // 128 of 0 .. 1024.
    host.AddPoint(latency, 0, 0.125);
    ASSERT_EQ(Steinberg::kResultOk, instance.processor->process(host.Block(64)));
    // The second block carries no point, so the latency read after it must have outlasted the
    // block that changed it.
    host.changes.clearQueue();
    ASSERT_EQ(Steinberg::kResultOk, instance.processor->process(host.Block(64)));
    EXPECT_EQ(128U, main.Call([&] { return instance.processor->getLatencySamples(); }));
    // The test's thread waits here while the main thread stays free to deliver the restart;
    // waiting inside main.Call would block the thread the call has to come from.
    ASSERT_TRUE(handler->WaitForRestart(Vst::kLatencyChanged, std::chrono::seconds(10)));
    // The load may restart the host for other reasons (its parameter titles),
    // early or late; the latency is announced once.
    int latencyRestarts = 0;
    for (const auto& call : handler->Calls())
        if (call.name == "restart")
        {
            // Compares the whole flag word: a restart that joins the latency flag with another
            // counts as 0 here.
            latencyRestarts += call.flags == Vst::kLatencyChanged ? 1 : 0;
            // The thread is checked for every restart, whatever its reason, because the change
            // itself was made in a block on another thread.
            EXPECT_EQ(main.Id(), call.thread);
        }
    EXPECT_EQ(1, latencyRestarts);
    EXPECT_EQ(4800U, main.Call([&] { return instance.processor->getTailSamples(); }));
    HostTearDown(instance);
    handler->release();
    factory->release();
}

TEST_F(VST3ModuleTest, AProgramChangeLoadsAPresetOfThePackage)
{
    // The name is part of the settings path below, so the two must stay in step.
    PlayerIdentity identity;
    identity.name = "Programs";
    const CPlayerPackageBuilder builder = Export("Programs", kModuleScripts + "/gain.cxx", identity);
    // The module's settings take program changes on every channel.
    const fs::path settings = Temp().Path() / "config" / "Probe Audio" / "Programs";
    fs::create_directories(settings);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // module loads.
    std::ofstream(settings / "global.pref")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GlobalSettings version=\"4\" programChangeChannel=\"0\"/>";
    CTestHostModule module(Bundle("Programs"));
    ASSERT_TRUE(module.IsLoaded());
    Steinberg::IPluginFactory* factory = module.getFactory();
    Vst::ParamID gain = 0;
    {
        // A preset of the package: the state of an instance at gain 0.5 (a
        // quarter of 0 .. 2), without its length word.
        CTestHostInstance source;
        // The source instance lives in its own scope and is gone before the instance under test is
        // made. Its gain ID is kept, as both instances come from the same class.
        ASSERT_TRUE(main.Call([&] { return source.Create(*factory); }));
        HostSetUp(source, nullptr);
        gain = FindParam(*source.controller, "Gain");
        Steinberg::MemoryStream stream;
        main.Call([&] {
            source.controller->setParamNormalized(gain, 0.25);
            return source.component->getState(&stream);
        });
        std::string preset(stream.getData(), static_cast<std::size_t>(stream.getSize()));
        // Guards the erase below: a state of four bytes or fewer would leave an empty preset.
        ASSERT_GT(preset.size(), 4u);
        preset.erase(0, 4);
        while (!preset.empty() && preset.back() == '\0')
            preset.pop_back();
        // The preset is added before the instance under test is created, so it is already in the
        // package when that instance loads.
        builder.AddPreset("Half.preset", preset);
        HostTearDown(source);
    }
    CTestHostInstance instance;
    ASSERT_TRUE(main.Call([&] { return instance.Create(*factory); }));
    HostSetUp(instance, nullptr);
    main.Poll(instance.controller);
    struct StopPoll
    {
        CTestHostMainThread& thread;
        ~StopPoll() { thread.Poll(nullptr); }
    } stopPoll{main};
    // The new instance starts at its default, a different value from the preset's 0.25. Otherwise
    // the wait below could end without a program change.
    EXPECT_NEAR(0.5, main.Call([&] { return instance.controller->getParamNormalized(gain); }), 1e-9);
    const Vst::ParamID program = FindParam(*instance.controller, "MIDI Program Change");
    CModuleBlock host;
    // Program 0 on the first channel, in every block until the script runs.
    ASSERT_TRUE(UntilTheScriptRuns([&] {
        host.changes.clearQueue();
        host.AddPoint(program, 0, 0.0);
        instance.processor->process(host.Block(64));
        // The value is read through the controller on the main thread, since the preset's effect
        // on the parameter is what the host would see.
        return std::abs(main.Call([&] { return instance.controller->getParamNormalized(gain); }) - 0.25) < 1e-9;
    }));
    HostTearDown(instance);
    factory->release();
}

// A host that unloads the module and carries on: what the module left in
// the process (the thread data of the host's audio thread, handlers for the
// process's exit) must not run into the unloaded image, neither when that
// thread ends after the unload nor when the process exits. Run in a process
// of its own, which ends through exit and its handlers.
TEST_F(VST3ModuleTest, AThreadAndTheProcessEndCleanlyAfterTheModuleIsUnloaded)
{
    // The child process ends with 2 if the module does not load, 3 if no instance is made, 4 if
    // the audio was not scaled and 0 on success. A crash in an exit handler ends it by a signal,
    // which also fails the test.
    Export("Unloaded", kModuleScripts + "/gain.cxx");
    EXPECT_EXIT(
        {
            bool scaled = false;
            {
                // The host's audio thread runs the blocks; it and the host's
                // main thread end only after the module has gone, and until
                // then their thread data keeps the image mapped.
                CTestHostMainThread audio;
                CTestHostModule module(Bundle("Unloaded"));
                if (!module.IsLoaded())
                    std::exit(2);
                Steinberg::IPluginFactory* factory = module.getFactory();
                CTestHostInstance instance;
                if (!main.Call([&] { return instance.Create(*factory); }))
                    std::exit(3);
                HostSetUp(instance, nullptr);
                const Vst::ParamID gain = FindParam(*instance.controller, "Gain");
                CModuleBlock host;
                scaled = audio.Call([&] {
                    // The whole wait runs on the audio thread, so the module's blocks are
                    // processed there and leave that thread's data behind. The module is declared
                    // after the thread and is therefore unloaded first.
                    return UntilTheScriptRuns([&] {
                        host.in[0][1] = 0.5F;
                        host.changes.clearQueue();
                        host.AddPoint(gain, 0, 0.25);
                        instance.processor->process(host.Block(64));
                        return host.out[0][1] == 0.25F;
                    });
                });
                HostTearDown(instance);
                factory->release();
            }
            main.Stop();
            {
                // A later scan loads and unloads the module again: now nothing
                // holds the image, and it goes.
                CTestHostModule scan(Bundle("Unloaded"));
                if (Steinberg::IPluginFactory* factory = scan.IsLoaded() ? scan.getFactory() : nullptr)
                    factory->release();
            }
            std::exit(scaled ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

// Several threads ask for the factory before it exists. They must get one object, with a reference
// counted for each call.
TEST_F(VST3ModuleTest, ConcurrentFirstCallsMakeOneFactory)
{
    Export("Racing", kModuleScripts + "/gain.cxx");
    CTestHostModule module(Bundle("Racing"));
    ASSERT_TRUE(module.IsLoaded());
    // Sized before the threads start, so each writes its own element and nothing is reallocated;
    // the joins come before the first read.
    std::vector<Steinberg::IPluginFactory*> factories(4, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < factories.size(); ++i)
        threads.emplace_back([&, i] { factories[i] = module.getFactory(); });
    for (std::thread& thread : threads)
        thread.join();
    for (Steinberg::IPluginFactory* factory : factories)
        EXPECT_EQ(factories[0], factory);
    Steinberg::uint32 remaining = 0;
    // Keeps the count of the latest release. Four calls made four references, so the releases
    // answer 3, 2, 1 and 0; a lost or surplus count shows in the last.
    for (Steinberg::IPluginFactory* factory : factories)
        remaining = factory->release();
    EXPECT_EQ(0U, remaining);
    // Released to the end, the next call makes a new one.
    Steinberg::IPluginFactory* again = module.getFactory();
    // The address is not compared with the old one, since the allocator may hand out the same
    // memory again; a working class count is the proof.
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(1, again->countClasses());
    again->release();
}

} // namespace
} // namespace OrvexTest::VST3Plugin
