#pragma once

#include "Platform/Windowing/Cursors.h"

namespace Orvex::GUI
{

// A counted mouse cursor: clones share one cursor record of the window
// layer. May be cloned and deleted on any thread.
class ICursor
{
public:
    // Null when there is none.
    virtual Platform::Windowing::CursorHandle GetNativeHandle() const = 0;
    virtual Platform::Windowing::CursorHandle GetNativeHandle() = 0;
    // A new cursor sharing the record, owned by the caller.
    virtual ICursor* Clone() const = 0;
    virtual ICursor* Clone() = 0;
    virtual ~ICursor() = default;
};

} // namespace Orvex::GUI
