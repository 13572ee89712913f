/*
 * Takes the depth from the handle while there is one and remembers it, so without a handle the
 * last known depth is still answered.
 */
#include "Orvex/Graphics/CDIBBitmap.h"

#include "Orvex/Graphics/NativeGDIFunctions.h"

namespace Orvex::Graphics
{

CDIBBitmap::CDIBBitmap(const Orvex::Core::C2DSize& size, int bitsPerPixel)
    : CSharedBitmap(CreateNativeDIB(size, bitsPerPixel)), m_bitsPerPixel(bitsPerPixel)
{
}

int CDIBBitmap::GetBitsPerPixel() const
{
    if (GetNativeHandle() != nullptr)
        m_bitsPerPixel = GetBitmapBitsPerPixel(GetNativeHandle());
    return m_bitsPerPixel;
}

} // namespace Orvex::Graphics
