/*
 * Drives drag and drop between our window and another X client, in both directions, on a real
 * server. For a drop coming in, an XdndPeer is the source: it sends the XDND messages and owns the
 * data, while the test pumps our messages until the peer learns the outcome. For a drag going out,
 * synthetic pointer events lead our DoDragDrop loop onto the peer's window, and the peer fetches
 * the data and reports the end. The peer's handler runs beside the test, so what the two exchange
 * is atomic or guarded by a mutex.
 */
#include "Platform/Windowing/DragDrop.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/X11/SelectionConverters.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/DragDropTestSupport.h"
#include "Platform/Windowing/WindowingTestSupport.h"
#include "Support/XdndPeer.h"
#include "Support/XvfbServer.h"

#include "Platform/Windowing/X11/Xvfb/XTestIncludes.h"
#include "Platform/Windowing/X11/Xvfb/XvfbWaits.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <poll.h>

// XDND with another client, which the test plays on a connection of its own:
// a file it drops on our window reaches the registered drop target as a path,
// and text our drag loop carries onto its window arrives there.
namespace Platform::Windowing::X11
{
namespace
{

using ::Platform::Windowing::Testing::BlockDataObject;
using ::Platform::Windowing::Testing::RecordingDropSource;
using ::Platform::Windowing::Testing::RecordingDropTarget;

// Initialised before main runs, so the back end is chosen before any test starts; SetUp checks the
// result.
const bool g_dragX11Installed = InstallWindowBackend(&X11Backend::Create);

using HalvaneTests::XdndPeer;

class X11DragDropTest : public ::Platform::Windowing::Testing::WindowingTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_dragX11Installed);
        ::Platform::Windowing::Testing::WindowingTest::SetUp();
        // Null if a different back end is in use, which ends the setup at the next line.
        m_backend = dynamic_cast<X11Backend*>(m_system.Backend());
        ASSERT_NE(m_backend, nullptr);
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        m_heartbeat = Make(NewProbe(), {}, true);
        // Parks the pointer outside the window made below, so that a case doesn't begin with it
        // over the drop target.
        XTestFakeMotionEvent(m_client, 0, 1900, 1000, CurrentTime);
        XSync(m_client, False);
        m_window = ::Platform::Windowing::Testing::MakeWindowAt(::Platform::Windowing::Testing::kProbeClass,
                                                               &NewProbe(), Rect{100, 100, 300, 300}, {}, WS_VISIBLE);
        ASSERT_TRUE(m_window);
        m_xid = m_backend->NativeWindow(m_window);
        // The window was created on the back end's connection. Asking over the other one makes
        // sure that the server shows it before pointer events or drops are aimed at it.
        ASSERT_TRUE(Testing::WaitViewable(m_client, m_xid));
        ASSERT_EQ(RegisterDragDrop(m_window, &m_target), S_OK);
        // The other client is quick but may be starved on a busy machine: its
        // answers are waited for as long as the case's own waits.
        m_backend->ForeignDrag()->SetTimeout(Testing::kXvfbPatience);
    }

    void TearDown() override
    {
        // Undoes the longer timeout from SetUp, so that it holds for this case only.
        m_backend->ForeignDrag()->SetTimeout(X11DragDrop::kDefaultTimeout);
        RevokeDragDrop(m_window);
        // Revoking must give back the reference taken by the registration, and drags must not have
        // kept any; the one left is the target's own.
        EXPECT_EQ(m_target.References(), 1u);
        // The outgoing case sets the capture itself; it is let go before the window that holds it
        // is destroyed.
        m_system.ReleaseCapture();
        m_system.DestroyWindow(m_window);
        XCloseDisplay(m_client);
        ::Platform::Windowing::Testing::WindowingTest::TearDown();
    }

    template <typename Done>
    bool PumpUntil(Done done)
    {
        // Our messages are dispatched during the wait; merely blocking would leave presses and
        // drops undelivered.
        return Testing::PumpUntilOrLate(m_heartbeat, done);
    }

    ::Platform::Windowing::Testing::Watchdog m_watchdog;
    X11Backend* m_backend = nullptr;
    ::Display* m_client = nullptr;
    WindowHandle m_heartbeat;
    WindowHandle m_window;
    ::Window m_xid = 0;
    RecordingDropTarget m_target;
};

// What a drop target reads of the dropped data: the paths of a file list,
// one a line, or the text.
std::string ReadDropped(IDataObject* dropped, ClipboardFormat format)
{
    FORMATETC descriptor;
    descriptor.cfFormat = format;
    STGMEDIUM medium;
    // Stays as it is when GetData fails or the block can't be decoded, which keeps that apart from
    // an empty text.
    std::string read = "<nothing>";
    if (dropped->GetData(&descriptor, &medium) == S_OK)
    {
        if (format == kClipboardFileList)
        {
            if (const auto paths = PathsFromFileListBlock(*medium.hGlobal))
            {
                read.clear();
                for (const std::string& path : *paths)
                {
                    read += path + "\n";
                }
            }
        }
        else if (const auto text = Utf8FromTextBlock(*medium.hGlobal))
        {
            read = *text;
        }
    }
    // Comes after the conversions, which read the block held by the medium; `read` is a copy and
    // outlives it.
    ReleaseStgMedium(medium);
    return read;
}

TEST_F(X11DragDropTest, WhatAnotherClientDropsReachesTheTarget)
{
    // `offered` is what the peer sends as `type`, `read` what ReadDropped must make of it in
    // `format`.
    struct Case
    {
        const char* what;
        const char* type;
        std::string offered;
        ClipboardFormat format;
        std::string read;
    };
    const Case cases[] = {
        {"files as their paths", "text/uri-list",
         "# dropped\r\nfile:///tmp/Halvane%20drop/a.txt\r\nfile:///tmp/b.txt\r\n", kClipboardFileList,
         "/tmp/Halvane drop/a.txt\n/tmp/b.txt\n"},
        {"text", "UTF8_STRING", "dropped \xC3\xA9", kClipboardUnicodeText, "dropped \xC3\xA9"},
        {"a web address, which is no file", "text/uri-list", "http://example.org/a\r\n", kClipboardFileList,
         "<nothing>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XdndPeer source(false);
        if (c.format == kClipboardFileList)
        {
            // Our window says it takes drops, in the version the exchange uses.
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            ASSERT_EQ(XGetWindowProperty(source.Display(), m_xid, source.Intern("XdndAware"), 0, 1, False, XA_ATOM,
                                         &type, &format, &items, &after, &data),
                      Success);
            // XGetWindowProperty succeeds for a missing property as well and then gives no data,
            // so this check is the one that shows the property exists.
            ASSERT_NE(data, nullptr);
            // Xlib returns 32-bit items as longs, whatever the size of a long.
            EXPECT_EQ(*reinterpret_cast<const long*>(data), 5);
            XFree(data);
        }

        std::mutex mutex;
        std::string read;
        m_target.onDrop = [&](IDataObject* dropped) {
            // Read before the lock is taken, since GetData may have to wait for the source; the
            // lock covers just the assignment.
            const std::string got = ReadDropped(dropped, c.format);
            std::lock_guard<std::mutex> lock(mutex);
            read = got;
        };

        const Atom copy = source.Intern("XdndActionCopy");
        XdndPeer::DropOutcome outcome;
        source.StartDrop(m_xid, c.type, c.offered, 150, 160, outcome);

        PumpUntil([&] { return outcome.done.load(); });
        // `outcome` is declared after `source` and so is destroyed before it. The peer has to stop
        // using it before a failed assertion can leave this round.
        source.Stop();
        ASSERT_TRUE(outcome.done.load()) << "the drop never finished";
        // Bit 0 says that the drop was accepted. That holds for the web address too: its bytes did
        // arrive, and that they name no file shows only when the target reads them.
        EXPECT_EQ(outcome.finishedFlags.load() & 1, 1);
        EXPECT_EQ(static_cast<Atom>(outcome.finishedAction.load()), copy);
        const std::vector<std::string> calls = m_target.Calls();
        ASSERT_GE(calls.size(), 2u);
        // The rounds share m_target, so its record is looked at from the end. Enter has to stand
        // directly before the drop.
        EXPECT_EQ(calls[calls.size() - 2].rfind("enter ", 0), 0u);
        EXPECT_EQ(calls.back().rfind("drop ", 0), 0u);
        // The drop point is given in screen coordinates and has to reach the target unchanged.
        EXPECT_EQ(m_target.lastPoint, (Point{150, 160}));
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(read, c.read);
    }
}

// A source that takes our requests for its data and never answers: both of
// its formats are asked for at once, the wait for them is one bounded wait,
// and the drop ends refused without reaching the target's Drop, however
// many formats the target would have read.
TEST_F(X11DragDropTest, ASourceThatNeverSendsItsDataHasItsDropRefusedAfterOneRoundOfRequests)
{
    XdndPeer source(false);
    // Reads both formats if Drop is ever reached, so a second request for either would show up in
    // `asked`.
    m_target.onDrop = [](IDataObject* dropped) {
        ReadDropped(dropped, kClipboardFileList);
        ReadDropped(dropped, kClipboardUnicodeText);
    };
    const Atom selection = source.Intern("XdndSelection");
    const Atom uriList = source.Intern("text/uri-list");
    const Atom utf8 = source.Intern("UTF8_STRING");
    const Atom status = source.Intern("XdndStatus");
    const Atom finished = source.Intern("XdndFinished");
    // Our side asks for the data by converting this selection. Without an owner the server itself
    // would refuse at once, and there would be no silence to wait out.
    XSetSelectionOwner(source.Display(), selection, source.Window(), CurrentTime);
    std::mutex mutex;
    std::vector<Atom> asked;
    std::atomic<bool> accepted{false};
    std::atomic<bool> done{false};
    // Starts with bit 0 set, so that a value never stored could not pass for a refusal.
    std::atomic<long> finishedFlags{-1};
    source.Start([&](XEvent& event) {
        if (event.type == ClientMessage && event.xclient.message_type == status)
        {
            // Bit 0 set means that our window would take the drop. exchange returns the old value,
            // so the drop is sent once even if more such answers come.
            if ((event.xclient.data.l[1] & 1) != 0 && !accepted.exchange(true))
            {
                source.Send(m_xid, source.Intern("XdndDrop"), static_cast<long>(source.Window()), 0, CurrentTime, 0,
                            0);
            }
        }
        else if (event.type == ClientMessage && event.xclient.message_type == finished)
        {
            // Stored before `done`, because the test may read the flags as soon as it sees `done`.
            finishedFlags.store(event.xclient.data.l[1]);
            done.store(true);
        }
        else if (event.type == SelectionRequest)
        {
            // Taken, never answered.
            std::lock_guard<std::mutex> lock(mutex);
            asked.push_back(event.xselectionrequest.target);
        }
    });
    // 5L << 24 puts the protocol version in the top byte. Bit 0 stays clear, which says that the
    // types are in the message itself: two here, and 0 for the free third place.
    source.Send(m_xid, source.Intern("XdndEnter"), static_cast<long>(source.Window()), 5L << 24,
                static_cast<long>(uriList), static_cast<long>(utf8), 0);
    // The screen position is packed with x in the upper half and y in the lower: (150 << 16) | 160
    // = 9830560.
    source.Send(m_xid, source.Intern("XdndPosition"), static_cast<long>(source.Window()), 0, (150L << 16) | 160,
                CurrentTime, static_cast<long>(source.Intern("XdndActionCopy")));

    PumpUntil([&] { return done.load(); });
    source.Stop();
    ASSERT_TRUE(done.load()) << "the drop never finished";
    EXPECT_EQ(finishedFlags.load() & 1, 0) << "a drop without data is refused";
    const std::vector<std::string> calls = m_target.Calls();
    ASSERT_FALSE(calls.empty());
    // The target had been told of the drag, so the refusal has to reach it as a leave.
    EXPECT_EQ(calls.back(), "leave");
    for (const std::string& call : calls)
    {
        EXPECT_NE(call.rfind("drop ", 0), 0u) << "the target's Drop was called";
    }
    std::lock_guard<std::mutex> lock(mutex);
    // The order of the two requests is left open, so both lists are sorted. A repeated request
    // would make `asked` longer and fail the comparison.
    std::sort(asked.begin(), asked.end());
    std::vector<Atom> both{uriList, utf8};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(asked, both) << "each format asked for once";
}

TEST_F(X11DragDropTest, WhatWeDragOutOfOurWindowArrivesAtAnotherClient)
{
    std::u16string text = u"dragged \u00E9";
    // The block carries the terminator, but the peer must receive the text without it, as the
    // expected bytes below show.
    text.push_back(u'\0');
    ClipboardBlock textBlock(text.size() * 2);
    std::memcpy(textBlock.data(), text.data(), textBlock.size());
    const std::optional<ClipboardBlock> filesBlock = FileListBlockFromPaths({"/tmp/out file.txt"});
    ASSERT_TRUE(filesBlock);

    struct Case
    {
        const char* what;
        ClipboardFormat format;
        ClipboardBlock block;
        const char* type;
        std::string received;
    };
    const Case cases[] = {
        {"text", kClipboardUnicodeText, textBlock, "UTF8_STRING", "dragged \xC3\xA9"},
        {"a file", kClipboardFileList, *filesBlock, "text/uri-list", "file:///tmp/out%20file.txt\r\n"},
    };
    XdndPeer target(true, 600, 100);
    // A source looks for this property to tell whether a window takes drops, and in which version.
    // It is a long because Xlib takes 32-bit items that way.
    const long version = 5;
    XChangeProperty(target.Display(), target.Window(), target.Intern("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    // The property must have reached the server before our drag loop looks for it over another
    // connection.
    XSync(target.Display(), False);
    ASSERT_TRUE(Testing::WaitViewable(m_client, target.Window()));
    const Atom selection = target.Intern("XdndSelection");
    const Atom copy = target.Intern("XdndActionCopy");
    const Atom property = target.Intern("HALVANE_TEST_DROP");
    // Guards what the handler and the test exchange: enteredTypes, received, wanted and source.
    // `drops` is atomic by itself.
    std::mutex mutex;
    std::vector<long> enteredTypes;
    std::string received;
    Atom wanted = 0;
    std::atomic<int> drops{0};
    ::Window source = 0;
    target.Start([&](XEvent& event) {
        if (event.type == ClientMessage)
        {
            const Atom type = event.xclient.message_type;
            const long* l = event.xclient.data.l;
            if (type == target.Intern("XdndEnter"))
            {
                std::lock_guard<std::mutex> lock(mutex);
                source = static_cast<::Window>(l[0]);
                // Items 2 to 4 are the three places for offered types; an unused one is 0.
                enteredTypes.assign(l + 2, l + 5);
            }
            else if (type == target.Intern("XdndPosition"))
            {
                // The source needs an answer to its position before it may drop. The 1 accepts,
                // and the last item names the action.
                target.Send(static_cast<::Window>(l[0]), target.Intern("XdndStatus"),
                            static_cast<long>(target.Window()), 1, 0, 0, static_cast<long>(copy));
            }
            else if (type == target.Intern("XdndDrop"))
            {
                std::lock_guard<std::mutex> lock(mutex);
                // The drop message carries no data, so it is requested here, in the type this
                // round expects. The time from the message goes along, which ties the request to
                // this drop.
                XConvertSelection(target.Display(), selection, wanted, property, target.Window(),
                                  static_cast<Time>(l[2]));
                XFlush(target.Display());
            }
        }
        else if (event.type == SelectionNotify && event.xselection.property == property)
        {
            // Reached only when the conversion worked, as a refused one names no property.
            std::string bytes = target.ReadProperty(property);
            ::Window to = 0;
            {
                // The lock covers only the exchange of values and is gone before the message is
                // sent.
                std::lock_guard<std::mutex> lock(mutex);
                received = bytes;
                to = source;
            }
            // Counted before the source hears of it: its DoDragDrop may
            // return, and the case read the count, the moment it does.
            ++drops;
            // Ends the exchange: 1 says that the drop was accepted, and the copy action is what
            // DoDragDrop has to report as its effect.
            target.Send(to, target.Intern("XdndFinished"), static_cast<long>(target.Window()), 1,
                        static_cast<long>(copy), 0, 0);
        }
    });

    ::Platform::Windowing::Testing::Probe& probe =
        *static_cast<::Platform::Windowing::Testing::Probe*>(m_system.UserData(m_window));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            // Set before the pointer moves, since the handler uses `wanted` as soon as the drop
            // comes.
            std::lock_guard<std::mutex> lock(mutex);
            wanted = target.Intern(c.type);
            received.clear();
        }
        const int dropsBefore = drops.load();
        // The press that starts the drag is ours; then the pointer goes over
        // the other client's window and lets go there.
        const std::size_t pressesBefore = probe.Count(WM_LBUTTONDOWN);
        XTestFakeMotionEvent(m_client, 0, 150, 150, CurrentTime);
        XTestFakeButtonEvent(m_client, 1, True, CurrentTime);
        XSync(m_client, False);
        // The press has to be dispatched before the drag starts, so that the drag loop does not
        // find it still waiting.
        ASSERT_TRUE(PumpUntil([&] { return probe.Count(WM_LBUTTONDOWN) > pressesBefore; }));
        ASSERT_EQ(probe.Count(WM_LBUTTONDOWN), pressesBefore + 1);
        // With the capture, our window goes on receiving the pointer once it is over the peer's.
        m_system.SetCapture(m_window);
        // Sent ahead, because DoDragDrop blocks this thread until the drag is over: its loop finds
        // the moves and the release waiting.
        XTestFakeMotionEvent(m_client, 0, 650, 150, CurrentTime);
        XTestFakeMotionEvent(m_client, 0, 660, 160, CurrentTime);
        XTestFakeButtonEvent(m_client, 1, False, CurrentTime);
        XSync(m_client, False);

        BlockDataObject data;
        data.Put(c.format, c.block);
        RecordingDropSource dropSource;
        std::uint32_t effect = 0;
        // Copy and move are both allowed, but the peer answers with copy, so only that comes back
        // in `effect`.
        EXPECT_EQ(DoDragDrop(&data, &dropSource, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
        EXPECT_EQ(effect, DROPEFFECT_COPY);
        EXPECT_EQ(drops.load(), dropsBefore + 1);
        // Each object is back to the one reference it started with, so the drag kept none.
        EXPECT_EQ(data.References(), 1u);
        EXPECT_EQ(dropSource.References(), 1u);
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(received, c.received);
        EXPECT_EQ(static_cast<Atom>(enteredTypes[0]), target.Intern(c.type)) << "only what the data object holds";
        EXPECT_EQ(enteredTypes[1], 0);
    }
    // The handler uses locals declared after `target`, which are destroyed before it, so the peer
    // is stopped while they still exist.
    target.Stop();
}

} // namespace
} // namespace Platform::Windowing::X11
