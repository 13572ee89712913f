#pragma once

#include "Orvex/Graphics/COffscreen.h"

namespace Orvex::Graphics
{

// A buffer whose bitmap is made compatible with a device context: the
// reference surface's, else the screen's. Compatible bitmaps of the raster
// layer are 32-bit with pixels, so drawing into the buffer works on memory.
// A zero width or height gives no bitmap.
class CDDBOffscreen : public COffscreen
{
public:
    CDDBOffscreen(const Orvex::Core::C2DSize& size, IDrawSurface* reference);
    ~CDDBOffscreen() override = default;
};

} // namespace Orvex::Graphics
