/*
 * Gives selection transfers a window to run through, plus the helpers that move property data over
 * it. ReadProperty does the fetching under an error trap and copies the result out of Xlib's
 * buffer; TakeProperty is the same fetch with deletion and a fixed size limit, and ReadAtomList
 * decodes the fetched bytes into atoms. ReplyToSelectionRequest sends the notice that ends a
 * conversion. Failures come back as false or an empty list.
 */
#include "Platform/Windowing/X11/SelectionWindow.h"

#include "Platform/Windowing/X11/SelectionConverters.h"

#include <cstring>

namespace Platform::Windowing::X11
{

SelectionWindow::SelectionWindow(X11Connection& connection) : m_connection(connection)
{
    ::Display* display = connection.Display();
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    // An InputOnly window must have depth 0 and border 0, or the server refuses it with BadMatch.
    m_window = XCreateWindow(display, connection.Root(), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask,
                             &attributes);
    XFlush(display);
}

SelectionWindow::~SelectionWindow()
{
    if (!m_connection.IsBroken())
    {
        XDestroyWindow(m_connection.Display(), m_window);
        XFlush(m_connection.Display());
    }
}

bool ReadProperty(X11Connection& connection, ::Window window, Atom property, std::size_t maxBytes, bool remove,
                  PropertyRead& read)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long items = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    X11Connection::ErrorTrap trap(connection);
    // The length counts 32-bit units, so the byte limit is rounded up: 10 bytes ask for 3 units,
    // which lets up to 12 bytes through. With `remove` the server deletes the property only when
    // this read reached its end.
    const int status =
        XGetWindowProperty(connection.Display(), window, property, 0, static_cast<long>((maxBytes + 3) / 4),
                           remove ? True : False, AnyPropertyType, &actualType, &actualFormat, &items, &bytesAfter,
                           &data);
    const bool failed = trap.Failed() || status != Success;
    read = PropertyRead{};
    read.present = !failed && actualType != kXNone;
    if (read.present)
    {
        read.type = actualType;
        read.format = actualFormat;
        if (data != nullptr && items > 0)
        {
            // Xlib hands 32-bit items as longs.
            const std::size_t itemSize =
                actualFormat == 32 ? sizeof(long) : static_cast<std::size_t>(actualFormat / 8);
            // Where a long has 8 bytes, three format-32 items fill 24 bytes here, not 12; readers
            // of `bytes` must step by sizeof(long).
            read.bytes.assign(data, data + items * itemSize);
        }
    }
    if (data != nullptr)
    {
        XFree(data);
    }
    return !failed && bytesAfter == 0;
}

bool TakeProperty(X11Connection& connection, ::Window window, Atom property, PropertyRead& read)
{
    return ReadProperty(connection, window, property, kMaxSelectionBytes, true, read);
}

std::vector<Atom> ReadAtomList(X11Connection& connection, ::Window window, Atom property, std::size_t maxCount)
{
    PropertyRead read;
    std::vector<Atom> atoms;
    // A longer list is cut to its first atoms; an error leaves none.
    ReadProperty(connection, window, property, maxCount * 4, false, read);
    if (read.present && read.type == XA_ATOM && read.format == 32)
    {
        // 32-bit items come as longs.
        atoms.resize(read.bytes.size() / sizeof(long));
        for (std::size_t i = 0; i < atoms.size(); ++i)
        {
            long value = 0;
            // Copied out, since reading a long through a cast of the byte buffer would break the
            // aliasing rules.
            std::memcpy(&value, read.bytes.data() + i * sizeof(long), sizeof value);
            atoms[i] = static_cast<Atom>(value);
        }
    }
    return atoms;
}

void ReplyToSelectionRequest(X11Connection& connection, const XSelectionRequestEvent& request, Atom property)
{
    ::Display* display = connection.Display();
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = property;
    X11Connection::ErrorTrap trap(connection);
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    trap.Failed();
}

} // namespace Platform::Windowing::X11
