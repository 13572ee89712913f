#pragma once

#include "Orvex/Graphics/IBitmap.h"

namespace Orvex::Graphics
{

// A bitmap whose native handle is counted: clones share it and may be made
// and deleted on any thread.
class ISharedBitmap : public virtual IBitmap
{
public:
    // A new object sharing the handle (count + 1), owned by the caller.
    virtual ISharedBitmap* Clone() const = 0;
    virtual int GetReferenceCount() const = 0;
    ~ISharedBitmap() override = default;
};

} // namespace Orvex::Graphics
