/*
 * Builds plug-in bundles from a small script, its data folder and a dummy player binary, then
 * inspects the files written for Linux, Windows and Mac layouts. The fixture makes the inputs in a
 * temporary folder, Request points a BundleRequest at them for one template id, and the tests read
 * the result below Dest(). The stored project is loaded back with the exported script, as a
 * mismatch between the two would keep a player from opening it. Two pure helpers, for version
 * numbers and data folder names, are tested without the fixture.
 */
#include "Filters/App/PluginBundleBuilder.h"

#include "AppActionTest.h"
#include "Filters/CHlvPlayerProject.h"
#include "Filters/FilterTestFolders.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

namespace fs = std::filesystem;
using PluginsFilters::BuildPluginBundle;
using PluginsFilters::BundleRequest;
using PluginsFilters::CHlvPlayerProject;
using Halvane::Testing::ReadText;

// A script with a data folder, a dummy player template and an export
// destination in the test's temporary folders.
class PluginBundleBuilderTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    // The nested ir folder makes the copy prove that it recurses. Manufacturer and version are set
    // because the property list tests look for text derived from them.
    PluginBundleBuilderTest()
    {
        fs::create_directories(Temp().Path() / "src" / "echo-data" / "ir");
        script = Temp().WriteFile("src/echo.cxx", "// echo\nvoid processBlock(BlockData& data) {}\n");
        Temp().WriteFile("src/echo-data/ir/room.wav", "RIFF");
        templateFile = Temp().WriteFile("player.bin", "PLAYER-TEMPLATE");
        project.metadata.productInfo.SetManufacturer("Tollan Audio");
        project.metadata.productInfo.SetVersion("1.2");
    }

    // The request only borrows: its pointers lead into the fixture's strings, its project and the
    // caller's id, so it must not outlive them. Project edits made before a build reach that build
    // through the pointer. The cast is needed because this method is const while the request takes
    // a non-const project.
    BundleRequest Request(const char* id) const
    {
        BundleRequest request;
        request.dspFile = script.c_str();
        request.templateFile = templateFile.c_str();
        request.templateId = id;
        request.project = const_cast<CHlvPlayerProject*>(&project);
        return request;
    }
    // The fixture does not create this folder, so its absence after a failed build shows that
    // nothing was written.
    fs::path Dest() const { return Temp().Path() / "out"; }

    std::string script;
    std::string templateFile;
    CHlvPlayerProject project;
    // Collects the messages of every build in one test, so the counts checked at the end are
    // totals.
    Orvex::CoreUtilities::CMemMessageLog log;
};

// Major, minor and patch take one byte each, major highest. With a single dot, the digits after it
// are split between minor and patch: "1.25" gives 1, 2, 5 and so 0x010205, the same as "1.2.5"
// would, while "1.05" gives 1, 0, 5. A missing or empty component counts as 0, as in "3" and "4.".
TEST(ParseVersionNumber, PacksTheComponentsIntoBytes)
{
    struct Row
    {
        const char* text;
        std::uint32_t number;
    };
    const Row rows[] = {{"1.2", 0x010200u}, {"1.25", 0x010205u}, {"1.05", 0x010005u}, {"3", 0x030000u},
                        {"", 0u},           {"1.2.3", 0x010203u}, {"2.0.1", 0x020001u}, {"4.", 0x040000u}};
    for (const Row& row : rows)
        EXPECT_EQ(PluginsFilters::ParseVersionNumber(row.text), row.number) << '"' << row.text << '"';
}

// Only a dot in the file name counts as the start of an extension. In "/a/b.c/echo.cxx" the dot of
// the folder b.c stays, and a name without an extension simply gets "-data" appended.
TEST(GetScriptDataFolder, ReplacesTheLastExtension)
{
    EXPECT_EQ(std::string(PluginsFilters::GetScriptDataFolder("/a/b.c/echo.cxx").GetString()), "/a/b.c/echo-data");
    EXPECT_EQ(std::string(PluginsFilters::GetScriptDataFolder("/a/echo").GetString()), "/a/echo-data");
}

// VST2 is a bare shared object with its data folder next to it, while VST3 is a folder with both
// nested under Contents/x86_64-linux. In either case the data folder is named after the binary
// without its extension, and echo.cxx and echo-data are renamed to default.cxx and default-data.
TEST_F(PluginBundleBuilderTest, LinuxLayoutsPutTheDataFolderBesideTheSharedObject)
{
    struct Row
    {
        const char* id;
        const char* bundle;
        const char* binary;
        const char* data;
    };
    const Row rows[] = {
        {"vst2.linux.x64", "Foo VST.so", "Foo VST.so", "Foo VST data"},
        {"vst3.linux.x64", "Foo VST3.vst3", "Foo VST3.vst3/Contents/x86_64-linux/Foo VST3.so",
         "Foo VST3.vst3/Contents/x86_64-linux/Foo VST3 data"},
    };
    for (const Row& row : rows)
    {
        const fs::path bundle = Dest() / row.bundle;
        ASSERT_TRUE(BuildPluginBundle(Request(row.id), bundle.c_str(), &log)) << row.id;
        EXPECT_EQ(ReadText(Dest() / row.binary), "PLAYER-TEMPLATE") << row.id;
        const fs::path data = Dest() / row.data;
        EXPECT_TRUE(fs::is_regular_file(data / "Resources" / "dsp-scripts" / "default.cxx")) << row.id;
        EXPECT_TRUE(fs::is_regular_file(data / "Resources" / "dsp-scripts" / "default-data" / "ir" / "room.wav"));
        EXPECT_TRUE(fs::is_directory(data / "Skins")) << row.id;
        // As a player reads it: keyed by its default script alone.
        CHlvPlayerProject readBack;
        EXPECT_TRUE(readBack.LoadFromFile((data / "Resources" / "plugin.dat").c_str(),
                                          (data / "Resources" / "dsp-scripts" / "default.cxx").c_str(), nullptr))
            << row.id;
        EXPECT_STREQ(readBack.metadata.productInfo.GetVersion(), "1.2");
    }
    // Neither of the two builds may log anything, not even a warning.
    EXPECT_EQ(log.CountAllMessages(), 0);
}

// Here the VST3 is a plain file with its data folder beside it, unlike the Linux VST3 folder.
TEST_F(PluginBundleBuilderTest, WindowsLayoutsKeepTheirNames)
{
    ASSERT_TRUE(BuildPluginBundle(Request("vst3.win.x64"), (Dest() / "Foo VST3.vst3").c_str(), &log));
    EXPECT_TRUE(fs::is_regular_file(Dest() / "Foo VST3.vst3"));
    EXPECT_TRUE(fs::is_directory(Dest() / "Foo VST3 data" / "Resources" / "dsp-scripts"));

    ASSERT_TRUE(BuildPluginBundle(Request("aax.win.x64"), (Dest() / "Foo AAX.aaxplugin").c_str(), &log));
    // The AAX bundle is a folder, and the binary inside repeats its full name, extension included.
    // The data folder sits beside that inner binary, not beside the bundle.
    const fs::path binary = Dest() / "Foo AAX.aaxplugin" / "Contents" / "x64" / "Foo AAX.aaxplugin";
    EXPECT_TRUE(fs::is_regular_file(binary));
    const fs::path data = binary.parent_path() / "Foo AAX data";
    // Keyed without the binary: it reads back without one.
    CHlvPlayerProject readBack;
    EXPECT_TRUE(readBack.LoadFromFile((data / "Resources" / "plugin.dat").c_str(),
                                      (data / "Resources" / "dsp-scripts" / "default.cxx").c_str(), nullptr));
}

TEST_F(PluginBundleBuilderTest, MacBundleGetsItsPropertyListAndPackageInfo)
{
    ASSERT_TRUE(BuildPluginBundle(Request("vst2.mac"), (Dest() / "My Plug VST.vst").c_str(), &log));
    const fs::path contents = Dest() / "My Plug VST.vst" / "Contents";
    EXPECT_TRUE(fs::is_regular_file(contents / "MacOS" / "My Plug VST"));
    // The data folder lies inside the bundle's own Resources and has a Resources folder of its
    // own, hence the name twice in the path.
    EXPECT_TRUE(fs::is_directory(contents / "Resources" / "My Plug VST data" / "Resources"));
    const std::string plist = ReadText(contents / "Info.plist");
    EXPECT_NE(plist.find("<string>My Plug VST</string>"), std::string::npos) << plist;
    // The identifier joins manufacturer and bundle name in lower case with the spaces dropped:
    // "Tollan Audio" and "My Plug VST" become tollanaudio and myplugvst.
    EXPECT_NE(plist.find("<string>com.tollanaudio.myplugvst</string>"), std::string::npos) << plist;
    EXPECT_NE(plist.find("<key>CFBundleVersion</key>\n<string>1.2</string>"), std::string::npos) << plist;
    EXPECT_NE(plist.find("<key>CFBundleSignature</key>\n<string>??\?\?</string>"), std::string::npos);
    // The component entry belongs to Audio Units alone, so a VST2 property list must not carry it.
    EXPECT_EQ(plist.find("AudioComponents"), std::string::npos);
    EXPECT_EQ(ReadText(contents / "PkgInfo"), "BNDL??\?\?");
}

// Each pass builds over the same bundle, so a property list left from the previous category would
// fail the type check.
TEST_F(PluginBundleBuilderTest, AudioUnitTypeFollowsTheCategory)
{
    struct Row
    {
        std::int32_t category;
        const char* type;
    };
    const Row rows[] = {{1, "aumu"}, {2, "aumi"}, {13, "aumf"}};
    PluginsFilters::SetIdentifier(project.metadata.identification.identifier, "Echo");
    project.metadata.productInfo.SetName("Echo");
    for (const Row& row : rows)
    {
        project.metadata.productInfo.SetCategory(row.category);
        ASSERT_TRUE(BuildPluginBundle(Request("au.mac"), (Dest() / "Echo AU.component").c_str(), &log));
        const std::string plist = ReadText(Dest() / "Echo AU.component" / "Contents" / "Info.plist");
        EXPECT_NE(plist.find(std::string("<string>") + row.type + "</string>"), std::string::npos) << row.category;
        EXPECT_NE(plist.find("<string>Echo</string>"), std::string::npos);
        // An Audio Unit's display name has the form "manufacturer: name".
        EXPECT_NE(plist.find("<string>Tollan Audio: Echo</string>"), std::string::npos);
        // The version "1.2" packed as 0x010200: 1 * 65536 + 2 * 256 = 66048.
        EXPECT_NE(plist.find("<integer>66048</integer>"), std::string::npos) << plist;
    }
}

TEST_F(PluginBundleBuilderTest, ReExportStartsFromAnEmptyDataFolder)
{
    const fs::path bundle = Dest() / "Foo VST.so";
    ASSERT_TRUE(BuildPluginBundle(Request("vst2.linux.x64"), bundle.c_str(), &log));
    const fs::path copied = Dest() / "Foo VST data" / "Resources" / "dsp-scripts" / "default-data" / "ir" / "room.wav";
    // Without this, the check after the second build would also pass if the file had never been
    // copied.
    ASSERT_TRUE(fs::exists(copied));
    fs::remove(Temp().Path() / "src" / "echo-data" / "ir" / "room.wav");
    ASSERT_TRUE(BuildPluginBundle(Request("vst2.linux.x64"), bundle.c_str(), &log));
    // Merging new files into the old data folder would leave room.wav behind; it goes because the
    // folder is emptied before copying.
    EXPECT_FALSE(fs::exists(copied));

    // Without its data folder a script gets none.
    fs::remove_all(Temp().Path() / "src" / "echo-data");
    ASSERT_TRUE(BuildPluginBundle(Request("vst2.linux.x64"), bundle.c_str(), &log));
    EXPECT_FALSE(fs::exists(Dest() / "Foo VST data" / "Resources" / "dsp-scripts" / "default-data"));
}

// Only the base name changes to "default". The extension stays, as it is what tells a native
// module from a script source.
TEST_F(PluginBundleBuilderTest, NativeModuleIsCopiedUnderItsOwnExtension)
{
    BundleRequest request = Request("vst2.linux.x64");
    request.dspFile = Temp().WriteFile("src/echo.x64", "ELF").c_str();
    ASSERT_TRUE(BuildPluginBundle(request, (Dest() / "Foo VST.so").c_str(), &log));
    const fs::path scripts = Dest() / "Foo VST data" / "Resources" / "dsp-scripts";
    EXPECT_EQ(ReadText(scripts / "default.x64"), "ELF");
    EXPECT_FALSE(fs::exists(scripts / "default.cxx"));
}

// The contents of the skins folder land in Skins, while those of the extra folder go to the root
// of the data folder, so extra/Presets becomes Presets beside Skins and Resources.
TEST_F(PluginBundleBuilderTest, SkinsAndExtraContentAreCopied)
{
    fs::create_directories(Temp().Path() / "skins");
    fs::create_directories(Temp().Path() / "extra" / "Presets");
    Temp().WriteFile("skins/default.xml", "<SKIN/>");
    Temp().WriteFile("extra/Presets/a.preset", "p");
    BundleRequest request = Request("vst2.linux.x64");
    request.skinsFolder = (Temp() / "skins").c_str();
    request.extraFolder = (Temp() / "extra").c_str();
    ASSERT_TRUE(BuildPluginBundle(request, (Dest() / "Foo VST.so").c_str(), &log));
    EXPECT_EQ(ReadText(Dest() / "Foo VST data" / "Skins" / "default.xml"), "<SKIN/>");
    EXPECT_EQ(ReadText(Dest() / "Foo VST data" / "Presets" / "a.preset"), "p");
}

TEST_F(PluginBundleBuilderTest, MissingInputsAreReportedAndNothingIsBuilt)
{
    BundleRequest request = Request("vst2.linux.x64");
    request.dspFile = (Temp() / "src/none.cxx").c_str();
    request.skinsFolder = (Temp() / "no-skins").c_str();
    EXPECT_FALSE(BuildPluginBundle(request, (Dest() / "Foo VST.so").c_str(), &log));
    // One error for the script and one for the skins folder: the checks go on after the first
    // failure, so the user sees all problems at once.
    EXPECT_EQ(log.CountMessages(Orvex::Core::IMessageLog::kError), 2);
    EXPECT_FALSE(fs::exists(Dest()));
}

// The rest of the request is valid, so the single error can only come from the template id.
TEST_F(PluginBundleBuilderTest, UnknownPlatformIsReported)
{
    EXPECT_FALSE(BuildPluginBundle(Request("vst2.beos"), (Dest() / "Foo VST.so").c_str(), &log));
    EXPECT_EQ(log.CountMessages(Orvex::Core::IMessageLog::kError), 1);
}

} // namespace
