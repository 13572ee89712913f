#pragma once

#include "Orvex/Graphics/CSharedBitmap.h"

namespace Orvex::Graphics
{

// A shared bitmap over a new top-down DIB of a given size and depth. A size
// with a part <= 0, or out of the raster layer's bounds, gives no handle:
// size (0, 0), no pixels, no surface or accessor, but the asked depth.
class CDIBBitmap : public CSharedBitmap
{
public:
    CDIBBitmap(const Orvex::Core::C2DSize& size, int bitsPerPixel);
    ~CDIBBitmap() override = default;

    int GetBitsPerPixel() const override;

private:
    mutable int m_bitsPerPixel;
};

} // namespace Orvex::Graphics
