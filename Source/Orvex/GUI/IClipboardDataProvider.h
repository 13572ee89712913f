#pragma once

#include "Orvex/Containers/IConstValueIterator.h"

namespace Orvex::System
{
class IClipboard;
}

namespace Orvex::GUI
{

// Writes data of named types into a clipboard on demand: the data side of a
// drag source. GUI thread.
class IClipboardDataProvider
{
public:
    // A new iterator over the type names it can write, owned by the caller.
    virtual Containers::IConstValueIterator<const char*>* CreateTypesIterator() = 0;
    // False when it cannot write that type.
    virtual bool WriteData(System::IClipboard* target, const char* type) = 0;
    virtual ~IClipboardDataProvider() = default;
};

} // namespace Orvex::GUI
