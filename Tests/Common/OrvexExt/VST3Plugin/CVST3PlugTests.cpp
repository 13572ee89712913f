// The component and audio processor over the test filter: buses, set-up,
// the state chunk and blocks.
#include "Common/OrvexExt/VST3Plugin/VST3PlugFixture.h"
#include "Platform/PluginFormats/Vst3MemoryStream.h"

#include <cstring>
#include <string>

namespace OrvexTest::VST3Plugin
{
namespace
{

// Checks the component's basic contract with a host: the buses it lists, the interfaces it hands
// out, plain audio blocks and the saved state. The tests make a plug through the fixture and call
// it through its VST3 methods, with Controller() giving the controller of the plug made last. The
// state tests write one instance's state to a memory stream, rewind it and load it into a second
// instance, once after activation and once before. BusName turns the 16-bit characters of a bus
// name into a plain string for comparison, stopping at the zero or after 128 characters.
std::string BusName(const Vst::BusInfo& info)
{
    std::string name;
    for (std::size_t i = 0; i < 128 && info.name[i] != 0; ++i)
        name += static_cast<char>(info.name[i]);
    return name;
}

TEST_F(VST3PlugTest, OffersStereoMainBusesAndOneEventBusEachWay)
{
    CVST3Plug& component = MakePlug();
    EXPECT_EQ(1, component.getBusCount(Vst::kAudio, Vst::kInput));
    EXPECT_EQ(1, component.getBusCount(Vst::kAudio, Vst::kOutput));
    EXPECT_EQ(1, component.getBusCount(Vst::kEvent, Vst::kInput));
    EXPECT_EQ(1, component.getBusCount(Vst::kEvent, Vst::kOutput));
    // 7 is no media type, and the answer is a count of 0.
    EXPECT_EQ(0, component.getBusCount(7, Vst::kInput));
    Vst::BusInfo info{};
    ASSERT_EQ(Steinberg::kResultOk, component.getBusInfo(Vst::kAudio, Vst::kOutput, 0, info));
    EXPECT_EQ(2, info.channelCount);
    EXPECT_EQ(Vst::kMain, info.busType);
    EXPECT_EQ(Vst::BusInfo::kDefaultActive, info.flags);
    EXPECT_EQ(Steinberg::kResultFalse, component.getBusInfo(Vst::kAudio, Vst::kOutput, 1, info));
    // The same info held 2 channels from the call before, so a refused index must also clear the
    // structure.
    EXPECT_EQ(0, info.channelCount);
    // Event buses are answered whatever the index: 5 succeeds although only one bus is counted.
    // Audio buses, in contrast, refuse an index of 1.
    ASSERT_EQ(Steinberg::kResultOk, component.getBusInfo(Vst::kEvent, Vst::kInput, 5, info));
    EXPECT_EQ("MIDI In", BusName(info));
    ASSERT_EQ(Steinberg::kResultOk, component.getBusInfo(Vst::kEvent, Vst::kOutput, 0, info));
    EXPECT_EQ("MIDI Out", BusName(info));
    Vst::SpeakerArrangement arrangement = 0;
    ASSERT_EQ(Steinberg::kResultOk, component.getBusArrangement(Vst::kInput, 0, arrangement));
    EXPECT_EQ(Vst::SpeakerArr::kStereo, arrangement);
    EXPECT_EQ(Steinberg::kResultFalse, component.getBusArrangement(Vst::kInput, 1, arrangement));
    EXPECT_EQ(Steinberg::kResultFalse, component.getBusArrangement(Vst::kInput, -1, arrangement));
}

TEST_F(VST3PlugTest, HandsOutItsControllerWithoutCountingItself)
{
    CVST3Plug& component = MakePlug();
    void* object = nullptr;
    ASSERT_EQ(Steinberg::kResultOk, component.queryInterface(Vst::IEditController::iid.toTUID(), &object));
    auto* controller = static_cast<Vst::IEditController*>(object);
    // Compares as the concrete class, since the interface pointer may differ in address from the
    // object it belongs to.
    EXPECT_EQ(&Controller(), dynamic_cast<CVST3Controller*>(controller));
    // The controller's count rose (2 with this one), the component's did not.
    EXPECT_EQ(3U, controller->addRef());
    controller->release();
    // 2 after addRef means the count was 1, so handing out the controller added no reference to
    // the component.
    EXPECT_EQ(2U, component.addRef());
    component.release();
    // Gives back the reference that queryInterface took; the interfaces queried below are released
    // for the same reason.
    controller->release();
    ASSERT_EQ(Steinberg::kResultOk, component.queryInterface(Vst::IAudioProcessor::iid.toTUID(), &object));
    static_cast<Vst::IAudioProcessor*>(object)->release();
    ASSERT_EQ(Steinberg::kResultOk,
              component.queryInterface(Vst::IProcessContextRequirements::iid.toTUID(), &object));
    auto* requirements = static_cast<Vst::IProcessContextRequirements*>(object);
    EXPECT_NE(0U, requirements->getProcessContextRequirements() & Vst::IProcessContextRequirements::kNeedTempo);
    requirements->release();
    EXPECT_EQ(Steinberg::kNoInterface, component.queryInterface(Vst::IUnitInfo::iid.toTUID(), &object));
    // A failed query must reset the pointer, which until here still held the interface released
    // above.
    EXPECT_EQ(nullptr, object);
}

TEST_F(VST3PlugTest, BlocksRunTheFilterOverTheHostBuffers)
{
    CVST3Plug& component = MakePlug();
    Activate(512);
    filter->gain = 0.5F;
    // The first size is well below the 512 samples prepared for, the second fills them exactly.
    for (const std::int32_t samples : {64, 512})
    {
        CHostBlock host(samples);
        host.FillSine(samples);
        ASSERT_EQ(Steinberg::kResultOk, component.process(host.Block(samples)));
        for (std::size_t c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < samples; ++k)
                ASSERT_NEAR(0.5F * host.in[c][static_cast<std::size_t>(k)], host.out[c][static_cast<std::size_t>(k)],
                            1e-6)
                    << samples << " " << c << " " << k;
    }
}

TEST_F(VST3PlugTest, StateRoundTripsIntoAnotherInstance)
{
    CVST3Plug& first = MakePlug();
    Activate();
    ASSERT_EQ(Steinberg::kResultOk, Controller().setParamNormalized(1, 0.75));
    // The value is read back instead of assumed, so the comparison holds even if the parameter
    // adjusts what it is given.
    const double expected = Controller().getParamNormalized(1);
    Steinberg::MemoryStream stream;
    ASSERT_EQ(Steinberg::kResultOk, first.getState(&stream));
    std::int32_t length = 0;
    // The first four bytes are the length of what follows, counting the closing zero but not
    // themselves.
    std::memcpy(&length, stream.getData(), 4);
    EXPECT_EQ(stream.getSize(), length + 4);
    EXPECT_EQ('\0', stream.getData()[stream.getSize() - 1]);

    CVST3Plug& second = MakePlug();
    Activate();
    // The new instance has to start from another value, or the check after setState would prove
    // nothing.
    EXPECT_NE(expected, Controller().getParamNormalized(1));
    stream.seek(0, Steinberg::IBStream::kIBSeekSet);
    ASSERT_EQ(Steinberg::kResultOk, second.setState(&stream));
    EXPECT_NEAR(expected, Controller().getParamNormalized(1), 1e-9);
}

// Hosts that restore a session give the state before they set processing
// up: the first set-up and activation must keep it.
TEST_F(VST3PlugTest, AStateSetBeforeTheFirstSetUpOutlivesIt)
{
    CVST3Plug& first = MakePlug();
    // Set without any activation, so the state is saved from a plug that was never set up.
    ASSERT_EQ(Steinberg::kResultOk, Controller().setParamNormalized(1, 0.75));
    Steinberg::MemoryStream stream;
    ASSERT_EQ(Steinberg::kResultOk, first.getState(&stream));

    CVST3Plug& second = MakePlug();
    stream.seek(0, Steinberg::IBStream::kIBSeekSet);
    ASSERT_EQ(Steinberg::kResultOk, second.setState(&stream));
    // The set-up comes only now, after the state, and must not put the parameter back to its
    // default.
    Activate();
    EXPECT_NEAR(0.75, Controller().getParamNormalized(1), 1e-9);
    // A later set-up (another rate) keeps it as well.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 256, 96000.0};
    ASSERT_EQ(Steinberg::kResultOk, second.setupProcessing(setup));
    EXPECT_NEAR(0.75, Controller().getParamNormalized(1), 1e-9);
}

} // namespace
} // namespace OrvexTest::VST3Plugin
