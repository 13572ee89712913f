/*
 * Checks FileChooserModel, which holds the state of an open, save or folder dialog, without
 * drawing one. A test fills a request, builds a model from it, acts on it by typing, selecting,
 * Accept or Activate, and reads back folder, field, entries and status. Accept and Activate return
 * a Step: Stay keeps the dialog going, after entering a folder or with a status to show, while
 * Chosen and AskOverwrite leave a path in ChosenPath. The fixture's tests share one set of
 * entries, so their row numbers depend on what SetUp creates. Path, pattern and display helpers
 * are static and tested from tables.
 */
#include "Platform/Windowing/X11/FileChooserModel.h"

#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Platform::Windowing::X11
{
namespace
{

using Step = FileChooserModel::Step;

// A folder of known entries: two folders, files of several kinds, a hidden
// one and one without extension.
class FileChooserModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to exist before the loop writes sub/inner.wav into it. Adding or renaming
        // entries here shifts the lists and row numbers that the tests expect, such as row 4 for
        // a.wav.
        std::filesystem::create_directory(m_root / "sub");
        std::filesystem::create_directory(m_root / "Zeta");
        for (const char* name : {"a.wav", "B.WAV", "notes.txt", ".hidden", "readme", "sub/inner.wav"})
        {
            m_root.WriteFile(name, "x");
        }
    }

    // A starting point that leaves the filter index alone; tests change fields before they build
    // the model, which reads the request in its constructor.
    FileDialogRequest Request(FileDialogKind kind) const
    {
        FileDialogRequest request;
        request.kind = kind;
        request.initialDirectory = m_root.Text();
        request.filters = {{"Sounds", "*.wav;*.aif"}, {"Text", "*.txt"}, {"All", "*.*"}};
        return request;
    }

    // Marks folders with a trailing slash, so one comparison checks order, names and which entries
    // count as folders.
    static std::vector<std::string> Names(const FileChooserModel& model)
    {
        std::vector<std::string> names;
        for (const FileChooserModel::Entry& entry : model.Entries())
        {
            names.push_back(entry.folder ? entry.name + "/" : entry.name);
        }
        return names;
    }

    Halvane::Testing::ScopedTempFolder m_root;
};

TEST_F(FileChooserModelTest, ListsParentThenFoldersThenFilteredFilesAndFiltersCycle)
{
    FileChooserModel model(Request(FileDialogKind::Open));
    EXPECT_EQ(model.Folder(), m_root.Text());
    EXPECT_EQ(model.FilterLabel(), "Sounds");
    // Filters apply to files, not folders, and ignore case, so B.WAV passes "*.wav". Within each
    // group capitals come first, which puts Zeta before sub and B.WAV before a.wav.
    EXPECT_EQ(Names(model), (std::vector<std::string>{"../", "Zeta/", "sub/", "B.WAV", "a.wav"}));

    model.NextFilter();
    EXPECT_EQ(model.FilterLabel(), "Text");
    EXPECT_EQ(Names(model), (std::vector<std::string>{"../", "Zeta/", "sub/", "notes.txt"}));
    model.NextFilter();
    // "*.*" also takes readme, which has no dot, but .hidden stays out even here. inner.wav is
    // absent because a listing does not descend into sub folders.
    EXPECT_EQ(Names(model),
              (std::vector<std::string>{"../", "Zeta/", "sub/", "B.WAV", "a.wav", "notes.txt", "readme"}));
    model.NextFilter();
    EXPECT_EQ(model.FilterLabel(), "Sounds") << "the filters wrap";
}

TEST_F(FileChooserModelTest, StartsWhereTheRequestSays)
{
    struct Case
    {
        const char* label;
        std::string initialDirectory;
        std::string fileName;
        int filterIndex;
        std::string folder;
        std::string field;
        std::string filter;
    };
    const std::string root = m_root.Text();
    // Filter indexes count from 1: 2 is "Text", 9 is clamped to the third, "All", and 0 gives the
    // first. A folder inside the file name moves to the folder side, so "sub/take.wav" opens
    // root/sub with "take.wav" in the field. A folder that does not exist gives way to the
    // process's current directory.
    const std::vector<Case> cases = {
        {"folder and name", root, "take.wav", 1, root, "take.wav", "Sounds"},
        {"trailing separator kept out", root + "/", "", 2, root, "", "Text"},
        {"folder/. opens inside with no name", root, root + "/sub/.", 1, root + "/sub", "", "Sounds"},
        {"relative name folder", root, "sub/take.wav", 3, root + "/sub", "take.wav", "All"},
        {"dots resolved", root + "/sub/../Zeta/.", "", 1, root + "/Zeta", "", "Sounds"},
        {"filter index out of range clamped", root, "", 9, root, "", "All"},
        {"missing folder falls back", root + "/missing", "", 0, std::filesystem::current_path().string(), "", "Sounds"},
    };
    for (const Case& c : cases)
    {
        FileDialogRequest request = Request(FileDialogKind::Save);
        request.initialDirectory = c.initialDirectory;
        request.fileName = c.fileName;
        request.filterIndex = c.filterIndex;
        // Const, because everything checked here must already be settled by the constructor.
        const FileChooserModel model(request);
        EXPECT_EQ(model.Folder(), c.folder) << c.label;
        EXPECT_EQ(model.Field(), c.field) << c.label;
        EXPECT_EQ(model.FilterLabel(), c.filter) << c.label;
    }
}

TEST_F(FileChooserModelTest, AcceptFollowsTheRulesOfTheRequest)
{
    // One row is a request, the text typed into the field and the outcome of a single Accept.
    struct Case
    {
        const char* label;
        FileDialogKind kind;
        bool mustExist;
        bool overwritePrompt;
        const char* defaultExtension;
        const char* field;
        Step step;
        std::string chosen; // relative to the root; empty: none
        bool status;
    };
    // When opening, the typed name is tried first: "readme" exists and stays bare despite the
    // default extension "txt", while "notes" does not exist and becomes notes.txt. When saving,
    // the extension is added only to a name without one, so "take" becomes take.wav and take.aif
    // is kept.
    const std::vector<Case> cases = {
        {"open an existing file", FileDialogKind::Open, true, false, "", "a.wav", Step::Chosen, "a.wav", false},
        {"open a missing file that must exist", FileDialogKind::Open, true, false, "", "nope.wav", Step::Stay, "",
         true},
        {"open a missing file that may be new", FileDialogKind::Open, false, false, "", "new.wav", Step::Chosen,
         "new.wav", false},
        {"open takes the name as typed when it exists", FileDialogKind::Open, true, false, "txt", "readme",
         Step::Chosen, "readme", false},
        {"open adds the extension to a missing bare name", FileDialogKind::Open, true, false, "txt", "notes",
         Step::Chosen, "notes.txt", false},
        {"save adds the default extension", FileDialogKind::Save, false, true, "wav", "take", Step::Chosen, "take.wav",
         false},
        {"save keeps a typed extension", FileDialogKind::Save, false, true, "wav", "take.aif", Step::Chosen, "take.aif",
         false},
        {"save over an existing file asks", FileDialogKind::Save, false, true, "", "a.wav", Step::AskOverwrite, "a.wav",
         false},
        {"save over an existing file without the prompt", FileDialogKind::Save, false, false, "", "a.wav", Step::Chosen,
         "a.wav", false},
        {"save into a missing folder", FileDialogKind::Save, false, true, "", "missing/take.wav", Step::Stay, "", true},
        {"save into a sub folder by relative path", FileDialogKind::Save, false, true, "", "sub/../sub/t.wav",
         Step::Chosen, "sub/t.wav", false},
        {"an empty name chooses nothing", FileDialogKind::Save, false, true, "", "", Step::Stay, "", true},
    };
    for (const Case& c : cases)
    {
        FileDialogRequest request = Request(c.kind);
        request.fileMustExist = c.mustExist;
        request.overwritePrompt = c.overwritePrompt;
        request.defaultExtension = c.defaultExtension;
        request.filterIndex = 3;
        FileChooserModel model(request);
        model.Type(c.field);
        EXPECT_EQ(model.Accept(), c.step) << c.label;
        // AskOverwrite is included: the path is already set while the question is still open. Rows
        // that stay have no path to compare.
        if (c.step != Step::Stay)
        {
            EXPECT_EQ(model.ChosenPath(), m_root / c.chosen) << c.label;
        }
        // Only the presence of a status is compared, so its wording can change without touching
        // the table.
        EXPECT_EQ(!model.Status().empty(), c.status) << c.label;
    }
}

TEST_F(FileChooserModelTest, FoldersAreOpenedByReturnDoubleClickAndParentEntry)
{
    FileChooserModel model(Request(FileDialogKind::Open));
    model.Type("sub/");
    // Entering a folder counts as Stay, since the dialog goes on with a new listing.
    EXPECT_EQ(model.Accept(), Step::Stay);
    EXPECT_EQ(model.Folder(), m_root / "sub");
    EXPECT_EQ(model.Field(), "") << "a folder opened by name leaves an empty field";
    EXPECT_EQ(Names(model), (std::vector<std::string>{"../", "inner.wav"}));

    // Row 0 is "../", so activating it goes back up to the root.
    EXPECT_EQ(model.Activate(0), Step::Stay);
    EXPECT_EQ(model.Folder(), m_root.Text());

    // Keys: Down selects the first entry, a folder, whose name Return opens.
    model.MoveSelection(1);
    // Nothing is selected after a change of folder, so the first step lands on row 0, "../", and
    // this one on row 1, "Zeta/".
    model.MoveSelection(1);
    EXPECT_EQ(model.Field(), "Zeta/");
    EXPECT_EQ(model.Accept(), Step::Stay);
    EXPECT_EQ(model.Folder(), m_root / "Zeta");

    // Back in the root, because fileRow counts rows of that listing. Activating a file chooses it
    // directly, without a call to Accept.
    model.Activate(0);
    const int fileRow = 4; // "../", "Zeta/", "sub/", "B.WAV", "a.wav"
    EXPECT_EQ(model.Activate(fileRow), Step::Chosen);
    EXPECT_EQ(model.ChosenPath(), m_root / "a.wav");
}

TEST_F(FileChooserModelTest, SelectionStaysInRangeAndUnreadableFoldersKeepTheOldOne)
{
    FileChooserModel model(Request(FileDialogKind::Open));
    model.MoveSelection(-1);
    EXPECT_EQ(model.Selected(), 4) << "up from nothing selects the last";
    // The five rows are 0 to 4. From row 4, a move by 50 stays at 4 and a move by -50 stops at 0,
    // so moves are clamped and do not wrap.
    model.MoveSelection(50);
    EXPECT_EQ(model.Selected(), 4);
    model.MoveSelection(-50);
    EXPECT_EQ(model.Selected(), 0);
    // Unlike a move, selecting a row that does not exist clears the selection, which reads as -1.
    model.Select(99);
    EXPECT_EQ(model.Selected(), -1);

    // A failed open keeps the old folder and reports through the status, so the user still has a
    // valid listing.
    EXPECT_FALSE(model.Open("missing"));
    EXPECT_EQ(model.Folder(), m_root.Text());
    EXPECT_FALSE(model.Status().empty());
}

TEST_F(FileChooserModelTest, FieldEditingTakesWholeCharactersAndNoControls)
{
    FileChooserModel model(Request(FileDialogKind::Save));
    model.Type("caf\xC3\xA9");
    // Two control characters and DEL are dropped from the typed text, which leaves the field
    // unchanged.
    model.Type("\x01\n\x7F");
    EXPECT_EQ(model.Field(), "caf\xC3\xA9");
    // The last character is two bytes in UTF-8, and one Backspace must remove both; a single
    // leftover byte would make the field invalid text. The four-byte character below is the
    // longest case.
    model.Backspace();
    EXPECT_EQ(model.Field(), "caf");
    model.Type("\xF0\x9F\x8E\xB5");
    model.Backspace();
    EXPECT_EQ(model.Field(), "caf");
    // Five presses for the three letters of "caf": the last two meet an empty field and must do
    // nothing.
    for (int count = 0; count < 5; ++count)
    {
        model.Backspace();
    }
    EXPECT_EQ(model.Field(), "");
}

TEST_F(FileChooserModelTest, LongPathsAreChosenWhole)
{
    // Three folders of 200 characters make a path well past 520 characters.
    std::string relative;
    for (const char letter : {'p', 'q', 'r'})
    {
        // The path grows by 201 characters on each pass and its folder is created at once, because
        // create_directory makes one level and needs the parent to exist.
        relative += std::string(200, letter) + "/";
        std::filesystem::create_directory(m_root / relative);
    }
    FileDialogRequest request = Request(FileDialogKind::Save);
    FileChooserModel model(request);
    model.Type(relative + "take.wav");
    ASSERT_EQ(model.Accept(), Step::Chosen);
    EXPECT_EQ(model.ChosenPath(), m_root / (relative + "take.wav"));
    // The typed part alone is 3 * 201 + 8 = 611 characters, so a path cut at a shorter fixed
    // length would fail here.
    EXPECT_GT(model.ChosenPath().size(), 600u);
}

TEST_F(FileChooserModelTest, FolderModeListsFoldersAndChoosesTheFieldsFolder)
{
    FolderDialogRequest request;
    request.initialFolder = m_root.Text() + "/";
    FileChooserModel model(request);
    EXPECT_EQ(model.GetMode(), FileChooserModel::Mode::Folder);
    EXPECT_EQ(model.Folder(), m_root.Text());
    // In folder mode the field holds the full path of a folder, not a name inside the current one.
    // The trailing slash of the request is dropped.
    EXPECT_EQ(model.Field(), m_root.Text());
    EXPECT_EQ(Names(model), (std::vector<std::string>{"../", "Zeta/", "sub/"}));

    // Selecting only puts row 2, sub, into the field. The listing is still the root's, which is
    // why row 1 below is Zeta.
    model.Select(2);
    EXPECT_EQ(model.Field(), m_root / "sub");
    EXPECT_EQ(model.Activate(1), Step::Stay);
    EXPECT_EQ(model.Folder(), m_root / "Zeta");
    EXPECT_EQ(model.Field(), m_root / "Zeta");
    // Accept takes the folder named in the field, whereas Activate above only entered it.
    ASSERT_EQ(model.Accept(), Step::Chosen);
    EXPECT_EQ(model.ChosenPath(), m_root / "Zeta");

    // Turns the end of the field from "Zeta" into "Zetx", a folder that does not exist.
    model.Backspace();
    model.Type("x");
    EXPECT_EQ(model.Accept(), Step::Stay) << "a folder that does not exist is not chosen";
    EXPECT_FALSE(model.Status().empty());
}

TEST(FileChooserPaths, NamesThatAreNotUtf8AreShownWithReplacementCharacters)
{
    // The UTF-8 form of U+FFFD, the replacement character.
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case
    {
        std::string name;
        std::string shown;
    };
    // Each byte that is not part of a valid character gets its own replacement: two for the
    // overlong form, three for the surrogate, one for a sequence cut after its first byte. Valid
    // multi-byte text passes unchanged. A tab is valid UTF-8 but is replaced as well.
    for (const Case& c : std::vector<Case>{
             {"plain.wav", "plain.wav"},
             {"caf\xC3\xA9 \xF0\x9F\x8E\xB5", "caf\xC3\xA9 \xF0\x9F\x8E\xB5"},
             {"bad\xFFname", "bad" + replacement + "name"},
             {"cut\xC3", "cut" + replacement},
             {"\xC0\xAF", replacement + replacement},                   // an overlong '/'
             {"\xED\xA0\x80", replacement + replacement + replacement}, // a surrogate
             {"tab\there", "tab" + replacement + "here"},
         })
    {
        EXPECT_EQ(FileChooserModel::Displayable(c.name), c.shown) << c.name;
    }
}

TEST(FileChooserPaths, ResolveAndPatterns)
{
    struct ResolveCase
    {
        const char* base;
        const char* path;
        const char* expected;
    };
    // An absolute path ignores the base; a relative one is appended to it. In "/other/./x/../y/"
    // the dot is dropped, "x/.." cancels out and the final slash goes, leaving "/other/y". Going
    // up from "/" stays there, and repeated slashes count as one.
    for (const ResolveCase& c : std::vector<ResolveCase>{
             {"/data", "a.wav", "/data/a.wav"},
             {"/data", "/other/./x/../y/", "/other/y"},
             {"/data", "", "/data"},
             {"/data", "..", "/"},
             {"/", "..", "/"},
             {"/data/", "sub//z", "/data/sub/z"},
             {"/data", "//x", "/x"},
         })
    {
        EXPECT_EQ(FileChooserModel::Resolve(c.base, c.path), c.expected) << c.base << " + " << c.path;
    }

    struct PatternCase
    {
        const char* name;
        const char* patterns;
        bool matches;
    };
    // Patterns are separated by semicolons, may have a space after one, and ignore case. "*.*"
    // matches a name without a dot, "?" stands for one character, and an empty list matches
    // nothing.
    for (const PatternCase& c : std::vector<PatternCase>{
             {"take.WAV", "*.wav", true},
             {"take.aif", "*.wav; *.aif", true},
             {"take.mp3", "*.wav;*.aif", false},
             {"readme", "*.*", true},
             {"readme", "*.txt", false},
             {"take.wav", "", false},
             {"a1.wav", "a?.wav", true},
         })
    {
        EXPECT_EQ(FileChooserModel::MatchesPatterns(c.name, c.patterns), c.matches) << c.name << " ~ " << c.patterns;
    }
}

} // namespace
} // namespace Platform::Windowing::X11

namespace Platform::Windowing::X11
{
namespace
{

// A bundle folder the filter names is a file of the list: chosen, not entered.
TEST(FileChooserModelBundles, AFolderTheFilterNamesIsChosenAsAFile)
{
    Halvane::Testing::ScopedTempFolder root;
    // Creates the bundle and its Contents folder in one call, so the entry is a real, non-empty
    // directory.
    std::filesystem::create_directories(root.Path() / "Echo.vst3" / "Contents");
    std::filesystem::create_directory(root.Path() / "Other");
    FileDialogRequest request;
    request.initialDirectory = root.Text();
    request.fileMustExist = true;
    request.filters = {{"VST3 Plug-In (64-bit)", "*.vst3"}, {"All", "*.*"}};
    FileChooserModel model(request);
    // The rows are "../", Other and Echo.vst3. The bundle comes last because it is listed among
    // the files, which follow the folders.
    ASSERT_EQ(model.Entries().size(), 3U);
    EXPECT_EQ(model.Entries()[1].name, "Other");
    EXPECT_EQ(model.Entries()[2].name, "Echo.vst3");
    EXPECT_FALSE(model.Entries()[2].folder);
    EXPECT_EQ(model.Activate(2), Step::Chosen);
    EXPECT_EQ(model.ChosenPath(), root.Text() + "/Echo.vst3");
    // The folder is unchanged, so the bundle was chosen and not entered. It also satisfied
    // fileMustExist although it is a directory.
    EXPECT_EQ(model.Folder(), root.Text());

    // Under "*.*" it is a folder like any other, and Return enters it.
    model.NextFilter();
    ASSERT_EQ(model.Entries().size(), 3U);
    // Now sorted among the folders, Echo.vst3 moves from row 2 to row 1, ahead of Other. The same
    // entry changes both kind and row with the filter.
    EXPECT_EQ(model.Entries()[1].name, "Echo.vst3");
    EXPECT_TRUE(model.Entries()[1].folder);
    model.Select(1);
    EXPECT_EQ(model.Accept(), Step::Stay);
    EXPECT_EQ(model.Folder(), root.Text() + "/Echo.vst3");
}

} // namespace
} // namespace Platform::Windowing::X11
