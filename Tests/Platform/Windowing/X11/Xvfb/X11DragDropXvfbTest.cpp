#include "Platform/Windowing/DragDrop.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/X11/SelectionConverters.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/DragDropTestSupport.h"
#include "Platform/Windowing/WindowingTestSupport.h"
#include "Support/XvfbServer.h"

#include "Platform/Windowing/X11/Xvfb/XTestIncludes.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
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

const bool g_dragX11Installed = InstallWindowBackend(&X11Backend::Create);

constexpr WParam kDragHeartbeat = 0x0D0D;
constexpr auto kPeerPatience = std::chrono::seconds(20);

// The other client: its own connection and window, and a thread that reads
// its events and hands each to the case's handler until the case is done.
class XdndPeer
{
public:
    using Handler = std::function<void(XEvent&)>;

    explicit XdndPeer(bool mapped, int x = 0, int y = 0)
        : m_display(XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display()))
    {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y, 200, 200, 0, 0, 0);
        XSelectInput(m_display, m_window, PropertyChangeMask);
        if (mapped)
        {
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            XChangeWindowAttributes(m_display, m_window, CWOverrideRedirect, &attributes);
            XMapRaised(m_display, m_window);
        }
        XSync(m_display, False);
    }

    ~XdndPeer()
    {
        Stop();
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }

    Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }
    ::Display* Display() const { return m_display; }
    ::Window Window() const { return m_window; }

    void Start(Handler handler)
    {
        m_handler = std::move(handler);
        m_thread = std::thread([this] { Read(); });
    }

    void Stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
        {
            m_thread.join();
        }
    }

    void Send(::Window to, Atom type, long l0, long l1, long l2, long l3, long l4)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = to;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        const long data[5] = {l0, l1, l2, l3, l4};
        std::copy(std::begin(data), std::end(data), event.xclient.data.l);
        XSendEvent(m_display, to, False, NoEventMask, &event);
        XFlush(m_display);
    }

    void Reply(const XSelectionRequestEvent& request, Atom property)
    {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = property;
        XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(m_display);
    }

    std::string ReadProperty(Atom property)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string bytes;
        if (XGetWindowProperty(m_display, m_window, property, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr)
        {
            bytes.assign(reinterpret_cast<const char*>(data), items);
        }
        if (data != nullptr)
        {
            XFree(data);
        }
        return bytes;
    }

private:
    void Read()
    {
        while (!m_stop.load())
        {
            while (XPending(m_display) > 0)
            {
                XEvent event;
                XNextEvent(m_display, &event);
                m_handler(event);
            }
            pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
            poll(&descriptor, 1, 10);
        }
    }

    ::Display* m_display;
    ::Window m_window = 0;
    Handler m_handler;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class X11DragDropTest : public ::Platform::Windowing::Testing::WindowingTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_dragX11Installed);
        ::Platform::Windowing::Testing::WindowingTest::SetUp();
        m_backend = dynamic_cast<X11Backend*>(m_system.Backend());
        ASSERT_NE(m_backend, nullptr);
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        m_heartbeat = Make(NewProbe(), {}, true);
        XTestFakeMotionEvent(m_client, 0, 1900, 1000, CurrentTime);
        XSync(m_client, False);
        m_window = ::Platform::Windowing::Testing::MakeWindowAt(::Platform::Windowing::Testing::kProbeClass,
                                                               &NewProbe(), Rect{100, 100, 300, 300}, {}, WS_VISIBLE);
        ASSERT_TRUE(m_window);
        m_xid = m_backend->NativeWindow(m_window);
        WaitViewable(m_xid);
        ASSERT_EQ(RegisterDragDrop(m_window, &m_target), S_OK);
    }

    void TearDown() override
    {
        RevokeDragDrop(m_window);
        EXPECT_EQ(m_target.References(), 1u);
        m_system.ReleaseCapture();
        m_system.DestroyWindow(m_window);
        XCloseDisplay(m_client);
        ::Platform::Windowing::Testing::WindowingTest::TearDown();
    }

    void WaitViewable(::Window xid)
    {
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(m_client, xid, &attributes) && attributes.map_state == IsViewable)
            {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "window never became viewable";
    }

    template <typename Done>
    void PumpUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPeerPatience;
        m_system.StartTimer(m_heartbeat, kDragHeartbeat, std::chrono::milliseconds(10));
        Message message;
        while (!done() && std::chrono::steady_clock::now() < deadline && m_system.GetNext(message))
        {
            m_system.Dispatch(message);
        }
        m_system.StopTimer(m_heartbeat, kDragHeartbeat);
    }

    ::Platform::Windowing::Testing::Watchdog m_watchdog;
    X11Backend* m_backend = nullptr;
    ::Display* m_client = nullptr;
    WindowHandle m_heartbeat;
    WindowHandle m_window;
    ::Window m_xid = 0;
    RecordingDropTarget m_target;
};

TEST_F(X11DragDropTest, AFileDroppedByAnotherClientReachesTheTargetAsItsPath)
{
    // Our window says it takes drops, in the version the exchange uses.
    XdndPeer source(false);
    const Atom aware = source.Intern("XdndAware");
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(source.Display(), m_xid, aware, 0, 1, False, XA_ATOM, &type, &format, &items, &after,
                                 &data),
              Success);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*reinterpret_cast<const long*>(data), 5);
    XFree(data);

    std::mutex mutex;
    std::string path;
    std::vector<std::string> paths;
    m_target.onDrop = [&](IDataObject* dropped) {
        FORMATETC files;
        files.cfFormat = kClipboardFileList;
        STGMEDIUM medium;
        if (dropped->GetData(&files, &medium) == S_OK)
        {
            if (const auto read = PathsFromFileListBlock(*medium.hGlobal))
            {
                std::lock_guard<std::mutex> lock(mutex);
                paths = *read;
            }
        }
        ReleaseStgMedium(medium);
    };

    const Atom selection = source.Intern("XdndSelection");
    const Atom uriList = source.Intern("text/uri-list");
    const Atom status = source.Intern("XdndStatus");
    const Atom finished = source.Intern("XdndFinished");
    const Atom copy = source.Intern("XdndActionCopy");
    XSetSelectionOwner(source.Display(), selection, source.Window(), CurrentTime);
    std::atomic<bool> accepted{false};
    std::atomic<bool> done{false};
    std::atomic<long> finishedFlags{-1};
    std::atomic<long> finishedAction{0};
    source.Start([&](XEvent& event) {
        if (event.type == ClientMessage && event.xclient.message_type == status)
        {
            if ((event.xclient.data.l[1] & 1) != 0 && !accepted.exchange(true))
            {
                source.Send(m_xid, source.Intern("XdndDrop"), static_cast<long>(source.Window()), 0, CurrentTime, 0,
                            0);
            }
        }
        else if (event.type == ClientMessage && event.xclient.message_type == finished)
        {
            finishedFlags.store(event.xclient.data.l[1]);
            finishedAction.store(event.xclient.data.l[2]);
            done.store(true);
        }
        else if (event.type == SelectionRequest)
        {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            if (request.target == uriList)
            {
                const std::string list = "# dropped\r\nfile:///tmp/Halvane%20drop/a.txt\r\nfile:///tmp/b.txt\r\n";
                XChangeProperty(source.Display(), request.requestor, request.property, uriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
                source.Reply(request, request.property);
            }
            else
            {
                source.Reply(request, kXNone);
            }
        }
    });
    source.Send(m_xid, source.Intern("XdndEnter"), static_cast<long>(source.Window()), 5L << 24,
                static_cast<long>(uriList), 0, 0);
    source.Send(m_xid, source.Intern("XdndPosition"), static_cast<long>(source.Window()), 0, (150L << 16) | 160,
                CurrentTime, static_cast<long>(copy));

    PumpUntil([&] { return done.load(); });
    source.Stop();
    ASSERT_TRUE(done.load()) << "the drop never finished";
    EXPECT_EQ(finishedFlags.load() & 1, 1);
    EXPECT_EQ(static_cast<Atom>(finishedAction.load()), copy);
    const std::vector<std::string> calls = m_target.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("enter ", 0), 0u);
    EXPECT_EQ(calls[1].rfind("drop ", 0), 0u);
    EXPECT_EQ(m_target.lastPoint, (Point{150, 160}));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/Halvane drop/a.txt", "/tmp/b.txt"}));
}

TEST_F(X11DragDropTest, TextDraggedOutOfOurWindowArrivesAtAnotherClient)
{
    XdndPeer target(true, 600, 100);
    const long version = 5;
    XChangeProperty(target.Display(), target.Window(), target.Intern("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XSync(target.Display(), False);
    WaitViewable(target.Window());

    const Atom selection = target.Intern("XdndSelection");
    const Atom utf8 = target.Intern("UTF8_STRING");
    const Atom copy = target.Intern("XdndActionCopy");
    const Atom property = target.Intern("HALVANE_TEST_DROP");
    std::mutex mutex;
    std::vector<long> enteredTypes;
    std::string received;
    std::atomic<bool> got{false};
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
                enteredTypes.assign(l + 2, l + 5);
            }
            else if (type == target.Intern("XdndPosition"))
            {
                target.Send(static_cast<::Window>(l[0]), target.Intern("XdndStatus"),
                            static_cast<long>(target.Window()), 1, 0, 0, static_cast<long>(copy));
            }
            else if (type == target.Intern("XdndDrop"))
            {
                XConvertSelection(target.Display(), selection, utf8, property, target.Window(),
                                  static_cast<Time>(l[2]));
                XFlush(target.Display());
            }
        }
        else if (event.type == SelectionNotify && event.xselection.property == property)
        {
            std::string text = target.ReadProperty(property);
            ::Window to = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                received = text;
                to = source;
            }
            target.Send(to, target.Intern("XdndFinished"), static_cast<long>(target.Window()), 1,
                        static_cast<long>(copy), 0, 0);
            got.store(true);
        }
    });

    // The press that starts the drag is ours; then the pointer goes over the
    // other client's window and lets go there.
    XTestFakeMotionEvent(m_client, 0, 150, 150, CurrentTime);
    XTestFakeButtonEvent(m_client, 1, True, CurrentTime);
    XSync(m_client, False);
    ::Platform::Windowing::Testing::Probe& probe = *static_cast<::Platform::Windowing::Testing::Probe*>(m_system.UserData(m_window));
    PumpUntil([&] { return probe.Count(WM_LBUTTONDOWN) > 0; });
    ASSERT_EQ(probe.Count(WM_LBUTTONDOWN), 1u);
    m_system.SetCapture(m_window);
    XTestFakeMotionEvent(m_client, 0, 650, 150, CurrentTime);
    XTestFakeMotionEvent(m_client, 0, 660, 160, CurrentTime);
    XTestFakeButtonEvent(m_client, 1, False, CurrentTime);
    XSync(m_client, False);

    BlockDataObject data;
    std::u16string text = u"dragged \u00E9";
    text.push_back(u'\0');
    ClipboardBlock block(text.size() * 2);
    std::memcpy(block.data(), text.data(), block.size());
    data.Put(kClipboardUnicodeText, block);
    RecordingDropSource dropSource;
    std::uint32_t effect = 0;
    EXPECT_EQ(DoDragDrop(&data, &dropSource, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    target.Stop();
    EXPECT_TRUE(got.load());
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(received, "dragged \xC3\xA9");
    EXPECT_EQ(static_cast<Atom>(enteredTypes[0]), utf8);
    EXPECT_EQ(data.References(), 1u);
    EXPECT_EQ(dropSource.References(), 1u);
}

} // namespace
} // namespace Platform::Windowing::X11
