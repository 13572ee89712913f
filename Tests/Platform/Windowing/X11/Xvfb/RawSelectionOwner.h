/*
 * Plays a selection owner whose replies a test controls. The constructor claims the selection and
 * then starts a thread, which waits on the connection, answers requests and ends once the
 * destructor raises the stop flag. The connection is used by one thread at a time: by the
 * constructor before the thread starts, by Serve while it runs, by the destructor after the join.
 * So it needs no lock.
 */
#pragma once

// Another client on the display, on a connection of its own, that owns the
// CLIPBOARD selection and answers with bytes the test chooses (or never
// answers at all): what a foreign program offers the back end.

#include "Platform/Windowing/X11/XlibIncludes.h"

#include <atomic>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace Platform::Windowing::X11::Testing
{

class RawSelectionOwner
{
public:
    // Answers requests for `target` with the bytes; silent: answers nothing.
    RawSelectionOwner(const char* display, const std::string& target, std::string bytes, bool silent = false)
        : m_display(XOpenDisplay(display)), m_bytes(std::move(bytes)), m_silent(silent)
    {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_target = XInternAtom(m_display, target.c_str(), False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        XSync(m_display, False);
        // XSetSelectionOwner reports no failure, so the server is asked who owns the selection
        // now.
        m_owned = XGetSelectionOwner(m_display, m_clipboard) == m_window;
        // Comes last, because the thread uses the window and atoms set above.
        m_thread = std::thread([this] { Serve(); });
    }

    ~RawSelectionOwner()
    {
        // The thread sees the flag after a poll of at most 20 ms. It must have ended before the
        // window and connection go.
        m_stop.store(true);
        m_thread.join();
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }

    bool Owned() const { return m_owned; }

private:
    void Serve()
    {
        while (!m_stop.load())
        {
            // Events that Xlib has already read into its own queue would not wake the poll below,
            // so the queue is emptied before each wait.
            while (XPending(m_display) > 0)
            {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == SelectionRequest && !m_silent)
                {
                    Answer(event.xselectionrequest);
                }
            }
            pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
            poll(&descriptor, 1, 20);
        }
    }

    void Answer(const XSelectionRequestEvent& request)
    {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        // None tells the requestor that it gets nothing; the branches below replace it once the
        // data is written.
        reply.property = kXNone;
        if (request.target == m_targets)
        {
            // Xlib takes 32-bit items as an array of long, even where a long has 64 bits.
            const long atoms[2] = {static_cast<long>(m_targets), static_cast<long>(m_target)};
            XChangeProperty(m_display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms), 2);
            reply.property = request.property;
        }
        else if (request.target == m_target)
        {
            XChangeProperty(m_display, request.requestor, request.property, m_target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(m_bytes.data()), static_cast<int>(m_bytes.size()));
            reply.property = request.property;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        // Without the flush the reply could stay in Xlib's buffer while Serve waits.
        XFlush(m_display);
    }

    ::Display* m_display;
    ::Window m_window = 0;
    Atom m_clipboard = 0;
    Atom m_target = 0;
    Atom m_targets = 0;
    std::string m_bytes;
    bool m_silent;
    bool m_owned = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace Platform::Windowing::X11::Testing
