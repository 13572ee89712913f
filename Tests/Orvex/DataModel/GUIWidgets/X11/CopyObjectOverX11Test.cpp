/*
 * Copies a string held in an object model by running the copy action, then acts as a second X
 * client that asks for the selection and compares the bytes it gets. The reader opens its own
 * connection and window, sends one conversion request and polls until the notification or the
 * deadline. The test dispatches no messages during that wait, so the selection has to be served
 * without this thread's message loop.
 */
#include "Orvex/AppEngine/GUIActions/CCopyObjectAction.h"

#include "../../../AppEngine/GUIActions/ObjectActionTestSupport.h"

#include "Platform/Windowing/X11/X11Backend.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>

#include <poll.h>

// "CopyObject" on the X11 back end: another client reads the copied text as
// the CLIPBOARD selection, as a text editor would.
namespace CopyObjectOverX11Test
{
namespace
{

namespace W = Platform::Windowing;
using OrvexTest::GUIActions::Attributes;
using OrvexTest::GUIActions::CObjectModel;

// The CLIPBOARD selection as UTF8_STRING, asked for on a connection of its
// own; nothing when no answer came within the patience.
std::optional<std::string> ReadClipboardText(std::chrono::seconds patience)
{
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::nullopt;
    const ::Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "HALVANE_TEST_PASTE", False);
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);

    std::optional<std::string> text;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline)
    {
        if (XPending(display) == 0)
        {
            // An empty queue sleeps on the connection for at most 100 ms, so the deadline is
            // looked at again even when the server stays silent.
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            poll(&descriptor, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionNotify)
            continue;
        answered = true;
        // No property means the conversion was refused or the selection has no owner. It counts as
        // an answer, so the loop ends at once and the result stays empty.
        if (event.xselection.property == 0)
            break;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* bytes = nullptr;
        // The length is counted in 32-bit units, so one read takes up to 262144 bytes; True
        // deletes the property once it is read whole.
        if (XGetWindowProperty(display, window, property, 0, 1 << 16, True, AnyPropertyType, &type, &format, &count,
                               &remaining, &bytes) == Success &&
            bytes != nullptr)
        {
            if (type == utf8 && format == 8)
                text = std::string(reinterpret_cast<const char*>(bytes), count);
            XFree(bytes);
        }
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return text;
}

TEST(CopyObjectOnX11, CopiedStringIsReadByAnotherClientAsTheClipboardText)
{
    ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(W::WindowSystem::Instance().Backend()), nullptr)
        << "the GUI library did not choose X11 with a display";
    CObjectModel model;
    // The two escaped bytes are one accented letter in UTF-8, so the text is 12 bytes for 11
    // characters.
    Orvex::DataModel::Objects::CCaptureString name("caf\xC3\xA9 copied");
    model.Add("name", name);
    Orvex::AppEngine::GUIActions::CCopyObjectAction copy(
        Attributes({{"object_id", "name"}, {"applicative_type", "system::text"}}));
    ASSERT_TRUE(copy.Connect(model));
    copy.Execute();

    const std::optional<std::string> text = ReadClipboardText(std::chrono::seconds(20));
    ASSERT_TRUE(text.has_value()) << "no answer to the selection request";
    EXPECT_EQ(*text, "caf\xC3\xA9 copied");
}

} // namespace
} // namespace CopyObjectOverX11Test
