#include "Platform/Windowing/X11/X11Connection.h"

#include "Platform/Windowing/KeptObjects.h"

// The extension writers' interface declares the wire-to-event hook; Xlib's
// Bool and Status, which the window layer's header above withdraws, return
// for it alone.
#define Bool int
#define Status int
#include <X11/Xlibint.h>
#undef Bool
#undef Status
#ifdef None
#undef None
#endif

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace Platform::Windowing::X11
{

namespace
{

constexpr std::size_t kKeptErrors = 256;
// A safety net only: events that other threads' round trips bring into
// Xlib's queue wake the reader at once. An event read together with a reply
// may still wait inside Xlib for the next look, so the reader looks again
// after this while events come, and ever less often while none do.
constexpr int kReaderPollMilliseconds = 100;
constexpr int kReaderQuietPollMilliseconds = 3200;
// At most this many reads make one batch of events.
constexpr int kMaxBatchPasses = 16;

// The open connections of this image, by display: Xlib's handlers are plain
// functions and find theirs here. Never destroyed: another thread's round
// trip may still convert events through it while static objects are torn
// down at exit.
struct OpenConnections
{
    // Held briefly, by the handlers too.
    std::mutex lookup;
    // Held while a connection leaves the table or the readers are stopped,
    // so that neither frees a connection the other still uses; never taken
    // by a reader.
    std::mutex leaving;
    std::unordered_map<::Display*, X11Connection*> byDisplay;
};

OpenConnections& OpenTable()
{
    static OpenConnections* const open = [] {
        auto* made = new OpenConnections;
        MarkKeptObject(made);
        return made;
    }();
    return *open;
}

std::mutex& ConnectionsMutex()
{
    return OpenTable().lookup;
}

std::unordered_map<::Display*, X11Connection*>& Connections()
{
    return OpenTable().byDisplay;
}

// Stops, and joins, the readers still running when this image is unloaded
// or the process ends: a window system lives as long as its image, and its
// reader must neither run on in code that goes nor outlive the image
// unjoined. Made at the first reader's start, so it goes before what was
// made earlier (the table above is never destroyed).
struct ReadersStop
{
    ~ReadersStop()
    {
        OpenConnections& open = OpenTable();
        std::lock_guard<std::mutex> leaving(open.leaving);
        std::vector<X11Connection*> connections;
        {
            std::lock_guard<std::mutex> lock(open.lookup);
            for (const auto& [display, connection] : open.byDisplay)
            {
                connections.push_back(connection);
            }
        }
        // Outside the lookup lock: a reader may be in a handler that takes it.
        for (X11Connection* connection : connections)
        {
            connection->StopReader();
        }
    }
};

void InitialiseXlibOnce()
{
    // Before any other Xlib call of the process: every connection is used
    // from the reader thread and the window threads at once.
    static const bool initialised = [] {
        XInitThreads();
        return true;
    }();
    (void)initialised;
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::Open(const char* displayName)
{
    InitialiseXlibOnce();
    {
        // The handlers are process-wide; they find the connection by display.
        static const bool handlersSet = [] {
            XSetErrorHandler(&X11Connection::OnError);
            XSetIOErrorHandler(&X11Connection::OnIOError);
            return true;
        }();
        (void)handlersSet;
    }
    ::Display* display = XOpenDisplay(displayName);
    if (display == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<X11Connection> connection(new X11Connection(display));
    if (pipe2(connection->m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        return nullptr;
    }
    return connection;
}

X11Connection::X11Connection(::Display* display) : m_display(display)
{
    XSetIOErrorExitHandler(display, &X11Connection::OnIOErrorExit, this);
    {
        std::lock_guard<std::mutex> lock(ConnectionsMutex());
        Connections()[display] = this;
    }
    // Generic events come as cookies, through a conversion of their own.
    for (int type = KeyPress; type < LASTEvent; ++type)
    {
        if (type != GenericEvent)
        {
            m_wireToEvent[type] = XESetWireToEvent(display, type, &X11Connection::OnWireToEvent);
        }
    }
}

int X11Connection::OnWireToEvent(::Display* display, XEvent* event, ::_xEvent* wire)
{
    const int type = wire->u.u.type & 0x7F;
    X11Connection* connection = nullptr;
    WireToEvent convert = nullptr;
    {
        std::lock_guard<std::mutex> lock(ConnectionsMutex());
        const auto found = Connections().find(display);
        if (found != Connections().end() && type < LASTEvent)
        {
            connection = found->second;
            convert = connection->m_wireToEvent[type];
        }
    }
    if (convert == nullptr)
    {
        return 0;
    }
    const int converted = convert(display, event, wire);
    if (converted != 0 && !connection->IsReaderThread())
    {
        connection->Wake();
    }
    return converted;
}

X11Connection::~X11Connection()
{
    StopReader();
    {
        std::lock_guard<std::mutex> leaving(OpenTable().leaving);
        std::lock_guard<std::mutex> lock(ConnectionsMutex());
        Connections().erase(m_display);
    }
    if (!m_broken.load())
    {
        XCloseDisplay(m_display);
    }
    for (const int descriptor : m_wakePipe)
    {
        if (descriptor >= 0)
        {
            close(descriptor);
        }
    }
}

::Window X11Connection::Root() const
{
    return DefaultRootWindow(m_display);
}

void X11Connection::StartReader(EventHandler handler, BatchHandler batchDone)
{
    static ReadersStop readersStop;
    std::lock_guard<std::mutex> lock(m_readerMutex);
    if (m_reader.joinable())
    {
        return;
    }
    m_handler = std::move(handler);
    m_batchDone = std::move(batchDone);
    m_reading.store(true);
    m_reader = std::thread([this] {
        m_readerId.store(std::this_thread::get_id());
        ReaderLoop();
    });
}

void X11Connection::StopReader()
{
    m_stopping.store(true);
    Wake();
    std::lock_guard<std::mutex> lock(m_readerMutex);
    if (m_reader.joinable())
    {
        m_reader.join();
    }
    m_reading.store(false);
}

void X11Connection::Wake()
{
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(m_wakePipe[1], &byte, 1);
}

void X11Connection::ReaderLoop()
{
    std::vector<XEvent> events;
    // Passes with events since the batch handler last ran.
    int batchPasses = 0;
    int pollMilliseconds = kReaderPollMilliseconds;
    while (!m_stopping.load() && !m_broken.load())
    {
        events.clear();
        XLockDisplay(m_display);
        // QueuedAfterReading reads what the socket holds without blocking.
        while (!m_broken.load() && XEventsQueued(m_display, QueuedAfterReading) > 0)
        {
            XEvent event;
            XNextEvent(m_display, &event);
            events.push_back(event);
        }
        XUnlockDisplay(m_display);
        for (XEvent& event : events)
        {
            if (m_handler)
            {
                m_handler(event);
            }
        }
        if (!events.empty())
        {
            batchPasses += 1;
        }
        // The batch goes on while events keep coming: what a handler's round
        // trip or a second write of the server brought belongs to it. A
        // stream that never pauses still ends a batch now and then.
        if (batchPasses > 0 && (events.empty() || batchPasses >= kMaxBatchPasses))
        {
            batchPasses = 0;
            if (m_batchDone)
            {
                m_batchDone();
            }
        }
        if (!events.empty())
        {
            pollMilliseconds = kReaderPollMilliseconds;
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_passMutex);
            ++m_passes;
        }
        m_passDone.notify_all();
        pollfd descriptors[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        const int ready = poll(descriptors, 2, pollMilliseconds);
        if (ready == 0)
        {
            // Parenthesised: Xlib's interface defines min as a macro.
            pollMilliseconds = (std::min)(2 * pollMilliseconds, kReaderQuietPollMilliseconds);
        }
        if (ready > 0 && (descriptors[1].revents & POLLIN) != 0)
        {
            char drain[64];
            while (read(m_wakePipe[0], drain, sizeof(drain)) > 0)
            {
            }
        }
    }
}

bool X11Connection::WaitUntilHandled(std::chrono::milliseconds patience)
{
    if (!m_reading.load() || IsReaderThread() || m_broken.load())
    {
        return false;
    }
    // After the round trip Xlib holds every earlier event. The reader counts
    // the times it found nothing more to read; the next such time may have
    // looked before the round trip was back, the one after it has not.
    XSync(m_display, False);
    std::unique_lock<std::mutex> lock(m_passMutex);
    const std::uint64_t wanted = m_passes + 2;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (m_passes < wanted && !m_broken.load())
    {
        lock.unlock();
        Wake();
        lock.lock();
        if (m_passDone.wait_until(lock, deadline, [&] { return m_passes >= wanted || m_broken.load(); }))
        {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
    }
    return !m_broken.load();
}

Atom X11Connection::InternAtom(const char* name)
{
    if (m_broken.load())
    {
        return 0;
    }
    const Atom atom = XInternAtom(m_display, name, False);
    Wake();
    return atom;
}

std::string X11Connection::AtomName(Atom atom)
{
    if (m_broken.load() || atom == 0)
    {
        return {};
    }
    ErrorTrap trap(*this);
    char* name = XGetAtomName(m_display, atom);
    std::string result;
    if (name != nullptr)
    {
        result = name;
        XFree(name);
    }
    return trap.Failed() ? std::string() : result;
}

int X11Connection::OnError(::Display* display, XErrorEvent* error)
{
    std::lock_guard<std::mutex> lock(ConnectionsMutex());
    const auto found = Connections().find(display);
    if (found == Connections().end())
    {
        return 0;
    }
    X11Connection& connection = *found->second;
    ++connection.m_errorCount;
    std::lock_guard<std::mutex> errorsLock(connection.m_errorsMutex);
    connection.m_errors.push_back(RecordedError{error->serial, error->error_code});
    if (connection.m_errors.size() > kKeptErrors)
    {
        connection.m_errors.pop_front();
    }
    return 0;
}

int X11Connection::OnIOError(::Display*)
{
    // Returning hands over to the connection's exit handler below, which
    // keeps the process alive.
    return 0;
}

void X11Connection::OnIOErrorExit(::Display*, void* connection)
{
    static_cast<X11Connection*>(connection)->m_broken.store(true);
}

int X11Connection::TakeErrorBetween(unsigned long first, unsigned long end)
{
    std::lock_guard<std::mutex> lock(m_errorsMutex);
    const auto found = std::find_if(m_errors.begin(), m_errors.end(), [first, end](const RecordedError& error) {
        return error.serial >= first && error.serial < end;
    });
    if (found == m_errors.end())
    {
        return 0;
    }
    const int code = found->code;
    m_errors.erase(found);
    return code;
}

X11Connection::ErrorTrap::ErrorTrap(X11Connection& connection)
    : m_connection(connection), m_firstSerial(NextRequest(connection.m_display))
{
}

X11Connection::ErrorTrap::~ErrorTrap()
{
    // Errors of the trapped requests that nobody asked about are dropped
    // with the trap, so they never fail a later trap.
    if (m_errorCode == 0 && !m_connection.IsBroken())
    {
        Failed();
    }
}

bool X11Connection::ErrorTrap::Failed()
{
    if (m_connection.IsBroken())
    {
        return true;
    }
    if (m_errorCode == 0)
    {
        // Requests other threads make after this point are not ours.
        const unsigned long end = NextRequest(m_connection.m_display);
        XSync(m_connection.m_display, False);
        // The reader thread may have read our error off the connection and
        // still be in the error handler when the round trip is back: Xlib
        // runs handlers with the display's user lock held, so taking that
        // lock waits until the error is recorded.
        XLockDisplay(m_connection.m_display);
        XUnlockDisplay(m_connection.m_display);
        m_connection.Wake();
        m_errorCode = m_connection.TakeErrorBetween(m_firstSerial, end);
    }
    return m_errorCode != 0;
}

} // namespace Platform::Windowing::X11
