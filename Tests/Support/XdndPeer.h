/*
 * Plays the far side of a drag and drop or selection exchange so that a test can check the window
 * layer against a separate X client. The constructor makes the connection and window, Start
 * launches a thread that passes incoming events to a handler, and Send, Reply and ReadProperty are
 * the steps a handler or test builds the exchange from. StartDrop is a ready-made source built on
 * them: its handler answers status, finished and selection request events and records the result
 * in a DropOutcome. The reading thread uses the connection and the handler until Stop joins it, so
 * Stop comes before either goes away.
 */
#pragma once

// Another X client taking part in XDND exchanges with the program under
// test, on a connection of its own to the Xvfb display.
#include "Platform/Windowing/X11/XlibIncludes.h"
#include "Support/XvfbServer.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include <poll.h>

namespace HalvaneTests
{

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
        // Only property changes need selecting: client messages sent with an empty mask and
        // selection requests reach the window's creator anyway.
        XSelectInput(m_display, m_window, PropertyChangeMask);
        if (mapped)
        {
            // Override-redirect must be set before mapping, or a window manager could intercept
            // the map and place the window elsewhere than (x, y).
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            XChangeWindowAttributes(m_display, m_window, CWOverrideRedirect, &attributes);
            XMapRaised(m_display, m_window);
        }
        XSync(m_display, False);
    }

    ~XdndPeer()
    {
        // Joins the reader first, since it still uses the display closed below.
        Stop();
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }

    Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }
    ::Display* Display() const { return m_display; }
    ::Window Window() const { return m_window; }

    // The handler is stored before the thread exists and runs on that thread. Call it once per
    // peer: Stop leaves m_stop set, so a later reader would leave its loop at once.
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
        // With an empty event mask the server delivers the message to the client that created the
        // window, whatever that client selected.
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

    // Reads up to 65536 four-byte units (262144 bytes) and, through the True argument, deletes the
    // property once it is read to its end. The item count serves as the byte count, which fits
    // format 8 data. A missing property gives an empty string.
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

    // What became of a drop that StartDrop plays.
    struct DropOutcome
    {
        std::atomic<bool> accepted{false};
        std::atomic<bool> done{false};
        // Stays -1 until the target's finished message arrives, so a reported 0 can be told from
        // no report.
        std::atomic<long> finishedFlags{-1};
        std::atomic<long> finishedAction{0};
    };

    // Plays one whole drop on the target window at the root point: takes
    // the XDND selection, enters offering the bytes as the type, moves to
    // the point with the copy action, drops once the target accepts, and
    // answers the target's requests for the type (others get nothing).
    // The outcome fills in on the reading thread; Stop ends it.
    void StartDrop(::Window target, const char* type, std::string bytes, int x, int y, DropOutcome& outcome)
    {
        const Atom selection = Intern("XdndSelection");
        const Atom offered = Intern(type);
        const Atom status = Intern("XdndStatus");
        const Atom finished = Intern("XdndFinished");
        const Atom drop = Intern("XdndDrop");
        XSetSelectionOwner(m_display, selection, m_window, CurrentTime);
        // The handler owns the bytes but only refers to the outcome, which must therefore live
        // until Stop returns.
        Start([this, target, offered, status, finished, drop, bytes = std::move(bytes), &outcome](XEvent& event) {
            if (event.type == ClientMessage && event.xclient.message_type == status)
            {
                // Bit 0 of the status says the target accepts. The exchange lets the drop go out
                // once, even when several accepting statuses arrive.
                if ((event.xclient.data.l[1] & 1) != 0 && !outcome.accepted.exchange(true))
                    Send(target, drop, static_cast<long>(m_window), 0, CurrentTime, 0, 0);
            }
            else if (event.type == ClientMessage && event.xclient.message_type == finished)
            {
                outcome.finishedFlags.store(event.xclient.data.l[1]);
                outcome.finishedAction.store(event.xclient.data.l[2]);
                // Stored last, so a test that sees done also sees the flags and action.
                outcome.done.store(true);
            }
            else if (event.type == SelectionRequest)
            {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                if (request.target == offered)
                {
                    // The data is in place before the reply, because the requestor reads the
                    // property when notified.
                    XChangeProperty(m_display, request.requestor, request.property, offered, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<int>(bytes.size()));
                    Reply(request, request.property);
                }
                else
                {
                    // A reply without a property tells the requestor that the conversion was
                    // refused.
                    Reply(request, ::Platform::Windowing::X11::kXNone);
                }
            }
        });
        // The top byte of the second word carries protocol version 5; its clear low bit says the
        // types offered fit in the message itself.
        Send(target, Intern("XdndEnter"), static_cast<long>(m_window), 5L << 24, static_cast<long>(offered), 0, 0);
        // The root point is packed in one word, x in the high half: (300, 200) becomes 300 * 65536
        // + 200 = 19661000.
        Send(target, Intern("XdndPosition"), static_cast<long>(m_window), 0,
             (static_cast<long>(x) << 16) | static_cast<long>(y), CurrentTime,
             static_cast<long>(Intern("XdndActionCopy")));
    }

private:
    void Read()
    {
        while (!m_stop.load())
        {
            // Drains Xlib's queue before polling, since events already read from the socket would
            // not wake poll.
            while (XPending(m_display) > 0)
            {
                XEvent event;
                XNextEvent(m_display, &event);
                m_handler(event);
            }
            pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
            // The 10 ms limit lets the loop notice m_stop even when no event comes.
            poll(&descriptor, 1, 10);
        }
    }

    ::Display* m_display;
    ::Window m_window = 0;
    Handler m_handler;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace HalvaneTests
