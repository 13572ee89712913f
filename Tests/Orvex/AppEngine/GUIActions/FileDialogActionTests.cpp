/*
 * Drives the open-file, save-file and select-folder actions against a headless dialog sink,
 * checking what each one asks of the dialog and what it writes back to the model. The fixture
 * registers strings and parameters under ids, and the attributes given to the factories point the
 * actions at those ids and at the root folders. A test sets the starting values, then an answer if
 * something is to be chosen, then runs the action and reads the recorded request and the model
 * objects. The answer has to be in place before the action runs; with none set, the dialog counts
 * as cancelled.
 */
#include "GUIActionTestSupport.h"

#include "Orvex/AppEngine/GUIActions/CLaunchFileDialogActionFactory.h"
#include "Orvex/AppEngine/GUIActions/CLaunchFolderSelectDialogAction.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

using namespace Orvex::AppEngine::GUIActions;
using Halvane::Testing::ScopedTempFolder;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;

// A null value becomes an empty text, since building a std::string from a null pointer is
// undefined.
std::string Text(const CCaptureString& string)
{
    return string.GetValue() != nullptr ? string.GetValue() : "";
}

// Roots /A and /B inside a temporary folder, of which only B/sub exists; the
// model holds the path, name, result and root index objects.
class FileDialogActionTest : public OrvexTest::GUIActionTest
{
protected:
    void SetUp() override
    {
        GUIActionTest::SetUp();
        // A is not created here, so a search for an existing folder passes it by.
        std::filesystem::create_directories(temp.Path() / "B" / "sub");
        roots = (temp / "A") + ";" + (temp / "B");
        // The range has to admit -1, the index written for a path outside both roots. The starting
        // 7 is a value that no action here writes, so finding it later means the parameter was
        // left alone.
        for (CCaptureParam* param : {&result, &rootIndex})
        {
            param->GetEditableInfo().SetMin(-10.0);
            param->GetEditableInfo().SetMax(10.0);
            param->SetValue(7.0);
        }
        model.Add("path", path);
        model.Add("name", name);
        model.Add("result", result);
        model.Add("root", rootIndex);
    }

    // Wires up every output, so that a test can tell which ones were written and which were not.
    // The action comes back already connected.
    std::unique_ptr<Orvex::AppEngine::ICustomAction> MakeOpen()
    {
        return Make(CLaunchFileOpenDialogActionFactory(), {{"file_path_string_id", "path"},
                                                           {"file_name_string_id", "name"},
                                                           {"result_param_id", "result"},
                                                           {"root_path_index_param_id", "root"},
                                                           {"root_path", roots.c_str()},
                                                           {"title", "Pick"}});
    }

    ScopedTempFolder temp;
    std::string roots;
    CCaptureString path;
    CCaptureString name;
    CCaptureParam result;
    CCaptureParam rootIndex;
};

TEST_F(FileDialogActionTest, SaveDialogTakesItsDefaultExtensionFromTheFirstFileType)
{
    struct Row
    {
        const char* fileTypes;
        const char* extension;
    };
    // The first entry of "*.fxp;*.fxb" is "*.fxp", which loses its "*." and gives "fxp". A lone
    // "*" has no dot after it and stays whole, and an empty list gives an empty extension.
    const Row rows[] = {{"*.fxp;*.fxb", "fxp"}, {"*", "*"}, {"", ""}};
    for (const Row& row : rows)
    {
        // Emptied for each row, so that the count is 1 and index 0 is this row's dialog.
        dialogs->Clear();
        auto action = Make(CLaunchFileSaveDialogActionFactory(), {{"file_types", row.fileTypes}});
        action->Execute();
        ASSERT_EQ(dialogs->ShownCount(), 1u) << row.fileTypes;
        const auto request = dialogs->Shown()[0];
        EXPECT_EQ(request.kind, Platform::Windowing::FileDialogKind::Save);
        EXPECT_FALSE(request.fileMustExist);
        EXPECT_EQ(request.defaultExtension, row.extension) << row.fileTypes;
        // The list is not split at the semicolons: the whole text makes one filter, as its label
        // and as its pattern.
        ASSERT_EQ(request.filters.size(), 1u);
        EXPECT_EQ(request.filters[0].first, row.fileTypes);
        EXPECT_EQ(request.filters[0].second, row.fileTypes);
    }
}

TEST_F(FileDialogActionTest, OpenDialogOffersAllFilesByDefaultAndNeedsAnExistingFile)
{
    // With file_types left out the pattern falls back to "*", unlike a save dialog given an empty
    // list, whose filter stays empty.
    auto action = Make(CLaunchFileOpenDialogActionFactory(), {});
    action->Execute();
    ASSERT_EQ(dialogs->ShownCount(), 1u);
    const auto request = dialogs->Shown()[0];
    EXPECT_EQ(request.kind, Platform::Windowing::FileDialogKind::Open);
    EXPECT_TRUE(request.fileMustExist);
    EXPECT_EQ(request.defaultExtension, "");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].second, "*");
}

TEST_F(FileDialogActionTest, RelativePathStartsInTheFirstRootWhoseFolderExists)
{
    // The index is still 7 from SetUp and names neither root, so the roots are tried in order:
    // A/sub does not exist, B/sub does. The backslash becomes a slash in the request, while the
    // model's string keeps it.
    path.SetValue("sub\\f.txt");
    auto action = MakeOpen();
    action->Execute();
    ASSERT_EQ(dialogs->ShownCount(), 1u);
    const auto request = dialogs->Shown()[0];
    EXPECT_EQ(request.fileName, temp / "B/sub/f.txt");
    EXPECT_EQ(request.title, "Pick");
    // Cancelled: only the result is written.
    EXPECT_EQ(result.GetValue(), 0.0);
    EXPECT_EQ(rootIndex.GetValue(), 7.0);
    EXPECT_EQ(Text(path), "sub\\f.txt");
    EXPECT_EQ(Text(name), "");
}

// With the folder in both roots, the root that the index names is tried
// before the others.
TEST_F(FileDialogActionTest, RelativePathTriesTheIndexedRootFirst)
{
    std::filesystem::create_directories(temp.Path() / "A" / "sub");
    struct Row
    {
        double index;
        const char* root;
    };
    // Both folders exist now, so index 1 leading to B shows that the index wins over the order of
    // the list.
    const Row rows[] = {{1.0, "B"}, {0.0, "A"}};
    for (const Row& row : rows)
    {
        dialogs->Clear();
        path.SetValue("sub/f.txt");
        rootIndex.SetValue(row.index);
        auto action = MakeOpen();
        action->Execute();
        ASSERT_EQ(dialogs->ShownCount(), 1u) << row.index;
        EXPECT_EQ(dialogs->Shown()[0].fileName, temp / (std::string(row.root) + "/sub/f.txt")) << row.index;
    }
}

TEST_F(FileDialogActionTest, ChoiceIsWrittenRelativeToTheRootThatHoldsIt)
{
    struct Row
    {
        std::string chosen;
        std::string path;
        double index;
    };
    // A path under a root loses that root's prefix and yields its position, so B/sub/z.fxp becomes
    // "sub/z.fxp" with index 1. A path under neither root stays absolute and gets -1.
    const Row rows[] = {
        {temp / "A/x/y.txt", "x/y.txt", 0.0},
        {temp / "B/sub/z.fxp", "sub/z.fxp", 1.0},
        {"/elsewhere/w.txt", "/elsewhere/w.txt", -1.0},
    };
    // One action serves all the rows, so each run starts from the path and index that the previous
    // one wrote.
    auto action = MakeOpen();
    for (const Row& row : rows)
    {
        // Put back to 7, so that the 1 checked below can only come from this run.
        result.SetValue(7.0);
        dialogs->SetAnswer(Chosen(row.chosen));
        action->Execute();
        EXPECT_EQ(Text(path), row.path);
        EXPECT_EQ(rootIndex.GetValue(), row.index) << row.chosen;
        EXPECT_EQ(result.GetValue(), 1.0);
    }
    // The name string receives the file name without folder or extension: "w.txt" from the last
    // row gives "w".
    EXPECT_EQ(Text(name), "w");
}

TEST_F(FileDialogActionTest, StartWithoutAnExistingFolderUsesTheDefaultPathOrARoot)
{
    // Not found: the default path (made when missing), or the root at the
    // index; the save form joins the initial folder with the path's name, or
    // with the name string when the path has none.
    const std::string made = temp / "made/here";
    struct Row
    {
        bool save;
        const char* path;
        const char* defaultPath;
        double index;
        std::string folder;
        std::string fileName;
    };
    // Index 5 lies past the two roots, so the third row falls back to the first root, A. The last
    // row has no path, so its file name is taken from the name string: B plus "preset". A default
    // path, where given, is used ahead of the roots.
    const Row rows[] = {
        {false, "missing/f.txt", made.c_str(), 0.0, made, ""},
        {true, "missing/f.txt", "", 1.0, temp / "B", temp / "B/f.txt"},
        {true, "missing/f.txt", "", 5.0, temp / "A", temp / "A/f.txt"},
        {true, "", "", 1.0, temp / "B", temp / "B/preset"},
    };
    for (const Row& row : rows)
    {
        dialogs->Clear();
        path.SetValue(row.path);
        name.SetValue("preset");
        rootIndex.SetValue(row.index);
        std::unique_ptr<Orvex::AppEngine::ICustomAction> action;
        // The list's array lives as long as this named variable, so either branch below can pass
        // it on.
        const std::initializer_list<std::pair<const char*, const char*>> attributes = {
            {"file_path_string_id", "path"},
            {"file_name_string_id", "name"},
            {"root_path_index_param_id", "root"},
            {"root_path", roots.c_str()},
            {"default_path", row.defaultPath}};
        if (row.save)
            action = Make(CLaunchFileSaveDialogActionFactory(), attributes);
        else
            action = Make(CLaunchFileOpenDialogActionFactory(), attributes);
        action->Execute();
        ASSERT_EQ(dialogs->ShownCount(), 1u);
        const auto request = dialogs->Shown()[0];
        // The save form's folder carries a trailing slash, such as "B/", because a file name is
        // joined to it; the open form's folder has none and its file name is empty.
        EXPECT_EQ(request.initialDirectory, row.fileName.empty() ? row.folder : row.folder + "/") << row.folder;
        EXPECT_EQ(request.fileName, row.fileName);
        // Neither made/here nor A was created by the test, so finding them proves that the action
        // made them.
        EXPECT_TRUE(std::filesystem::is_directory(row.folder));
    }
}

TEST_F(FileDialogActionTest, FolderDialogStartsOnTheResolvedFolderAndWritesItRelative)
{
    // No index parameter is given, so the roots are searched in order and B/sub is the first that
    // exists. Without an answer the run leaves the string as it was.
    path.SetValue("sub");
    auto action =
        Make(CLaunchFolderSelectDialogActionFactory(), {{"file_path_string_id", "path"}, {"root_path", roots.c_str()}});
    action->Execute();
    auto shown = dialogs->ShownFolders();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].initialFolder, temp / "B/sub");
    EXPECT_EQ(Text(path), "sub");

    // The chosen folder lies under A, so the string becomes "deep", although no such folder exists
    // on disk.
    dialogs->QueueFolderAnswer(Chosen(temp / "A/deep"));
    action->Execute();
    EXPECT_EQ(Text(path), "deep");
}

TEST_F(FileDialogActionTest, UnresolvedIdsAreReportedWhileConnecting)
{
    // Each id fails in its own way: "p" is not registered, "number" is a parameter where a string
    // is needed, and "name" is a string where a parameter is needed. All three messages come from
    // one Connect, so it does not stop at the first failure.
    model.Add("number", result);
    bool connected = true;
    Make(CLaunchFileOpenDialogActionFactory(),
         {{"file_path_string_id", "p"}, {"file_name_string_id", "number"}, {"result_param_id", "name"}}, &connected);
    EXPECT_FALSE(connected);
    EXPECT_EQ(OrvexTest::LogTexts(log),
              (std::vector<std::string>{"p: Unknown identifier (object does not exist).",
                                        "number: Unknown writable string identifier (wrong object type).",
                                        "name: Unknown writable parameter identifier (wrong object type)."}));
    for (std::int32_t i = 0; i < log.GetMessageCount(); ++i)
        EXPECT_EQ(log.GetMessageType(i), Orvex::Core::IMessageLog::kError);
}

TEST_F(FileDialogActionTest, DisconnectedActionsWriteNothing)
{
    auto open = MakeOpen();
    auto folder = Make(CLaunchFolderSelectDialogActionFactory(), {{"file_path_string_id", "path"}});
    path.SetValue("kept");
    // Both kinds of answer are given for each action, since the open dialog and the folder dialog
    // take theirs from different places in the sink.
    for (auto* action : {open.get(), folder.get()})
    {
        action->Disconnect();
        dialogs->SetAnswer(Chosen(temp / "A/x.txt"));
        dialogs->QueueFolderAnswer(Chosen(temp / "A"));
        action->Execute();
    }
    // The dialogs still appear after Disconnect, one of each kind; what is lost is the link to the
    // objects that would receive the choice.
    EXPECT_EQ(dialogs->ShownCount(), 1u);
    EXPECT_EQ(dialogs->ShownFolders().size(), 1u);
    EXPECT_EQ(Text(path), "kept");
    EXPECT_EQ(Text(name), "");
    EXPECT_EQ(result.GetValue(), 7.0);
    EXPECT_EQ(rootIndex.GetValue(), 7.0);

    // Connecting again finds the objects again.
    ASSERT_TRUE(open->Connect(model));
    // The file answer set in the loop is still in force, so the same choice, A/x.txt, now reaches
    // the model as "x.txt".
    open->Execute();
    EXPECT_EQ(Text(path), "x.txt");
    EXPECT_EQ(result.GetValue(), 1.0);
}

} // namespace
