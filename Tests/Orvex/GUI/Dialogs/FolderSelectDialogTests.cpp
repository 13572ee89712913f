/*
 * Checks what the folder dialog requests from the platform and what it hands back, with a headless
 * sink answering in place of a dialog on screen. A test queues answers in the sink, runs the
 * dialog, and then reads the recorded requests back. The sink hangs off the single WindowSystem
 * instance and outlives a test, so it is cleared before and after each one, and between the rows
 * of a table as well.
 */
#include "Orvex/GUI/Dialogs/CFolderSelectDialog.h"

#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/FileDialogRequest.h"
#include "Platform/Windowing/HeadlessFileDialogSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex::GUI::Dialogs
{
namespace
{

namespace win = Platform::Windowing;

class FolderSelectDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        win::IWindowBackend* backend = win::WindowSystem::Instance().Backend();
        ASSERT_NE(backend, nullptr);
        // The cast yields null if the backend's file dialogs are not the headless kind, and the
        // assertion then stops the test before a dialog is run.
        m_sink = dynamic_cast<win::HeadlessFileDialogSink*>(&backend->FileDialogs());
        ASSERT_NE(m_sink, nullptr);
        m_sink->Clear();
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion in SetUp has failed, so the sink may still be null
        // here.
        if (m_sink != nullptr)
            m_sink->Clear();
    }

    static win::FileDialogAnswer Chosen(const std::string& path)
    {
        win::FileDialogAnswer answer;
        answer.outcome = win::FileDialogOutcome::Chosen;
        answer.path = path;
        return answer;
    }

    // Runs the dialog without an owner; the out path is checked against the
    // answer and freed.
    bool Run(CFolderSelectDialog& dialog, std::string* chosen = nullptr)
    {
        // The out path starts as a non-null pointer, so a run that answers false passes only if
        // the dialog itself sets the path to null.
        char poison = 'x';
        char* path = &poison;
        const bool result = dialog.Run(nullptr, &path);
        if (result)
        {
            EXPECT_NE(path, nullptr);
            if (path != nullptr && chosen != nullptr)
                *chosen = path;
            // The caller owns the returned text and frees it with delete[]; it is copied to
            // `chosen` before that.
            delete[] path;
        }
        else
        {
            EXPECT_EQ(path, nullptr);
        }
        return result;
    }

    win::HeadlessFileDialogSink* m_sink = nullptr;
};

TEST_F(FolderSelectDialogTest, InitialFolderIsPreselectedNormalisedAndOtherwiseAsGiven)
{
    struct Row
    {
        const char* initial;
        const char* requested;
    };
    // Dot segments and trailing slashes are removed: in "/data/x/../y/" the ".." cancels "x",
    // which leaves "/data/y". The root keeps its slash, and bytes outside ASCII pass unchanged.
    // The last literal is split because a hex escape takes in every hex digit that follows, so the
    // "c" and "d" would otherwise become part of it.
    const Row rows[] = {
        {nullptr, ""},
        {"", ""},
        {"/data/x/../y/", "/data/y"},
        {"/data/./z//", "/data/z"},
        {"/", "/"},
        {"/data/\xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9", "/data/\xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9"},
    };
    for (const Row& row : rows)
    {
        m_sink->Clear();
        CFolderSelectDialog dialog;
        // Set first so that the null and empty rows prove that they reset an earlier folder
        // instead of leaving it in place.
        dialog.SetInitialFolder("/before");
        dialog.SetInitialFolder(row.initial);
        // No answer is queued, so the run answers false, yet the sink records the request all the
        // same.
        EXPECT_FALSE(Run(dialog));
        const std::vector<win::FolderDialogRequest> shown = m_sink->ShownFolders();
        ASSERT_EQ(shown.size(), 1u) << (row.initial != nullptr ? row.initial : "null");
        EXPECT_EQ(shown[0].initialFolder, row.requested) << (row.initial != nullptr ? row.initial : "null");
        EXPECT_FALSE(shown[0].owner);
    }
}

TEST_F(FolderSelectDialogTest, AnswersTheChosenFolderAsANewTextAndNothingOnCancelOrFailure)
{
    win::FileDialogAnswer failed;
    failed.outcome = win::FileDialogOutcome::Failed;
    failed.dialogError = 3;
    struct Row
    {
        win::FileDialogAnswer reply;
        bool result;
        const char* path;
    };
    const Row rows[] = {
        {win::FileDialogAnswer(), false, nullptr},
        {failed, false, nullptr},
        // Chosen, but nothing the file system could name.
        {Chosen(""), false, nullptr},
        {Chosen("/data/\xC3\xA9"), true, "/data/\xC3\xA9"},
    };
    for (const Row& row : rows)
    {
        m_sink->Clear();
        m_sink->QueueFolderAnswer(row.reply);
        CFolderSelectDialog dialog;
        std::string chosen;
        EXPECT_EQ(Run(dialog, &chosen), row.result);
        // For the rows that answer false, Run has already checked that the out path is null.
        if (row.path != nullptr)
        {
            EXPECT_EQ(chosen, row.path);
        }
    }
}

TEST_F(FolderSelectDialogTest, EachRunIsARequestOfItsOwn)
{
    m_sink->QueueFolderAnswer(Chosen("/first"));
    m_sink->QueueFolderAnswer(Chosen("/second"));
    CFolderSelectDialog dialog;
    // Set once for both runs: the second request starts at "/start" again and not at "/first", the
    // folder chosen before.
    dialog.SetInitialFolder("/start");
    std::string first;
    std::string second;
    ASSERT_TRUE(Run(dialog, &first));
    ASSERT_TRUE(Run(dialog, &second));
    EXPECT_EQ(first, "/first");
    EXPECT_EQ(second, "/second");
    const std::vector<win::FolderDialogRequest> shown = m_sink->ShownFolders();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].initialFolder, "/start");
    EXPECT_EQ(shown[1].initialFolder, "/start");
}

TEST_F(FolderSelectDialogTest, TheOwnerIsTheWindowOfTheGivenWidget)
{
    win::WindowSystem& system = win::WindowSystem::Instance();
    constexpr const char* kOwnerClass = "HalvaneFolderDialogOwnerTestWindow";
    system.RegisterWindowClass(win::WindowClass{kOwnerClass, &win::WindowSystem::DefaultProcedure});
    win::WindowCreateInfo info;
    info.className = kOwnerClass;
    info.style = win::WS_VISIBLE;
    info.width = 100;
    info.height = 80;
    const win::WindowHandle top = system.CreateWindow(info);
    ASSERT_TRUE(top);
    // Wraps the plain window as a widget, so that it can serve as the parent of the child created
    // below.
    Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(top);
    ASSERT_NE(parent, nullptr);
    Orvex::GUI::CWidget widget;
    widget.SetSize(Core::C2DSize(20, 20));
    ASSERT_TRUE(widget.CreateChild(*parent, false, false, 0));

    CFolderSelectDialog dialog;
    char* path = nullptr;
    EXPECT_FALSE(dialog.Run(&widget, &path));
    // Without an out path the dialog answers false before asking the platform, which is why two
    // runs leave just one recorded request.
    EXPECT_FALSE(dialog.Run(parent, nullptr));
    const std::vector<win::FolderDialogRequest> shown = m_sink->ShownFolders();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, widget.GetNativeHandle());
    // Taken down in reverse order: the child, then its parent window, then the class once no
    // window of the test uses it.
    widget.DestroyNative();
    system.DestroyWindow(top);
    system.UnregisterWindowClass(kOwnerClass);
}

} // namespace
} // namespace Orvex::GUI::Dialogs
