#pragma once

#include "Platform/Windowing/X11/X11Connection.h"

#include <cstddef>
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

// Reads a property of `window`, at most `maxBytes` (deleting it when asked
// to). False on an X error or when more was left.
bool ReadProperty(X11Connection& connection, ::Window window, Atom property, std::size_t maxBytes, bool remove,
                  PropertyRead& read);
// Reads and deletes a property, at most kMaxSelectionBytes.
bool TakeProperty(X11Connection& connection, ::Window window, Atom property, PropertyRead& read);
// The atoms of an ATOM property (at most `maxCount`); empty when it has
// another type or cannot be read.
std::vector<Atom> ReadAtomList(X11Connection& connection, ::Window window, Atom property, std::size_t maxCount);

// Tells a requestor where its conversion went: `property`, or None for a
// refusal. A requestor that went away is no error.
void ReplyToSelectionRequest(X11Connection& connection, const XSelectionRequestEvent& request, Atom property);

} // namespace Platform::Windowing::X11
