// What the scripting filter hands a running script per block (parameter
// ramps, silent blocks) and what its output pass publishes (output values,
// declarations, the tail).
#include "Filters/CHalvaneFilter.h"
#include "Filters/ScriptedFilterTest.h"
#include "Orvex/Audio/DSP/CDynamicParamsValues.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace CHalvaneFilterBlockOutputTests
{

using OrvexTest::Audio::MakeBlock;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;
using OrvexTest::Audio::SamplesOf;
using PluginsFilters::CHalvaneFilter;
namespace DSP = Orvex::Audio::DSP;

constexpr int kReserved = CHalvaneFilter::kReservedParamsCount;

// A block's property changes with ramp value sets given by hand: the start
// and end sets are one unflagged set, so only the ramps move the values.
class CHandRamps : public DSP::IConstFilterPropertiesVariations
{
public:
    CHandRamps(const DSP::IConstFilterProperties& properties, const std::vector<std::vector<double>>& ramps)
        : m_properties(properties)
    {
        auto& storage = m_ramps.GetStorage();
        storage.SetSize(static_cast<std::int32_t>(ramps.size()), false);
        for (std::size_t k = 0; k < ramps.size(); ++k)
        {
            DSP::CDynamicParamsValues& values = storage[static_cast<std::int32_t>(k)];
            values.SetCount(static_cast<std::int32_t>(ramps[k].size()));
            for (std::size_t i = 0; i < ramps[k].size(); ++i)
                values.SetValue(static_cast<std::int32_t>(i), ramps[k][i]);
        }
    }

    const DSP::IConstFilterProperties& GetCurrentProperties() const override { return m_properties; }
    const DSP::IConstFilterProperties& GetNextProperties() const override { return m_properties; }
    const DSP::VariationsVector& GetVariations(std::int32_t kind) const override
    {
        return kind == DSP::kFilterParams ? m_ramps : m_none;
    }

private:
    using Ramps = Orvex::CoreUtilities::TDynamicCollection<DSP::CDynamicParamsValues,
                                                           Orvex::Containers::IConstValueVector<double>,
                                                           DSP::VariationsVector>;
    const DSP::IConstFilterProperties& m_properties;
    Ramps m_ramps;
    Ramps m_none;
};

class CHalvaneFilterBlockOutputTest : public Halvane::Testing::ScriptedFilterTest
{
protected:
    std::unique_ptr<CHalvaneFilter> Loaded(const std::string& script)
    {
        auto filter = std::make_unique<CHalvaneFilter>(ScriptSetup(), 2, 2);
        Prepare(*filter, 2, 2, 64);
        Load(*filter, "%FACTORY_SCRIPTS_PATH%/" + script);
        return filter;
    }

    // One block of n silent frames; what output 0 carries.
    static std::vector<float> Run(CHalvaneFilter& filter, int n,
                                  const DSP::IConstFilterPropertiesVariations* changes = nullptr)
    {
        auto in = MakeZeroStreams(2, n);
        auto out = MakeZeroStreams(2, n);
        DSP::FilterProcessData block = MakeBlock(in.get(), out.get(), n);
        block.propertyChanges = changes;
        filter.Process(block);
        return SamplesOf(out->GetStream(0), n);
    }

    // The private output of that name.
    static double Private(const CHalvaneFilter& filter, const char* name)
    {
        const auto& infos = filter.GetPrivateOutputParamsInfos();
        for (int i = 0; i < infos.GetCount(); ++i)
            if (std::strcmp(infos.GetAt(i)->GetName(), name) == 0)
                return filter.GetPrivateOutputParamsValues().GetValue(i);
        ADD_FAILURE() << "no private output " << name;
        return 0.0;
    }
};

// With two ramp sets every frame first moves row 1 by row 2, then row 0 by
// the moved row 1: from 0, with no first-order and a unit second-order ramp,
// the script sees 1, 3, 6 after the first three frames.
TEST_F(CHalvaneFilterBlockOutputTest, TwoRampSetsAdvanceTheHighestRowFirst)
{
    WriteScript("ramps.cxx", R"(
        array<double> inputParameters(1);
        array<double> inputParametersMin = {0};
        array<double> inputParametersMax = {100};
        void processSample(array<double>& io) { io[0] = inputParameters[0]; })");
    auto filter = Loaded("ramps.cxx");
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    Run(*filter, 4);

    // A ramp value v moves the script's value by (100 - 0) * (v * 0.01f).
    const double unit = 1.0 / (100.0 * static_cast<double>(0.01f));
    const int params = filter->GetInputParamsInfos().GetCount();
    std::vector<std::vector<double>> ramps(2, std::vector<double>(static_cast<std::size_t>(params), 0.0));
    ramps[1][kReserved] = unit;
    const auto properties = Defaults(*filter);
    const CHandRamps changes(*properties, ramps);
    const std::vector<float> seen = Run(*filter, 4, &changes);
    const float expected[] = {0.0f, 1.0f, 3.0f, 6.0f};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(seen[k], expected[k], 1e-5) << "frame " << k << "; " << LogText(*filter);
    properties->ReleaseItems();
}

// The script's value is mapped from its declared range onto the output
// parameter's 0..100 (%), held inside it.
TEST_F(CHalvaneFilterBlockOutputTest, OutputValuesAreMappedAndHeldInTheirRange)
{
    struct Case
    {
        double written;
        double published;
    };
    const Case cases[] = {{0.25, 25.0}, {2.0, 100.0}, {-1.0, 0.0}, {1.0, 100.0}};
    for (const Case& c : cases)
    {
        WriteScript("level.cxx", "array<double> outputParameters(1);"
                                 "array<double> outputParametersMin = {0};"
                                 "array<double> outputParametersMax = {1};"
                                 "void processBlock(BlockData& d) { outputParameters[0] = " +
                                     std::to_string(c.written) + "; }");
        auto filter = Loaded("level.cxx");
        ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
        Run(*filter, 8);
        filter->ComputeOutputData();
        EXPECT_DOUBLE_EQ(filter->GetOutputParamsValues().GetValue(0), c.published) << c.written;
    }
}

// The output passes run what each loaded script asks of them, across loads
// into one filter: a script's computeOutputData, output parameters and
// output strings, none for a script without them (its load sets the output
// parameters back to 0 once; a text it does not declare is not looked at).
TEST_F(CHalvaneFilterBlockOutputTest, OutputPassesFollowEachLoadedScript)
{
    WriteScript("passes.cxx", "array<double> outputParameters(1);"
                              "array<double> outputParametersMin = {0};"
                              "array<double> outputParametersMax = {100};"
                              "array<string> outputStrings(1);"
                              "int passes = 0;"
                              "void processBlock(BlockData& d) {}"
                              "void computeOutputData() { passes++; outputParameters[0] = 10 * passes; "
                              "outputStrings[0] = \"pass \" + passes; }");
    struct Case
    {
        const char* script;
        double value;
        const char* text;
    };
    const Case cases[] = {{"passes.cxx", 20.0, "pass 2"}, {"gain.cxx", 0.0, nullptr}, {"passes.cxx", 20.0, "pass 2"}};
    auto filter = std::make_unique<CHalvaneFilter>(ScriptSetup(), 2, 2);
    Prepare(*filter, 2, 2, 64);
    const int first = filter->GetOutputPositions().firstScriptOutputString;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        Load(*filter, std::string("%FACTORY_SCRIPTS_PATH%/") + c.script);
        // A later load does not wait: the next application does.
        Apply(*filter, [](auto&) {});
        ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
        Run(*filter, 8);
        for (int pass = 0; pass < 2; ++pass)
        {
            filter->ComputeOutputData();
            filter->UpdateOutputData();
        }
        EXPECT_DOUBLE_EQ(filter->GetOutputParamsValues().GetValue(0), c.value);
        if (c.text != nullptr)
        {
            EXPECT_STREQ(filter->GetOutputStringsValues().GetValue(first), c.text);
        }
    }
}

// An output pass marks the output parameters' group only when one of their
// values moved; the mark stays until taken, so a change followed by passes
// that change nothing is still answered.
TEST_F(CHalvaneFilterBlockOutputTest, OutputParametersAreAnsweredChangedOnlyWhenAValueMoved)
{
    WriteScript("halves.cxx", "array<double> outputParameters(1);"
                              "array<double> outputParametersMin = {0};"
                              "array<double> outputParametersMax = {100};"
                              "int passes = 0;"
                              "void processBlock(BlockData& d) {}"
                              "void computeOutputData() { passes++; outputParameters[0] = passes / 2; }");
    auto filter = Loaded("halves.cxx");
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    constexpr std::uint32_t kGroup = Orvex::Audio::DSP::kOutputParamsGroup;
    Run(*filter, 8);
    filter->ComputeOutputData();
    filter->TakeChangedOutputGroups(kGroup);
    double last = filter->GetOutputParamsValues().GetValue(0);
    int moved = 0;
    int held = 0;
    for (int pass = 0; pass < 6; ++pass)
    {
        filter->ComputeOutputData();
        const double value = filter->GetOutputParamsValues().GetValue(0);
        EXPECT_EQ(value != last, filter->TakeChangedOutputGroups(kGroup) == kGroup)
            << "pass " << pass << ": " << last << " then " << value;
        ++(value != last ? moved : held);
        last = value;
    }
    EXPECT_GT(moved, 0);
    EXPECT_GT(held, 0);
    // Two passes, one of which moves the value, then one take.
    filter->ComputeOutputData();
    filter->ComputeOutputData();
    EXPECT_NE(last, filter->GetOutputParamsValues().GetValue(0));
    EXPECT_EQ(kGroup, filter->TakeChangedOutputGroups(kGroup));
    EXPECT_EQ(0u, filter->TakeChangedOutputGroups(kGroup));
}

// An output pass answers the range of the private outputs it changed: every
// value outside it is the one the previous take left, a pass that changes
// nothing answers none, and the passes between two takes are joined.
TEST_F(CHalvaneFilterBlockOutputTest, PrivateOutputsAreAnsweredInTheRangeThePassesChanged)
{
    WriteScript("through.cxx", "void processBlock(BlockData& d) {}");
    auto filter = Loaded("through.cxx");
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    const auto& values = filter->GetPrivateOutputParamsValues();
    const std::int32_t count = values.GetCount();
    const auto snapshot = [&values, count] {
        std::vector<double> taken;
        for (std::int32_t i = 0; i < count; ++i)
            taken.push_back(values.GetValue(i));
        return taken;
    };
    // A new filter answers all of them once.
    const DSP::OutputRange all = filter->TakeChangedPrivateOutputs();
    EXPECT_LE(all.first, 0);
    EXPECT_GE(all.end, count);
    filter->ComputeOutputData();
    filter->TakeChangedPrivateOutputs();
    struct Step
    {
        std::vector<float> levels; // a block at each level, a pass after each
        bool changes;
    };
    const Step steps[] = {{{}, false}, {{0.5F}, true}, {{}, false}, {{0.9F, 0.25F}, true}, {{1.0F}, true}};
    for (std::size_t s = 0; s < std::size(steps); ++s)
    {
        SCOPED_TRACE(s);
        const std::vector<double> before = snapshot();
        if (steps[s].levels.empty())
            filter->ComputeOutputData();
        for (const float level : steps[s].levels)
        {
            auto in = MakeStreams(2, 64, [level](int, int k) { return k % 2 == 0 ? level : -level; });
            auto out = MakeZeroStreams(2, 64);
            filter->Process(MakeBlock(in.get(), out.get(), 64));
            filter->ComputeOutputData();
        }
        const DSP::OutputRange changed = filter->TakeChangedPrivateOutputs();
        EXPECT_EQ(steps[s].changes, changed.first < changed.end) << changed.first << " to " << changed.end;
        EXPECT_GE(changed.first, 0);
        EXPECT_LE(changed.end, count);
        const std::vector<double> after = snapshot();
        for (std::int32_t i = 0; i < count; ++i)
            if (i < changed.first || i >= changed.end)
                EXPECT_EQ(before[static_cast<std::size_t>(i)], after[static_cast<std::size_t>(i)]) << "output " << i;
        const DSP::OutputRange again = filter->TakeChangedPrivateOutputs();
        EXPECT_GE(again.first, again.end);
    }
}

// A declaration without a range is shown on the generic 0..100 (%) scale, its
// default too; one with a range keeps its own numbers.
TEST_F(CHalvaneFilterBlockOutputTest, DeclaredDefaultsArePublishedOnTheirScale)
{
    struct Case
    {
        const char* declarations;
        double min, max, defaultValue, steps;
    };
    const Case cases[] = {
        {"array<double> inputParametersDefault = {0.5};", 0.0, 100.0, 50.0, 101.0},
        {"array<double> inputParametersMin = {20}; array<double> inputParametersMax = {40};"
         "array<double> inputParametersDefault = {30}; array<int> inputParametersSteps = {5};",
         20.0, 40.0, 30.0, 5.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.declarations);
        WriteScript("declared.cxx", std::string("array<double> inputParameters(1);") + c.declarations +
                                        "void processBlock(BlockData& d) {}");
        auto filter = Loaded("declared.cxx");
        ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
        filter->ComputeOutputData();
        EXPECT_EQ(Private(*filter, "Input Min 0"), c.min);
        EXPECT_EQ(Private(*filter, "Input Max 0"), c.max);
        EXPECT_EQ(Private(*filter, "Input Default 0"), c.defaultValue);
        EXPECT_EQ(Private(*filter, "Input Steps 0"), c.steps);
    }
}

// Only a per-sample script without processBlock lets silent blocks be
// skipped; a script with neither function still wants them.
TEST_F(CHalvaneFilterBlockOutputTest, AScriptWithoutProcessFunctionsWantsSilentInput)
{
    WriteScript("observer.cxx", "double resets = 0; void reset() { resets += 1; }");
    auto filter = Loaded("observer.cxx");
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    DSP::FilterProcessData silent;
    EXPECT_TRUE(filter->NeedsProcessing(silent));
}

// The output meter adds its own tail (at 48 kHz with its default ballistics,
// 264000 samples) to a finite tail, never to an endless one.
TEST_F(CHalvaneFilterBlockOutputTest, MetersLengthenAFiniteTailOnly)
{
    WriteScript("endless.cxx", "int getTailSize() { return -1; } void processBlock(BlockData& d) {}");
    WriteScript("short.cxx", "int getTailSize() { return 100; } void processBlock(BlockData& d) {}");
    struct Case
    {
        const char* script;
        bool meters;
        int tail;
    };
    const Case cases[] = {
        {"short.cxx", true, 100 + 264000},
        {"short.cxx", false, 100},
        {"endless.cxx", true, -1},
        {"endless.cxx", false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.script) + (c.meters ? " with meters" : " without meters"));
        auto filter = Loaded(c.script);
        ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
        Apply(*filter, [&c](auto& properties) { SetParam(properties, 1, c.meters ? 1.0 : 0.0); });
        EXPECT_EQ(filter->GetTailSize(), c.tail);
    }
}

} // namespace CHalvaneFilterBlockOutputTests
