// The scripting filter's outputs through the plug-in internals' refreshes:
// a refresh publishes what changed since the one before (the meters' levels,
// the script's output strings) and writes nothing else.
#include "Filters/CHalvaneFilter.h"
#include "Filters/FilterTestFolders.h"
#include "Filters/InternalsBlocks.h"
#include "Filters/ScriptReadiness.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Core/ICommand.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace CHalvaneFilterOutputRefreshTests
{

using PluginsFilters::CHalvaneFilter;
namespace Plugin = Orvex::Audio::Plugin;

constexpr std::int32_t kBlock = 64;

struct CWrites : Orvex::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

class CHalvaneFilterOutputRefreshTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    CHalvaneFilterOutputRefreshTest()
    {
        const std::filesystem::path folder = Temp() / "factory";
        std::filesystem::create_directories(folder);
        // The text counts the output passes: it changes only when the
        // script's output pass runs.
        std::ofstream(folder / "texts.cxx") << "array<string> outputStrings(1);\n"
                                               "int passes = 0;\n"
                                               "void processBlock(BlockData& data) {}\n"
                                               "void computeOutputData() { passes++; if (passes % 2 == 0) "
                                               "outputStrings[0] = \"pass \" + passes; }\n";
        CHalvaneFilter::FilterSetup setup;
        setup.scriptsFolder = folder.c_str();
        setup.defaultScriptName = "texts.cxx";
        filter = new CHalvaneFilter(setup, 2, 2);
        settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, (Temp() / "bin/Texts.so").c_str());
        Plugin::PluginDefinition definition;
        definition.filter = filter;
        internals = std::make_unique<Plugin::CAudioPluginInternalsBase>(definition, *settings, "App", &timers);
        m_inputs = OrvexTest::Audio::MakeZeroStreams(2, kBlock);
        m_outputs = OrvexTest::Audio::MakeZeroStreams(2, kBlock);
        Halvane::Testing::PrepareStereoProcessing(*internals, kBlock);
    }

    ~CHalvaneFilterOutputRefreshTest() override { internals->Shutdown(); }

    void Fill(float level)
    {
        for (int c = 0; c < 2; ++c)
        {
            float* samples = m_inputs->GetStream(c).GetWriteSamples();
            for (std::int32_t k = 0; k < kBlock; ++k)
                samples[k] = (k % 2 == 0 ? level : -level);
        }
    }

    void Block(bool refresh)
    {
        Halvane::Testing::RunProcessorBlock(*internals, m_inputs.get(), m_outputs.get(), kBlock, refresh);
    }

    std::string ScriptText() const
    {
        const std::int32_t first = filter->GetOutputPositions().firstScriptOutputString;
        const char* text = internals->GetOutputStrings().GetAt(first)->GetValue();
        return text != nullptr ? text : "";
    }

    double PrivateObject(std::int32_t index) const { return internals->GetPrivateOutputs()[index]->GetValue(); }
    double PrivateValue(std::int32_t index) const
    {
        return filter->GetPrivateOutputParamsValues().GetValue(index);
    }

    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<OrvexTest::Audio::CDriverSettings> settings;
    CHalvaneFilter* filter = nullptr;
    std::unique_ptr<Plugin::CAudioPluginInternalsBase> internals;

private:
    std::unique_ptr<Orvex::Audio::CAudioData> m_inputs;
    std::unique_ptr<Orvex::Audio::CAudioData> m_outputs;
};

// Each refresh shows the level of the blocks before it and the script's
// latest text; a refresh in which neither changed writes no object.
TEST_F(CHalvaneFilterOutputRefreshTest, EachRefreshPublishesWhatChangedSinceTheLastAndWritesNothingElse)
{
    Fill(0.5F);
    ASSERT_TRUE(Halvane::Testing::RunUntilTheScriptRuns(*filter, [this] { Block(true); }));
    const std::int32_t level = filter->GetOutputPositions().firstInputLevel;
    const std::int32_t outLevel = filter->GetOutputPositions().firstOutputLevel;
    CWrites levelWrites;
    CWrites textWrites;
    auto& levelObject = *internals->GetPrivateOutputs()[static_cast<std::size_t>(level)];
    levelObject.GetValueWrittenEvent().Connect(levelWrites);
    const std::int32_t first = filter->GetOutputPositions().firstScriptOutputString;
    internals->GetOutputStrings().GetAt(first)->GetValueChangedEvent().Connect(textWrites);

    struct Step
    {
        const char* what;
        float input;  // the blocks' level before the refresh
        int blocks;   // blocks without a refresh before the refreshing one
        bool levelWritten;
    };
    // The meter holds a steady level; a louder input raises it, silence
    // lets it fall.
    const Step steps[] = {
        {"a steady level", 0.5F, 0, false},  {"a steady level again", 0.5F, 3, false},
        {"a louder input", 0.9F, 3, true},   {"the louder level held", 0.9F, 0, false},
        {"silence, falling", 0.0F, 7, true}, {"silence, falling on", 0.0F, 7, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        Fill(step.input);
        for (int k = 0; k < step.blocks; ++k)
            Block(false);
        const std::string before = ScriptText();
        const int levelsBefore = levelWrites.count;
        const int textsBefore = textWrites.count;
        Block(true);
        EXPECT_EQ(PrivateValue(level), PrivateObject(level));
        EXPECT_EQ(PrivateValue(outLevel), PrivateObject(outLevel));
        EXPECT_EQ(step.levelWritten ? 1 : 0, levelWrites.count - levelsBefore);
        // The script writes a new text every second pass: the object shows
        // it, and is announced only when it changed.
        const std::string text = ScriptText();
        ASSERT_EQ(0u, text.rfind("pass ", 0)) << text;
        EXPECT_EQ(text != before ? 1 : 0, textWrites.count - textsBefore) << before << " then " << text;
    }
    EXPECT_GT(textWrites.count, 0);
    levelObject.GetValueWrittenEvent().DisconnectAll(&levelWrites);
    internals->GetOutputStrings().GetAt(first)->GetValueChangedEvent().DisconnectAll(&textWrites);
}

} // namespace CHalvaneFilterOutputRefreshTests
