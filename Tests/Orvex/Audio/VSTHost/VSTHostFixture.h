// The hosting tests' plug-in held loaded by the test (so the host's own load
// of the same file shares its configuration), block buffers and a transport.
#pragma once

#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/TestPlugins/HostTestVst2Config.h"
#include "Orvex/Core/ICommand.h"
#include "Platform/PluginFormats/TestModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

// Joins the build's plug-in folder, the variant's name and ".so", so "HalvaneHostTestVST2Wide"
// becomes HALVANE_HOSTTEST_DIR/HalvaneHostTestVST2Wide.so. Nothing here checks that the file
// exists.
inline std::string HostTestPluginPath(const char* name = "HalvaneHostTestVST2")
{
    return std::string(HALVANE_HOSTTEST_DIR) + "/" + name + ".so";
}

// Counts its executions, so a test can tell one notification from none or from several.
class CVstCountingCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Streams over owned buffers, one per channel.
class CVstTestStreams : public Orvex::Audio::DSP::StreamVector
{
public:
    // Each buffer holds length times increment floats, so 64 samples at an increment of 2 get 128;
    // an increment of zero or less counts as 1 for the size. The streams keep pointers into the
    // buffers. These survive the growth of the outer vector, because moving an inner vector keeps
    // its heap block, but resizing an inner buffer later would leave its stream dangling.
    CVstTestStreams(std::int32_t channels, std::int32_t length, std::int32_t increment = 1)
    {
        for (std::int32_t c = 0; c < channels; ++c)
        {
            buffers.emplace_back(static_cast<std::size_t>(length * (increment > 0 ? increment : 1)), 0.0F);
            streams.push_back(
                std::make_unique<Orvex::Audio::DSP::CAudioStream>(buffers.back().data(), length, 0, increment));
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(streams.size()); }
    Orvex::Audio::DSP::IAudioStream* GetAt(std::int32_t index) override
    {
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one; out of range gives null.
        return index >= 0 && index < GetCount() ? streams[static_cast<std::size_t>(index)].get() : nullptr;
    }
    const Orvex::Audio::DSP::IAudioStream* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? streams[static_cast<std::size_t>(index)].get() : nullptr;
    }
    // Indexes the raw floats without a bounds check and without applying the increment: at an
    // increment of 2, frame 7 lies at sample 14.
    float& At(std::int32_t channel, std::int32_t sample) { return buffers[static_cast<std::size_t>(channel)][static_cast<std::size_t>(sample)]; }

    // Declared before the streams so that it is destroyed after them.
    std::vector<std::vector<float>> buffers;
    std::vector<std::unique_ptr<Orvex::Audio::DSP::CAudioStream>> streams;
};

// Tests set the public fields directly. The remaining answers are fixed, so the positions in
// seconds and quarter notes stay 0 even when `position` moves.
class CVstTestTransport : public Orvex::Audio::DSP::ITransportInfo
{
public:
    double GetTempo() const override { return tempo; }
    std::int32_t GetTimeSignatureNumerator() const override { return numerator; }
    std::int32_t GetTimeSignatureDenominator() const override { return denominator; }
    bool IsPlaying() const override { return playing; }
    bool IsLooping() const override { return false; }
    bool IsRecording() const override { return false; }
    std::int64_t GetPositionInSamples() const override { return position; }
    double GetPositionInSeconds() const override { return 0.0; }
    double GetPositionInQuarterNotes() const override { return 0.0; }
    double GetLastBarStartInQuarterNotes() const override { return 0.0; }
    double GetLoopStartInQuarterNotes() const override { return 0.0; }
    double GetLoopEndInQuarterNotes() const override { return 0.0; }
    std::int32_t GetSMPTEFrameRate() const override { return 0; }
    double GetSMPTEOffsetInFrames() const override { return 0.0; }

    double tempo = 120.0;
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    bool playing = false;
    std::int64_t position = 0;
};

class VSTHostFixture : public testing::Test
{
protected:
    // The module is loaded here, but a failed load is reported in SetUp, since gtest's ASSERT
    // macros cannot be used in a constructor.
    explicit VSTHostFixture(const char* name = "HalvaneHostTestVST2") : m_path(HostTestPluginPath(name)), m_module(m_path.c_str())
    {
    }

    // Puts the module's configuration back to its defaults, so settings of an earlier test do not
    // carry over. A derived fixture with its own SetUp must call this one first: until then
    // m_config is null and Config() would dereference it.
    void SetUp() override
    {
        ASSERT_NE(m_module.GetHandle(), nullptr) << m_module.GetError();
        const auto config = m_module.Find<HalvaneHostTest::ConfigProc>("HalvaneHostTestConfig");
        ASSERT_NE(config, nullptr);
        m_config = config();
        *m_config = HalvaneHostTest::Config();
        m_module.ClearLog();
    }

    // The caller owns the adapter. It is null when the host refuses the module, so check it before
    // use.
    std::unique_ptr<Orvex::Audio::VSTHost::CVSTPluginAdapter> Create(std::int32_t id = 0)
    {
        return std::unique_ptr<Orvex::Audio::VSTHost::CVSTPluginAdapter>(
            Orvex::Audio::VSTHost::CreateVSTPluginAdapter(m_path.c_str(), id));
    }

    HalvaneHostTest::Config& Config() { return *m_config; }

    // What the effect received since ClearReceived: its effSetProgram values
    // and the values setParameter gave one parameter, in order.
    void ClearReceived()
    {
        // Only the counts go back to zero; old entries stay in the arrays but are not read, as the
        // readers stop at the count.
        m_config->programsSetCount = 0;
        m_config->parametersSetCount = 0;
    }
    std::vector<std::int64_t> ProgramsReceived() const
    {
        // Clamped so that a count above the array's size cannot read past its end.
        const std::int32_t count = std::min(m_config->programsSetCount, HalvaneHostTest::Config::kMaxRecorded);
        return std::vector<std::int64_t>(m_config->programsSet, m_config->programsSet + count);
    }
    // Filters by parameter: recorded indices 2, 5, 2 with values 0.1, 0.7, 0.3 give 0.1, 0.3 for
    // index 2. The limit applies before the filter, so writes to other parameters use up the same
    // room.
    std::vector<float> ValuesReceived(std::int32_t index) const
    {
        std::vector<float> values;
        const std::int32_t count = std::min(m_config->parametersSetCount, HalvaneHostTest::Config::kMaxRecorded);
        for (std::int32_t k = 0; k < count; ++k)
            if (m_config->parameterIndices[k] == index)
                values.push_back(m_config->parameterValues[k]);
        return values;
    }
    const CTestModule& Module() const { return m_module; }
    const std::string& Path() const { return m_path; }

private:
    // Must stay declared before m_module, whose initializer reads it.
    std::string m_path;
    CTestModule m_module;
    // Not owned: it points to the loaded module's configuration and is valid only while m_module
    // holds the module.
    HalvaneHostTest::Config* m_config = nullptr;
};

// With the default channel counts of -1 the effect's own counts apply: the twelve-channel load
// check test prepares this way and gets arrangements of 12.
inline Orvex::Audio::DSP::ProcessingSetup MakeVstSetup(std::int32_t maxBlock, std::int32_t inputs = -1,
                                                      std::int32_t outputs = -1)
{
    Orvex::Audio::DSP::ProcessingSetup setup;
    setup.maxBlockSize = maxBlock;
    setup.inputsCount = inputs;
    setup.outputsCount = outputs;
    return setup;
}

} // namespace OrvexTest
