#pragma once

// Counts the errors the X server reports to a host's own connection (a test
// playing another X client), while the handler found before keeps every
// other connection's. One counter at a time.
#include <X11/Xlib.h>

namespace HalvaneTests
{

class CX11HostErrors
{
public:
    explicit CX11HostErrors(::Display* host)
    {
        HostDisplay() = host;
        Count() = 0;
        Previous() = XSetErrorHandler(&Handle);
    }
    ~CX11HostErrors()
    {
        XSetErrorHandler(Previous());
        HostDisplay() = nullptr;
    }
    CX11HostErrors(const CX11HostErrors&) = delete;
    CX11HostErrors& operator=(const CX11HostErrors&) = delete;

    // The errors so far; sync the host's connection first.
    int Errors() const { return Count(); }

private:
    static ::Display*& HostDisplay()
    {
        static ::Display* display = nullptr;
        return display;
    }
    static int& Count()
    {
        static int count = 0;
        return count;
    }
    static XErrorHandler& Previous()
    {
        static XErrorHandler previous = nullptr;
        return previous;
    }
    static int Handle(::Display* display, XErrorEvent* error)
    {
        if (display == HostDisplay())
        {
            ++Count();
            return 0;
        }
        return Previous() != nullptr ? Previous()(display, error) : 0;
    }
};

} // namespace HalvaneTests
