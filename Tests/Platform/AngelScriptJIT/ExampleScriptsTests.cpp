/*
 * Runs each example script through two hosts, one on the plain VM and one with the JIT, and
 * demands bit-equal samples and equal script globals over a long run of noise and notes. Other
 * tests hold the benchmark forms to the examples' output and check that JIT runs allocate nothing
 * after a first block. Inputs come from fixed seeds and the block's index, so a failure repeats. A
 * host keeps its script's state between blocks, so compared hosts must get the same blocks in the
 * same order.
 */
#include "Platform/AngelScriptJIT/ExampleScriptHost.h"

#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

using OrvexTest::ExampleScriptHost;

struct ExampleScript
{
    // Below the source folder.
    const char* file;
    // The host writes it to element 0 of the script's inputParameters, if the script has that
    // global, and offers it as the block's beginParamValues.
    double parameter;
};

// The examples, and the benchmarks' other forms of them.
const ExampleScript kExamples[] = {
    {"Resources/dsp-scripts/gain.cxx", 0.8},
    {"Resources/dsp-scripts/gain-sample.cxx", 1.7},
    {"Resources/dsp-scripts/biquad-lowpass.cxx", 1000.0},
    {"Resources/dsp-scripts/biquad-lowpass-sample.cxx", 250.0},
    {"Resources/dsp-scripts/sine-synth.cxx", 0.9},
    {"Bench/Support/biquad-lowpass-locals.cxx", 1000.0},
    {"Bench/Support/gain-frame-loop.cxx", 0.8},
};

// A file that cannot be opened reads as empty text in the host, so a wrong path gives no file
// error of its own.
std::string ExamplePath(const char* file)
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/../../" + file;
}

constexpr unsigned kChannels = 2;
// NotesFor places events at frames up to 63 (index * 5 % 64), so a smaller block would get events
// beyond its end.
constexpr unsigned kBlockSize = 64;

TEST(ExampleScriptsTests, VirtualMachineAndJITGiveTheSameBitsOverAThousandBlocks)
{
    for (const ExampleScript& example : kExamples)
    {

        ExampleScriptHost vm(false, ExamplePath(example.file), kChannels, kBlockSize, example.parameter);
        ExampleScriptHost jit(true, ExamplePath(example.file), kChannels, kBlockSize, example.parameter);
        ASSERT_TRUE(vm.Built()) << example.file << vm.Engine().Messages();
        ASSERT_TRUE(jit.Built()) << example.file << jit.Engine().Messages();
        // Without compiled code the JIT host would fall back to the VM, and the comparison would
        // hold the VM against itself.
        ASSERT_FALSE(jit.Engine().Compiler()->GetCodeRegions().empty()) << example.file;

        // Seeded anew for each script, so its input does not depend on the scripts before it.
        std::mt19937 noise(1234);
        std::uniform_real_distribution<double> sample(-1.0, 1.0);
        std::vector<std::vector<double>> block(kChannels, std::vector<double>(kBlockSize));
        bool changed = false;
        // The synth is silent unless its notes reach it.
        bool heard = false;
        // A thousand blocks hold 125 note starts (0, 8, ... 992) and 125 ends (5, 13, ... 997).
        for (int index = 0; index < 1000; ++index)
        {
            for (auto& channel : block)
                for (double& value : channel)
                    value = sample(noise);
            // Process writes its result over its argument: each host needs its own copy, and the
            // input stays for the check of changed.
            auto onVM = block;
            auto onJIT = block;
            const auto notes = ExampleScriptHost::NotesFor(index);
            ASSERT_TRUE(vm.Process(onVM, notes)) << example.file;
            ASSERT_TRUE(jit.Process(onJIT, notes)) << example.file;
            for (unsigned c = 0; c < kChannels; ++c)
            {
                // Compares bits, not values: 0.0 and -0.0 differ here, while NaNs with the same
                // bits match.
                ASSERT_EQ(0, std::memcmp(onVM[c].data(), onJIT[c].data(), kBlockSize * sizeof(double)))
                    << example.file << " block " << index << " channel " << c;
                // Two hosts that both leave the input alone would also agree. A script that writes
                // only zeros still counts as changed, hence the separate check of heard.
                changed = changed || onJIT[c] != block[c];
                for (double value : onJIT[c])
                    heard = heard || value != 0.0;
            }
        }
        EXPECT_TRUE(changed) << example.file;
        EXPECT_TRUE(heard) << example.file;
        // Catches a difference in kept state that has not reached the samples.
        EXPECT_EQ(vm.Engine().Globals(), jit.Engine().Globals()) << example.file;
    }
}

// The benchmarks time these forms against the same native code as the
// examples: they must compute the examples' bits.
TEST(ExampleScriptsTests, OtherFormsGiveTheExamplesBits)
{
    const std::pair<const char*, const char*> forms[] = {
        {"Resources/dsp-scripts/biquad-lowpass.cxx", "Bench/Support/biquad-lowpass-locals.cxx"},
        {"Resources/dsp-scripts/gain.cxx", "Bench/Support/gain-frame-loop.cxx"},
    };
    for (const auto& [example, form] : forms)
    {
        // Both hosts use the JIT; all four files are also in kExamples, where each is compared
        // with the VM.
        ExampleScriptHost written(true, ExamplePath(example), kChannels, kBlockSize, 1500.0);
        ExampleScriptHost other(true, ExamplePath(form), kChannels, kBlockSize, 1500.0);
        ASSERT_TRUE(written.Built() && other.Built()) << form << other.Engine().Messages();
        std::mt19937 noise(99);
        std::uniform_real_distribution<double> sample(-1.0, 1.0);
        for (int index = 0; index < 50; ++index)
        {
            std::vector<std::vector<double>> block(kChannels, std::vector<double>(kBlockSize));
            for (auto& channel : block)
                for (double& value : channel)
                    value = sample(noise);
            auto fromOther = block;
            ASSERT_TRUE(written.Process(block));
            ASSERT_TRUE(other.Process(fromOther));
            for (unsigned c = 0; c < kChannels; ++c)
                ASSERT_EQ(0, std::memcmp(block[c].data(), fromOther[c].data(), kBlockSize * sizeof(double)))
                    << form << " block " << index;
        }
    }
}

TEST(ExampleScriptsTests, BlocksAllocateNothingWithTheJIT)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    for (const ExampleScript& example : kExamples)
    {
        ExampleScriptHost jit(true, ExamplePath(example.file), kChannels, kBlockSize, example.parameter);
        ASSERT_TRUE(jit.Built()) << example.file;
        std::vector<std::vector<double>> block(kChannels, std::vector<double>(kBlockSize, 0.25));
        // A first block outside the count, so that what is set up only once is not counted.
        ASSERT_TRUE(jit.Process(block));
        // NotesFor returns vectors that allocate, so the notes are made before counting starts.
        // Each block has at most one event, well within the room for 16 that the host reserves.
        std::vector<std::vector<ExampleScriptHost::MidiEvent>> notes;
        for (int index = 0; index < 10; ++index)
            notes.push_back(ExampleScriptHost::NotesFor(index));
        OrvexTest::CScopedAllocationCounter counter;
        for (int index = 0; index < 10; ++index)
            ASSERT_TRUE(jit.Process(block, notes[static_cast<std::size_t>(index)]));
        // Stopped before the check, so that reporting a failure is not counted.
        counter.Stop();
        EXPECT_EQ(0, counter.Count()) << example.file;
    }
}

} // namespace
