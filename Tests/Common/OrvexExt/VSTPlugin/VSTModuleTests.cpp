// HalvanePlayerVST.so as a VST 2 host loads it: a renamed copy beside an
// exported package, reached only through the module's entry point and the
// effect record (the host knows Vst2.h and nothing of the player).
#include "Common/OrvexExt/VSTPlugin/VSTModuleFixture.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

// These tests load our own modules and check what their unloading does
// (finalisers, threads, a new image on the next load): modules really go.
[[maybe_unused]] const bool g_modulesUnloadForReal = [] {
    // The flag exists only so that this initialiser runs during static initialisation, before any
    // test here loads a module.
    Platform::OS::SetPluginModulesStayMapped(false);
    return true;
}();

using Halvane::Testing::CPlayerPackageBuilder;
using Halvane::Testing::PlayerIdentity;
using VSTTesting::CEffect;
using VSTTesting::CHostEvents;
using VSTTesting::CLoadedVst;
using VSTTesting::CRecordingHost;
using VSTTesting::kLatencyScript;
using VSTTesting::kProbeScript;
using VSTTesting::kVstScripts;
using VSTTesting::VSTModuleTest;

// The defined dynamic symbols of a shared object, read from its ELF file.
std::set<std::string> ExportedSymbols(const std::string& path)
{
    // Opening at the end makes tellg give the file's size. A file that can't be opened gives -1,
    // which the clamp turns into an empty buffer.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)));
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::set<std::string> names;
    // A missing or too short file yields an empty set, which fails the caller's comparison instead
    // of reading a header past the buffer.
    if (bytes.size() < sizeof(Elf64_Ehdr))
        return names;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
    // Offsets in the headers count from the start of the file, so each table is found by adding
    // its offset to the buffer's start.
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i)
    {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table section, sh_link is the index of the section holding its names.
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(bytes.data() + sections[i].sh_offset);
        const std::size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        // An undefined section index marks an import, and a name offset of 0 marks an entry
        // without a name; both are passed over. The names end in a NUL inside the string section,
        // so the pointer alone is enough to build each string.
        for (std::size_t s = 0; s < count; ++s)
            if (symbols[s].st_shndx != SHN_UNDEF && symbols[s].st_name != 0)
                names.insert(bytes.data() + strings.sh_offset + symbols[s].st_name);
    }
    return names;
}

TEST_F(VSTModuleTest, TheModuleExportsItsEntryPointTwiceAndNothingElse)
{
    const CPlayerPackageBuilder builder = Export("Symbols");
    // The symbols are read from the file, before any load. Comparing whole sets makes one
    // additional export fail as surely as a missing one.
    EXPECT_EQ((std::set<std::string>{"VSTPluginMain", "main"}), ExportedSymbols(builder.ModulePath()));
    CLoadedVst loaded(builder.ModulePath());
    ASSERT_NE(loaded.entry, nullptr);
    // Both names must resolve to one address, so "main" is an alias and not a second function.
    EXPECT_EQ(reinterpret_cast<void*>(loaded.entry), Platform::OS::FindPluginSymbol(loaded.module, "main"));
}

TEST_F(VSTModuleTest, NoEffectForAHostWithoutVersionOrADamagedPackage)
{
    const CPlayerPackageBuilder builder = Export("Refused");
    {
        // The inner scope frees this copy before the package is damaged, so the load further down
        // starts from a new image.
        CLoadedVst loaded(builder.ModulePath());
        host.version = 0;
        EXPECT_EQ(nullptr, loaded.entry(&CRecordingHost::Callback));
        EXPECT_EQ(nullptr, loaded.entry(nullptr));
    }
    // With a proper version back in place, the damaged package is the only reason left for a
    // refusal.
    host.version = kVstVersion;
    builder.WriteBytes({1, 2, 3});
    CLoadedVst loaded(builder.ModulePath());
    // Capturing starts after the load, so only what the entry point prints is counted.
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, loaded.entry(&CRecordingHost::Callback));
    const std::string printed = testing::internal::GetCapturedStderr();
    std::size_t count = 0;
    // Each search resumes one character past the last hit, so repeated messages are all counted;
    // the failure must be reported exactly once.
    for (std::size_t at = printed.find("Load Plugin Error"); at != std::string::npos;
         at = printed.find("Load Plugin Error", at + 1))
        ++count;
    EXPECT_EQ(1u, count) << printed;
}

TEST_F(VSTModuleTest, TheGainPackageShowsItselfToTheHost)
{
    const CPlayerPackageBuilder builder = Export("Gain Player");
    CLoadedVst loaded(builder.ModulePath());
    const CEffect plug(loaded);
    ASSERT_NE(plug.effect, nullptr);
    AEffect* effect = plug.effect;
    EXPECT_EQ(kEffectMagic, effect->magic);
    // The identifier 'HvGn' packed with its first character highest: 0x48, 0x76, 0x47, 0x6E.
    EXPECT_EQ(0x4876476E, effect->uniqueID);
    EXPECT_EQ(1, effect->numPrograms);
    // Compared as a whole, not bit by bit: this package has no skin and is no synth, so neither of
    // those flags may appear.
    EXPECT_EQ(effFlagsCanReplacing | effFlagsProgramChunks, effect->flags);
    // Two channels each way come from the stereo configuration, the first in the exported list.
    EXPECT_EQ(2, effect->numInputs);
    EXPECT_EQ(2, effect->numOutputs);
    EXPECT_EQ("Bypass", plug.Text(effGetParamName, 0));
    // Bypass takes index 0 and the script's parameter follows. Other tests therefore assert a gain
    // index above 0, which rules out both "not found" (-1) and Bypass.
    EXPECT_EQ(1, plug.Find("Gain"));
    EXPECT_EQ(0x4E764566, plug.Dispatch(effIdentify));
    // Version 1.2.3 as thousands, hundreds and tens: 1000 + 200 + 30.
    EXPECT_EQ(1230, plug.Dispatch(effGetVendorVersion));
    EXPECT_EQ(kPlugCategEffect, plug.Dispatch(effGetPlugCategory));
    EXPECT_EQ(2400, plug.Dispatch(effGetVstVersion));
    EXPECT_EQ(16, plug.Dispatch(effGetNumMidiInputChannels));
    EXPECT_EQ("Gain Player", plug.Text(effGetProductString));
    EXPECT_EQ("Probe Audio", plug.Text(effGetVendorString));
}

TEST_F(VSTModuleTest, BlocksOfASineComeOutAtTheGainSet)
{
    const CPlayerPackageBuilder builder = Export("Half");
    CLoadedVst loaded(builder.ModulePath());
    const CEffect plug(loaded);
    ASSERT_NE(plug.effect, nullptr);
    const VstInt32 gain = plug.Find("Gain");
    ASSERT_GT(gain, 0);
    char text[] = "0.5";
    // The text is the plain value, not the normalised one: 0.5 on the gain's range of 0 to 2 is a
    // parameter value of 0.25.
    EXPECT_EQ(1, plug.Dispatch(effString2Parameter, gain, 0, text));
    plug.Start();
    // The output buffers start as a copy of the sine, so an effect that writes nothing is caught:
    // its error would reach about 0.4, half of the sine's peak of 0.8.
    const auto gainError = [&plug](VstInt32 n) {
        auto in = Sine(2, n);
        auto out = Sine(2, n);
        plug.Process(in, out, n);
        double error = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < n; ++k)
                error = std::max(error, std::abs(0.5 * in[c][k] - out[c][k]));
        return error;
    };
    // The script loads in the background; until it runs, blocks pass through.
    ASSERT_TRUE(WaitUntil([&] { return gainError(64) < 1e-6; }));
    // Once the script runs there is no more waiting: blocks shorter than the 512 announced by
    // Start, and of exactly that size, must be right at the first attempt, whichever way the size
    // changes.
    for (const VstInt32 n : {64, 512, 64})
        EXPECT_LT(gainError(n), 1e-6) << n;
}

TEST_F(VSTModuleTest, TheChunkMovesTheStateToASecondInstance)
{
    const CPlayerPackageBuilder builder = Export("Chunky");
    CLoadedVst loaded(builder.ModulePath());
    const CEffect first(loaded);
    // Both instances exist before the parameter changes, so the second can get the new value only
    // through the chunk.
    const CEffect second(loaded);
    ASSERT_NE(first.effect, nullptr);
    ASSERT_NE(second.effect, nullptr);
    const VstInt32 gain = first.Find("Gain");
    first.effect->setParameter(first.effect, gain, 0.125F);
    void* data = nullptr;
    const VstIntPtr size = first.Dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 1);
    // The size includes a closing NUL, which is why a chunk with content must be larger than 1.
    EXPECT_EQ(0, static_cast<const char*>(data)[size - 1]);
    // The buffer belongs to the first effect, so the test takes its own copy.
    const std::string chunk(static_cast<const char*>(data), static_cast<std::size_t>(size));
    EXPECT_EQ(1, second.Dispatch(effSetChunk, 0, size, const_cast<char*>(chunk.data())));
    EXPECT_NEAR(0.125F, second.effect->getParameter(second.effect, gain), 1e-6);
    EXPECT_EQ(first.Text(effGetParamDisplay, gain), second.Text(effGetParamDisplay, gain));

    // Nothing else is taken.
    const std::string foreign = "<VstPreset><Data value=\"1\"/></VstPreset>";
    const std::string lone(1, '\0');
    // 0.75 differs from the 0.125 of the accepted chunk and from the default, so a refused chunk
    // that still changed or reset the state would show below.
    second.effect->setParameter(second.effect, gain, 0.75F);
    EXPECT_EQ(0, second.Dispatch(effSetChunk, 0, 1, const_cast<char*>(lone.data())));
    // The added 1 counts the terminator, so this chunk ends as a real one does and is refused for
    // its content.
    EXPECT_EQ(0, second.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(foreign.size() + 1),
                                 const_cast<char*>(foreign.c_str())));
    EXPECT_EQ(0, second.Dispatch(effSetChunk, 0, 100, nullptr));
    EXPECT_NEAR(0.75F, second.effect->getParameter(second.effect, gain), 1e-6);
}

TEST_F(VSTModuleTest, TheSynthPlaysANoteFromItsOffset)
{
    const CPlayerPackageBuilder builder = Export("Synth", kVstScripts + "/sine-synth.cxx", 1);
    CLoadedVst loaded(builder.ModulePath());
    const CEffect plug(loaded);
    ASSERT_NE(plug.effect, nullptr);
    EXPECT_EQ(kPlugCategSynth, plug.Dispatch(effGetPlugCategory));
    EXPECT_NE(0, plug.effect->flags & effFlagsIsSynth);
    plug.Start();
    const int n = 512;
    std::vector<std::vector<float>> in(2, std::vector<float>(n, 0.0F));
    // Filled with ones, so the silence expected later has to be written by the effect.
    std::vector<std::vector<float>> out(2, std::vector<float>(n, 1.0F));
    CHostEvents events(1);
    // The script loads in the background: a note sounds once it runs, and
    // its release brings silence back.
    const auto play = [&](std::uint8_t status, VstInt32 offset) {
        // Key 69 is the A at 440 Hz, on the first MIDI channel at full velocity; the offset is in
        // samples within the next block.
        events.Set(0, status, 69, 127, offset);
        // Events go in before the block they belong to, as VST 2 requires.
        plug.Dispatch(effProcessEvents, 0, 0, events.List());
        plug.Process(in, out, n);
    };
    // The input is silent, so blocks passed through can't end this wait. Two neighbouring samples
    // are looked at because a sounding sine may be exactly zero at one of them.
    ASSERT_TRUE(WaitUntil([&] {
        play(0x90, 0);
        return out[0][n - 1] != 0.0F || out[0][n - 2] != 0.0F;
    }));
    ASSERT_TRUE(WaitUntil([&] {
        play(0x80, 0);
        return out[0][n - 1] == 0.0F;
    }));
    play(0x90, 17);
    for (int k = 0; k < 17; ++k)
        ASSERT_EQ(0.0F, out[0][k]) << k;
    // Upward zero crossings 48000 / 440 samples apart.
    std::vector<int> crossings;
    // Starting at 18 keeps the sample before it inside the note. A sine starting at 17 with a
    // period of about 109.1 crosses near 127, 236, 345 and 454, and (454 - 127) / 3 gives 109,
    // within the tolerance of 1.
    for (int k = 18; k < n; ++k)
        if (out[0][k - 1] < 0.0F && out[0][k] >= 0.0F)
            crossings.push_back(k);
    ASSERT_GE(crossings.size(), 3u);
    const double period = static_cast<double>(crossings.back() - crossings.front()) / (crossings.size() - 1);
    EXPECT_NEAR(48000.0 / 440.0, period, 1.0);
    EXPECT_NE(0.0F, out[0][18]);
}

TEST_F(VSTModuleTest, TheScriptsLatencyAndTailShowWithABlockOnceItRuns)
{
    const CPlayerPackageBuilder builder = Export("Probe", kProbeScript, 0, false);
    CLoadedVst loaded(builder.ModulePath());
    const CEffect plug(loaded);
    ASSERT_NE(plug.effect, nullptr);
    plug.Start(256);
    auto in = Sine(2, 256);
    auto out = Sine(2, 256);
    // The script loads in the background: before or after the effect
    // resumes, so its latency reaches the record either way.
    ASSERT_TRUE(WaitUntil([&] {
        plug.Process(in, out, 256);
        // The host reads the latency straight from the effect record, so the field itself is
        // polled, with a block before each look.
        return plug.effect->initialDelay == 64;
    }));
    EXPECT_EQ(4800, plug.Dispatch(effGetTailSize));
}

TEST_F(VSTModuleTest, LatencyChangesInBlocksReachTheHostFromItsMainThread)
{
    // Loading this script leaves the latency at 0, however the load and the
    // resume fall: the host has nothing to hear of before the change below.
    const CPlayerPackageBuilder builder = Export("Latency", kLatencyScript, 0, false);
    CLoadedVst loaded(builder.ModulePath());
    const CEffect plug(loaded);
    ASSERT_NE(plug.effect, nullptr);
    AEffect* effect = plug.effect;
    const VstInt32 latency = plug.Find("Latency");
    ASSERT_GT(latency, 0);
    plug.Start(256);
    auto in = Sine(2, 256);
    auto out = Sine(2, 256);
    // The script's tail shows with a block once it runs.
    ASSERT_TRUE(WaitUntil([&] {
        plug.Process(in, out, 256);
        // The latency can't serve as the sign here, being 0 before and after the load; the tail
        // can.
        return plug.Dispatch(effGetTailSize) == 4800;
    }));
    EXPECT_EQ(0, effect->initialDelay);
    // The display text is dropped: the query is made to give the effect a main-thread call in
    // which it could report a change.
    plug.Text(effGetParamDisplay, latency);
    EXPECT_EQ(0, host.Count(audioMasterIOChanged));

    std::atomic<bool> running{true};
    // The thread has buffers of its own, since processing writes to them while the main thread
    // goes on.
    std::thread audio([&] {
        auto audioIn = Sine(2, 256);
        auto audioOut = Sine(2, 256);
        while (running.load())
            plug.Process(audioIn, audioOut, 256);
    });
    // 128 of 0..1024.
    effect->setParameter(effect, latency, 0.125F);
    // The main thread hears of it through the idle check.
    const bool heard = WaitUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        plug.Text(effGetParamDisplay, latency);
        return host.Count(audioMasterIOChanged) >= 1;
    });
    // The result is asserted only after the join: a failed ASSERT returns from the test, and
    // destroying a thread still joinable would end the program.
    running = false;
    audio.join();
    ASSERT_TRUE(heard);
    EXPECT_EQ(128, effect->initialDelay);
    // One more query after the audio has stopped: the change already reported must not be reported
    // again, so the count stays at one.
    plug.Text(effGetParamDisplay, latency);
    const auto calls = host.Calls(audioMasterIOChanged);
    ASSERT_EQ(1u, calls.size());
    // The audio thread ran the blocks, yet the call has to arrive on the thread that made the
    // queries.
    EXPECT_EQ(std::this_thread::get_id(), calls[0].thread);
}

TEST_F(VSTModuleTest, AProgramChangeLoadsAPresetOfThePackage)
{
    const CPlayerPackageBuilder builder = Export("Programs");
    // The module's settings take program changes on every channel.
    const std::filesystem::path settings = std::filesystem::path(Temp() / "config") / "Probe Audio" / "Programs";
    std::filesystem::create_directories(settings);
    // The temporary stream closes at the end of this statement, so the settings are complete on
    // disk before the module loads.
    std::ofstream(settings / "global.pref")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GlobalSettings version=\"4\" programChangeChannel=\"0\"/>";
    CLoadedVst loaded(builder.ModulePath());
    std::string preset;
    VstInt32 gain = -1;
    {
        // A preset of the package: the state of an instance at gain 0.5.
        const CEffect source(loaded);
        ASSERT_NE(source.effect, nullptr);
        gain = source.Find("Gain");
        char half[] = "0.5";
        source.Dispatch(effString2Parameter, gain, 0, half);
        void* data = nullptr;
        const VstIntPtr size = source.Dispatch(effGetChunk, 0, 0, &data);
        ASSERT_GT(size, 1);
        // The chunk's closing NUL is left out, so the preset file holds only the text.
        preset.assign(static_cast<const char*>(data), static_cast<std::size_t>(size - 1));
    }
    builder.AddPreset("Half.preset", preset);
    const CEffect plug(loaded);
    ASSERT_NE(plug.effect, nullptr);
    plug.Start(64);
    // A new instance shows the default, which proves that the 0.50 below comes from the program
    // change and not from the source instance.
    EXPECT_EQ("1.00", plug.Text(effGetParamDisplay, gain));
    CHostEvents events(1);
    // Status 0xC0 is a program change on the first channel, and program 0 picks the preset just
    // added.
    events.Set(0, 0xC0, 0, 0, 0);
    plug.Dispatch(effProcessEvents, 0, 0, events.List());
    auto in = Sine(2, 64);
    auto out = Sine(2, 64);
    plug.Process(in, out, 64);
    // The message was sent once, with the block above; these further blocks only give the preset
    // time to take effect.
    EXPECT_TRUE(WaitUntil([&] {
        plug.Process(in, out, 64);
        return plug.Text(effGetParamDisplay, gain) == "0.50";
    }));
}

} // namespace
