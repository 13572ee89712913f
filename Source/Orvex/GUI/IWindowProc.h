#pragma once

namespace Orvex::GUI
{
class INativeEvent;

// The default handling of a native message: the window procedure that was in
// place before the framework took the window over, or the system default.
class IWindowProc
{
public:
    // Stores the procedure's answer as the event's result.
    virtual void CallDefaultWindowProc(INativeEvent& event) = 0;
    virtual ~IWindowProc() = default;
};

} // namespace Orvex::GUI
