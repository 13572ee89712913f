/*
 * Checks a file dialog sink that answers from prepared replies instead of showing a dialog. Queued
 * answers are used up in order, one for each request; after them come the fixed answer for files
 * or a cancellation for folders. Folder and file requests are recorded separately.
 */
#include "Platform/Windowing/HeadlessFileDialogSink.h"

#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Platform::Windowing
{
namespace
{

// Serves file dialogs as well as folder dialogs, since both take the same answer type.
FileDialogAnswer ChosenFolderAnswer(const char* path)
{
    FileDialogAnswer answer;
    answer.outcome = FileDialogOutcome::Chosen;
    answer.path = path;
    return answer;
}

TEST(HeadlessFileDialogSinkFolders, RecordsEachRequestAndAnswersTheQueuedRepliesInOrder)
{
    HeadlessFileDialogSink sink;
    sink.QueueFolderAnswer(ChosenFolderAnswer("/data/first"));
    sink.QueueFolderAnswer(ChosenFolderAnswer("/data/second"));

    FolderDialogRequest request;
    request.owner = WindowHandle::FromValue(0x42);
    request.initialFolder = "/data/\xC3\xA9t\xC3\xA9";
    EXPECT_EQ(sink.ShowFolder(request).path, "/data/first");
    // Changing the request after it was shown must not alter the recorded one: entry 0 keeps the
    // first folder.
    request.initialFolder = "/other";
    EXPECT_EQ(sink.ShowFolder(request).path, "/data/second");
    const FileDialogAnswer none = sink.ShowFolder(request);
    EXPECT_EQ(none.outcome, FileDialogOutcome::Cancelled) << "with nothing queued the dialog is cancelled";
    EXPECT_TRUE(none.path.empty());

    const std::vector<FolderDialogRequest> shown = sink.ShownFolders();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].owner, WindowHandle::FromValue(0x42));
    EXPECT_EQ(shown[0].initialFolder, "/data/\xC3\xA9t\xC3\xA9") << "the folder is kept as given, UTF-8";
    EXPECT_EQ(shown[2].initialFolder, "/other");
    EXPECT_EQ(sink.ShownCount(), 0u) << "folder requests are not file dialogs";

    sink.QueueFolderAnswer(ChosenFolderAnswer("/left/over"));
    sink.Clear();
    EXPECT_TRUE(sink.ShownFolders().empty());
    EXPECT_EQ(sink.ShowFolder(request).outcome, FileDialogOutcome::Cancelled) << "Clear drops queued replies";
}

TEST(HeadlessFileDialogSinkFiles, QueuedAnswersGoFirstAndAFolderIsEnteredUnlessTheFilterNamesIt)
{
    Halvane::Testing::ScopedTempFolder root;
    // A VST3 plug-in here is a folder with a file-like name, so the filter decides whether it
    // counts as a choice.
    std::filesystem::create_directories(root.Path() / "Echo.vst3" / "Contents");
    const std::string bundle = root.Text() + "/Echo.vst3";
    HeadlessFileDialogSink sink;
    sink.SetAnswer(ChosenFolderAnswer("/set/answer.so"));
    // Three equal answers for three requests: returned under "*.vst3", entered under "*.*",
    // returned for saving. The fourth request finds the queue empty and gets the fixed answer.
    sink.QueueAnswer(ChosenFolderAnswer(bundle.c_str()));
    sink.QueueAnswer(ChosenFolderAnswer(bundle.c_str()));
    sink.QueueAnswer(ChosenFolderAnswer(bundle.c_str()));

    FileDialogRequest request;
    request.filters = {{"VST3 Plug-In (64-bit)", "*.vst3"}};
    EXPECT_EQ(sink.Show(request).path, bundle) << "returned, not entered";
    request.filters = {{"All", "*.*"}};
    // The cancelled request has still used up its queued answer.
    EXPECT_EQ(sink.Show(request).outcome, FileDialogOutcome::Cancelled) << "entered: nothing chosen";
    request.kind = FileDialogKind::Save;
    EXPECT_EQ(sink.Show(request).path, bundle) << "only open dialogs enter";
    EXPECT_EQ(sink.Show(request).path, "/set/answer.so");
    EXPECT_EQ(sink.ShownCount(), 4u);
}

} // namespace
} // namespace Platform::Windowing
