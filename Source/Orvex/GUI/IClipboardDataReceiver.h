#pragma once

#include "Orvex/Containers/IConstValueIterator.h"

namespace Orvex::System
{
class IClipboard;
}

namespace Orvex::GUI
{

// Reads dropped data of named types out of a clipboard: the data side of a
// drop target. GUI thread.
class IClipboardDataReceiver
{
public:
    // A new iterator over the type names it reads, owned by the caller.
    virtual Containers::IConstValueIterator<const char*>* CreateTypesIterator() = 0;
    // Whether the clipboard holds data it would take.
    virtual bool CanReceive(System::IClipboard* source) = 0;
    // Takes the data; false when it could not.
    virtual bool Receive(System::IClipboard* source) = 0;
    virtual ~IClipboardDataReceiver() = default;
};

} // namespace Orvex::GUI
