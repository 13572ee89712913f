/*
 * Checks the drawing interface against cairo's own state and pixels. The fixture puts a draw
 * surface over an image surface and takes out the cairo context behind it, so a test can set
 * something through the interface and read it back with cairo calls, or the other way round. The
 * tests go through transforms, paths, fonts, masks, patterns, clipping and settings, with null,
 * empty and out-of-range arguments among them. The last test draws one scene twice, through the
 * interface and with bare cairo calls, and compares the results with each other and with a stored
 * picture.
 */
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CFont.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/IGradientDrawPattern.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <memory>

namespace
{

using namespace Orvex::Graphics;
using Orvex::Core::C2DSize;

// A drawing surface over a new ARGB32 image surface.
class DrawSurface : public ::testing::Test
{
protected:
    // The fixture keeps its own reference to the image, while the context is borrowed from the
    // draw surface and is valid only as long as that lives.
    DrawSurface()
    {
        image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
        surface.reset(CreateCairoDrawSurface(image));
        context = static_cast<cairo_t*>(surface->GetObject(kDrawSurfaceContextId));
    }
    // The draw surface, and with it the borrowed context, goes before the image it draws on. A
    // test may already have reset the surface; resetting it again does nothing.
    ~DrawSurface() override
    {
        surface.reset();
        cairo_surface_destroy(image);
    }

    cairo_matrix_t Matrix()
    {
        cairo_matrix_t m;
        cairo_get_matrix(context, &m);
        return m;
    }

    cairo_surface_t* image = nullptr;
    std::unique_ptr<IDrawSurface> surface;
    cairo_t* context = nullptr;
};

// Compares without a tolerance, so a quarter turn computed as cos(90 degrees), about 6e-17 and not
// 0, does not pass. A negative zero does, since it equals zero.
bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

TEST_F(DrawSurface, QuarterTurnsUseExactMatrices)
{
    struct Case
    {
        double degrees;
        // The fields run xx, yx, xy, yy, x0, y0, so {0, 1, -1, 0, 0, 0} takes the point (1, 0) to
        // (0, 1).
        cairo_matrix_t expected;
    };
    // Angles beyond a full turn and negative ones have to reduce to the same exact matrices: 450
    // is 360 + 90, and 270 equals -90.
    const Case cases[] = {
        {90, {0, 1, -1, 0, 0, 0}},   {450, {0, 1, -1, 0, 0, 0}}, {180, {-1, 0, 0, -1, 0, 0}},
        {-90, {0, -1, 1, 0, 0, 0}},  {270, {0, -1, 1, 0, 0, 0}}, {360, {1, 0, 0, 1, 0, 0}},
        {0, {1, 0, 0, 1, 0, 0}},     {-720, {1, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Rotate multiplies onto the current matrix, so without this reset the turns of the cases
        // would add up.
        cairo_identity_matrix(context);
        surface->GetTransform().Rotate(c.degrees);
        EXPECT_TRUE(SameMatrix(Matrix(), c.expected)) << c.degrees;
    }
    cairo_identity_matrix(context);
    // Not a quarter turn, so the matrix comes from sine and cosine and is only compared closely.
    surface->GetTransform().Rotate(30);
    EXPECT_NEAR(Matrix().xx, std::cos(M_PI / 6), 1e-12);
}

TEST_F(DrawSurface, ArcsTakeDegrees)
{
    // A quarter of a circle of radius 10 that starts at (10, 0) ends at (0, 10). Had the 90 been
    // taken as radians, the end point would lie elsewhere.
    surface->GetPath().Arc(0, 0, 10, 0, 90);
    double x = 0;
    double y = 0;
    cairo_get_current_point(context, &x, &y);
    EXPECT_NEAR(x, 0.0, 1e-9);
    EXPECT_NEAR(y, 10.0, 1e-9);
    const Orvex::Core::CDoubleRectangle extents = surface->GetPath().GetExtents();
    EXPECT_NEAR(extents.origin.x, 0.0, 1e-6);
    EXPECT_NEAR(extents.size.x, 10.0, 1e-6) << "the two corners";
    surface->GetPath().Clear();
    // Runs the other way round, from 0 to -90 degrees, and so ends at (0, -10).
    surface->GetPath().ArcNegative(0, 0, 10, 0, -90);
    cairo_get_current_point(context, &x, &y);
    EXPECT_NEAR(y, -10.0, 1e-9);
}

TEST_F(DrawSurface, TextExtentsOfAppliedFontsUseDesignMetrics)
{
    CFontDescription description;
    description.SetFace("DejaVu Sans");
    description.SetSize(11, 1);
    CFont font(description);
    surface->GetFont().SetFont(&font);

    // Empty text has no width but still gets the height of a line. The ascent is 11 * 1901 / 2048,
    // about 10.21, so the box starts there above the baseline and about 2.59 of the 12.80 lies
    // below it.
    const Orvex::Core::CDoubleRectangle empty = surface->GetFont().GetTextExtents("", 1);
    EXPECT_EQ(empty.size.x, 0.0);
    EXPECT_NEAR(empty.size.y, 12.8047, 1e-3);
    EXPECT_NEAR(empty.origin.y, -11.0 * 1901 / 2048, 1e-3) << "minus the ascent";

    // The box of the "j" starts slightly left of the pen position, hence the small negative x.
    const Orvex::Core::CDoubleRectangle j = surface->GetFont().GetTextExtents("j", 0);
    EXPECT_NEAR(j.origin.x, -0.1987, 1e-3);
    EXPECT_NEAR(j.size.x, 3.2549, 1e-3);
    EXPECT_LT(j.origin.y, 0.0);
    // The height is the same 12.8047 as for the empty text, so it comes from the font and not from
    // the glyph.
    const Orvex::Core::CDoublePoint size = surface->GetFont().GetTextSize("j", 1);
    EXPECT_NEAR(size.x, 3.2549, 1e-3);
    EXPECT_NEAR(size.y, 12.8047, 1e-3);

    // Metrics hinting must be off for the fractional sizes above: with it on, cairo rounds font
    // metrics to whole device units.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(context, options);
    EXPECT_EQ(cairo_font_options_get_antialias(options), CAIRO_ANTIALIAS_GRAY);
    EXPECT_EQ(cairo_font_options_get_hint_metrics(options), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_destroy(options);
}

TEST_F(DrawSurface, FontsAndNativeFontsSetFaceAndSize)
{
    CFontDescription description;
    description.SetFace("DejaVu Sans");
    description.SetSize(20, 0);
    description.SetQuality(3);
    CFont font(description);
    // Only the handle is passed, so face, size and antialiasing have to be read back from the
    // native font; the quality of 3 set above must arrive as no antialiasing.
    surface->GetFont().SetNativeFont(font.GetNativeHandle());
    cairo_matrix_t fontMatrix;
    cairo_get_font_matrix(context, &fontMatrix);
    EXPECT_DOUBLE_EQ(fontMatrix.xx, 17.0) << "the character height of a cell height of 20";
    EXPECT_EQ(cairo_font_face_get_type(cairo_get_font_face(context)), CAIRO_FONT_TYPE_FT);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(context, options);
    EXPECT_EQ(cairo_font_options_get_antialias(options), CAIRO_ANTIALIAS_NONE);
    cairo_font_options_destroy(options);

    surface->GetFont().SetNativeFont(nullptr);
    EXPECT_EQ(cairo_font_face_get_type(cairo_get_font_face(context)), CAIRO_FONT_TYPE_TOY);
    // A real font goes in first, so the toy face found afterwards shows that null removed it.
    surface->GetFont().SetFont(&font);
    surface->GetFont().SetFont(nullptr);
    EXPECT_EQ(cairo_font_face_get_type(cairo_get_font_face(context)), CAIRO_FONT_TYPE_TOY);

    // Slant and weight are passed as cairo's enum values; CAIRO_FONT_SLANT_ITALIC and
    // CAIRO_FONT_WEIGHT_BOLD are both 1.
    surface->GetFont().SelectFontFace("DejaVu Sans", 1, 1);
    EXPECT_EQ(cairo_toy_font_face_get_slant(cairo_get_font_face(context)), CAIRO_FONT_SLANT_ITALIC);
    EXPECT_EQ(cairo_toy_font_face_get_weight(cairo_get_font_face(context)), CAIRO_FONT_WEIGHT_BOLD);
}

TEST_F(DrawSurface, MaskPaintsThroughItAndSurvivesRestore)
{
    surface->GetSource().SetRGB(1, 0, 0);
    surface->PaintWithMask();
    EXPECT_EQ(OrvexTest::SurfacePixel(image, 5, 5), 0xFFFF0000u) << "no mask: a plain paint";

    // Empties the image, so the half-transparent paint below is not blended with the opaque red.
    // The operator has to go back to OVER before the next paint, or that would clear as well.
    cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
    surface->Paint();
    cairo_set_operator(context, CAIRO_OPERATOR_OVER);
    // The mask is set between save and restore and must still hold afterwards, unlike the source,
    // which cairo saves and restores. The red source was set before the save and so remains. An
    // alpha of 0.5 gives 127.5 of 255, read back as 128.
    surface->SaveState();
    surface->GetMask().SetRGBA(0, 0, 0, 0.5);
    surface->RestoreState();
    surface->PaintWithMask();
    EXPECT_EQ(OrvexTest::Alpha(OrvexTest::SurfacePixel(image, 5, 5)), 128);

    CDIBBitmap mask(C2DSize(2, 2), 32);
    const std::uint32_t opaque = 0xFF000000u;
    // Only pixel (0, 0) of the mask is made opaque; the test counts on the other three being
    // clear.
    std::memcpy(mask.GetBits(), &opaque, 4);
    surface->GetMask().SetBitmap(mask, 0, 0, 0, 3);
    // Through a mask, SOURCE replaces a pixel where the mask is opaque and leaves it alone where
    // the mask is clear. So (0, 0) turns fully blue, while (1, 0) keeps the half red of the
    // previous paint, 0x80800000.
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    surface->GetSource().SetRGB(0, 0, 1);
    surface->PaintWithMask();
    EXPECT_EQ(OrvexTest::SurfacePixel(image, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(OrvexTest::SurfacePixel(image, 1, 0), 0x80800000u) << "masked out: as before";
}

TEST_F(DrawSurface, AnswersItsNativeObjects)
{
    EXPECT_EQ(surface->GetObject(kDrawSurfaceContextId), context);
    EXPECT_EQ(surface->GetObject(kDrawSurfaceContextId), context);
    EXPECT_EQ(surface->GetObject(kDrawSurfaceDCId), nullptr) << "a plain image surface has no device context";
    // Asking again gives the same pointer, and the test does not delete it: the view stays with
    // the draw surface.
    void* view = surface->GetObject(kDrawSurfaceBitmapId);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(surface->GetObject(kDrawSurfaceBitmapId), view);
    EXPECT_EQ(static_cast<IBitmap*>(view)->GetBits(), cairo_image_surface_get_data(image));
    EXPECT_EQ(surface->GetObject("{00000000-0000-0000-0000-000000000000}"), nullptr);
    EXPECT_EQ(surface->GetObject(nullptr), nullptr);
    const IDrawSurface& constant = *surface;
    EXPECT_EQ(constant.GetObject(kDrawSurfaceContextId), context);

    CDIBBitmap bitmap(C2DSize(2, 2), 32);
    // A draw surface made by a bitmap has a device context, and its view leads back to that
    // bitmap's native handle, unlike the plain image above.
    std::unique_ptr<IDrawSurface> onBitmap(bitmap.CreateDrawSurface());
    EXPECT_NE(onBitmap->GetObject(kDrawSurfaceDCId), nullptr);
    EXPECT_EQ(static_cast<IBitmap*>(onBitmap->GetObject(kDrawSurfaceBitmapId))->GetNativeHandle(),
              bitmap.GetNativeHandle());
}

TEST_F(DrawSurface, SourcesSurviveDrawingUntilRestore)
{
    std::unique_ptr<IGradientDrawPattern> gradient(surface->GetPatterns().NewLinearGradient(0, 0, 20, 0));
    ASSERT_NE(gradient, nullptr);
    gradient->AddColorStopRGB(0, 1, 0, 0);
    gradient->AddColorStopRGBA(1, 0, 0, 1, 0.5);
    // Saved while the source is still cairo's default solid colour, which is what RestoreState has
    // to bring back.
    surface->SaveState();
    gradient->SelectAsSource();
    // The pointer is borrowed from the context, so finding the same one later shows that neither
    // fill nor stroke put another source in its place.
    cairo_pattern_t* selected = cairo_get_source(context);
    surface->GetPath().Rectangle(0, 0, 5, 5);
    // Filling keeps the path, so the stroke that follows works on the same rectangle.
    surface->FillPath();
    surface->StrokePath();
    EXPECT_EQ(cairo_get_source(context), selected);
    EXPECT_EQ(cairo_pattern_get_type(selected), CAIRO_PATTERN_TYPE_LINEAR);
    surface->RestoreState();
    EXPECT_EQ(cairo_pattern_get_type(cairo_get_source(context)), CAIRO_PATTERN_TYPE_SOLID);
}

TEST_F(DrawSurface, PatternsOutliveTheirSurfaceSafely)
{
    std::unique_ptr<IDrawPattern> colour(surface->GetPatterns().NewRGBA(1, 0, 0, 0.5));
    std::unique_ptr<IGradientDrawPattern> radial(surface->GetPatterns().NewRadialGradient(5, 5, 1, 5, 5, 5));
    // The group redirects the paint into an intermediate surface, and PopGroup hands that over as
    // a pattern that the caller owns.
    surface->PushGroup();
    surface->Paint();
    std::unique_ptr<IDrawPattern> group(surface->PopGroup());
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(group, nullptr);
    // The context that the patterns would select into goes away with the surface, while the
    // patterns live on. There is no value to check afterwards: the test passes when the calls
    // below return.
    surface.reset();
    // Nothing to select into any more: nothing happens.
    colour->SelectAsSource();
    colour->SelectAsMask();
    radial->SelectAsSource();
    radial->AddColorStopRGB(0, 1, 1, 1);
    group->SetExtend(1);
    group->SetFilter(99);
}

TEST_F(DrawSurface, BitmapPatternsAndSourcesPlaceTheBitmap)
{
    CDIBBitmap bitmap(C2DSize(2, 2), 32);
    const std::uint32_t green = 0xFF00FF00u;
    std::memcpy(bitmap.GetBits() + 4 * 3, &green, 4); // pixel (1, 1)

    // The bitmap's corner is placed at (10, 10), so its pixel (1, 1) lands on (11, 11). (12, 12)
    // is past its 2 by 2 pixels and stays empty because the pattern does not repeat.
    std::unique_ptr<IDrawPattern> pattern(surface->GetPatterns().NewBitmapPattern(bitmap, 10, 10));
    ASSERT_NE(pattern, nullptr);
    pattern->SelectAsSource();
    surface->Paint();
    EXPECT_EQ(OrvexTest::SurfacePixel(image, 11, 11), green);
    EXPECT_EQ(OrvexTest::SurfacePixel(image, 12, 12), 0u);

    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    // Here the offset counts inside the bitmap: it names the pixel that lies at the origin, the
    // opposite sense to NewBitmapPattern. The extend value 1 is CAIRO_EXTEND_REPEAT, so with a
    // period of 2 the green pixel returns at (2, 2), while (1, 1) shows the bitmap's clear (0, 0).
    surface->GetSource().SetBitmap(bitmap, 1, 1, 1, 3);
    surface->Paint();
    EXPECT_EQ(OrvexTest::SurfacePixel(image, 0, 0), green) << "the bitmap's (1, 1) at the origin";
    EXPECT_EQ(OrvexTest::SurfacePixel(image, 2, 2), green) << "repeated";
    EXPECT_EQ(OrvexTest::SurfacePixel(image, 1, 1), 0u);

    CDIBBitmap empty(C2DSize(0, 0), 32);
    EXPECT_EQ(surface->GetPatterns().NewBitmapPattern(empty, 0, 0), nullptr);
    // A bitmap without pixels yields no pattern above and is ignored here, so the source set
    // before stays selected.
    surface->GetSource().SetBitmap(empty, 0, 0, 0, 0);
    EXPECT_EQ(cairo_pattern_get_type(cairo_get_source(context)), CAIRO_PATTERN_TYPE_SURFACE) << "unchanged";
}

TEST_F(DrawSurface, ClipAndScale)
{
    // Width and height, not a second corner: the rectangle ends at (6, 8), and the clip extents
    // report a height of 5.
    surface->GetPath().Rectangle(2, 3, 4, 5);
    surface->ClipWithPath();
    const Orvex::Core::CDoubleRectangle clip = surface->GetClipping().GetClipExtents();
    EXPECT_EQ(clip.origin.x, 2.0);
    EXPECT_EQ(clip.size.y, 5.0);
    EXPECT_TRUE(surface->GetClipping().IsInClip(3, 4));
    EXPECT_FALSE(surface->GetClipping().IsInClip(1, 1));
    EXPECT_EQ(surface->GetClipping().Reserved(), 0);

    const Orvex::Core::CDoublePoint unit = surface->GetDeviceScale();
    EXPECT_EQ(unit.x, 1.0);
    // The result combines the context's matrix with the scale of the surface: 2 * 2 = 4 across and
    // 3 * 2 = 6 down. Both are set after the first query, so the values must be worked out anew on
    // each call.
    surface->GetTransform().Scale(2, 3);
    cairo_surface_set_device_scale(image, 2, 2);
    const Orvex::Core::CDoublePoint scaled = surface->GetDeviceScale();
    EXPECT_EQ(scaled.x, 4.0);
    EXPECT_EQ(scaled.y, 6.0);
}

TEST_F(DrawSurface, SettingsOutsideCairosRangesAreIgnored)
{
    // Blend modes are cairo's operator numbers; 14 is CAIRO_OPERATOR_MULTIPLY. Starting from a
    // mode other than the default shows that a bad number leaves the mode alone and does not reset
    // it to OVER.
    surface->GetSettings().SetBlendMode(14);
    EXPECT_EQ(cairo_get_operator(context), CAIRO_OPERATOR_MULTIPLY);
    surface->GetSettings().SetBlendMode(1000);
    surface->GetSettings().SetBlendMode(-1);
    EXPECT_EQ(cairo_get_operator(context), CAIRO_OPERATOR_MULTIPLY);
    surface->GetSettings().SetLineCap(7);
    surface->GetSettings().SetLineJoin(-3);
    surface->GetSettings().SetFillRule(2);
    surface->GetSettings().SetAntialias(99);
    EXPECT_EQ(cairo_get_line_cap(context), CAIRO_LINE_CAP_BUTT);
    // An error in a cairo context is permanent, so one look at the status after the four calls
    // covers them together.
    EXPECT_EQ(cairo_status(context), CAIRO_STATUS_SUCCESS);
    const double dashes[] = {2, 1};
    surface->GetSettings().SetDash(dashes, 2, 0.5);
    EXPECT_EQ(cairo_get_dash_count(context), 2);
    // No dashes at all turns dashing off, which cairo reports as a count of 0.
    surface->GetSettings().SetDash(nullptr, 0, 0);
    EXPECT_EQ(cairo_get_dash_count(context), 0);
}

// One scene drawn through the drawing interface and with bare cairo calls:
// the pixels are identical, and equal to the fixture written from the bare
// drawing (HALVANE_REGENERATE_FIXTURES=1 rewrites it).
constexpr int kSceneWidth = 240;
constexpr int kSceneHeight = 160;

// The checker is allocated with new and belongs to the caller.
CDIBBitmap* MakeChecker()
{
    auto* checker = new CDIBBitmap(C2DSize(4, 4), 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Premultiplied words: squares with an even x + y are opaque, and the others are full
            // red at half alpha, so red equals the alpha of 0x80.
            const std::uint32_t word = ((x + y) % 2 == 0) ? 0xFF2040E0u : 0x80800000u;
            std::memcpy(checker->GetBits() + 4 * (4 * y + x), &word, 4);
        }
    return checker;
}

// Matches DrawSceneWithCairo step by step and in the same order. A change to one needs the same
// change in the other, and the fixture then has to be rewritten. The bare numbers given to the
// settings are cairo's enum values; cap 1 and join 1, for example, are the round ones.
void DrawSceneThroughInterface(IDrawSurface& s, const IBitmap& checker)
{
    IDrawPath& path = s.GetPath();
    s.GetSource().SetRGB(1, 1, 1);
    s.Paint();
    // Curves, arcs and dashes.
    s.GetSettings().SetLineWidth(3);
    s.GetSettings().SetLineCap(1);
    s.GetSettings().SetLineJoin(1);
    s.GetSource().SetRGBA(0.1, 0.5, 0.2, 0.8);
    path.MoveTo(10, 10);
    path.CurveTo(40, 0, 60, 60, 90, 20);
    path.RelCurveTo(5, 5, 10, -5, 15, 0);
    s.StrokePath();
    // StrokePath and FillPath keep the path, so without clearing it the next stroke would draw
    // these curves again.
    path.Clear();
    const double dashes[] = {6, 3, 1, 3};
    // 6 on, 3 off, 1 on, 3 off, entered 2 units into the first dash, so that one is only 4 long.
    s.GetSettings().SetDash(dashes, 4, 2);
    path.Arc(50, 70, 25, 10, 300);
    // Starts the second arc on its own; otherwise cairo would join it to the end of the first with
    // a straight line.
    path.NewSubPath();
    path.ArcNegative(50, 70, 12, 0, -120);
    s.StrokePath();
    s.GetSettings().SetDash(nullptr, 0, 0);
    path.Clear();
    // Gradients.
    std::unique_ptr<IGradientDrawPattern> linear(s.GetPatterns().NewLinearGradient(100, 0, 180, 40));
    linear->AddColorStopRGB(0, 1, 0, 0);
    linear->AddColorStopRGBA(1, 0, 0, 1, 0.6);
    linear->SelectAsSource();
    path.Rectangle(100, 5, 80, 40);
    s.FillPath();
    path.Clear();
    std::unique_ptr<IGradientDrawPattern> radial(s.GetPatterns().NewRadialGradient(210, 25, 2, 210, 25, 22));
    radial->AddColorStopRGB(0, 1, 1, 0);
    radial->AddColorStopRGB(1, 0, 0.3, 0.3);
    // 2 is CAIRO_EXTEND_REFLECT.
    radial->SetExtend(2);
    radial->SelectAsSource();
    path.Arc(210, 25, 22, 0, 360);
    s.FillPath();
    path.Clear();
    // Bitmap patterns in each extend and filter, scaled up.
    for (int extend = 0; extend < 4; ++extend)
    {
        s.SaveState();
        // Each of the four squares is 15 * 3 = 45 pixels wide and starts 55 pixels after the last,
        // which leaves a gap of 10.
        s.GetTransform().Translate(10 + 55 * extend, 100);
        s.GetTransform().Scale(3, 3);
        // An offset of -2 puts the checker's corner at (2, 2), as the bare version does with
        // positive numbers. The 4 by 4 checker covers units 2 to 6 of the 15-unit square, so the
        // extend mode decides what fills the rest.
        s.GetSource().SetBitmap(checker, -2, -2, extend, extend == 3 ? 3 : extend);
        path.Rectangle(0, 0, 15, 15);
        s.FillPath();
        path.Clear();
        s.RestoreState();
    }
    // A clip, a popped group and blend modes.
    s.SaveState();
    path.Rectangle(120, 55, 60, 40);
    path.Rectangle(130, 60, 10, 10);
    // 1 is the even-odd rule: the small rectangle lies inside the large one, so it becomes a hole
    // in the clip.
    s.GetSettings().SetFillRule(1);
    s.ClipWithPath();
    path.Clear();
    s.PushGroup();
    s.GetSource().SetRGB(0.9, 0.4, 0.1);
    s.Paint();
    // 23 is CAIRO_OPERATOR_DIFFERENCE. Pushing a group saves the state and popping restores it, so
    // this mode ends with the group, which is then painted with the operator that was set before.
    s.GetSettings().SetBlendMode(23);
    s.GetSource().SetRGB(0.2, 0.8, 0.9);
    path.Arc(150, 75, 18, 0, 360);
    s.FillPath();
    path.Clear();
    std::unique_ptr<IDrawPattern> group(s.PopGroup());
    group->SelectAsSource();
    // The alpha applies to the finished group as a whole, not to the two drawings inside it.
    s.PaintWithAlpha(0.7);
    s.RestoreState();
    s.SaveState();
    s.GetSettings().SetBlendMode(14);
    // Turns about the user origin and not about the rectangle, so its corner (190, 40) lands near
    // (173, 88).
    s.GetTransform().Rotate(15);
    s.GetSource().SetRGB(0.5, 0.9, 0.5);
    path.Rectangle(190, 40, 30, 30);
    s.FillPath();
    path.Clear();
    s.RestoreState();
    // Text.
    s.GetFont().SelectFontFace("DejaVu Sans", 0, 1);
    s.GetFont().SetFontSize(14);
    s.GetSource().SetRGB(0, 0, 0);
    path.MoveTo(120, 150);
    // The two escaped bytes are an accented e in UTF-8, so the text also covers a character
    // outside ASCII.
    s.WriteText("Halvane j\xC3\xA9");
    path.Clear();
    path.MoveTo(10, 90);
    // Adds the glyph outlines to the path and draws nothing yet; the colour chosen afterwards is
    // the one they are filled with.
    path.Text("Ov");
    s.GetSource().SetRGB(0.6, 0, 0.6);
    s.FillPath();
    path.Clear();
}

// Draws the reference. Strokes, fills and clips use the preserving variants followed by
// cairo_new_path, because the interface keeps its path after these calls until it is cleared.
void DrawSceneWithCairo(cairo_t* c, cairo_surface_t* checker)
{
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_paint(c);
    cairo_set_line_width(c, 3);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(c, 0.1, 0.5, 0.2, 0.8);
    cairo_move_to(c, 10, 10);
    cairo_curve_to(c, 40, 0, 60, 60, 90, 20);
    cairo_rel_curve_to(c, 5, 5, 10, -5, 15, 0);
    cairo_stroke_preserve(c);
    cairo_new_path(c);
    const double dashes[] = {6, 3, 1, 3};
    cairo_set_dash(c, dashes, 4, 2);
    // The factor is pi / 180, since cairo takes radians: 10 degrees become about 0.1745.
    cairo_arc(c, 50, 70, 25, 10 * 0.017453292519943295, 300 * 0.017453292519943295);
    cairo_new_sub_path(c);
    cairo_arc_negative(c, 50, 70, 12, 0, -120 * 0.017453292519943295);
    cairo_stroke_preserve(c);
    cairo_set_dash(c, nullptr, 0, 0);
    cairo_new_path(c);
    cairo_pattern_t* linear = cairo_pattern_create_linear(100, 0, 180, 40);
    cairo_pattern_add_color_stop_rgb(linear, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgba(linear, 1, 0, 0, 1, 0.6);
    cairo_set_source(c, linear);
    cairo_rectangle(c, 100, 5, 80, 40);
    cairo_fill_preserve(c);
    cairo_new_path(c);
    cairo_pattern_t* radial = cairo_pattern_create_radial(210, 25, 2, 210, 25, 22);
    cairo_pattern_add_color_stop_rgb(radial, 0, 1, 1, 0);
    cairo_pattern_add_color_stop_rgb(radial, 1, 0, 0.3, 0.3);
    cairo_pattern_set_extend(radial, CAIRO_EXTEND_REFLECT);
    cairo_set_source(c, radial);
    cairo_arc(c, 210, 25, 22, 0, 360 * 0.017453292519943295);
    cairo_fill_preserve(c);
    cairo_new_path(c);
    for (int extend = 0; extend < 4; ++extend)
    {
        cairo_save(c);
        cairo_translate(c, 10 + 55 * extend, 100);
        cairo_scale(c, 3, 3);
        cairo_set_source_surface(c, checker, 2, 2);
        // cairo_set_source_surface makes a new pattern with default filter and extend, so both
        // have to be set after it, on the pattern that is now the source.
        cairo_pattern_set_filter(cairo_get_source(c), static_cast<cairo_filter_t>(extend == 3 ? 3 : extend));
        cairo_pattern_set_extend(cairo_get_source(c), static_cast<cairo_extend_t>(extend));
        cairo_rectangle(c, 0, 0, 15, 15);
        cairo_fill_preserve(c);
        cairo_new_path(c);
        cairo_restore(c);
    }
    cairo_save(c);
    cairo_rectangle(c, 120, 55, 60, 40);
    cairo_rectangle(c, 130, 60, 10, 10);
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip_preserve(c);
    cairo_new_path(c);
    cairo_push_group(c);
    cairo_set_source_rgb(c, 0.9, 0.4, 0.1);
    cairo_paint(c);
    cairo_set_operator(c, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(c, 0.2, 0.8, 0.9);
    cairo_arc(c, 150, 75, 18, 0, 360 * 0.017453292519943295);
    cairo_fill_preserve(c);
    cairo_new_path(c);
    // The caller owns the popped pattern, just like the two gradients, and releases it at the end;
    // the context holds a reference of its own while it uses one as its source.
    cairo_pattern_t* group = cairo_pop_group(c);
    cairo_set_source(c, group);
    cairo_paint_with_alpha(c, 0.7);
    cairo_restore(c);
    cairo_save(c);
    cairo_set_operator(c, CAIRO_OPERATOR_MULTIPLY);
    cairo_rotate(c, 15 * 0.017453292519943295);
    cairo_set_source_rgb(c, 0.5, 0.9, 0.5);
    cairo_rectangle(c, 190, 40, 30, 30);
    cairo_fill_preserve(c);
    cairo_new_path(c);
    cairo_restore(c);
    cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(c, 14);
    cairo_set_source_rgb(c, 0, 0, 0);
    cairo_move_to(c, 120, 150);
    cairo_show_text(c, "Halvane j\xC3\xA9");
    cairo_new_path(c);
    cairo_move_to(c, 10, 90);
    cairo_text_path(c, "Ov");
    cairo_set_source_rgb(c, 0.6, 0, 0.6);
    cairo_fill_preserve(c);
    cairo_new_path(c);
    cairo_pattern_destroy(group);
    cairo_pattern_destroy(radial);
    cairo_pattern_destroy(linear);
}

TEST(DrawSurfaceScene, InterfaceAndBareCairoDrawTheSamePixels)
{
    std::unique_ptr<CDIBBitmap> checker(MakeChecker());
    CDIBBitmap target(C2DSize(kSceneWidth, kSceneHeight), 32);
    {
        // The surface lives only in this block, so it has been flushed and released before the
        // target's memory is read below.
        std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface());
        ASSERT_NE(surface, nullptr);
        DrawSceneThroughInterface(*surface, *checker);
        surface->Flush();
    }
    cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSceneWidth, kSceneHeight);
    cairo_surface_t* checkerSurface = OrvexTest::SurfaceOver(*checker);
    cairo_t* c = cairo_create(reference);
    DrawSceneWithCairo(c, checkerSurface);
    cairo_destroy(c);
    cairo_surface_destroy(checkerSurface);

    cairo_surface_t* drawn = OrvexTest::SurfaceOver(target);
    // No tolerance here: both drawings run through the same cairo library in this process, so a
    // difference means that the interface passed on something else.
    EXPECT_EQ(OrvexTest::LargestDifference(drawn, reference), 0);

    const std::string fixture = OrvexTest::GraphicsFixture("scene.png");
    // Written from the bare drawing and then read back like a stored fixture, so a run that
    // rewrites the file goes through the comparison below as well.
    if (OrvexTest::RegeneratingFixtures())
    {
        ASSERT_EQ(cairo_surface_write_to_png(reference, fixture.c_str()), CAIRO_STATUS_SUCCESS);
    }
    cairo_surface_t* expected = cairo_image_surface_create_from_png(fixture.c_str());
    ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS) << fixture;
    // The scene is opaque, so the PNG holds it without loss; the tolerance
    // leaves room for a rasteriser update.
    EXPECT_LE(OrvexTest::LargestDifference(expected, reference), 2);
    cairo_surface_destroy(expected);
    cairo_surface_destroy(drawn);
    cairo_surface_destroy(reference);
}

} // namespace
