// Capture As Impulse over real VST 2 plug-ins: the hosting tests' own
// pass-through plug-in and Debian's comp-delay-mono (lsp-plugins-vst), which
// passes its input through unchanged at its defaults.
#include "Orvex/Audio/PluginHost/GUI/CCapturePluginAsImpulseAction.h"

#include "../ImpulseCaptureTestSupport.h"
#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Platform/OS/PluginModule.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// LeakSanitizer finds this function by its exact name, so it needs C linkage and has to stay
// outside the namespaces. Each line of the result is one "leak:" pattern, matched against the
// stack of an allocation.
extern "C" const char* __lsan_default_suppressions()
{
    // What lsp-plugins keeps for the process's life, and the fontconfig
    // patterns Debian's cairo keeps for its faces (the plug-in editor's
    // skin draws text; see Support/FontconfigLeakHooks.h).
    return "leak:lsp-plugins\nleak:liblsp\nleak:libfontconfig.so\n";
}

namespace OrvexTest::Capture
{
namespace
{

using Orvex::Audio::PluginHost::CCapturePluginAsImpulseAction;
using Orvex::Audio::VSTHost::CVSTPluginPropertyValue;

const char* const kDebianCompDelayMono = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";

// The parameter is the path of the plug-in's shared object, so one body covers both plug-ins.
class DebianImpulseCapture : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(GetParam()))
            GTEST_SKIP() << GetParam() << " is missing (scripts/install-deps.sh installs lsp-plugins-vst)";
        // Home and documents are moved into the temporary folder, so the captured file lands there
        // and not among the user's own.
        environment.Set("HOME", (temp / "home").c_str());
        environment.Set("XDG_DOCUMENTS_DIR", documents.c_str());
        environment.Set("VST_PATH", std::filesystem::path(GetParam()).parent_path().c_str());
        Orvex::Audio::VSTHost::SetVSTLoadCheckProgram("-");
        // Cleared after VST_PATH is set, since a list cached under the former value would miss
        // this plug-in's folder.
        Orvex::Audio::PluginHost::GetVSTPathCache().Clear();
        setting.Name(action);
    }
    void TearDown() override { Orvex::Audio::PluginHost::GetVSTPathCache().Clear(); }

    // Declared first because the documents path below is built from it, and so removed after the
    // other members are gone.
    Halvane::Testing::ScopedTempFolder temp;
    Halvane::Testing::ScopedEnvironment environment;
    std::string documents = temp / "Documents";
    CCaptureModel setting;
    CCapturePluginAsImpulseAction action;
};

TEST_P(DebianImpulseCapture, APassThroughPluginGivesOneSample)
{
    {
        // The scope ends this value before the action connects, so the capture works from what the
        // property holds.
        CVSTPluginPropertyValue live;
        ASSERT_TRUE(live.Load(GetParam().c_str(), 0)) << Platform::OS::GetLastErrorText();
        setting.property.SetValue(live);
    }
    ASSERT_TRUE(action.Connect(setting.model));
    // Read before Execute, because the capture uses this number and moves the counter on. If it is
    // 3, the file is IRCapture3.wav and the next number is 4.
    const std::int32_t number = CCapturePluginAsImpulseAction::GetNextCaptureNumber();
    action.Execute();
    ASSERT_EQ(CCapturePluginAsImpulseAction::GetNextCaptureNumber(), number + 1);
    const SWavFile wav = ReadWav(documents + "/IRCapture" + std::to_string(number) + ".wav");
    ASSERT_TRUE(wav.valid);
    // Format tag 3 is IEEE float in a WAV header, so the sample can be compared with 1.0 without
    // integer scaling.
    EXPECT_EQ(wav.formatTag, 3);
    EXPECT_EQ(wav.sampleRate, 48000U);
    EXPECT_EQ(wav.channels, 1);
    // A pass-through answers an impulse with that one sample, so a longer file would mean a tail
    // of silence was kept.
    ASSERT_EQ(wav.samples.size(), 1U);
    EXPECT_NEAR(wav.samples[0], 1.0F, 1e-6F);
}

// Both paths are made std::string to match the parameter type; the first folder comes from a
// build-time definition.
INSTANTIATE_TEST_SUITE_P(Plugins, DebianImpulseCapture,
                         ::testing::Values(std::string(HALVANE_HOSTTEST_DIR) + "/HalvaneHostTestVST2.so",
                                           std::string(kDebianCompDelayMono)));

} // namespace
} // namespace OrvexTest::Capture
