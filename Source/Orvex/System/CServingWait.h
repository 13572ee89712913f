#pragma once

#include <cstdint>

namespace Orvex::System
{

class CEvent;

// A wait for a command that runs on another thread, which may itself be
// calling the waiting thread synchronously: waiting blindly would block both
// for ever. A serving wait keeps running, meanwhile, the synchronous calls
// that other threads hand to the waiting thread.
//
// Threads that take synchronous calls say how to serve them for as long as
// they run (a message loop's body holds a CScope). Elsewhere the process-wide
// fallback serves, when one is set (the window invokers set one that handles
// the messages sent to the thread's windows); without either the wait is a
// plain wait.
class CServingWait
{
public:
    // Runs one synchronous call waiting for the current thread; true when it
    // ran one.
    using ServeFunction = bool (*)(void* context);

    // Makes the function the current thread's server until the scope ends.
    // Scopes nest; the innermost one serves.
    class CScope
    {
    public:
        CScope(ServeFunction serve, void* context);
        ~CScope();

        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        ServeFunction m_serve;
        void* m_context;
        CScope* m_outer;

        friend class CServingWait;
    };

    // The server of threads without a CScope; set once, at static
    // initialisation, by the layer that owns that kind of call.
    static void SetFallbackServer(ServeFunction serve);

    // Returns once the event is set, serving the calling thread's synchronous
    // callers meanwhile (polled every kServePollMs).
    static void Wait(CEvent& event);
    // Serves the current thread's synchronous callers until none is left;
    // true when one ran.
    static bool ServeCurrentThread();

    static constexpr std::int32_t kServePollMs = 1;
};

} // namespace Orvex::System
