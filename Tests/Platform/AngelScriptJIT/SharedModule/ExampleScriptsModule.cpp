// A module built as a shared object, as the players are, that runs the
// example scripts on the VM and on the JIT and counts the blocks whose
// output differs.
#include "Platform/AngelScriptJIT/ExampleScriptHost.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

// The C name and default visibility let dlsym find it. Returns how many channel buffers differed,
// so one block can add two, or -1 when a host fails to build or process.
extern "C" __attribute__((visibility("default"))) int HalvaneCompareExampleScripts(const char* folder, int* blocksRun)
{
    const char* const scripts[] = {"gain.cxx", "gain-sample.cxx", "biquad-lowpass.cxx", "biquad-lowpass-sample.cxx",
                                   "sine-synth.cxx"};
    constexpr unsigned channels = 2;
    constexpr unsigned blockSize = 64;
    int differing = 0;
    *blocksRun = 0;
    for (const char* script : scripts)
    {
        const std::string path = std::string(folder) + "/" + script;
        OrvexTest::ExampleScriptHost vm(false, path, channels, blockSize, 0.5);
        OrvexTest::ExampleScriptHost jit(true, path, channels, blockSize, 0.5);
        // Without compiled code the JIT host would only repeat the VM, so having none counts as
        // failure.
        if (!vm.Built() || !jit.Built() || jit.Engine().Compiler()->GetCodeRegions().empty())
            return -1;
        // A fixed seed, started again for each script, makes every run use the same input.
        std::mt19937 noise(99);
        std::uniform_real_distribution<double> sample(-1.0, 1.0);
        for (int index = 0; index < 100; ++index)
        {
            std::vector<std::vector<double>> onVM(channels, std::vector<double>(blockSize));
            for (auto& channel : onVM)
                for (double& value : channel)
                    value = sample(noise);
            // Copied before processing, as Process works in place and both hosts need the same
            // input.
            auto onJIT = onVM;
            const auto notes = OrvexTest::ExampleScriptHost::NotesFor(index);
            if (!vm.Process(onVM, notes) || !jit.Process(onJIT, notes))
                return -1;
            // Compares bits, so even 0.0 against -0.0 counts.
            for (unsigned c = 0; c < channels; ++c)
                if (std::memcmp(onVM[c].data(), onJIT[c].data(), blockSize * sizeof(double)) != 0)
                    ++differing;
            ++*blocksRun;
        }
    }
    return differing;
}
