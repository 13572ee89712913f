#pragma once

#include "Orvex/Core/C2DSize.h"
#include "Orvex/Graphics/NativeHandles.h"

namespace Orvex::Graphics
{

// A read-only view of a native bitmap.
class IImage
{
public:
    virtual NativeBitmap GetNativeHandle() const = 0;
    virtual Orvex::Core::C2DSize GetSize() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    virtual ~IImage() = default;
};

} // namespace Orvex::Graphics
