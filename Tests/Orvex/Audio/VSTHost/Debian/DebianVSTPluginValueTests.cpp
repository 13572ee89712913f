// Debian's real VST 2 plug-ins (lsp-plugins-vst) as hosted plug-in values:
// saved relative to the plug-in folders, reopened from a project with their
// chunk, and found again under a similar name.
#include "Orvex/Audio/PluginHost/HostedPluginValueTestSupport.h"
#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyLoader.h"
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"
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

using Orvex::Audio::VSTHost::CVSTPluginPropertyValue;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;

const char* const kDebianCompDelayMono = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";
const char* const kDebianCompDelayStereo = "/usr/lib/vst/lsp-plugins/comp-delay-stereo.so";

// Gives each test a home folder of its own and an empty path cache, so neither the user's files
// nor an earlier test decides where a plug-in is found.
class DebianVSTPluginValueTests : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kDebianCompDelayMono) || !std::filesystem::exists(kDebianCompDelayStereo))
            GTEST_SKIP() << "lsp-plugins-vst is not installed (scripts/install-deps.sh installs it)";
        environment.Set("HOME", home.Text());
        // The cache outlives a single test, so paths found under an earlier VST_PATH could
        // otherwise answer for this one.
        Orvex::Audio::PluginHost::GetVSTPathCache().Clear();
    }
    // Runs after a skip as well, and drops paths into temporary folders that are about to go.
    void TearDown() override { Orvex::Audio::PluginHost::GetVSTPathCache().Clear(); }

    // Declared before `environment` and so destroyed after it: the folder still exists for as long
    // as HOME is set to it.
    Halvane::Testing::ScopedTempFolder home;
    Halvane::Testing::ScopedEnvironment environment;
};

TEST_F(DebianVSTPluginValueTests, CompDelayMonoIsSavedInTheFolderAndReopenedWithItsChunk)
{
    // The saved path is relative to this folder: "/usr/lib/vst/lsp-plugins/comp-delay-mono.so" is
    // written as "lsp-plugins/comp-delay-mono", without folder and extension.
    environment.Set("VST_PATH", "/usr/lib/vst");
    CVSTPluginPropertyValue value;
    ASSERT_TRUE(value.Load(kDebianCompDelayMono, 0)) << Platform::OS::GetLastErrorText();
    const std::vector<unsigned char> chunk = OrvexTest::StateChunkOf(value);
    ASSERT_FALSE(chunk.empty());

    CXmlDataObject xml("Project", 0);
    ASSERT_TRUE(static_cast<IWriteDataStream&>(xml).WriteObject("plugin", value));
    char* text = nullptr;
    ASSERT_TRUE(xml.ToText(text));
    // ToText hands over an array the caller must free. `text` stays usable below because `owned`
    // lives to the end of the test.
    std::unique_ptr<char[]> owned(text);
    EXPECT_NE(std::string(text).find("lsp-plugins/comp-delay-mono"), std::string::npos);
    EXPECT_EQ(std::string(text).find("comp-delay-mono.so"), std::string::npos);

    // A second document parsed from the text, so that only what was really written can reach the
    // reopened value.
    CXmlDataObject project("Project", 0);
    ASSERT_TRUE(project.Parse(text, std::string(text).size()));
    CVSTPluginPropertyValue reopened;
    ASSERT_TRUE(static_cast<const IReadDataStream&>(project).ReadObject("plugin", reopened));
    ASSERT_NE(reopened.GetPlugin(), nullptr);
    // The folder and the ".so" dropped on saving are put back by the search.
    EXPECT_STREQ(reopened.GetPath().GetString(), kDebianCompDelayMono);
    EXPECT_EQ(reopened.GetPluginID(), value.GetPluginID());
    // Compared byte for byte with the chunk taken before saving, so the text form must carry
    // binary data without loss.
    EXPECT_EQ(OrvexTest::StateChunkOf(reopened), chunk);
}

TEST_F(DebianVSTPluginValueTests, CompDelayStereoIsFoundUnderASimilarName)
{
    CVSTPluginPropertyValue original;
    // Loaded for its ID, which the hand-made project below has to carry for the copy to be the
    // same plug-in.
    ASSERT_TRUE(original.Load(kDebianCompDelayStereo, 0)) << Platform::OS::GetLastErrorText();
    EXPECT_STRNE(original.GetPluginName().GetString(), "");

    Halvane::Testing::ScopedTempFolder folder;
    // The only file in the folder has an extra "2" in its name, so the saved "comp-delay-stereo"
    // has no exact match there.
    std::filesystem::copy_file(kDebianCompDelayStereo, folder.Path() / "comp-delay-stereo2.so");
    // Replaces the search path; with the installed folder on it, the original file would match by
    // its exact name.
    environment.Set("VST_PATH", folder.Text());
    CMemDataObject project;
    project.WriteString("type", "vst");
    project.WriteString("path", "comp-delay-stereo");
    project.WriteInt("pluginID", original.GetPluginID());
    project.WriteBool("savedState", false);
    project.WriteString("pluginName", "");
    CVSTPluginPropertyValue value;
    value.DeSerializeFrom(project);
    // The outcome is judged by whether a plug-in was loaded, not by what DeSerializeFrom returned.
    ASSERT_NE(value.GetPlugin(), nullptr) << Platform::OS::GetLastErrorText();
    EXPECT_EQ(value.GetPath(), Orvex::Core::CCharString((folder / "comp-delay-stereo2.so").c_str()));
}

TEST_F(DebianVSTPluginValueTests, DroppedCompDelayStereoGivesOneValueNamedAsItReports)
{
    environment.Set("VST_PATH", "/usr/lib/vst");
    Orvex::Audio::VSTHost::CVSTPluginIterator plugins(kDebianCompDelayStereo);
    std::vector<std::string> listed;
    for (plugins.First(); !plugins.IsDone(); plugins.Next())
        listed.emplace_back(plugins.GetValue()->GetName());
    // One entry means the file counts as a single plug-in, so a drop has nothing to choose
    // between.
    ASSERT_EQ(listed.size(), 1U);

    // Loaded without the loader, as the reference for the name and ID of the dropped value.
    CVSTPluginPropertyValue direct;
    ASSERT_TRUE(direct.Load(kDebianCompDelayStereo, 0)) << Platform::OS::GetLastErrorText();
    Orvex::Audio::VSTHost::CVSTPluginPropertyLoader loader;
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> value(loader.Load(kDebianCompDelayStereo));
    ASSERT_NE(value, nullptr);
    // The cast is right only because the GUID asked for is that of the same class; change both
    // together. `value` still owns the object, so `dropped` must not be deleted.
    const auto* dropped =
        static_cast<const CVSTPluginPropertyValue*>(value->GetObject(CVSTPluginPropertyValue::GetStaticClassGUID()));
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->GetPluginName(), direct.GetPluginName());
    EXPECT_EQ(std::string(dropped->GetPluginName().GetString()), listed[0]);
    EXPECT_EQ(dropped->GetPluginID(), direct.GetPluginID());
    // Two IDs of 0 would also have compared equal above.
    EXPECT_NE(dropped->GetPluginID(), 0);
}

} // namespace
