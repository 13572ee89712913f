// A host that includes only Vst3.h drives the VST3 test bundle as hosts do:
// the module entry, the factory's classes, a processor with its controller,
// one block with a parameter change, and the exit. The declarations agree
// with a module built from them, slot for slot.

#include "Platform/PluginFormats/Vst3.h"

#include "Platform/PluginFormats/TestModule.h"
#include "Platform/PluginFormats/Vst3MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Vst3TestPluginTests
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using OrvexTest::CTestModule;

constexpr int32 kBlock = 512;
// Has to match the latency the test module reports and applies, since the output comparison is
// shifted by this many samples.
constexpr int32 kLatency = 64;
constexpr ParamID kGainID = 100;
constexpr double kPi = 3.14159265358979323846;

// One parameter's points for one block, as the smallest host would keep
// them.
class OneParameterChanges : public IParameterChanges, public IParamValueQueue
{
public:
    OneParameterChanges(ParamID id, int32 offset, ParamValue value) : m_id(id), m_offset(offset), m_value(value) {}

    // One override serves both base interfaces. It offers nothing further, so a module has to work
    // through the pointers it is handed.
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is fixed because the test keeps the object on its stack. A reference does not
    // extend its life, so it must outlast the process call that uses it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return 1; }
    // The object is its own queue: index 0 returns the same object through its other base, and
    // other indices give null.
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override { return index == 0 ? this : nullptr; }
    // Changes only flow towards the module here, so adding a queue yields null and addPoint below
    // answers kResultFalse.
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override { return nullptr; }

    ParamID PLUGIN_API getParameterId() override { return m_id; }
    int32 PLUGIN_API getPointCount() override { return 1; }
    // Index 0 is the one valid point; for other indices the output arguments are left untouched.
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override
    {
        if (index != 0)
            return kInvalidArgument;
        sampleOffset = m_offset;
        value = m_value;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }

private:
    ParamID m_id;
    int32 m_offset;
    ParamValue m_value;
};

// A non-null result carries a reference of its own, which the caller has to release. A null object
// or a refused query gives null. The cast is right because queryInterface stores a pointer to
// exactly the interface whose identifier was passed.
template <typename TInterface>
TInterface* Query(FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(TInterface::iid.toTUID(), &result) != kResultOk)
        return nullptr;
    return static_cast<TInterface*>(result);
}

// Keeps the low byte of each UTF-16 unit, so it is exact only for ASCII: U+0141 would come out as
// "A". The text must end with a NUL.
std::string Narrow(const TChar* text)
{
    std::string narrow;
    for (; *text != 0; ++text)
        narrow += static_cast<char>(*text);
    return narrow;
}

TEST(Vst3TestPluginTests, BundleHoldsItsSharedObjectWhereLinuxHostsLook)
{
    // The bundle and its shared object reach the test as two separate paths, and this ties them
    // together. The architecture folder is fixed, so the expectation holds for x86_64 builds only.
    const std::string expected = std::string(HALVANE_TEST_VST3_BUNDLE) + "/Contents/x86_64-linux/HalvaneTestVST3.so";
    EXPECT_EQ(expected, HALVANE_TEST_VST3);
}

TEST(Vst3TestPluginTests, HostRunsOneBlockWithAGainChangeBetweenEntryAndExit)
{
    CTestModule module(HALVANE_TEST_VST3);
    ASSERT_NE(nullptr, module.GetHandle()) << module.GetError();
    // Drops whatever was logged so far, so that the check at the end can require ModuleEntry to be
    // the first entry.
    module.ClearLog();
    const auto entry = module.Find<ModuleEntryFunc>("ModuleEntry");
    const auto exit = module.Find<ModuleExitFunc>("ModuleExit");
    const auto getFactory = module.Find<GetFactoryProc>("GetPluginFactory");
    // A missing export would be a null function pointer, so all three are checked before the first
    // is called.
    ASSERT_TRUE(entry != nullptr && exit != nullptr && getFactory != nullptr);
    // Has to succeed before the factory is fetched. The handle passed here is expected back in the
    // log at the end.
    ASSERT_TRUE(entry(module.GetHandle()));

    IPluginFactory* factory = getFactory();
    ASSERT_NE(nullptr, factory);
    PFactoryInfo factoryInfo{};
    ASSERT_EQ(kResultOk, factory->getFactoryInfo(&factoryInfo));
    EXPECT_STREQ("Halvane Tests", factoryInfo.vendor);

    // Both classes are listed; the audio class names its controller.
    ASSERT_EQ(2, factory->countClasses());
    PClassInfo classes[2];
    for (int32 i = 0; i < 2; ++i)
        ASSERT_EQ(kResultOk, factory->getClassInfo(i, &classes[i]));
    EXPECT_STREQ(kVstAudioEffectClass, classes[0].category);
    EXPECT_STREQ(kVstComponentControllerClass, classes[1].category);
    EXPECT_STREQ("Halvane Test VST3", classes[0].name);
    EXPECT_EQ(PClassInfo::kManyInstances, classes[0].cardinality);
    IPluginFactory2* factory2 = Query<IPluginFactory2>(factory);
    ASSERT_NE(nullptr, factory2);
    PClassInfo2 classInfo2{};
    ASSERT_EQ(kResultOk, factory2->getClassInfo2(0, &classInfo2));
    EXPECT_STREQ("Fx", classInfo2.subCategories);
    EXPECT_STREQ("VST 3.7.1", classInfo2.sdkVersion);
    // Balances the reference that Query took.
    factory2->release();

    void* created = nullptr;
    // The void pointer carries no type, so the cast below must name the same interface as the
    // identifier requested here. The variable is reused for the controller, which follows the same
    // rule.
    ASSERT_EQ(kResultOk, factory->createInstance(classes[0].cid, IComponent::iid.toTUID(), &created));
    auto* component = static_cast<IComponent*>(created);
    ASSERT_EQ(kResultOk, component->initialize(nullptr));
    TUID controllerID = {};
    ASSERT_EQ(kResultOk, component->getControllerClassId(controllerID));
    EXPECT_TRUE(FUID::fromTUID(controllerID) == FUID::fromTUID(classes[1].cid));
    // Created from the identifier the component reported, which is how a host finds the controller
    // of a processor; the check above ties it to the second listed class.
    ASSERT_EQ(kResultOk, factory->createInstance(controllerID, IEditController::iid.toTUID(), &created));
    auto* controller = static_cast<IEditController*>(created);
    ASSERT_EQ(kResultOk, controller->initialize(nullptr));

    ASSERT_EQ(15, controller->getParameterCount());
    ParameterInfo gainInfo{};
    ASSERT_EQ(kResultOk, controller->getParameterInfo(0, gainInfo));
    EXPECT_EQ("Gain", Narrow(gainInfo.title));
    EXPECT_EQ(kGainID, gainInfo.id);

    // A second interface of the same component, with its own reference, so it is released
    // separately from the component.
    IAudioProcessor* processor = Query<IAudioProcessor>(component);
    ASSERT_NE(nullptr, processor);
    EXPECT_EQ(static_cast<uint32>(kLatency), processor->getLatencySamples());
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement stereoOut = SpeakerArr::kStereo;
    // The order from here on is part of the VST3 protocol: bus arrangements and setupProcessing
    // come while the component is inactive, then setActive, then setProcessing, and only then
    // process. The shutdown below undoes the last two in reverse.
    ASSERT_EQ(kResultOk, processor->setBusArrangements(&stereo, 1, &stereoOut, 1));
    // Announces the largest block and the sample format. The ProcessData below has to stay within
    // these: same mode, same sample size and no more than kBlock samples.
    ProcessSetup setup{kRealtime, kSample32, kBlock, 44100.0};
    ASSERT_EQ(kResultOk, processor->setupProcessing(setup));
    ASSERT_EQ(kResultOk, component->setActive(1));
    ASSERT_EQ(kResultOk, processor->setProcessing(1));

    // The outputs start at 9 so that a module which writes nothing fails both the silence check
    // and the signal check.
    std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock, 9.0f), outRight(kBlock, 9.0f);
    // 441 Hz at 44100 Hz repeats every 100 samples. The latency of 64 is not a multiple of that,
    // so a wrong delay cannot line up with the wave by chance.
    for (int32 n = 0; n < kBlock; ++n)
        left[n] = right[n] = static_cast<float>(std::sin(2.0 * kPi * 441.0 * n / 44100.0));
    float* inputChannels[2] = {left.data(), right.data()};
    float* outputChannels[2] = {outLeft.data(), outRight.data()};
    AudioBusBuffers input{};
    input.numChannels = 2;
    input.channelBuffers32 = inputChannels;
    AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = outputChannels;
    // The point sits at offset 0, so the new gain holds for the whole block and one factor fits
    // all the samples.
    OneParameterChanges changes(kGainID, 0, 0.25);
    ProcessContext context{};
    context.sampleRate = 44100.0;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = kBlock;
    data.numInputs = 1;
    data.numOutputs = 1;
    // ProcessData holds only pointers, so the bus structures, channel arrays, parameter changes
    // and context are locals that live past the call.
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = &changes;
    data.processContext = &context;
    ASSERT_EQ(kResultOk, processor->process(data));

    // Gain 0.25 from offset 0: out = in x 0.5, 64 samples late.
    for (int32 n = 0; n < kLatency; ++n)
        ASSERT_EQ(0.0f, outLeft[n]) << n;
    // The first delayed sample, n = 64, is compared with left[0]. Input and output are separate
    // buffers, so writing the output does not overwrite the source being compared.
    for (int32 n = kLatency; n < kBlock; ++n)
    {
        // The tolerance absorbs rounding in the gain, while the two channels carry the same signal
        // and have to match exactly.
        ASSERT_NEAR(0.5f * left[n - kLatency], outLeft[n], 1e-6f) << n;
        ASSERT_EQ(outLeft[n], outRight[n]) << n;
    }

    // Processing stops before the component is deactivated. Each object is then terminated before
    // its last reference goes, and exit comes last because no call into the module's objects may
    // follow it.
    processor->setProcessing(0);
    component->setActive(0);
    processor->release();
    controller->terminate();
    controller->release();
    component->terminate();
    component->release();
    ASSERT_TRUE(exit());

    EXPECT_EQ(std::vector<std::intptr_t>{reinterpret_cast<std::intptr_t>(module.GetHandle())},
              module.CallsOf("ModuleEntry"));
    EXPECT_EQ(1u, module.CallsOf("ModuleExit").size());
    // The logged values are class indices in order of creation: 0 for the processor, then 1 for
    // the controller.
    EXPECT_EQ((std::vector<std::intptr_t>{0, 1}), module.CallsOf("createInstance"));
    EXPECT_EQ(std::vector<std::intptr_t>{kBlock}, module.CallsOf("process"));
    EXPECT_EQ(std::vector<std::intptr_t>{static_cast<std::intptr_t>(kGainID)}, module.CallsOf("parameterChange"));
    EXPECT_EQ(1u, module.CallsOf("component.terminate").size());
    EXPECT_EQ(1u, module.CallsOf("controller.terminate").size());
    // Checking both ends of the log shows that nothing was recorded before the entry or after the
    // exit.
    const auto log = module.GetLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("ModuleEntry", log.front().first);
    EXPECT_EQ("ModuleExit", log.back().first);
}

// The controller class's side, as the hosting Parts read it.
class Vst3TestControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_controller without checking it.
        ASSERT_NE(nullptr, m_module.GetHandle()) << m_module.GetError();
        IPluginFactory* factory = m_module.Find<GetFactoryProc>("GetPluginFactory")();
        PClassInfo info{};
        // Index 1 is the controller class.
        ASSERT_EQ(kResultOk, factory->getClassInfo(1, &info));
        void* created = nullptr;
        ASSERT_EQ(kResultOk, factory->createInstance(info.cid, IEditController::iid.toTUID(), &created));
        m_controller = static_cast<IEditController*>(created);
        ASSERT_EQ(kResultOk, m_controller->initialize(nullptr));
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and the pointer is then still null.
        if (m_controller != nullptr)
        {
            m_controller->terminate();
            m_controller->release();
        }
    }

    // Members are destroyed after TearDown, so the controller is released while the module object
    // still exists.
    CTestModule m_module{HALVANE_TEST_VST3};
    IEditController* m_controller = nullptr;
};

TEST_F(Vst3TestControllerTest, ParametersCarryTheFlagsTheHostLooksFor)
{
    ASSERT_EQ(15, m_controller->getParameterCount());
    for (int32 i = 0; i < 15; ++i)
    {
        // Declared inside the loop so that flags from one parameter cannot carry over to the next.
        ParameterInfo info{};
        ASSERT_EQ(kResultOk, m_controller->getParameterInfo(i, info));
        // Comparing with == tests both directions: parameters 0 to 9 must have the flag and 10 to
        // 14 must not. The two checks below likewise allow their flag at a single index.
        EXPECT_EQ(i < 10, (info.flags & ParameterInfo::kCanAutomate) != 0) << i;
        EXPECT_EQ(i == 1, (info.flags & ParameterInfo::kIsProgramChange) != 0) << i;
        EXPECT_EQ(i == 2, (info.flags & ParameterInfo::kIsBypass) != 0) << i;
        EXPECT_EQ(kRootUnitId, info.unitId);
    }
    ParameterInfo info{};
    // The first index past each end of the valid range 0 to 14.
    EXPECT_EQ(kInvalidArgument, m_controller->getParameterInfo(15, info));
    EXPECT_EQ(kInvalidArgument, m_controller->getParameterInfo(-1, info));

    // The cutoff's plain range, through both conversions.
    EXPECT_DOUBLE_EQ(20000.0, m_controller->normalizedParamToPlain(103, 1.0));
    // 10010 is the midpoint of 20 and 20000, so a result of 0.5 means a linear scale whose lower
    // end is 20.
    EXPECT_DOUBLE_EQ(0.5, m_controller->plainParamToNormalized(103, 10010.0));
    String128 text = {};
    ASSERT_EQ(kResultOk, m_controller->getParamStringByValue(kGainID, 0.25, text));
    // The text shows the normalized value, not the factor of 0.5 that the processor applies for
    // it.
    EXPECT_EQ("0.25", Narrow(text));
}

TEST_F(Vst3TestControllerTest, RootProgramListSelectsGainsAndControlSevenMapsToGain)
{
    IUnitInfo* units = Query<IUnitInfo>(m_controller);
    ASSERT_NE(nullptr, units);
    UnitInfo root{};
    ASSERT_EQ(kResultOk, units->getUnitInfo(0, root));
    EXPECT_EQ(kRootUnitId, root.id);
    ProgramListInfo list{};
    ASSERT_EQ(kResultOk, units->getProgramListInfo(0, list));
    // The unit and the list refer to each other by this identifier, and the name lookup below uses
    // it rather than the list's index.
    EXPECT_EQ(root.programListId, list.id);
    EXPECT_EQ(5, list.programCount);
    String128 name = {};
    ASSERT_EQ(kResultOk, units->getProgramName(list.id, 4, name));
    // Programs are indexed from 0 but named from 1, so index 4, the last of five, is "Program 5".
    EXPECT_EQ("Program 5", Narrow(name));
    units->release();

    ASSERT_EQ(kResultOk, m_controller->setParamNormalized(101, 0.5));
    EXPECT_DOUBLE_EQ(0.5, m_controller->getParamNormalized(kGainID));

    IMidiMapping* mapping = Query<IMidiMapping>(m_controller);
    ASSERT_NE(nullptr, mapping);
    ParamID id = 0;
    // The arguments are bus, zero-based channel and controller number. An unassigned controller,
    // such as 1 below, answers kResultFalse rather than an argument error.
    EXPECT_EQ(kResultOk, mapping->getMidiControllerAssignment(0, 3, 7, id));
    EXPECT_EQ(kGainID, id);
    EXPECT_EQ(kResultFalse, mapping->getMidiControllerAssignment(0, 3, 1, id));
    mapping->release();
}

TEST_F(Vst3TestControllerTest, ViewEmbedsInAnX11WindowAt640By480)
{
    // The caller receives a reference to the view and gives it up with the release at the end.
    IPlugView* view = m_controller->createView(ViewType::kEditor);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(kResultOk, view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID));
    EXPECT_EQ(kResultFalse, view->isPlatformTypeSupported(kPlatformTypeHWND));
    ViewRect rect{};
    ASSERT_EQ(kResultOk, view->getSize(&rect));
    EXPECT_EQ(640, rect.getWidth());
    EXPECT_EQ(480, rect.getHeight());
    // The pointer argument carries the X11 window number itself, not the address of one, which is
    // why the log must show the same number. A successful attached has to be paired with removed
    // before the view is released.
    EXPECT_EQ(kResultOk, view->attached(reinterpret_cast<void*>(std::uintptr_t{0x2a00001}), kPlatformTypeX11EmbedWindowID));
    EXPECT_EQ(kResultOk, view->removed());
    EXPECT_EQ(std::vector<std::intptr_t>{0x2a00001}, m_module.CallsOf("view.attached"));
    view->release();
}

TEST_F(Vst3TestControllerTest, BothStatesRoundTripAndATruncatedStateChangesNothing)
{
    IPluginFactory* factory = m_module.Find<GetFactoryProc>("GetPluginFactory")();
    PClassInfo info{};
    ASSERT_EQ(kResultOk, factory->getClassInfo(0, &info));
    void* created = nullptr;
    ASSERT_EQ(kResultOk, factory->createInstance(info.cid, IComponent::iid.toTUID(), &created));
    auto* component = static_cast<IComponent*>(created);

    // The component's state carries the gain the processor runs with.
    MemoryStream componentState;
    ASSERT_EQ(kResultOk, component->getState(&componentState));
    // Moves the controller away from 0.5, so that the 0.5 read back below can only have come from
    // the stream.
    ASSERT_EQ(kResultOk, m_controller->setParamNormalized(kGainID, 0.75));
    // Writing the state left the cursor at the end, so without this seek the controller would find
    // nothing to read.
    ASSERT_EQ(kResultOk, componentState.seek(0, IBStream::kIBSeekSet));
    ASSERT_EQ(kResultOk, m_controller->setComponentState(&componentState));
    EXPECT_DOUBLE_EQ(0.5, m_controller->getParamNormalized(kGainID));

    // A view of all but the last byte. It shares memory with componentState, which must therefore
    // not be written or resized while the view is in use.
    MemoryStream truncated(const_cast<char*>(componentState.getData()), componentState.getSize() - 1);
    ASSERT_EQ(kResultOk, m_controller->setParamNormalized(kGainID, 0.75));
    EXPECT_EQ(kResultFalse, m_controller->setComponentState(&truncated));
    EXPECT_EQ(kResultFalse, component->setState(&truncated));
    // The value set just before survives, so a short state is refused whole instead of being
    // applied up to the cut.
    EXPECT_DOUBLE_EQ(0.75, m_controller->getParamNormalized(kGainID));
    // Read to its end, the stream holds no second state.
    EXPECT_EQ(kResultFalse, component->setState(&componentState));
    ASSERT_EQ(kResultOk, componentState.seek(0, IBStream::kIBSeekSet));
    EXPECT_EQ(kResultOk, component->setState(&componentState));

    MemoryStream controllerState;
    ASSERT_EQ(kResultOk, m_controller->getState(&controllerState));
    ASSERT_EQ(kResultOk, controllerState.seek(0, IBStream::kIBSeekSet));
    EXPECT_EQ(kResultOk, m_controller->setState(&controllerState));
    EXPECT_EQ(kResultFalse, m_controller->setState(&componentState));
    component->release();
}

} // namespace Vst3TestPluginTests
