#pragma once

namespace Platform::Windowing
{

struct MessageBoxRequest;

// Where message boxes go: the back end shows them (X11) or records them
// (headless). Reached through WindowSystem::ShowMessageBox.
class IMessageBoxSink
{
public:
    virtual ~IMessageBoxSink() = default;

    // Shows the box and returns when it is closed: the index of the chosen
    // button (0 for the single OK button of a box without captions), or -1
    // when the box ended without a button (closed, timed out).
    // Any thread; blocks until the box is answered.
    virtual int Show(const MessageBoxRequest& request) = 0;
};

} // namespace Platform::Windowing
