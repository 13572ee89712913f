// Debian's ZamVerb (zam-plugins) as a hosted VST3 plug-in value: saved
// relative to the VST3 folders and reopened from a project with its state.
#include "Orvex/Audio/PluginHost/HostedPluginValueTestSupport.h"
#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Platform/OS/PluginModule.h"

#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::Audio::VST3Host::CVST3PluginPropertyValue;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;

const char* const kZamVerb = "/usr/lib/vst3/ZamVerb.vst3";

TEST(DebianVST3PluginValueTests, ZamVerbIsSavedInTheFolderAndReopened)
{
    if (!std::filesystem::exists(kZamVerb))
        GTEST_SKIP() << "zam-plugins is not installed (scripts/install-deps.sh installs it)";
    // An empty HOME and a single folder in VST3_PATH keep the plug-ins of the user running the
    // tests out of the result.
    Halvane::Testing::ScopedTempFolder home;
    Halvane::Testing::ScopedEnvironment environment;
    environment.Set("HOME", home.Text());
    environment.Set("VST3_PATH", "/usr/lib/vst3");
    // Cleared only after both variables are set, because paths kept from an earlier search would
    // belong to other folders.
    Orvex::Audio::PluginHost::GetVST3PathCache().Clear();

    Orvex::Audio::VST3Host::CVST3PluginAdapter::CVST3ShellIterator classes(kZamVerb);
    classes.First();
    ASSERT_FALSE(classes.IsDone());
    // The class ID is read from the bundle itself, so the test holds no fixed ID. It is copied
    // before SetDone ends the iteration.
    const Steinberg::FUID classID = Steinberg::FUID::fromTUID(classes.classInfo.cid);
    classes.SetDone();

    CVST3PluginPropertyValue value;
    ASSERT_TRUE(value.Load(kZamVerb, classID)) << Platform::OS::GetLastErrorText();
    const std::vector<unsigned char> chunk = OrvexTest::StateChunkOf(value);
    // Without this check the comparison of chunks at the end could pass with two empty states.
    ASSERT_FALSE(chunk.empty());

    Orvex::Serialization::CXmlDataObject xml("Project", 0);
    ASSERT_TRUE(static_cast<IWriteDataStream&>(xml).WriteObject("plugin", value));
    char* text = nullptr;
    ASSERT_TRUE(xml.ToText(text));
    // ToText hands over an array that the caller must free with delete[]. The raw pointer stays in
    // use below while this owner lives.
    std::unique_ptr<char[]> owned(text);
    // The saved path loses both the folder and the extension: /usr/lib/vst3/ZamVerb.vst3 becomes
    // ZamVerb.
    EXPECT_NE(std::string(text).find("path=\"ZamVerb\""), std::string::npos) << text;

    // A second document parsed from the text proves that everything needed to reopen the plug-in
    // is in the text, not in the first object.
    Orvex::Serialization::CXmlDataObject project("Project", 0);
    ASSERT_TRUE(project.Parse(text, std::string(text).size()));
    CVST3PluginPropertyValue reopened;
    ASSERT_TRUE(static_cast<const IReadDataStream&>(project).ReadObject("plugin", reopened));
    ASSERT_NE(reopened.GetPlugin(), nullptr) << Platform::OS::GetLastErrorText();
    EXPECT_STREQ(reopened.GetPath().GetString(), kZamVerb);
    EXPECT_EQ(reopened.GetPluginID(), classID);
    EXPECT_TRUE(reopened.IsEqual(value));
    EXPECT_EQ(OrvexTest::StateChunkOf(reopened), chunk);
    Orvex::Audio::PluginHost::GetVST3PathCache().Clear();
}

} // namespace
