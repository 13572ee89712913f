/*
 * Scans a temporary folder tree and compares the names and paths that end up in fake collections.
 * ScanFixture builds the tree, Make turns a list of attributes into a connected action, and
 * ScanCases runs a table of settings through both. Further tests cover several roots, a starting
 * folder, links and a collection that is too small. The threaded fixture lets the walk run on a
 * worker whose result waits in a queue until the test calls RunAll, so the test decides when the
 * model changes.
 */
#include "ModelActionTestSupport.h"

#include "Orvex/AppEngine/SkinModel/ModelActions/CScanDirectoryAction.h"
#include "Support/CLockedQueueInvoker.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace CScanDirectoryActionTests
{

using namespace Orvex;
using Orvex::AppEngine::ModelActions::CScanDirectoryAction;
namespace fs = std::filesystem;

using Names = std::vector<std::string>;

struct ScanFixture : ::testing::Test
{
    ScanFixture()
    {
        // The mixed upper and lower case in these names is what the case-sensitivity and sorting
        // checks rely on. create_directories also makes lib itself.
        fs::create_directories(temp.Path() / "lib/sub");
        for (const char* file :
             {"lib/a.wav", "lib/b.WAV", "lib/Kick 01.wav", "lib/Pad.preset", "lib/sub/c.wav", "lib/sub/d.aif"})
            temp.WriteFile(file, "x");
        model.Add("files", files);
        model.Add("dirs", dirs);
        model.Add("folder", folder);
        lib = temp / "lib";
    }

    // root_path is set first, so an entry of the same name in attributes takes its place. The
    // result of Connect is not checked, because one case binds nothing but an unknown id.
    std::unique_ptr<CScanDirectoryAction> Make(const std::vector<std::pair<std::string, std::string>>& attributes)
    {
        Containers::CNamedAttributes table;
        table.SetAttribute("root_path", lib.c_str());
        for (const auto& [name, value] : attributes)
            table.SetAttribute(name.c_str(), value.c_str());
        auto action = std::make_unique<CScanDirectoryAction>(table);
        action->Connect(model);
        return action;
    }

    Halvane::Testing::ScopedTempFolder temp;
    std::string lib;
    OrvexTest::CFakeCollection files;
    OrvexTest::CFakeCollection dirs;
    DataModel::Objects::CCaptureString folder;
    OrvexTest::CFakeAppModel model;
};

// Expected names are listed in order. Folder names land in files, not dirs, when a case gives
// "files" as its dirs_collection_id too.
struct SScanCase
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> attributes;
    Names files;
    Names dirs;
};

class ScanCases : public ScanFixture, public ::testing::WithParamInterface<SScanCase>
{
};

TEST_P(ScanCases, ListsTheEntriesTheSettingsSelect)
{
    const SScanCase& test = GetParam();
    // The scan is not threaded here, so it is complete when Execute returns. The action is
    // destroyed at the end of this statement, and the collections must keep their contents without
    // it.
    Make(test.attributes)->Execute();
    EXPECT_EQ(files.Texts("name"), test.files);
    EXPECT_EQ(dirs.Texts("name"), test.dirs);
}

const std::pair<std::string, std::string> kFiles{"files_collection_id", "files"};
// Without this setting a listed name loses its extension: "Kick 01.wav" appears as "Kick 01".
const std::pair<std::string, std::string> kExtensions{"file_extensions", "true"};

// Names sort by character code, so capitals come first: Kick, Pad, a, b. file_types respects case
// and *.wav passes over b.WAV, while wildcards does not and *kick* finds Kick 01.wav. The value
// "True" does not turn recursion on, so sub is listed but not entered. With only a folders
// collection bound, the files go into it as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanCases,
    ::testing::Values(SScanCase{"AllTypes",
                                {kFiles, kExtensions, {"file_types", "*.*"}},
                                {"Kick 01.wav", "Pad.preset", "a.wav", "b.WAV"},
                                {}},
                      SScanCase{"TypesAreCaseSensitive",
                                {kFiles, kExtensions, {"file_types", "*.wav;*.aif"}},
                                {"Kick 01.wav", "a.wav"},
                                {}},
                      SScanCase{
                          "WildcardsIgnoreCase", {kFiles, kExtensions, {"wildcards", "*kick*"}}, {"Kick 01.wav"}, {}},
                      SScanCase{"RecursiveListsAFoldersFilesAfterIt",
                                {kFiles, kExtensions, {"dirs_collection_id", "files"}, {"recursive", "true"}},
                                {"Kick 01.wav", "Pad.preset", "a.wav", "b.WAV", "sub", "c.wav", "d.aif"},
                                {}},
                      SScanCase{"OnlyTheExactTrueIsOn",
                                {kFiles, kExtensions, {"dirs_collection_id", "files"}, {"recursive", "True"}},
                                {"Kick 01.wav", "Pad.preset", "a.wav", "b.WAV", "sub"},
                                {}},
                      SScanCase{"SeparateFolders",
                                {kFiles, kExtensions, {"dirs_collection_id", "dirs"}, {"recursive", "true"}},
                                {"Kick 01.wav", "Pad.preset", "a.wav", "b.WAV", "c.wav", "d.aif"},
                                {"sub"}},
                      SScanCase{"OnlyFoldersBoundListsFilesToo",
                                {{"dirs_collection_id", "dirs"}, kExtensions},
                                {},
                                {"Kick 01.wav", "Pad.preset", "a.wav", "b.WAV", "sub"}},
                      SScanCase{"NamesLoseTheirExtension", {kFiles}, {"Kick 01", "Pad", "a", "b"}, {}},
                      SScanCase{"NothingBound", {{"files_collection_id", "unknown"}}, {}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ScanFixture, RootFoldersAreListedInOrderAndPathsAreRelativeToTheirRoot)
{
    fs::create_directories(temp.Path() / "A");
    fs::create_directories(temp.Path() / "B");
    temp.WriteFile("A/x.wav", "x");
    temp.WriteFile("B/y.wav", "y");
    // Folders from documents may use '\'.
    const std::string roots = temp.Text() + "\\A\\;" + temp.Text() + "/B";
    // An empty starting folder means the roots themselves are scanned.
    folder.SetValue("");
    auto action = Make({kFiles, kExtensions, {"root_path", roots}, {"directory_string_id", "folder"}});
    action->Execute();
    EXPECT_EQ(files.Texts("name"), (Names{"x.wav", "y.wav"}));
    EXPECT_EQ(files.Texts("path"), (Names{"x.wav", "y.wav"}));
    EXPECT_EQ(files.Texts("relative_path"), (Names{"x.wav", "y.wav"}));
    EXPECT_EQ(files.Texts("absolute_path"), (Names{temp / "A/x.wav", temp / "B/y.wav"}));
}

TEST_F(ScanFixture, ARelativeDirectoryIsFoundUnderTheRoots)
{
    folder.SetValue("sub");
    Make({kFiles, kExtensions, {"directory_string_id", "folder"}})->Execute();
    EXPECT_EQ(files.Texts("name"), (Names{"c.wav", "d.aif"}));
    // Paths stay relative to the root, not to the starting folder, hence "sub/c.wav" for a file
    // whose name is just "c.wav".
    EXPECT_EQ(files.Texts("path"), (Names{"sub/c.wav", "sub/d.aif"}));
}

TEST_F(ScanFixture, LinksAreFollowedOnceAndDanglingOnesSkipped)
{
    fs::create_directory_symlink(temp.Path() / "lib", temp.Path() / "lib/sub/loop");
    fs::create_directory_symlink(temp.Path() / "lib/sub", temp.Path() / "lib/zlink");
    fs::create_symlink(temp.Path() / "nowhere.wav", temp.Path() / "lib/dangling.wav");
    Make({kFiles, kExtensions, {"dirs_collection_id", "files"}, {"recursive", "true"}})->Execute();
    // loop and zlink are listed as entries, but the folders they lead to have already been walked,
    // so nothing below them appears twice. dangling.wav has no target and is left out, although
    // its name would match.
    const Names expected = {"Kick 01.wav", "Pad.preset", "a.wav", "b.WAV", "sub", "c.wav", "d.aif", "loop", "zlink"};
    EXPECT_EQ(files.Texts("name"), expected);
}

TEST_F(ScanFixture, MoreEntriesThanTheCollectionHoldsFillWhatItHas)
{
    fs::create_directories(temp.Path() / "many");
    for (int i = 0; i < 20; ++i)
        temp.WriteFile("many/f" + std::to_string(i) + ".wav", "x");
    OrvexTest::CFakeCollection small(8);
    model.Add("small", small);
    Make({{"files_collection_id", "small"}, {"root_path", temp / "many"}})->Execute();
    EXPECT_EQ(small.GetCount(), 8);
    // Names sort as text: f0, f1, f10, f11 and so on, so the 8 items are the first of the 20 in
    // that order.
    EXPECT_EQ(small.Texts("name").front(), "f0");
}

// This model hides the one in ScanFixture and is built on the invoker, so files has to be
// registered again here. Make in the base class still connects to the base model; threaded tests
// need MakeThreaded.
struct ThreadedScanFixture : ScanFixture
{
    ThreadedScanFixture() : model(&invoker)
    {
        model.Add("files", files);
        fs::create_directories(temp.Path() / "big");
        for (int i = 0; i < kFileCount; ++i)
            std::ofstream(temp.Path() / "big" / ("file" + std::to_string(i) + ".wav"));
    }

    std::unique_ptr<CScanDirectoryAction> MakeThreaded()
    {
        Containers::CNamedAttributes table = OrvexTest::MakeAttributes(
            {{"files_collection_id", "files"}, {"threaded", "true"}, {"root_path", (temp / "big").c_str()}});
        auto action = std::make_unique<CScanDirectoryAction>(table);
        EXPECT_TRUE(action->Connect(model));
        return action;
    }

    // Enough files for a walk to take a while, so that a new Execute or the action's destruction
    // can arrive while one is still running.
    static constexpr int kFileCount = 5000;
    // Declared before model, which is given its address, and therefore destroyed after it.
    OrvexTest::CLockedQueueInvoker invoker;
    OrvexTest::CFakeAppModel model;
};

TEST_F(ThreadedScanFixture, OnlyTheLatestOfManyWalksReachesTheModelOnItsThread)
{
    auto action = MakeThreaded();
    for (int i = 0; i < 10; ++i)
        action->Execute();
    // Every earlier walk was joined by the next Execute; the last one posts once.
    ASSERT_TRUE(invoker.WaitForPosts(invoker.GetPosts() + 1));
    // Runs the queued work on the test's own thread, which stands for the model's thread in
    // usedOffThread.
    invoker.RunAll();
    EXPECT_EQ(files.GetCount(), kFileCount);
    EXPECT_EQ(files.setCounts, 1) << "applies older than the latest walk are dropped";
    EXPECT_FALSE(files.usedOffThread);
    EXPECT_EQ(files.Texts("name")[1], "file1");
}

TEST_F(ThreadedScanFixture, DisconnectNeutralisesAPendingApply)
{
    auto action = MakeThreaded();
    action->Execute();
    // Waits until the result is queued, so Disconnect comes after the post but before the apply.
    // RunAll still runs the queued call, which must then write nothing.
    ASSERT_TRUE(invoker.WaitForPosts(1));
    action->Disconnect();
    invoker.RunAll();
    EXPECT_EQ(files.GetCount(), 0);
    EXPECT_FALSE(files.usedOffThread);
}

TEST_F(ThreadedScanFixture, DestroyingTheActionMidWalkStopsItAndItsApply)
{
    auto action = MakeThreaded();
    action->Execute();
    // There is no wait before this, so the walk may not have begun, may be under way or may
    // already have posted. In each case a call left in the queue must not touch the destroyed
    // action or fill the collection.
    action.reset();
    invoker.RunAll();
    EXPECT_EQ(files.GetCount(), 0);
    EXPECT_FALSE(files.usedOffThread);
}

} // namespace CScanDirectoryActionTests
