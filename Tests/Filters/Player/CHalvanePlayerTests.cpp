/*
 * Runs the player over packages built on disk, each a script or native module next to an
 * enciphered record whose key is the digest of that script. The fixture's builder writes the
 * folder, LoadPackage reads the record back, and a player is made from the record and the folder
 * and prepared for stereo. Tests then apply properties, reload or damage files, and look at the
 * log text, the output values and a processed sine. The script must be in place before its package
 * is written, because the package key is taken from it.
 */
#include "Filters/Player/CHalvanePlayer.h"

#include "Filters/Player/PlayerOptions.h"
#include "Filters/Player/PlayerPackageBuilder.h"
#include "Filters/ScriptedFilterTest.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace CHalvanePlayerTests
{

namespace fs = std::filesystem;
namespace DSP = Orvex::Audio::DSP;
using Halvane::Testing::CPlayerPackageBuilder;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;
using PluginsFilters::CHalvanePlayer;
using PluginsFilters::CHlvPlayerProject;

const std::string kScripts = HALVANE_TEST_DATA_DIR "/../../Resources/dsp-scripts";
// Position of the script's first parameter behind the filter's own ones. The probe test, which
// turns custom parameters on, addresses its parameter at 0 instead.
constexpr int kReserved = PluginsFilters::CHalvaneFilter::kReservedParamsCount;

// Owns the package folder and makes players over it. The builder is set up in the constructor from
// the base fixture's temporary folder, which exists by then because bases are constructed first.
class CHalvanePlayerTest : public Halvane::Testing::ScriptedFilterTest
{
protected:
    CHalvanePlayerTest() : m_builder(Temp() / "export", "Probe") {}

    // A valid package of gain.cxx.
    void ExportGain(const CHlvPlayerProject& record = CPlayerPackageBuilder::Record())
    {
        // Copied first: WritePackage needs the script's digest for the key.
        m_builder.CopyScript(kScripts + "/gain.cxx");
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(m_builder.WritePackage(record));
    }

    // Prepares two inputs, two outputs and blocks of 64 frames, which is also the default length
    // of RunSine. The record may come straight from a test or from LoadPackage.
    std::unique_ptr<CHalvanePlayer> MakePlayer(const CHlvPlayerProject& record)
    {
        auto player = std::make_unique<CHalvanePlayer>(record, m_builder.ScriptFolder().c_str());
        Prepare(*player, 2, 2, 64);
        return player;
    }

    // A player over the package as the module reads it.
    std::unique_ptr<CHalvanePlayer> LoadedPlayer()
    {
        // A failed load is recorded but does not stop the helper, which still returns a player
        // over the record as it stands.
        CHlvPlayerProject record;
        EXPECT_TRUE(CHalvanePlayer::LoadPackage(record, m_builder.ScriptFolder().c_str()));
        return MakePlayer(record);
    }

    // Processes one block and hands the output to the caller; the input lives only for the call.
    static std::unique_ptr<Orvex::Audio::CAudioData> RunSine(CHalvanePlayer& player, int n = 64)
    {
        auto in = MakeStreams(2, n, [](int c, int k) { return Sine(c, k); });
        auto out = MakeZeroStreams(2, n);
        player.Process(OrvexTest::Audio::MakeBlock(in.get(), out.get(), n));
        return out;
    }
    // Peak 0.8, with the channels one radian apart, so swapped or merged channels would show in a
    // comparison.
    static double Sine(int channel, int frame) { return 0.8 * std::sin(0.05 * frame + channel); }

    CPlayerPackageBuilder m_builder;
};

// ---------------------------------------------------------------------------
// The package

TEST_F(CHalvanePlayerTest, TheScriptIsTheSourceBeforeTheEncipheredScriptBeforeTheNativeModule)
{
    const CHlvPlayerProject record = CPlayerPackageBuilder::Record();
    const std::string folder = m_builder.ScriptFolder();
    // With neither script in the folder the answer is the module's name, even though no such file
    // has been written. Each file added below takes precedence over the one before.
    EXPECT_STREQ("default.x64", CHalvanePlayer::ResolveScriptFileName(record, folder.c_str()).GetString());
    m_builder.WriteScript("default.czz", "enciphered");
    EXPECT_STREQ("default.czz", CHalvanePlayer::ResolveScriptFileName(record, folder.c_str()).GetString());
    m_builder.CopyScript(kScripts + "/gain.cxx");
    EXPECT_STREQ("default.cxx", CHalvanePlayer::ResolveScriptFileName(record, folder.c_str()).GetString());
    EXPECT_EQ(folder + "/default.cxx", CHalvanePlayer::ResolveScriptPath(record, folder.c_str()).GetString());

    // With both scripts, the key is the digest of the source.
    ASSERT_TRUE(m_builder.WritePackage(record, "default.czz"));
    // Both files are still present here. The first package is keyed by default.czz, but loading
    // takes the digest of default.cxx, so it fails; the second uses the matching file and loads.
    CHlvPlayerProject read;
    EXPECT_FALSE(CHalvanePlayer::LoadPackage(read, folder.c_str()));
    ASSERT_TRUE(m_builder.WritePackage(record, "default.cxx"));
    EXPECT_TRUE(CHalvanePlayer::LoadPackage(read, folder.c_str()));
}

TEST_F(CHalvanePlayerTest, ANativeModuleAloneIsThePackageScriptAndItsKey)
{
    // The module is the only script in the folder, so its own bytes supply the digest for the
    // package key.
    m_builder.CopyScript(HALVANE_TEST_MODULES_DIR "/gain.x64", "default.x64");
    ASSERT_TRUE(m_builder.WritePackage(CPlayerPackageBuilder::Record(), "default.x64"));
    CHlvPlayerProject read;
    ASSERT_TRUE(CHalvanePlayer::LoadPackage(read, m_builder.ScriptFolder().c_str()));
    EXPECT_STREQ("Probe Player", read.metadata.productInfo.GetName());

    auto player = MakePlayer(read);
    EXPECT_EQ(m_builder.ScriptPath("default.x64"), player->GetScriptPath().GetString());
    Reload(*player);
    EXPECT_TRUE(player->IsScriptOk()) << LogText(*player);
    // The flag tells that the loaded script came from a binary and not from source text.
    EXPECT_TRUE(player->GetScriptMetadata().binarySource);
}

TEST_F(CHalvanePlayerTest, DamagedOrIncompletePackagesDoNotLoad)
{
    const CHlvPlayerProject record = CPlayerPackageBuilder::Record();
    const std::string xml = CPlayerPackageBuilder::Xml(record);
    // Returns a copy of the XML with the first match replaced. A missing match is a failure, since
    // the unchanged text would still be a valid package and the case would test nothing.
    const auto edited = [&xml](const std::string& from, const std::string& to) {
        std::string text = xml;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case
    {
        // Names the case in the trace; `damage` then spoils a package that has just loaded.
        const char* what;
        std::function<void(const CPlayerPackageBuilder&)> damage;
    };
    // The cases follow the order of loading: missing files, a wrong key, bad cipher bytes, then
    // packages that decipher correctly but hold no XML or a field that must be refused.
    const Case cases[] = {
        {"no script", [](const auto& b) { fs::remove(b.ScriptPath("default.cxx")); }},
        {"no package", [](const auto& b) { fs::remove(b.PackagePath()); }},
        {"empty package", [](const auto& b) { b.WriteBytes({}); }},
        {"script edited after export", [](const auto& b) { b.WriteScript("default.cxx", "// edited\n"); }},
        {"badly padded",
         [&](const auto& b) {
             // Zeroes the last plain byte (the padding length) through the
             // block before it.
             auto cipher = b.Encipher(xml);
             // For 100 bytes of XML the padding is 12 and the cipher has 112 bytes. In CBC a
             // changed cipher byte flips the same bits in the next plain block, so XOR with 12 at
             // index 95 turns the last plain byte from 12 into 0.
             const std::size_t padding = 16 - xml.size() % 16;
             cipher[cipher.size() - 17] ^= static_cast<std::uint8_t>(padding);
             b.WriteBytes(cipher);
         }},
        {"not a multiple of 16",
         [&](const auto& b) {
             auto cipher = b.Encipher(xml);
             cipher.pop_back();
             b.WriteBytes(cipher);
         }},
        {"not XML", [](const auto& b) { b.WriteEnciphered("this is not a package"); }},
        {"3-character identifier",
         [&](const auto& b) { b.WriteEnciphered(edited("identifier=\"HtP1\"", "identifier=\"HtP\"")); }},
        {"31-character guid",
         [&](const auto& b) {
             // One digit is dropped from the end, leaving 31 of 32; the XML itself stays well
             // formed.
             b.WriteEnciphered(edited("00112233445566778899AABBCCDDEEFF", "00112233445566778899AABBCCDDEEF"));
         }},
        {"unknown category", [&](const auto& b) { b.WriteEnciphered(edited("\"Effect\"", "\"Effects\"")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Script and package are written anew for each case, because the previous one may have
        // removed or changed either of them.
        m_builder.CopyScript(kScripts + "/gain.cxx");
        ASSERT_TRUE(m_builder.WriteEnciphered(xml));
        CHlvPlayerProject read;
        // The undamaged package has to load first; otherwise the refusal below could have another
        // cause.
        ASSERT_TRUE(CHalvanePlayer::LoadPackage(read, m_builder.ScriptFolder().c_str()));
        c.damage(m_builder);
        EXPECT_FALSE(CHalvanePlayer::LoadPackage(read, m_builder.ScriptFolder().c_str()));
    }
}

TEST_F(CHalvanePlayerTest, TheScriptKeyIsTheConfiguredTextPaddedWithZeroDigits)
{
    ExportGain();
    struct Case
    {
        const char* key;
        std::string expected;
    };
    // A short text is filled up with the character '0', not with null bytes: "ab" is followed by
    // 126 digits.
    const Case cases[] = {
        {nullptr, std::string(128, '\0')},
        {"ab", "ab" + std::string(126, '0')},
    };
    for (const Case& c : cases)
    {
        CHlvPlayerProject record = CPlayerPackageBuilder::Record();
        if (c.key != nullptr)
            record.config.SetCypherKey(c.key);
        ASSERT_TRUE(m_builder.WritePackage(record));
        CHlvPlayerProject read;
        ASSERT_TRUE(CHalvanePlayer::LoadPackage(read, m_builder.ScriptFolder().c_str()));
        // The key is in the script metadata right after construction, so this player needs neither
        // Prepare nor a reload.
        CHalvanePlayer player(read, m_builder.ScriptFolder().c_str());
        // The explicit length of 128 is needed because the key is not always printable text and
        // may contain null characters.
        EXPECT_EQ(c.expected, std::string(player.GetScriptMetadata().scriptKey, 128)) << (c.key ? c.key : "none");
    }
}

// ---------------------------------------------------------------------------
// The filter

TEST_F(CHalvanePlayerTest, RunsThePackageScriptWithThePackageConfigurationsAndLogFolder)
{
    CHlvPlayerProject record = CPlayerPackageBuilder::Record();
    // The configuration is stored in the package and must come back through GetProcessInfo as two
    // inputs and two outputs.
    DSP::CProcessInfo stereo(2, 2);
    record.config.audioConfiguration = stereo;
    ExportGain(record);
    auto player = LoadedPlayer();
    EXPECT_STREQ("Scripting DSP Filter Player", player->GetProductInfo().GetComment());
    EXPECT_STREQ("Halvane Player", player->GetProductInfo().GetName());

    // 25 % of the generic range: gain 0.5.
    Apply(*player, [](auto& properties) { SetParam(properties, kReserved, 25.0); });
    ASSERT_TRUE(player->IsScriptOk()) << LogText(*player);
    const auto out = RunSine(*player);
    // The expected value rounds the sine to float before scaling it, as the input stream holds
    // floats; the tolerance covers the rest of the rounding.
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 64; ++k)
            ASSERT_NEAR(0.5 * static_cast<float>(Sine(c, k)), out->GetStream(c).GetSamples()[k], 1e-6) << c << k;

    const DSP::IProcessInfo* configurations = player->GetProcessInfo();
    ASSERT_NE(configurations, nullptr);
    EXPECT_EQ(2, configurations->GetInputs().GetCount());
    EXPECT_EQ(2, configurations->GetOutputs().GetCount());
    const std::string log = OutputString(*player, 5);
    // Position 0 means that the log path starts with this folder, made of the record's company and
    // product names.
    EXPECT_EQ(0u, log.find(Documents() + "/Probe Audio/Probe Player/")) << log;
}

TEST_F(CHalvanePlayerTest, PresetsStatesAndPropertiesKeepThePackageScript)
{
    ExportGain();
    // A second script with its own name lies in the same folder, so a switch to it would show in
    // the name output and in the log.
    m_builder.WriteScript("other.cxx", "string name = \"Other\"; void processBlock(BlockData& d) {}");
    auto player = LoadedPlayer();
    Apply(*player, [](auto& properties) { SetParam(properties, kReserved, 25.0); });
    ASSERT_TRUE(player->IsScriptOk()) << LogText(*player);
    const std::string loaded = LogText(*player);
    EXPECT_EQ(1u, Count(loaded, "Loading script file: " + m_builder.ScriptPath("default.cxx"))) << loaded;

    // Tried both as a full path and through the factory folder placeholder; neither may replace
    // the package script.
    Apply(*player, [this](auto& properties) { SetString(properties, 0, m_builder.ScriptPath("other.cxx")); });
    Apply(*player, [](auto& properties) { SetString(properties, 0, "%FACTORY_SCRIPTS_PATH%/other.cxx"); });
    // An unchanged log shows that the property was ignored, not loaded and then put back.
    EXPECT_EQ(loaded, LogText(*player)) << "no reload";
    EXPECT_EQ("Gain", OutputString(*player, 1));

    Reload(*player);
    const std::string reloaded = LogText(*player);
    // Still one entry after a second load, so the log text covers the latest load only.
    EXPECT_EQ(1u, Count(reloaded, "Loading script file: " + m_builder.ScriptPath("default.cxx"))) << reloaded;
    EXPECT_TRUE(player->IsScriptOk());
    EXPECT_STREQ(m_builder.ScriptPath("default.cxx").c_str(), player->GetCurrentScriptPath().GetString());
}

TEST_F(CHalvanePlayerTest, APackageDamagedAfterLoadingStopsTheScriptAtTheNextReload)
{
    ExportGain();
    auto player = LoadedPlayer();
    // Sets the gain to 0.5 so that the output can later tell a running script from a stopped one.
    Apply(*player, [](auto& properties) { SetParam(properties, kReserved, 25.0); });
    ASSERT_TRUE(player->IsScriptOk()) << LogText(*player);

    // These 23 bytes are not a whole number of cipher blocks. The player keeps running until
    // Reload reads the package again.
    std::ofstream(m_builder.PackagePath(), std::ios::binary | std::ios::trunc) << "garbage garbage garbage";
    Reload(*player);
    const std::string log = LogText(*player);
    EXPECT_NE(log.find(CHalvanePlayer::kCorruptedPackageError), std::string::npos) << log;
    // The package is checked before the script is touched, so the log must not mention a script
    // load.
    EXPECT_EQ(log.find("Loading script file"), std::string::npos) << log;
    EXPECT_FALSE(player->IsScriptOk());
    EXPECT_FALSE(player->HasScriptImpl());
    // Without a script the input passes through at full level, not at the 0.5 set before.
    const auto out = RunSine(*player);
    for (int k = 0; k < 64; ++k)
        ASSERT_FLOAT_EQ(static_cast<float>(Sine(1, k)), out->GetStream(1).GetSamples()[k]) << k;
}

TEST_F(CHalvanePlayerTest, TheProbeScriptReportsItsLatencyTailAndLevel)
{
    m_builder.CopyScript(HALVANE_TEST_DATA_DIR "/Players/probe.cxx");
    CHlvPlayerProject record = CPlayerPackageBuilder::Record();
    record.config.useCustomParameters = true;
    record.config.hideUnusedParameters = true;
    ASSERT_TRUE(m_builder.WritePackage(record));
    auto player = LoadedPlayer();
    ASSERT_TRUE(player->IsScriptOk()) << LogText(*player);
    // The parameter sets the latency in samples, so 100 here must come back as 100 below.
    Apply(*player, [](auto& properties) { SetParam(properties, 0, 100.0); });
    EXPECT_EQ(100, player->GetLatency());
    EXPECT_LE(4800, player->GetTailSize());
    // The level comes from processed audio, so a block has to run before ComputeOutputData
    // publishes it.
    RunSine(*player);
    player->ComputeOutputData();
    ASSERT_EQ(1, player->GetOutputParamsValues().GetCount());
    // The sine's peak of 0.8 is about -1.94 dB, and 64 frames are enough for both channels to come
    // very near to it.
    EXPECT_NEAR(20.0 * std::log10(0.8), player->GetOutputParamsValues().GetValue(0), 0.05);
}

TEST_F(CHalvanePlayerTest, TheSettingsBlockTurnsTheGUIOptionOffAndTheLoadMeterOn)
{
    const Orvex::Audio::Plugin::PluginOptions options = PluginsFilters::GetPlayerPluginOptions();
    // Comparing with a default object instead of fixed values shows that only the two options
    // above were changed on purpose, and it stays right if the defaults move.
    const Orvex::Audio::Plugin::PluginOptions defaults;
    EXPECT_FALSE(options.guiFlag);
    EXPECT_TRUE(options.dspLoadMeter);
    EXPECT_EQ(defaults.undoHistorySize, options.undoHistorySize);
    EXPECT_EQ(defaults.defaultPresetMode, options.defaultPresetMode);
    EXPECT_EQ(defaults.presetsHoldState, options.presetsHoldState);
}

} // namespace CHalvanePlayerTests
