/*
 * Drives the drawn file and folder dialogs as a user would and checks the answer they return. The
 * dialog call blocks, so Start runs it on its own thread and hands back a future, while the test
 * thread sends keys and clicks over its own X connection, m_client. The layout the dialog reports
 * when shown, plus its origin on the screen, turns its parts into screen points to click. Input
 * must wait until the dialog is viewable and focused, and the future is read only after input that
 * should close the dialog, since get() blocks until then.
 */
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/ScopedTempFolder.h"
#include "Support/TestSync.h"
#include "Support/XvfbServer.h"

#include "Platform/Windowing/X11/Xvfb/XTestIncludes.h"
#include "Platform/Windowing/X11/Xvfb/XvfbWaits.h"
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace Platform::Windowing::X11
{
namespace
{

// The drawn dialogs of a back end of the test's own, driven by XTest input
// from a second connection.
class X11FileDialogTest : public ::testing::Test
{
protected:
    // Makes the tree the cases count on: "sub" and "a.wav" in the root, "inner.wav" in "sub". The
    // folder has to exist before a file is written into it.
    void SetUp() override
    {
        m_backend = X11Backend::Open(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_TRUE(m_backend);
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        std::filesystem::create_directory(m_root / "sub");
        m_root.WriteFile("a.wav", "x");
        m_root.WriteFile("sub/inner.wav", "x");
    }

    // Runs even when an assertion in SetUp stopped it early, so the client connection may still be
    // null.
    void TearDown() override
    {
        if (m_client != nullptr)
        {
            XCloseDisplay(m_client);
        }
    }

    struct Shown
    {
        ::Window window = 0;
        // Rectangles relative to the dialog's window; Click adds rootX and rootY to reach screen
        // coordinates.
        X11FileDialogSink::Layout layout;
        int rootX = 0;
        int rootY = 0;
    };

    // Starts the dialog on a thread of its own and waits until it is on the
    // screen with the keyboard focus.
    template <typename Request>
    std::future<FileDialogAnswer> Start(const Request& request, Shown& shown)
    {
        X11FileDialogSink& dialogs = m_backend->FileDialogs();
        std::promise<Shown> mapped;
        // The observer refers to the local promise, which can be set only once, so it is removed
        // again before Start returns.
        dialogs.SetShownObserver([&mapped](::Window window, const X11FileDialogSink::Layout& layout) {
            mapped.set_value(Shown{window, layout});
        });
        // The request is captured by value because the dialog's thread outlives this call. The
        // launch policy forces a real thread: a deferred call would not start until get(), and the
        // wait for the shown window below would never end.
        std::future<FileDialogAnswer> answer = std::async(std::launch::async, [&dialogs, request] {
            if constexpr (std::is_same_v<Request, FolderDialogRequest>)
                return dialogs.ShowFolder(request);
            else
                return dialogs.Show(request);
        });
        shown = mapped.get_future().get();
        dialogs.SetShownObserver(nullptr);
        Focus(shown.window);
        ::Window child = 0;
        // Where the window's own (0, 0) lies on the root. It is read once, so later clicks rely on
        // the dialog staying where it is.
        XTranslateCoordinates(m_client, shown.window, DefaultRootWindow(m_client), 0, 0, &shown.rootX, &shown.rootY,
                              &child);
        return answer;
    }

    void Focus(::Window window)
    {
        if (!Testing::WaitViewable(m_client, window))
        {
            ADD_FAILURE() << "dialog never became viewable";
            return;
        }
        // X answers a focus request for a window that is not viewable with a BadMatch error, hence
        // the wait above. The sync makes the server handle the change before any key that follows.
        XSetInputFocus(m_client, window, RevertToParent, CurrentTime);
        XSync(m_client, False);
    }

    // Waits until a window is no longer on the screen (unmapped or destroyed),
    // so input meant for the window under it is not taken by it.
    void WaitGone(::Window window)
    {
        // The window may be destroyed at any moment, and asking about it then raises BadWindow,
        // which Xlib's default handler answers by ending the process. The handler is process-wide,
        // so the previous one is put back after a sync has brought in any late error.
        const auto previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        const bool gone = Testing::PollUntil([&] {
            XWindowAttributes attributes{};
            return !XGetWindowAttributes(m_client, window, &attributes) || attributes.map_state != IsViewable;
        });
        XSync(m_client, False);
        XSetErrorHandler(previous);
        EXPECT_TRUE(gone) << "the question stayed on the screen";
    }

    void Key(KeySym keysym) { Testing::TapKey(m_client, keysym); }

    // The top-level window at a point of the screen: what a click there
    // reaches.
    ::Window TopLevelAt(int rootX, int rootY)
    {
        const ::Window root = DefaultRootWindow(m_client);
        int x = 0;
        int y = 0;
        ::Window child = 0;
        // Translating from the root to itself leaves the point as it is; the call is made for the
        // child it reports, which is 0 where no window lies.
        XTranslateCoordinates(m_client, root, root, rootX, rootY, &x, &y, &child);
        return child;
    }

    // Lower-case letters, digits, '.', '/' and '_'.
    void Type(const std::string& text)
    {
        for (const char letter : text)
        {
            // Keysyms of letters and digits equal their ASCII codes: 'a' is 0x61, as is XK_a.
            KeySym keysym = static_cast<KeySym>(letter);
            if (letter == '.')
                keysym = XK_period;
            else if (letter == '/')
                keysym = XK_slash;
            else if (letter == '_')
                keysym = XK_underscore;
            Key(keysym);
        }
    }

    void Click(const Shown& shown, int x, int y, int times = 1)
    {
        // The last argument of the XTest calls is a delay, and CurrentTime is 0, so nothing is
        // held back. No sync comes between the clicks, which keeps two of them close enough for a
        // double click.
        XTestFakeMotionEvent(m_client, 0, shown.rootX + x, shown.rootY + y, CurrentTime);
        for (int click = 0; click < times; ++click)
        {
            XTestFakeButtonEvent(m_client, 1, True, CurrentTime);
            XTestFakeButtonEvent(m_client, 1, False, CurrentTime);
        }
        XSync(m_client, False);
    }

    void ClickPart(const Shown& shown, const X11FileDialogSink::Rectangle& part)
    {
        Click(shown, part.x + part.width / 2, part.y + part.height / 2);
    }

    void DoubleClickRow(const Shown& shown, int row)
    {
        const auto& layout = shown.layout;
        // Aims at the middle of the row: with rows 20 high, row 2 is hit 2 * 20 + 10 = 50 below
        // the list's top.
        Click(shown, layout.list.x + 20, layout.list.y + row * layout.rowHeight + layout.rowHeight / 2, 2);
    }

    FileDialogRequest OpenRequest() const
    {
        FileDialogRequest request;
        request.initialDirectory = m_root.Text();
        request.filters = {{"Sounds", "*.wav"}};
        return request;
    }

    HalvaneTests::CWatchdog m_watchdog;
    Halvane::Testing::ScopedTempFolder m_root;
    // Members are destroyed in reverse order, so the back end goes while the folder and the
    // watchdog still exist.
    std::unique_ptr<X11Backend> m_backend;
    ::Display* m_client = nullptr;
};

TEST_F(X11FileDialogTest, DoubleClickOnAFileChoosesIt)
{
    Shown shown;
    auto answer = Start(OpenRequest(), shown);
    DoubleClickRow(shown, 2); // "..", "sub", "a.wav"
    const FileDialogAnswer chosen = answer.get();
    EXPECT_EQ(chosen.outcome, FileDialogOutcome::Chosen);
    EXPECT_EQ(chosen.path, m_root / "a.wav");
}

TEST_F(X11FileDialogTest, TypedFolderThenNameWithReturnGivesItsPath)
{
    FileDialogRequest request = OpenRequest();
    request.kind = FileDialogKind::Save;
    request.defaultExtension = "wav";
    // No question comes up here, because "sub" holds no "take.wav".
    request.overwritePrompt = true;
    Shown shown;
    auto answer = Start(request, shown);
    // Return on a folder's name enters it and keeps the dialog open. Then "takex" less one letter
    // is "take", and the default extension makes it "take.wav".
    Type("sub/");
    Key(XK_Return);
    Type("takex");
    Key(XK_BackSpace);
    Key(XK_Return);
    const FileDialogAnswer chosen = answer.get();
    EXPECT_EQ(chosen.outcome, FileDialogOutcome::Chosen);
    EXPECT_EQ(chosen.path, m_root / "sub/take.wav");
}

TEST_F(X11FileDialogTest, CancelEscapeAndCloseChooseNothing)
{
    for (int way = 0; way < 3; ++way)
    {
        Shown shown;
        auto answer = Start(OpenRequest(), shown);
        // With a valid name already typed, an empty path in the answer shows that cancelling drops
        // it.
        Type("a.wav");
        if (way == 0)
        {
            ClickPart(shown, shown.layout.cancel);
        }
        else if (way == 1)
        {
            Key(XK_Escape);
        }
        else
        {
            // The message a window manager sends for its close button. With an empty event mask,
            // XSendEvent delivers it to the client that created the window.
            XEvent message{};
            message.xclient.type = ClientMessage;
            message.xclient.window = shown.window;
            message.xclient.message_type = XInternAtom(m_client, "WM_PROTOCOLS", False);
            message.xclient.format = 32;
            message.xclient.data.l[0] = static_cast<long>(XInternAtom(m_client, "WM_DELETE_WINDOW", False));
            XSendEvent(m_client, shown.window, False, NoEventMask, &message);
            XSync(m_client, False);
        }
        const FileDialogAnswer none = answer.get();
        EXPECT_EQ(none.outcome, FileDialogOutcome::Cancelled) << way;
        EXPECT_TRUE(none.path.empty()) << way;
    }
}

TEST_F(X11FileDialogTest, SavingOverAnExistingFileAsksAndNoGoesBackToTheDialog)
{
    FileDialogRequest request = OpenRequest();
    request.kind = FileDialogKind::Save;
    request.overwritePrompt = true;
    request.fileName = "a.wav";
    Shown shown;
    auto answer = Start(request, shown);

    X11MessageBoxSink& boxes = m_backend->MessageBoxes();
    // First "no", then "yes"; each round needs a new promise, as one can be set only once.
    for (const bool replace : {false, true})
    {
        std::promise<::Window> asked;
        boxes.SetShownObserver(
            [&asked](::Window window, const X11MessageBoxSink::Layout&) { asked.set_value(window); });
        // The dialog takes clicks again only once it has heard the last
        // question's answer, a moment after that question left the screen,
        // and ignores them until then: OK is clicked until the question
        // shows, each time the dialog itself is under the button.
        std::future<::Window> asking = asked.get_future();
        const bool questionShown = Testing::PollUntil([&] {
            if (TopLevelAt(shown.rootX + shown.layout.ok.x + shown.layout.ok.width / 2,
                           shown.rootY + shown.layout.ok.y + shown.layout.ok.height / 2) == shown.window)
            {
                ClickPart(shown, shown.layout.ok);
            }
            // The wait also paces the clicks, leaving the question time to appear before the next
            // try.
            return asking.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready;
        });
        boxes.SetShownObserver(nullptr);
        if (!questionShown)
        {
            ADD_FAILURE() << "OK never asked whether to replace the file";
            // A future from std::async blocks in its destructor until the thread ends, so the
            // dialog has to be closed before leaving the test.
            Key(XK_Escape);
            answer.get();
            return;
        }
        const ::Window question = asking.get();
        Focus(question);
        if (!replace)
        {
            Key(XK_Tab); // to "No"
        }
        Key(XK_Return);
        if (!replace)
        {
            WaitGone(question);
            // A zero wait only looks: timeout means Show has not returned.
            EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
                << "a \"no\" leaves the dialog open";
            Focus(shown.window);
        }
    }
    const FileDialogAnswer chosen = answer.get();
    EXPECT_EQ(chosen.outcome, FileDialogOutcome::Chosen);
    EXPECT_EQ(chosen.path, m_root / "a.wav");
}

TEST_F(X11FileDialogTest, FolderModeOpensAFolderAndOkChoosesIt)
{
    FolderDialogRequest request;
    request.initialFolder = m_root.Text();
    Shown shown;
    auto answer = Start(request, shown);
    EXPECT_EQ(shown.layout.filter.width, 0) << "folder dialogs have no filter";
    // Double-clicking a folder opens it without ending the dialog, so OK then chooses the folder
    // now listed.
    DoubleClickRow(shown, 1); // "..", "sub"
    ClickPart(shown, shown.layout.ok);
    const FileDialogAnswer chosen = answer.get();
    EXPECT_EQ(chosen.outcome, FileDialogOutcome::Chosen);
    EXPECT_EQ(chosen.path, m_root / "sub");
}

TEST_F(X11FileDialogTest, FolderModeTakesATypedPath)
{
    FolderDialogRequest request;
    request.initialFolder = m_root / "sub";
    Shown shown;
    auto answer = Start(request, shown);
    // The field starts with the folder's path: take "sub" off and go up.
    for (int count = 0; count < 3; ++count)
    {
        Key(XK_BackSpace);
    }
    Type("nope");
    Key(XK_Return);
    // Should "nope" be accepted after this look, the path check at the end would still catch it.
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "a folder that does not exist is not chosen";
    // Takes "nope" off again, which leaves the root folder's path in the field.
    for (int count = 0; count < 4; ++count)
    {
        Key(XK_BackSpace);
    }
    Key(XK_Return);
    const FileDialogAnswer chosen = answer.get();
    EXPECT_EQ(chosen.outcome, FileDialogOutcome::Chosen);
    EXPECT_EQ(chosen.path, m_root.Text());
}

} // namespace
} // namespace Platform::Windowing::X11
