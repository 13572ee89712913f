// SVG text through librsvg: parsed, then rasterised at scale 1 when its size
// is within the fuzzing bound (smaller than the raster layer's, so that each
// input stays quick). Any input gives an image or null, never a crash.
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IConstSVGImage.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/SVGImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// glib and librsvg keep type and cache records for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:librsvg-2.so\nleak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr double kFuzzSide = 256;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Orvex::Graphics::IConstSVGImage> image(Orvex::Graphics::ParseSVGText(text.c_str(), {10, 20, 30}));
    if (image == nullptr)
        return 0;
    const double width = image->GetWidth();
    const double height = image->GetHeight();
    if (!(width >= 1 && height >= 1 && width <= kFuzzSide && height <= kFuzzSide))
        return 0;
    Orvex::Graphics::CDIBBitmap bitmap(Orvex::Core::C2DSize(static_cast<int>(width), static_cast<int>(height)), 32);
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
    if (surface != nullptr)
        image->Draw(*surface);
    return 0;
}
