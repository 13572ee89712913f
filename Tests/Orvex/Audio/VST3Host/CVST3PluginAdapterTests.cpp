/*
 * Hosts the test module through the adapter and checks what the host gets from it: product
 * information, presets, the class list, and the text left behind when a module is refused. Many
 * checks rest on the log in which the module records its own calls: a test creates or drops an
 * adapter and then reads the log. The log grows until it is cleared, so a test that looks at one
 * phase clears it just before that phase. The fixture tests run on one bundle each, while the
 * plain tests build bundle paths themselves and bring their own timer provider.
 */
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"

#include "Orvex/Audio/VST3Host/VST3HostFixture.h"
#include "Platform/OS/PluginModule.h"
#include "Support/PluginModuleLoads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

using Orvex::Audio::VST3Host::CVST3PluginAdapter;
using Orvex::Audio::VST3Host::GetVST3ProductCategory;

// Keeps the name of each log entry and drops its value. Order and repeats stay as logged, so an
// index into the result is also a position in time.
std::vector<std::string> Vst3LogNames(const CTestModule& module)
{
    std::vector<std::string> names;
    for (const auto& entry : module.GetLog())
        names.push_back(entry.first);
    return names;
}

// Gives the first position of the name, or names.size() when it is absent. An absent name
// therefore looks later than all the others, so a caller that compares positions has to rule that
// out first, by the size or by a count.
std::size_t Vst3IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

class CVST3PluginAdapterTests : public VST3HostFixture
{
};

TEST_F(CVST3PluginAdapterTests, CreationConnectsInitialisesAndTearsDownInOrder)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    const auto& info = adapter->GetProductInfo();
    EXPECT_STREQ(info.GetName(), "Halvane Test VST3");
    EXPECT_STREQ(info.GetManufacturer(), "Halvane Tests");
    EXPECT_STREQ(info.GetCopyright(), "Halvane Tests");
    EXPECT_STREQ(info.GetVersion(), "1.0.0");
    EXPECT_EQ(info.GetCategory(), 0);
    ASSERT_NE(adapter->GetController(), nullptr);
    ASSERT_NE(adapter->GetEditor(), nullptr);

    const std::vector<std::string> created = Vst3LogNames(Module());
    // Other calls may come in between, but these must keep this sequence: both sides are
    // initialised before they are connected, and the controller has the component's state before
    // the view is created.
    const std::vector<std::string> order = {"component.initialize", "controller.initialize", "controller.connect",
                                            "component.connect",    "component.getState",    "controller.setComponentState",
                                            "setComponentHandler",  "createView"};
    std::size_t last = 0;
    for (const std::string& name : order)
    {
        // The search starts at the front each time, so only the first call of each name counts.
        // With the first two names at 0 and 4, last goes 0, 0, 4; the comparison allows equality
        // because the first name may sit at index 0, where last starts.
        const std::size_t at = Vst3IndexOf(created, name);
        ASSERT_LT(at, created.size()) << name;
        EXPECT_GE(at, last) << name;
        last = at;
    }

    // The counts below are for the teardown alone, so the calls made during creation have to go
    // first.
    Module().ClearLog();
    adapter.reset();
    const std::vector<std::string> destroyed = Vst3LogNames(Module());
    // Exactly one call each: a count of 0 means a step was left out, 2 that it was repeated. The
    // order of the two disconnects is left open.
    for (const char* name : {"controller.disconnect", "component.disconnect", "controller.terminate",
                             "component.terminate"})
        EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), name), 1) << name;
    // The controller goes before the component, the reverse of the order in which they were
    // initialised.
    EXPECT_LT(Vst3IndexOf(destroyed, "controller.terminate"), Vst3IndexOf(destroyed, "component.terminate"));
    // Compares the whole list of logged values, so a second call fails as well as a value other
    // than 0.
    EXPECT_EQ(Module().CallsOf("view.setFrame"), (std::vector<std::intptr_t>{0}));
}

TEST_F(CVST3PluginAdapterTests, RootProgramListBecomesPresetsThatSelectTheirProgram)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    auto* presets = adapter->GetPresets();
    ASSERT_EQ(presets->GetCount(), 5);
    // Five programs share the range 0 to 1 evenly, at p / 4: the preset at index 2 stands at 2 / 4
    // = 0.5.
    const double expected[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    for (int p = 0; p < 5; ++p)
    {
        EXPECT_EQ(std::string(presets->GetAt(p)->GetName()), "Program " + std::to_string(p + 1));
        EXPECT_DOUBLE_EQ(static_cast<Orvex::Audio::VST3Host::CVST3Preset*>(presets->GetAt(p))->GetNormalizedValue(),
                         expected[p]);
    }
    // Program 3 sets the gain to 0.5 in the controller; the edit reaches the
    // processor's value slots through the component handler.
    auto& parameters = adapter->GetVST3Processor().GetParamsAdapter();
    // Index 2 is the preset named "Program 3". The controller is asked for the gain by 101 and the
    // processor's slots by 1; both must agree, since a change that stopped in the controller would
    // not reach the sound.
    EXPECT_TRUE(presets->GetAt(2)->Load());
    EXPECT_DOUBLE_EQ(adapter->GetController()->getParamNormalized(101), 0.5);
    EXPECT_DOUBLE_EQ(parameters.GetNormalized(1), 0.5);
}

TEST_F(CVST3PluginAdapterTests, ShellIteratorVisitsOnlyAudioClasses)
{
    CVST3PluginAdapter::CVST3ShellIterator iterator(Path().c_str());
    iterator.First();
    ASSERT_FALSE(iterator.IsDone());
    EXPECT_EQ(iterator.GetIndex(), 0);
    EXPECT_TRUE(kVst3TestProcessorCID.equals(iterator.classInfo.cid));
    EXPECT_STREQ(iterator.classInfo.name, "Halvane Test VST3");
    // One step ends the walk, so the module's single audio class is not followed by any of another
    // kind.
    iterator.Next();
    EXPECT_TRUE(iterator.IsDone());

    // The query needs no adapter. A class that the module lacks and a path that names no module
    // both give a plain false.
    EXPECT_TRUE(CVST3PluginAdapter::HasClass(Path().c_str(), kVst3TestProcessorCID));
    EXPECT_FALSE(CVST3PluginAdapter::HasClass(Path().c_str(), Steinberg::FUID(1, 2, 3, 4)));
    EXPECT_FALSE(CVST3PluginAdapter::HasClass("/nonexistent/Nothing.vst3", kVst3TestProcessorCID));
}

// The module itself loads here and only the class ID is foreign to it, so the text must name the
// class as the reason and not the load.
TEST_F(CVST3PluginAdapterTests, UnknownClassGivesNoAdapterAndATextForTheHost)
{
    std::unique_ptr<CVST3PluginAdapter> adapter(
        CVST3PluginAdapter::Create(Path().c_str(), Steinberg::FUID(1, 2, 3, 4), &Timers()));
    EXPECT_EQ(adapter, nullptr);
    ASSERT_NE(Platform::OS::GetLastErrorText(), nullptr);
    EXPECT_STREQ(Platform::OS::GetLastErrorText(), "does not create the class");
}

TEST(CVST3ProductCategoryTests, SubCategoriesMapToProductCategories)
{
    // A part after "Fx" decides when it is known, even with another behind it: "Fx|Delay|Stereo"
    // gives 8 for the delay. "Fx" alone gives 0, and text without a match, empty text and null all
    // give 14.
    const struct
    {
        const char* text;
        std::int32_t category;
    } cases[] = {{"Fx|EQ", 0},          {"Fx", 0},           {"Instrument|Synth", 1}, {"Fx|Reverb", 9},
                 {"Fx|Delay|Stereo", 8}, {"Fx|Analyzer", 3},  {"Fx|Generator", 12},    {"Spatial", 14},
                 {"", 14},              {nullptr, 14}};
    for (const auto& c : cases)
        EXPECT_EQ(GetVST3ProductCategory(c.text), c.category) << (c.text != nullptr ? c.text : "null");
}

// The host's first load enters the module, a second adapter's load does
// not, and only the last free leaves it; a load made outside the host (the
// test's own, which keeps the log readable) does not count.
TEST(CVST3ModuleTests, EntryOnlyOnFirstLoadExitOnlyOnLastFree)
{
    // Declared before the adapters that are given its address, so it is destroyed after them even
    // when an assertion leaves the test early.
    CManualTimerProvider timers;
    const std::string path = Vst3TestBundlePath();
    CTestModule module(Vst3TestObjectPath().c_str());
    ASSERT_NE(module.GetHandle(), nullptr);
    module.ClearLog();
    std::unique_ptr<CVST3PluginAdapter> first(CVST3PluginAdapter::Create(path.c_str(), kVst3TestProcessorCID, &timers));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(module.CallsOf("ModuleEntry").size(), 1U);
    // The entry of the first load is still in the log and would make the check on the second
    // adapter fail.
    module.ClearLog();

    std::unique_ptr<CVST3PluginAdapter> second(CVST3PluginAdapter::Create(path.c_str(), kVst3TestProcessorCID, &timers));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(module.CallsOf("ModuleEntry").empty());
    // The first adapter still uses the module, so an exit here would shut the module down under
    // it.
    second.reset();
    EXPECT_TRUE(module.CallsOf("ModuleExit").empty());
    first.reset();
    EXPECT_EQ(module.CallsOf("ModuleExit").size(), 1U);
}

// Variants that give no adapter: the reason is there, nothing stays loaded.
TEST(CVST3ModuleTests, RefusedModulesGiveNoAdapterAndStayUnloaded)
{
    const struct
    {
        const char* variant;
        // The text is compared in full, including the count inside it, so a variant that reports
        // another number needs its row changed too.
        const char* text;
    } cases[] = {{"HalvaneTestVST3EntryFails", "its ModuleEntry refused to start"},
                 {"HalvaneTestVST3NoFactory", "gives no factory"},
                 {"HalvaneTestVST3HugeBusses", "reports 1000 audio input busses"},
                 {"HalvaneTestVST3HugeParameters", "reports 65537 parameters"},
                 {"HalvaneTestVST3HugeClasses", "lists 1025 classes"}};
    CManualTimerProvider timers;
    for (const auto& c : cases)
    {
        const std::string path = Vst3TestBundlePath(c.variant);
        std::unique_ptr<CVST3PluginAdapter> adapter(
            CVST3PluginAdapter::Create(path.c_str(), kVst3TestProcessorCID, &timers));
        EXPECT_EQ(adapter, nullptr) << c.variant;
        ASSERT_NE(Platform::OS::GetLastErrorText(), nullptr) << c.variant;
        EXPECT_STREQ(Platform::OS::GetLastErrorText(), c.text) << c.variant;
        // A refusal can come after the module was loaded, as with the reported counts, so each
        // such path has to give its load back. The count is asked for the shared object, not for
        // the bundle folder.
        EXPECT_EQ(Halvane::Testing::PluginModuleLoadsLeft(Vst3TestObjectPath(c.variant)), 0) << c.variant;
    }
}

// What the variants of the bundle change in the product information and
// the presets; each row's other values are the main bundle's.
TEST(CVST3VariantTests, ProductInfoAndPresetsFollowTheFactoryAndProgramList)
{
    const struct
    {
        const char* variant;
        const char* name;
        const char* vendor;
        std::int32_t category;
        // Normalized values in preset order. With n programs they are p / (n - 1); a single
        // program must give 0.0, where that formula would divide by zero.
        std::vector<double> presets;
    } cases[] = {
        {nullptr, "Halvane Test VST3", "Halvane Tests", 0, {0.0, 0.25, 0.5, 0.75, 1.0}},
        // Only in the plain list: the name, and no category to read.
        {"HalvaneTestVST3PlainFactory", "Halvane Test VST3", "Halvane Tests", 13, {0.0, 0.25, 0.5, 0.75, 1.0}},
        {"HalvaneTestVST3NoVendor", "Halvane Test VST3", "", 0, {0.0, 0.25, 0.5, 0.75, 1.0}},
        {"HalvaneTestVST3OneProgram", "Halvane Test VST3", "Halvane Tests", 0, {0.0}},
        // A program-change parameter first in the list gives no presets.
        {"HalvaneTestVST3ProgramFirst", "Halvane Test VST3", "Halvane Tests", 0, {}},
        {"HalvaneTestVST3TwoAudioClasses", "Halvane Test VST3", "Halvane Tests", 0, {0.0, 0.25, 0.5, 0.75, 1.0}},
    };
    CManualTimerProvider timers;
    for (const auto& c : cases)
    {
        // Names the row in each failure message, so the checks below carry no label of their own.
        SCOPED_TRACE(c.variant != nullptr ? c.variant : "main bundle");
        const std::string path = Vst3TestBundlePath(c.variant);
        std::unique_ptr<CVST3PluginAdapter> adapter(
            CVST3PluginAdapter::Create(path.c_str(), kVst3TestProcessorCID, &timers));
        ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
        const auto& info = adapter->GetProductInfo();
        EXPECT_STREQ(info.GetName(), c.name);
        EXPECT_STREQ(info.GetManufacturer(), c.vendor);
        EXPECT_STREQ(info.GetCopyright(), c.vendor);
        EXPECT_EQ(info.GetCategory(), c.category);
        auto* presets = adapter->GetPresets();
        // Has to stop the test on a mismatch, because the loop below asks for as many presets as
        // the row lists.
        ASSERT_EQ(presets->GetCount(), static_cast<std::int32_t>(c.presets.size()));
        for (std::size_t p = 0; p < c.presets.size(); ++p)
            EXPECT_DOUBLE_EQ(static_cast<Orvex::Audio::VST3Host::CVST3Preset*>(
                                 presets->GetAt(static_cast<std::int32_t>(p)))->GetNormalizedValue(),
                             c.presets[p]);
    }
}

TEST(CVST3VariantTests, TheIteratorVisitsEachAudioClassByItsFactoryIndex)
{
    const std::string path = Vst3TestBundlePath("HalvaneTestVST3TwoAudioClasses");
    CVST3PluginAdapter::CVST3ShellIterator iterator(path.c_str());
    std::vector<std::int32_t> indices;
    std::vector<std::string> names;
    for (iterator.First(); !iterator.IsDone(); iterator.Next())
    {
        indices.push_back(iterator.GetIndex());
        names.emplace_back(iterator.classInfo.name);
    }
    // GetIndex counts all the factory's classes, not just the visited ones: the class at 1 is
    // passed over, yet the second audio class keeps index 2.
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(names, (std::vector<std::string>{"Halvane Test VST3", "Halvane Test VST3 Second"}));

    // The second audio class is hosted with the module's one controller.
    CManualTimerProvider timers;
    const Steinberg::FUID second{0x48616C76, 0x54657374, 0x56535433, 0x50726F32};
    std::unique_ptr<CVST3PluginAdapter> adapter(CVST3PluginAdapter::Create(path.c_str(), second, &timers));
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    EXPECT_STREQ(adapter->GetProductInfo().GetName(), "Halvane Test VST3 Second");
    EXPECT_NE(adapter->GetController(), nullptr);
}

// Runs on a variant where one object is both component and controller; it logs its lifetime under
// "single" names.
class CVST3SingleComponentTests : public VST3HostFixture
{
protected:
    CVST3SingleComponentTests() : VST3HostFixture("HalvaneTestVST3SingleComponent") {}
};

TEST_F(CVST3SingleComponentTests, ItsOwnControllerIsInitialisedAndTerminatedOnceAndNeverConnectedToItself)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    ASSERT_NE(adapter->GetController(), nullptr);
    EXPECT_NE(adapter->GetEditor(), nullptr);
    EXPECT_EQ(adapter->GetPresets()->GetCount(), 5);
    EXPECT_EQ(Module().CallsOf("single.initialize").size(), 1U);
    // Connecting would join the object to itself, and passing on the component state would hand it
    // back to the object it came from.
    EXPECT_TRUE(Module().CallsOf("component.connect").empty());
    EXPECT_TRUE(Module().CallsOf("controller.setComponentState").empty());
    // One entry with value 0: the controller is taken from the existing object and not created a
    // second time.
    EXPECT_EQ(Module().CallsOf("createInstance"), (std::vector<std::intptr_t>{0}));
    adapter.reset();
    EXPECT_EQ(Module().CallsOf("single.terminate").size(), 1U);
    EXPECT_TRUE(Module().CallsOf("component.disconnect").empty());
    // Every reference taken was given back: the object went, once.
    EXPECT_EQ(Module().CallsOf("single.destroyed").size(), 1U);
}

class CVST3ControllerlessTests : public VST3HostFixture
{
protected:
    CVST3ControllerlessTests() : VST3HostFixture("HalvaneTestVST3NoController") {}
};

TEST_F(CVST3ControllerlessTests, AClassWithoutControllerLacksOnlyItsParts)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    EXPECT_EQ(adapter->GetController(), nullptr);
    EXPECT_EQ(adapter->GetEditor(), nullptr);
    // The presets and parameters are still there to be asked, just empty, so a host can count them
    // without first testing for a controller.
    EXPECT_EQ(adapter->GetPresets()->GetCount(), 0);
    EXPECT_EQ(adapter->GetProcessor()->GetParameters().GetCount(), 0);
    EXPECT_EQ(adapter->GetVST3Processor().GetBypassParamIndex(), -1);
    EXPECT_TRUE(Module().CallsOf("controller.initialize").empty());
}

} // namespace
} // namespace OrvexTest
