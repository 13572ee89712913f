/*
 * Drives the open and save dialogs against headless sinks and checks both what they ask of the
 * windowing layer and what they make of its answer. The fixture fetches the sinks from the
 * process-wide window system, so recorded requests and scripted answers are cleared around each
 * test. A test sets up a dialog, scripts an answer first if it needs one, and shows the dialog
 * through a helper that checks the out pointer and returns the recorded request. Failures are
 * followed one step further, to the message box the dialog raises.
 */
#include "Orvex/GUI/CFileDialog.h"

#include "Platform/Windowing/FileDialogRequest.h"
#include "Platform/Windowing/HeadlessFileDialogSink.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex::GUI::Dialogs
{
namespace
{

namespace win = Platform::Windowing;

class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        win::IWindowBackend* backend = win::WindowSystem::Instance().Backend();
        ASSERT_NE(backend, nullptr);
        // The casts go through pointers, so a backend with other sinks yields null and the asserts
        // below end the setup instead of throwing.
        m_dialogs = dynamic_cast<win::HeadlessFileDialogSink*>(&backend->FileDialogs());
        m_boxes = dynamic_cast<win::HeadlessMessageBoxSink*>(&backend->MessageBoxes());
        ASSERT_NE(m_dialogs, nullptr);
        ASSERT_NE(m_boxes, nullptr);
        m_dialogs->Clear();
        m_boxes->Clear();
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, and then these pointers
        // can still be null.
        if (m_dialogs != nullptr)
            m_dialogs->Clear();
        if (m_boxes != nullptr)
            m_boxes->Clear();
    }

    // Shows the dialog and returns the one request the sink recorded.
    win::FileDialogRequest ShowAndTakeRequest(CFileDialog& dialog, bool* chosen = nullptr, std::string* path = nullptr)
    {
        // Starts as a non-null address that is no path, so a Show that returns false without
        // resetting the slot fails the null check below.
        char* chosenPath = reinterpret_cast<char*>(&m_poison);
        const bool result = dialog.Show(m_owner, &chosenPath);
        if (chosen != nullptr)
            *chosen = result;
        if (result)
        {
            EXPECT_NE(chosenPath, nullptr);
            if (path != nullptr && chosenPath != nullptr)
                *path = chosenPath;
            // On success the caller owns the path as a char array, so it is copied into the string
            // first and then released.
            delete[] chosenPath;
        }
        else
        {
            EXPECT_EQ(chosenPath, nullptr);
        }
        // Exactly one request is expected, so a test that shows twice must clear the sink in
        // between. The check is an EXPECT because ASSERT needs a void function, which is why the
        // empty case is still handled in the return.
        const std::vector<win::FileDialogRequest> shown = m_dialogs->Shown();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? win::FileDialogRequest() : shown.back();
    }

    win::HeadlessFileDialogSink* m_dialogs = nullptr;
    win::HeadlessMessageBoxSink* m_boxes = nullptr;
    // Passed to Show so that tests can recognise it again in the request and in the error box.
    const win::WindowHandle m_owner = win::WindowHandle::FromValue(31);
    int m_poison = 0;
};

TEST_F(FileDialogTest, OpenDialogStartsInTheInitialFolderWithDefaults)
{
    CFileOpenDialog dialog;
    dialog.SetInitialFolder("/data/");
    const win::FileDialogRequest request = ShowAndTakeRequest(dialog);
    EXPECT_EQ(request.kind, win::FileDialogKind::Open);
    EXPECT_EQ(request.owner, m_owner);
    // Stored without its trailing separator, and always the starting folder.
    EXPECT_EQ(request.initialDirectory, "/data");
    EXPECT_EQ(request.fileName, "");
    EXPECT_EQ(request.title, "");
    EXPECT_TRUE(request.filters.empty());
    // No filters, and still the first one selected.
    EXPECT_EQ(request.filterIndex, 1);
    // These four are the open dialog's defaults, since the test calls no setter but the one for
    // the folder.
    EXPECT_TRUE(request.fileMustExist);
    EXPECT_FALSE(request.overwritePrompt);
    EXPECT_TRUE(request.addToRecent);
    EXPECT_FALSE(request.showReadOnlyBox);
}

TEST_F(FileDialogTest, SaveDialogAsksBeforeOverwriting)
{
    CFileSaveDialog dialog;
    // The must-exist flag is switched off by hand here, while the overwrite prompt expected below
    // comes with the save dialog without any call.
    dialog.SetFileMustExist(false);
    dialog.SetDefaultExtension("preset");
    const win::FileDialogRequest request = ShowAndTakeRequest(dialog);
    EXPECT_EQ(request.kind, win::FileDialogKind::Save);
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_FALSE(request.fileMustExist);
    EXPECT_EQ(request.defaultExtension, "preset");
}

TEST_F(FileDialogTest, FileNameDecidesTheNameFieldAndMayMoveTheStartingFolder)
{
    struct Case
    {
        const char* initialFolder;
        const char* fileName;
        const char* expectedName;
        const char* expectedDirectory;
    };
    // Each row gives folder, file name, then the expected name and starting folder. In the second
    // row the backslashes become slashes and "dir/.." cancels out, leaving "sub/take.wav"; its
    // part up to the last slash, "sub/", then replaces "/data". In the last row a null name leaves
    // the name field empty, and the folder itself is reduced from "/a/./b/../c" to "/a/c".
    const Case cases[] = {
        // A folder ending in a separator opens inside it with an empty name.
        {"/data", "/data/presets/", "/data/presets/.", "/data/presets/"},
        {"/data", "sub\\dir\\..\\take.wav", "sub/take.wav", "sub/"},
        // A separator only in front names no folder.
        {"/data", "/take.wav", "/take.wav", "/data"},
        {"/data", "take.wav", "take.wav", "/data"},
        {"", "/", "/.", ""},
        {"/a/./b/../c", nullptr, "", "/a/c"},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << "file name " << (testCase.fileName ? testCase.fileName : "(null)"));
        // The helper expects a single recorded request, so the one from the previous row has to
        // go.
        m_dialogs->Clear();
        CFileOpenDialog dialog;
        dialog.SetInitialFolder(testCase.initialFolder);
        dialog.SetFileName(testCase.fileName);
        const win::FileDialogRequest request = ShowAndTakeRequest(dialog);
        EXPECT_EQ(request.fileName, testCase.expectedName);
        EXPECT_EQ(request.initialDirectory, testCase.expectedDirectory);
    }
}

TEST_F(FileDialogTest, TitleAndFiltersPassInOrder)
{
    CFileOpenDialog dialog;
    dialog.SetTitle("Load script");
    dialog.AddFilter("dsp scripts", "*.cxx");
    dialog.AddFilter("all files", "*.*");
    // A filter with null texts is kept as a pair of empty strings, not dropped, so the positions
    // of later filters would not shift.
    dialog.AddFilter(nullptr, nullptr);
    // The setter counts from zero and the request from one: 1 here selects "all files" and arrives
    // as 2.
    dialog.SetFilterIndex(1);
    win::FileDialogRequest request = ShowAndTakeRequest(dialog);
    EXPECT_EQ(request.title, "Load script");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"dsp scripts", "*.cxx"}, {"all files", "*.*"}, {"", ""}};
    EXPECT_EQ(request.filters, expected);
    EXPECT_EQ(request.filterIndex, 2);

    // The same dialog is shown a second time, to see that a null title removes the one set before.
    m_dialogs->Clear();
    dialog.SetTitle(nullptr);
    request = ShowAndTakeRequest(dialog);
    EXPECT_EQ(request.title, "");
}

TEST_F(FileDialogTest, ChosenPathComesBackWholeHoweverLong)
{
    win::FileDialogAnswer answer;
    answer.outcome = win::FileDialogOutcome::Chosen;
    // The path is 6 + 1000 + 4 = 1010 characters long, well past the 260 of the classic Windows
    // path limit, so a fixed buffer of that size would cut it.
    answer.path = "/data/" + std::string(1000, 'x') + ".wav";
    m_dialogs->SetAnswer(answer);
    CFileOpenDialog dialog;
    bool chosen = false;
    std::string path;
    ShowAndTakeRequest(dialog, &chosen, &path);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, answer.path);
    EXPECT_EQ(m_boxes->ShownCount(), 0u);
}

TEST_F(FileDialogTest, EndingsWithoutAChoiceAnswerFalse)
{
    struct Case
    {
        win::FileDialogOutcome outcome;
        const char* path;
        int dialogError;
        bool errorBox;
    };
    const Case cases[] = {
        {win::FileDialogOutcome::Cancelled, "", 0, false},
        // A choice of nothing is no choice.
        {win::FileDialogOutcome::Chosen, "", 0, false},
        // A failure without a code reads as a cancel.
        {win::FileDialogOutcome::Failed, "", 0, false},
        {win::FileDialogOutcome::Failed, "", 12290, true},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << "dialog error " << testCase.dialogError);
        m_dialogs->Clear();
        m_boxes->Clear();
        win::FileDialogAnswer answer;
        answer.outcome = testCase.outcome;
        answer.path = testCase.path;
        answer.dialogError = testCase.dialogError;
        m_dialogs->SetAnswer(answer);
        CFileOpenDialog dialog;
        // Starts as true, so the false expected below can only have come from Show. The helper
        // also checks that the path slot was set to null.
        bool chosen = true;
        ShowAndTakeRequest(dialog, &chosen);
        EXPECT_FALSE(chosen);
        // Only a failure with a non-zero dialog error raises a box; the other three endings stay
        // silent.
        EXPECT_EQ(m_boxes->ShownCount(), testCase.errorBox ? 1u : 0u);
    }
}

TEST_F(FileDialogTest, FailureShowsBothErrorCodesOverTheOwner)
{
    const struct
    {
        const char* initialFolder;
        // The text has the dialog error first and the system error second. In the first row the
        // directory reads "/data/" with its slash, which matches the folder part of the file name
        // and not the stored form "/data"; with neither source it reads NULL.
        const char* expectedText;
    } cases[] = {
        {"/data/", "Failed to Open File Dialog. Error code:12290 / 2)\nFile:/data/take.wav\nDirectory:/data/"},
        {nullptr, "Failed to Open File Dialog. Error code:12290 / 2)\nFile:take.wav\nDirectory:NULL"},
    };
    for (const auto& testCase : cases)
    {
        m_dialogs->Clear();
        m_boxes->Clear();
        win::FileDialogAnswer answer;
        answer.outcome = win::FileDialogOutcome::Failed;
        answer.dialogError = 12290;
        answer.systemError = 2;
        m_dialogs->SetAnswer(answer);
        CFileSaveDialog dialog;
        dialog.SetInitialFolder(testCase.initialFolder);
        // The null folder goes with a bare name, because a name containing a folder would supply a
        // directory by itself.
        dialog.SetFileName(testCase.initialFolder != nullptr ? "/data/take.wav" : "take.wav");
        ShowAndTakeRequest(dialog);
        const std::vector<win::MessageBoxRequest> boxes = m_boxes->Shown();
        // Fatal on purpose, as the lines below index the first box.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "System File Dialog Error");
        EXPECT_EQ(boxes[0].text, testCase.expectedText);
        EXPECT_EQ(boxes[0].icon, win::MessageBoxIcon::Error);
        EXPECT_EQ(boxes[0].owner, m_owner);
    }
}

TEST_F(FileDialogTest, NoPathSlotShowsNothing)
{
    CFileOpenDialog dialog;
    // Without a slot to return the path in, Show answers false before any request reaches the
    // sink.
    EXPECT_FALSE(dialog.Show(m_owner, nullptr));
    EXPECT_EQ(m_dialogs->ShownCount(), 0u);
}

} // namespace
} // namespace Orvex::GUI::Dialogs
