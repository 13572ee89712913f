/*
 * Adapts a cairo context to the IDrawSurface calls: painting, paths, transforms, text, fonts,
 * patterns and masks mostly pass straight to cairo, with arguments checked or converted on the
 * way. The source pattern lives in the cairo context, while the mask is kept in a member that the
 * mask selector fills and PaintWithMask reads. Patterns handed out share a link object with the
 * surface, which is cleared when the surface is destroyed. Bitmaps enter through
 * CreateSurfaceForReading, and Flush and MarkDirty go through the bridge so that copied bitmaps
 * stay in step. PushGroup needs a matching PopGroup, and a native font should be set before any
 * size that is to override it.
 */
#include "Orvex/Graphics/CairoDrawSurface.h"

#include "Orvex/Graphics/GraphicsNumbers.h"
#include "Orvex/Graphics/CFontDescription.h"
#include "Orvex/Graphics/CairoBridge.h"
#include "Orvex/Graphics/CairoGradientPattern.h"
#include "Orvex/Graphics/IBitmap.h"
#include "Orvex/Graphics/IFont.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include "Platform/Raster/Fonts.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvex::Graphics
{

namespace
{

using Detail::kRadiansPerDegree;

// Compares the text rather than the pointer, so a key built at run time matches too; a null key
// matches no id.
bool IsKey(const char* key, const char* id)
{
    return key != nullptr && std::strcmp(key, id) == 0;
}

} // namespace

// Takes its own reference on the context, so the creator still has to drop the one it holds.
CairoDrawSurface::CairoDrawSurface(cairo_t* context)
    : m_context(cairo_reference(context)), m_path(context), m_maskSelector(*this), m_sourceSelector(context),
      m_link(std::make_shared<CairoDrawSurfaceLink>())
{
    m_link->surface = this;
}

// The link is a shared_ptr also held by patterns, so it can outlive this object. Clearing its
// pointer first means a pattern kept longer finds null instead of a dangling address.
CairoDrawSurface::~CairoDrawSurface()
{
    m_link->surface = nullptr;
    // After ReleaseContext this pointer is null, which cairo_destroy accepts as a no-op.
    cairo_destroy(m_context);
    if (m_mask != nullptr)
        cairo_pattern_destroy(m_mask);
    m_bitmapView.reset();
}

// Gives up this object's reference early. Flush, MarkDirty and GetDeviceScale check for the null
// left behind; the drawing calls do not, so none of them may follow. The source selector holds a
// separate reference, which lasts until that selector is destroyed.
void CairoDrawSurface::ReleaseContext()
{
    cairo_destroy(m_context);
    m_context = nullptr;
}

// Shares the lookup below; the cast is needed because asking for the bitmap may create the cached
// view.
const void* CairoDrawSurface::GetObject(const char* key) const
{
    return const_cast<CairoDrawSurface*>(this)->GetObject(key);
}

// The context comes back without an added reference and the bitmap view stays owned by this
// surface, so the caller must release neither. The device context is null when none was registered
// on the target. An unknown key gives null.
void* CairoDrawSurface::GetObject(const char* key)
{
    if (IsKey(key, kDrawSurfaceContextId))
        return m_context;
    if (IsKey(key, kDrawSurfaceDCId))
        return GetContextDC(m_context);
    if (IsKey(key, kDrawSurfaceBitmapId))
    {
        // Built on first request and then reused; if no view could be made, the next request tries
        // again.
        if (!m_bitmapView)
            m_bitmapView.reset(GetContextBitmap(m_context));
        return m_bitmapView.get();
    }
    return nullptr;
}

void CairoDrawSurface::Paint()
{
    cairo_paint(m_context);
}

void CairoDrawSurface::PaintWithAlpha(double alpha)
{
    cairo_paint_with_alpha(m_context, alpha);
}

// Without a mask the source is painted over the whole clip, as Paint does.
void CairoDrawSurface::PaintWithMask()
{
    if (m_mask != nullptr)
        cairo_mask(m_context, m_mask);
    else
        cairo_paint(m_context);
}

// Stroking, filling and clipping all use cairo's preserving forms, so one path can be filled and
// then stroked. The path therefore stays until it is replaced, and later segments add to it.
void CairoDrawSurface::StrokePath()
{
    cairo_stroke_preserve(m_context);
}

void CairoDrawSurface::FillPath()
{
    cairo_fill_preserve(m_context);
}

// Intersects with the current clip, so the clip can shrink but not grow until RestoreState brings
// back an earlier one.
void CairoDrawSurface::ClipWithPath()
{
    cairo_clip_preserve(m_context);
}

// Draws with the baseline starting at the current point and moves that point on by the text's
// advance, so successive calls continue the line.
void CairoDrawSurface::WriteText(const char* text)
{
    if (text != nullptr)
        cairo_show_text(m_context, text);
}

// Saves cairo's graphics state, such as source, clip, matrix and font. The current path is not
// part of it, and neither is m_mask, so a mask set after this call survives RestoreState.
void CairoDrawSurface::SaveState()
{
    cairo_save(m_context);
}

void CairoDrawSurface::RestoreState()
{
    cairo_restore(m_context);
}

// Redirects drawing to a temporary surface until PopGroup. cairo also saves the state here, so
// settings changed inside the group are undone by the pop.
void CairoDrawSurface::PushGroup()
{
    cairo_push_group(m_context);
}

// Returns the group's drawing as a new pattern, or null when cairo reports an error.
IDrawPattern* CairoDrawSurface::PopGroup()
{
    cairo_pattern_t* pattern = cairo_pop_group(m_context);
    IDrawPattern* result = nullptr;
    if (pattern != nullptr && cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS)
        result = new CairoPattern(m_link, pattern);
    // Drops the reference that cairo_pop_group returned; the wrapper has to hold its own for the
    // pattern to live on.
    cairo_pattern_destroy(pattern);
    return result;
}

void CairoDrawSurface::ShowPage()
{
    cairo_show_page(m_context);
}

// Uses the bridge rather than cairo_surface_flush alone, because a bitmap of a depth cairo lacks
// is drawn through a copy that must also be written back.
void CairoDrawSurface::Flush()
{
    if (m_context != nullptr)
        FlushSurface(cairo_get_target(m_context));
}

// Call after native drawing has changed the pixels; for a copied bitmap the bridge reads them into
// the copy again, since cairo would otherwise keep drawing over the old contents.
void CairoDrawSurface::MarkDirty()
{
    if (m_context != nullptr)
        MarkSurfaceDirty(cairo_get_target(m_context));
}

// Sends the distance (1, 1) through the matrix, which leaves translation out, then multiplies by
// the target's own device scale. With Scale(2, 3) on a target scaled by 1.5 the result is (3,
// 4.5). Without a context it is (0, 0), so check before dividing by it.
Orvex::Core::CDoublePoint CairoDrawSurface::GetDeviceScale()
{
    if (m_context == nullptr || cairo_get_target(m_context) == nullptr)
        return Orvex::Core::CDoublePoint(0.0, 0.0);
    double x = 1.0;
    double y = 1.0;
    cairo_user_to_device_distance(m_context, &x, &y);
    double scaleX = 1.0;
    double scaleY = 1.0;
    cairo_surface_get_device_scale(cairo_get_target(m_context), &scaleX, &scaleY);
    return Orvex::Core::CDoublePoint(x * scaleX, y * scaleY);
}

// Values outside cairo's enumerations (scripts pass any number) are ignored.
void CairoDrawSurface::SetAntialias(int antialias)
{
    if (antialias >= CAIRO_ANTIALIAS_DEFAULT && antialias <= CAIRO_ANTIALIAS_BEST)
        cairo_set_antialias(m_context, static_cast<cairo_antialias_t>(antialias));
}

void CairoDrawSurface::SetBlendMode(int mode)
{
    if (mode >= CAIRO_OPERATOR_CLEAR && mode <= CAIRO_OPERATOR_HSL_LUMINOSITY)
        cairo_set_operator(m_context, static_cast<cairo_operator_t>(mode));
}

void CairoDrawSurface::SetFillRule(int rule)
{
    if (rule == CAIRO_FILL_RULE_WINDING || rule == CAIRO_FILL_RULE_EVEN_ODD)
        cairo_set_fill_rule(m_context, static_cast<cairo_fill_rule_t>(rule));
}

void CairoDrawSurface::SetTolerance(double tolerance)
{
    cairo_set_tolerance(m_context, tolerance);
}

// The width is in user space and takes the matrix in force when the path is stroked, so a Scale
// made between this call and StrokePath changes the line.
void CairoDrawSurface::SetLineWidth(double width)
{
    cairo_set_line_width(m_context, width);
}

void CairoDrawSurface::SetLineCap(int cap)
{
    if (cap >= CAIRO_LINE_CAP_BUTT && cap <= CAIRO_LINE_CAP_SQUARE)
        cairo_set_line_cap(m_context, static_cast<cairo_line_cap_t>(cap));
}

void CairoDrawSurface::SetLineJoin(int join)
{
    if (join >= CAIRO_LINE_JOIN_MITER && join <= CAIRO_LINE_JOIN_BEVEL)
        cairo_set_line_join(m_context, static_cast<cairo_line_join_t>(join));
}

// A null array or a count of zero or less turns dashing off. cairo puts the context into an error
// state for negative lengths or lengths that are all zero, and later drawing then does nothing.
void CairoDrawSurface::SetDash(const double* dashes, int count, double offset)
{
    if (dashes == nullptr || count <= 0)
        cairo_set_dash(m_context, nullptr, 0, offset);
    else
        cairo_set_dash(m_context, dashes, count, offset);
}

void CairoDrawSurface::Translate(double x, double y)
{
    cairo_translate(m_context, x, y);
}

void CairoDrawSurface::Scale(double sx, double sy)
{
    cairo_scale(m_context, sx, sy);
}

// Turns the axes by degrees, positive from x towards y. The angle is first brought into one turn:
// -90 becomes 270 and 450 becomes 90.
void CairoDrawSurface::Rotate(double degrees)
{
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0)
        a += 360.0;
    if (a == 0.0)
        return;
    // Quarter turns use exact matrices, because the cosine of 90 degrees computed in floating
    // point is a tiny non-zero number. That residue would stop axis-aligned rectangles from being
    // exactly aligned after the turn.
    cairo_matrix_t quarter;
    if (a == 90.0)
        cairo_matrix_init(&quarter, 0.0, 1.0, -1.0, 0.0, 0.0, 0.0);
    else if (a == 180.0)
        cairo_matrix_init(&quarter, -1.0, 0.0, 0.0, -1.0, 0.0, 0.0);
    else if (a == 270.0)
        cairo_matrix_init(&quarter, 0.0, -1.0, 1.0, 0.0, 0.0, 0.0);
    else
    {
        cairo_rotate(m_context, a * kRadiansPerDegree);
        return;
    }
    cairo_transform(m_context, &quarter);
}

// Converts cairo's two corners, given in user space, to origin and size; an empty clip gives a
// rectangle of zero size.
Orvex::Core::CDoubleRectangle CairoDrawSurface::GetClipExtents()
{
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    cairo_clip_extents(m_context, &x1, &y1, &x2, &y2);
    return Orvex::Core::CDoubleRectangle(x1, y1, x2 - x1, y2 - y1);
}

bool CairoDrawSurface::IsInClip(double x, double y)
{
    return cairo_in_clip(m_context, x, y) != 0;
}

// Measures relative to the baseline start, so y is normally negative. Mode 1 replaces the ink's
// vertical extent with the font's ascent and descent, giving strings in one font the same height:
// ascent 12 and descent 4 give y -12 and height 16. Null text measures as empty.
Orvex::Core::CDoubleRectangle CairoDrawSurface::GetTextExtents(const char* text, int mode)
{
    cairo_text_extents_t extents{};
    cairo_text_extents(m_context, text != nullptr ? text : "", &extents);
    // The right edge is always the advance, which keeps trailing spaces in the width. Ink left of
    // the start widens the box: bearing -2 and advance 30 give x -2 and width 32, while bearing 3
    // gives x 0 and width 30.
    Orvex::Core::CDoubleRectangle box(std::min(extents.x_bearing, 0.0), extents.y_bearing,
                                      std::max(-extents.x_bearing, 0.0) + extents.x_advance, extents.height);
    if (mode == 1)
    {
        cairo_font_extents_t font{};
        cairo_font_extents(m_context, &font);
        box.origin.y = -font.ascent;
        box.size.y = font.ascent + font.descent;
    }
    return box;
}

Orvex::Core::CDoublePoint CairoDrawSurface::GetTextSize(const char* text, int mode)
{
    return GetTextExtents(text, mode).size;
}

void CairoDrawSurface::SelectFontFace(const char* family, int slant, int weight)
{
    cairo_select_font_face(m_context, family != nullptr ? family : "",
                           slant == 1 ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           weight == 1 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

void CairoDrawSurface::SetFontSize(double size)
{
    cairo_set_font_size(m_context, size);
}

// Null restores cairo's default face but leaves the size and font options as they were.
void CairoDrawSurface::SetNativeFont(NativeFont font)
{
    if (font == nullptr)
    {
        cairo_set_font_face(m_context, nullptr);
        return;
    }
    CFontDescription description;
    DescribeNativeFont(font, description);
    ApplyFont(font, description);
}

void CairoDrawSurface::SetFont(IFont* font)
{
    if (font == nullptr)
    {
        SetNativeFont(nullptr);
        return;
    }
    NativeFont handle = font->GetNativeHandle();
    ApplyFont(handle, font->GetDescription());
}

// Sets the font options from the description's quality, then the face: from the native font when
// there is one, else by face name. The native route also sets the size, replacing an earlier
// SetFontSize; the name route keeps the current size.
void CairoDrawSurface::ApplyFont(NativeFont font, const IFontDescription& description)
{
    cairo_font_options_t* options = cairo_font_options_create();
    // Starts from the context's present options so that settings not touched below are kept,
    // including the antialiasing when the quality is not one of the listed values.
    cairo_get_font_options(m_context, options);
    switch (description.GetQuality())
    {
    case 0:
    case 2:
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_SUBPIXEL);
        break;
    case 1:
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        break;
    case 3:
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
        break;
    default:
        break;
    }
    // Design metrics, not the machine's hinted ones: text measures the same
    // everywhere.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(m_context, options);
    cairo_font_options_destroy(options);

    if (font != nullptr)
    {
        cairo_font_face_t* face = Platform::Raster::CreateCairoFontFace(font);
        // The previous face and size stay in use here, though the new options are already set.
        if (face == nullptr)
            return;
        cairo_set_font_face(m_context, face);
        cairo_font_face_destroy(face);
        // May be null when the target has no registered device context.
        auto* dc = static_cast<NativeDC>(GetObject(kDrawSurfaceDCId));
        cairo_set_font_size(m_context, GetCharacterHeight(font, dc));
        return;
    }
    // cairo's simple font selection knows two weights, so 400 and below are normal and anything
    // heavier, such as 500, is bold.
    cairo_select_font_face(m_context, description.GetFace(),
                           description.IsItalic() ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           description.GetWeight() > 400 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

// Takes over the caller's reference whether or not it succeeds, so callers can pass a freshly
// created pattern directly. cairo reports failure through the pattern's status, which becomes null
// here.
IDrawPattern* CairoDrawSurface::WrapPattern(cairo_pattern_t* pattern)
{
    IDrawPattern* result = nullptr;
    if (pattern != nullptr && cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS)
        result = new CairoPattern(m_link, pattern);
    cairo_pattern_destroy(pattern);
    return result;
}

IGradientDrawPattern* CairoDrawSurface::WrapGradient(cairo_pattern_t* pattern)
{
    IGradientDrawPattern* result = nullptr;
    if (pattern != nullptr && cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS)
        result = new CairoGradientPattern(m_link, pattern);
    cairo_pattern_destroy(pattern);
    return result;
}

IDrawPattern* CairoDrawSurface::NewRGB(double r, double g, double b)
{
    return WrapPattern(cairo_pattern_create_rgb(r, g, b));
}

IDrawPattern* CairoDrawSurface::NewRGBA(double r, double g, double b, double a)
{
    return WrapPattern(cairo_pattern_create_rgba(r, g, b, a));
}

// Places the bitmap's top left corner at (x, y), unlike the selectors' SetBitmap, where (x, y) is
// the point of the bitmap that falls on the user-space origin. Null when no surface can be made
// for the bitmap.
IDrawPattern* CairoDrawSurface::NewBitmapPattern(const IBitmap& bitmap, double x, double y)
{
    cairo_surface_t* surface = CreateSurfaceForReading(bitmap);
    if (surface == nullptr)
        return nullptr;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_matrix_t matrix;
    // A pattern matrix maps user space to pattern space, hence the minus signs: with x 10, user
    // position 10 reads bitmap column 0.
    cairo_matrix_init_translate(&matrix, -x, -y);
    cairo_pattern_set_matrix(pattern, &matrix);
    return WrapPattern(pattern);
}

IGradientDrawPattern* CairoDrawSurface::NewLinearGradient(double x0, double y0, double x1, double y1)
{
    return WrapGradient(cairo_pattern_create_linear(x0, y0, x1, y1));
}

IGradientDrawPattern* CairoDrawSurface::NewRadialGradient(double cx0, double cy0, double radius1, double cx1,
                                                          double cy1, double radius2)
{
    return WrapGradient(cairo_pattern_create_radial(cx0, cy0, radius1, cx1, cy1, radius2));
}

// Adds its own reference, so the caller keeps and releases its own; null removes the mask. The new
// pattern is referenced before the old one is released, so setting the current mask again cannot
// free it in between.
void CairoDrawSurface::SetMaskPattern(cairo_pattern_t* pattern)
{
    if (pattern != nullptr)
        cairo_pattern_reference(pattern);
    if (m_mask != nullptr)
        cairo_pattern_destroy(m_mask);
    m_mask = pattern;
}

CairoDrawSurface::CairoSourcePatternSelector::CairoSourcePatternSelector(cairo_t* context)
    : m_context(cairo_reference(context))
{
}

CairoDrawSurface::CairoSourcePatternSelector::~CairoSourcePatternSelector()
{
    cairo_destroy(m_context);
}

void CairoDrawSurface::CairoSourcePatternSelector::SetRGB(double r, double g, double b)
{
    cairo_set_source_rgb(m_context, r, g, b);
}

void CairoDrawSurface::CairoSourcePatternSelector::SetRGBA(double r, double g, double b, double a)
{
    cairo_set_source_rgba(m_context, r, g, b, a);
}

// Makes the bitmap the source, with its point (x, y) at the user-space origin. If no surface can
// be made the previous source stays.
void CairoDrawSurface::CairoSourcePatternSelector::SetBitmap(const IBitmap& bitmap, double x, double y, int extend,
                                                              int filter)
{
    cairo_surface_t* surface = CreateSurfaceForReading(bitmap);
    if (surface == nullptr)
        return;
    cairo_set_source_surface(m_context, surface, -x, -y);
    cairo_surface_destroy(surface);
    // Filter and extend belong to the pattern cairo has just created for this source, so they must
    // be set after it and are lost with the next source. The pointer is borrowed and must not be
    // destroyed.
    cairo_pattern_t* source = cairo_get_source(m_context);
    if (filter >= CAIRO_FILTER_FAST && filter <= CAIRO_FILTER_GAUSSIAN)
        cairo_pattern_set_filter(source, static_cast<cairo_filter_t>(filter));
    if (extend >= CAIRO_EXTEND_NONE && extend <= CAIRO_EXTEND_PAD)
        cairo_pattern_set_extend(source, static_cast<cairo_extend_t>(extend));
}

// A mask uses alpha alone, and this pattern is opaque, so the colour has no effect and
// PaintWithMask covers as fully as a plain paint.
void CairoDrawSurface::CairoMaskPatternSelector::SetRGB(double r, double g, double b)
{
    cairo_pattern_t* pattern = cairo_pattern_create_rgb(r, g, b);
    m_surface.SetMaskPattern(pattern);
    cairo_pattern_destroy(pattern);
}

// Just the alpha counts: 0.5 lets half of the source through.
void CairoDrawSurface::CairoMaskPatternSelector::SetRGBA(double r, double g, double b, double a)
{
    cairo_pattern_t* pattern = cairo_pattern_create_rgba(r, g, b, a);
    m_surface.SetMaskPattern(pattern);
    cairo_pattern_destroy(pattern);
}

void CairoDrawSurface::CairoMaskPatternSelector::SetBitmap(const IBitmap& bitmap, double x, double y, int extend,
                                                            int filter)
{
    cairo_surface_t* surface = CreateSurfaceForReading(bitmap);
    if (surface == nullptr)
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_matrix_t matrix;
    // Positive here, giving the same placement as the source selector, whose negated offsets cairo
    // inverts when it builds the pattern matrix.
    cairo_matrix_init_translate(&matrix, x, y);
    cairo_pattern_set_matrix(pattern, &matrix);
    if (filter >= CAIRO_FILTER_FAST && filter <= CAIRO_FILTER_GAUSSIAN)
        cairo_pattern_set_filter(pattern, static_cast<cairo_filter_t>(filter));
    if (extend >= CAIRO_EXTEND_NONE && extend <= CAIRO_EXTEND_PAD)
        cairo_pattern_set_extend(pattern, static_cast<cairo_extend_t>(extend));
    m_surface.SetMaskPattern(pattern);
    cairo_pattern_destroy(pattern);
}

// Null for a null surface or when cairo cannot make a context. cairo_create returns a context in
// an error state rather than null, so the status is tested and the local reference is dropped on
// both paths.
IDrawSurface* CreateCairoDrawSurface(cairo_surface_t* surface)
{
    if (surface == nullptr)
        return nullptr;
    cairo_t* context = cairo_create(surface);
    IDrawSurface* result = nullptr;
    if (cairo_status(context) == CAIRO_STATUS_SUCCESS)
        result = new CairoDrawSurface(context);
    cairo_destroy(context);
    return result;
}

} // namespace Orvex::Graphics
