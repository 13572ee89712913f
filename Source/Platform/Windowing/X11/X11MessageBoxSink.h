#pragma once

#include "Platform/Windowing/IMessageBoxSink.h"
#include "Platform/Windowing/MessageBoxRequest.h"
#include "Platform/Windowing/X11/X11Connection.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform::Windowing::X11
{

// Message boxes as plain X windows drawn with cairo: the text above a row of
// buttons. A click on a button, or Return for the focused one (Tab moves the
// focus), answers its index; Escape, the window manager's close and the
// automatic close answer -1. Show blocks its caller; the connection's reader
// thread draws and takes the input, so boxes of several threads can be open
// at once.
class X11MessageBoxSink final : public IMessageBoxSink
{
public:
    struct Rectangle
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    struct Layout
    {
        int width = 0;
        int height = 0;
        std::vector<std::string> captions;
        std::vector<Rectangle> buttons;
    };

    // Told each shown box's window and layout, on the showing thread, once
    // the box is mapped (tests use it to find the buttons).
    using ShownObserver = std::function<void(::Window window, const Layout& layout)>;

    explicit X11MessageBoxSink(X11Connection& connection);
    ~X11MessageBoxSink() override;

    int Show(const MessageBoxRequest& request) override;

    // Reader thread. True when the event was one of the boxes'.
    bool HandleEvent(XEvent& event);
    void SetShownObserver(ShownObserver observer);

    // Where a request's parts go: pure, for the drawing and the tests.
    static Layout LayoutFor(const MessageBoxRequest& request);

private:
    struct Box;

    void Draw(Box& box);
    static void Answer(Box& box, int answer);

    X11Connection& m_connection;
    Atom m_protocols = 0;
    Atom m_deleteWindow = 0;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Box>> m_boxes;
    ShownObserver m_shownObserver;
};

} // namespace Platform::Windowing::X11
