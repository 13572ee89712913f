/*
 * Parses SVG from text or a file with librsvg and renders it to a cairo context or into a new
 * 32-bit bitmap. Both parsers end in FinishParse, which prepares the handle and passes it to an
 * image object that owns it from then on. Failed parsing gives null; the GError details are freed
 * and not reported.
 */
#include "Orvex/Graphics/CSVGImage.h"

#include "Orvex/Graphics/CairoBridge.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"
#include "Orvex/Graphics/SVGImage.h"
#include "Platform/Raster/Bitmaps.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Orvex::Graphics
{

namespace
{

// Turns physical units into pixels: a width of 1in becomes 96.
constexpr double kSvgDotsPerInch = 96.0;

// The current colour reaches the document as a user stylesheet on the root:
// attributes and the document's own rules win over it, and descendants
// inherit it as CSS says.
bool SetCurrentColor(RsvgHandle* handle, const Orvex::Core::CRGBColor& color)
{
    char css[64];
    // Three values of three digits make 36 characters, so the text fits the buffer. The length
    // passed on leaves out the terminator.
    const int length = std::snprintf(css, sizeof css, ":root { color: rgb(%u, %u, %u); }", unsigned{color.red},
                                     unsigned{color.green}, unsigned{color.blue});
    return rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(css), static_cast<gsize>(length),
                                      nullptr) != FALSE;
}

// Takes over both the error and the handle: each is freed here, or the handle goes to the new
// image.
IConstSVGImage* FinishParse(RsvgHandle* handle, GError* error, const Orvex::Core::CRGBColor& color)
{
    if (error != nullptr)
        g_error_free(error);
    if (handle == nullptr)
        return nullptr;
    // Set before the image is constructed, because the constructor measures the document in
    // pixels.
    rsvg_handle_set_dpi(handle, kSvgDotsPerInch);
    if (!SetCurrentColor(handle, color))
    {
        g_object_unref(handle);
        return nullptr;
    }
    return new CSVGImage(handle);
}

long RoundHalfAwayFromZero(double value)
{
    // The cast cuts toward zero, so half is added away from it: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<long>(value >= 0 ? value + 0.5 : value - 0.5);
}

} // namespace

// Keeps the caller's reference without adding one; the destructor gives it back.
CSVGImage::CSVGImage(RsvgHandle* handle) : m_handle(handle)
{
    gdouble width = 0;
    gdouble height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(m_handle, &width, &height) != FALSE)
    {
        m_width = width;
        m_height = height;
        return;
    }
    // Reached when the size cannot be told in pixels, as with percentages. A viewBox of "0 0 24
    // 24" then gives 24 by 24; without one the members keep their initial values.
    gboolean hasWidth = FALSE;
    gboolean hasHeight = FALSE;
    gboolean hasViewBox = FALSE;
    RsvgLength lengthWidth{};
    RsvgLength lengthHeight{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(m_handle, &hasWidth, &lengthWidth, &hasHeight, &lengthHeight, &hasViewBox,
                                         &viewBox);
    if (hasViewBox != FALSE)
    {
        m_width = viewBox.width;
        m_height = viewBox.height;
    }
}

CSVGImage::~CSVGImage()
{
    g_object_unref(m_handle);
}

void CSVGImage::Render(cairo_t* context) const
{
    // Written as negations so that a NaN size is turned away too.
    if (context == nullptr || !(m_width > 0) || !(m_height > 0))
        return;
    const RsvgRectangle viewport{0, 0, m_width, m_height};
    GError* error = nullptr;
    // The caller gets its transformation and clip back whatever the rendering does. An error is
    // dropped, and what was drawn before it stays.
    cairo_save(context);
    rsvg_handle_render_document(m_handle, context, &viewport, &error);
    cairo_restore(context);
    if (error != nullptr)
        g_error_free(error);
}

void CSVGImage::Draw(IDrawSurface& surface) const
{
    Render(static_cast<cairo_t*>(surface.GetObject(kDrawSurfaceContextId)));
}

IConstSVGImage* ParseSVGText(const char* text, const Orvex::Core::CRGBColor& currentColor)
{
    if (text == nullptr || *text == '\0')
        return nullptr;
    GError* error = nullptr;
    // Without a base location librsvg loads no other file for the document.
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text), std::strlen(text), &error);
    return FinishParse(handle, error, currentColor);
}

IConstSVGImage* ParseSVGFile(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    GFile* file = g_file_new_for_path(path);
    GError* error = nullptr;
    // The file is the base location: librsvg lets the document reach files
    // beside it or below its folder, and nothing else.
    RsvgHandle* handle = rsvg_handle_new_from_gfile_sync(file, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
    // Released on success and failure alike, as the file is needed only for loading.
    g_object_unref(file);
    return FinishParse(handle, error, Orvex::Core::CRGBColor{});
}

NativeBitmap LoadSVGFileAsBitmap(const char* path, double scale, bool* hasAlpha)
{
    if (hasAlpha != nullptr)
        *hasAlpha = false;
    std::unique_ptr<IConstSVGImage> parsed(ParseSVGFile(path));
    // Render takes a bare cairo context and belongs to the concrete class. The cast also passes a
    // failed parse on as null.
    auto* image = dynamic_cast<CSVGImage*>(parsed.get());
    if (image == nullptr)
        return nullptr;
    const double scaledWidth = image->GetWidth() * scale;
    const double scaledHeight = image->GetHeight() * scale;
    // Bounded before converting: a huge document or scale gives no picture.
    const double side = Platform::Raster::kMaxBitmapSide;
    // Phrased as what must hold, so NaN fails as well. The limits match the rounding below: 0.5 is
    // the least that becomes 1, and side + 0.5 would already become side + 1.
    if (!(scaledWidth >= 0.5 && scaledHeight >= 0.5 && scaledWidth < side + 0.5 && scaledHeight < side + 0.5))
        return nullptr;
    const auto width = static_cast<std::int32_t>(RoundHalfAwayFromZero(scaledWidth));
    const auto height = static_cast<std::int32_t>(RoundHalfAwayFromZero(scaledHeight));
    if (!Platform::Raster::IsAllowedBitmapSize(width, height))
        return nullptr;
    NativeBitmap bitmap = CreateNativeDIB(Orvex::Core::C2DSize(width, height), 32);
    cairo_surface_t* surface = CreateSurfaceForNativeBitmap(bitmap);
    if (surface == nullptr)
    {
        // Nobody else has the bitmap yet, so it has to be deleted here.
        DeleteNativeObject(bitmap);
        return nullptr;
    }
    cairo_t* context = cairo_create(surface);
    // Scales by the rounded size, not by the given scale, so that the picture fills the bitmap to
    // its edge: a width of 10.3 at scale 2 is 20.6, rounded to 21, and the factor is 21 / 10.3.
    cairo_scale(context, width / image->GetWidth(), height / image->GetHeight());
    image->Render(context);
    cairo_destroy(context);
    // The surface draws into the bitmap's pixels; flushing completes them before the bitmap is
    // returned. The caller then owns it.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (hasAlpha != nullptr)
        *hasAlpha = true;
    return bitmap;
}

} // namespace Orvex::Graphics
