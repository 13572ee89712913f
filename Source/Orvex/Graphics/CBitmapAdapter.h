#pragma once

#include "Orvex/Graphics/CBitmap.h"

namespace Orvex::Graphics
{

// A bitmap over a handle that may be taken out again (Detach) or left to
// its owner (ReleaseOwnership).
class CBitmapAdapter : public CBitmap
{
public:
    explicit CBitmapAdapter(NativeBitmap handle);
    ~CBitmapAdapter() override = default;

    // The handle, taken out of the record (which keeps null): destroying the
    // adapter then deletes nothing.
    NativeBitmap Detach();
    // Keeps the handle but no longer deletes it.
    void ReleaseOwnership();
};

} // namespace Orvex::Graphics
