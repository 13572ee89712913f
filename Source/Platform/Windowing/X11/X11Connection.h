#pragma once

#include "Platform/Windowing/X11/XlibIncludes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Xlib's wire form of an event (X11/Xproto.h).
struct _xEvent;

namespace Platform::Windowing::X11
{

// One connection to an X display and the thread that reads it.
//
// Xlib is made thread-safe (XInitThreads) before the first connection, so any
// thread may call Xlib on Display(); the reader thread takes events in the
// order the server sent them and hands each to the handler, on the reader
// thread. An X error never ends the process: errors are recorded by serial,
// and a call that must know whether it failed runs inside an ErrorTrap. A
// lost connection marks the connection broken instead of exiting.
class X11Connection
{
public:
    using EventHandler = std::function<void(XEvent& event)>;
    // Runs after a batch of events was handed on: those read until a read
    // found nothing more (a handler's round trip may queue more), so work
    // that each event of many would ask for is done once.
    using BatchHandler = std::function<void()>;

    // Null when the display cannot be opened (name null: $DISPLAY).
    static std::unique_ptr<X11Connection> Open(const char* displayName);
    // Stops the reader thread (waiting for the handler to return), then
    // closes the display.
    ~X11Connection();

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    ::Display* Display() const { return m_display; }
    ::Window Root() const;

    // Starts the reader thread; once. The handlers run on it, never with the
    // display locked. The reader is stopped and joined at the latest when the
    // image holding this code is unloaded or the process ends.
    void StartReader(EventHandler handler, BatchHandler batchDone = {});
    // Stops the reader thread and waits for it; not from the reader itself.
    // Any other thread, several at once.
    void StopReader();
    // Any thread. Makes the reader look for events that another thread's
    // round trip has already queued inside Xlib.
    void Wake();
    // Any thread but the reader: returns true once every event the server
    // sent before the call has been handed on, the batch handler included;
    // false when the patience ran out first or the reader does not run.
    bool WaitUntilHandled(std::chrono::milliseconds patience);
    // True when the reader thread is the calling thread.
    bool IsReaderThread() const { return std::this_thread::get_id() == m_readerId.load(); }
    // The server went away: every later call is in vain.
    bool IsBroken() const { return m_broken.load(); }

    // The atom of a name, made when missing; 0 when the connection is broken.
    Atom InternAtom(const char* name);
    std::string AtomName(Atom atom);

    // Records the X errors of the requests made while it lives. Failed()
    // waits for the server to have answered them (XSync) and tells whether
    // any failed; the first error's code is kept.
    class ErrorTrap
    {
    public:
        explicit ErrorTrap(X11Connection& connection);
        ~ErrorTrap();
        ErrorTrap(const ErrorTrap&) = delete;
        ErrorTrap& operator=(const ErrorTrap&) = delete;

        bool Failed();
        int ErrorCode() const { return m_errorCode; }

    private:
        X11Connection& m_connection;
        unsigned long m_firstSerial;
        int m_errorCode = 0;
    };

    // How many errors have been recorded since the connection opened; for
    // tests and logs.
    std::uint64_t ErrorCount() const { return m_errorCount.load(); }

private:
    explicit X11Connection(::Display* display);

    struct RecordedError
    {
        unsigned long serial = 0;
        int code = 0;
    };

    static int OnError(::Display* display, XErrorEvent* error);
    static int OnIOError(::Display* display);
    static void OnIOErrorExit(::Display* display, void* connection);
    // Xlib's conversion of each core event read off the wire, wherever it
    // runs: another thread's round trip that reads events into Xlib's queue
    // leaves the socket empty, so it wakes the reader.
    using WireToEvent = int (*)(::Display*, XEvent*, ::_xEvent*);
    static int OnWireToEvent(::Display* display, XEvent* event, ::_xEvent* wire);
    void ReaderLoop();
    // The first error recorded for a serial in [first, end); 0 if none.
    int TakeErrorBetween(unsigned long first, unsigned long end);

    ::Display* m_display = nullptr;
    // Xlib's own conversions of the core event types, called by ours.
    WireToEvent m_wireToEvent[LASTEvent] = {};
    EventHandler m_handler;
    BatchHandler m_batchDone;
    // Held while the reader starts or is joined: the image's unload or the
    // process's end may stop it while the connection's owner does.
    std::mutex m_readerMutex;
    std::thread m_reader;
    // Whether the reader was started and not joined yet, for threads that
    // do not hold the mutex above.
    std::atomic<bool> m_reading{false};
    std::atomic<std::thread::id> m_readerId{};
    int m_wakePipe[2] = {-1, -1};
    // Counts the times the reader found nothing more to read (its batch
    // handler done), for WaitUntilHandled.
    std::mutex m_passMutex;
    std::condition_variable m_passDone;
    std::uint64_t m_passes = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_broken{false};
    std::atomic<std::uint64_t> m_errorCount{0};
    std::mutex m_errorsMutex;
    // The latest errors, oldest first; bounded so a flood cannot grow it.
    std::deque<RecordedError> m_errors;
};

} // namespace Platform::Windowing::X11
