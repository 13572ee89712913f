#pragma once

#include "Platform/Windowing/X11/X11Connection.h"

#include <cstdint>
#include <vector>

namespace Platform::Windowing::X11
{

// An unmapped input-only window of our own that selections are owned and
// converted through (it hears its property changes). Destroyed with the
// object unless the connection broke.
class SelectionWindow
{
public:
    explicit SelectionWindow(X11Connection& connection);
    ~SelectionWindow();

    SelectionWindow(const SelectionWindow&) = delete;
    SelectionWindow& operator=(const SelectionWindow&) = delete;

    ::Window Id() const { return m_window; }

private:
    X11Connection& m_connection;
    ::Window m_window = 0;
};

// A property as read (and deleted) by TakeProperty.
struct PropertyRead
{
    // False when the window has no such property.
    bool present = false;
    Atom type = 0;
    int format = 0;
    std::vector<std::uint8_t> bytes;
};

// Reads and deletes a property of `window`, at most kMaxSelectionBytes. False
// on an X error or when more was left than that.
bool TakeProperty(X11Connection& connection, ::Window window, Atom property, PropertyRead& read);

// Tells a requestor where its conversion went: `property`, or None for a
// refusal. A requestor that went away is no error.
void ReplyToSelectionRequest(X11Connection& connection, const XSelectionRequestEvent& request, Atom property);

} // namespace Platform::Windowing::X11
