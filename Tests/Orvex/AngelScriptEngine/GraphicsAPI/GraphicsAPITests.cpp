/*
 * Drives the drawing API from scripts and checks the outcome in C++ through pixels, saved files,
 * the state of the cairo context behind a surface, and one scene compared byte for byte with
 * native calls. Most tests build a module, run its functions through Render with a canvas surface
 * or through Call without one, and flush the surface before they read its pixels. Several keep
 * contexts or patterns in script globals beyond the render or surface they came from, to fix what
 * such handles may still do.
 */
#include "Orvex/AngelScriptEngine/GraphicsAPI/GraphicsScriptFixture.h"
#include "Orvex/Graphics/IDrawFont.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawPatternFactory.h"
#include "Orvex/Graphics/IDrawPatternSelect.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Orvex/Graphics/IGradientDrawPattern.h"
#include "Support/ScopedTempFolder.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <string>

namespace OrvexTest
{
namespace
{

using Orvex::Graphics::IDrawSurface;

// The PNG at `path` as cairo reads it; null when it is not a PNG.
struct GfxReadPng
{
    // cairo returns a surface object even when reading fails and keeps the error in its status. Ok
    // must therefore hold before size or pixels are used, while the destructor can destroy the
    // surface in both cases.
    explicit GfxReadPng(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {}
    ~GfxReadPng() { cairo_surface_destroy(surface); }
    bool Ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(surface); }
    int Height() const { return cairo_image_surface_get_height(surface); }
    std::uint32_t Pixel(int x, int y) const
    {
        cairo_surface_flush(surface);
        std::uint32_t value = 0;
        // Rows lie a stride apart, which may be more than the width times four, so pixel (7, 3)
        // starts at 3 * stride + 28. The caller keeps x and y within the image. The copy gives the
        // pixel as one native 32-bit number with alpha in the top byte for ARGB32.
        std::memcpy(&value, cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4,
                    4);
        return value;
    }
    cairo_surface_t* surface;
};

// The context still belongs to the surface, so tests inspect it while the surface lives and do not
// destroy it.
cairo_t* GfxCairoOf(IDrawSurface& surface)
{
    return static_cast<cairo_t*>(surface.GetObject(Orvex::Graphics::kDrawSurfaceContextId));
}

// Nothing is escaped, so the text must hold no quote or backslash if the script literal is to keep
// its meaning.
std::string GfxQuoted(const std::string& text)
{
    return "\"" + text + "\"";
}

class GraphicsAPITest : public GraphicsScriptTest
{
protected:
    // googletest builds a new fixture for each test, so file names can repeat from one test to the
    // next.
    Halvane::Testing::ScopedTempFolder folder;
};

TEST_P(GraphicsAPITest, BitmapsAreMadeDrawnIntoAndSavedAsPng)
{
    const std::string png = folder / "x.png";
    const std::string bmp = folder / "x.bmp";
    ASSERT_TRUE(Check("Ov::Graphics::Bitmap@ b = Ov::Graphics::CreateBitmap(100, 50);"
                      "Ov::Graphics::Context@ c = b.BuildContext();"
                      "if (c is null || b.width != 100 || b.height != 50) return false;"
                      "c.source.SetRGB(1, 0, 0); c.Paint();"
                      "return Ov::Graphics::SaveImageFile(b, " +
                      GfxQuoted(png) + ");"))
        << AllMessages();
    GfxReadPng red(png);
    ASSERT_TRUE(red.Ok());
    EXPECT_EQ(red.Width(), 100);
    EXPECT_EQ(red.Height(), 50);
    EXPECT_EQ(red.Pixel(0, 0), 0xFFFF0000u);
    // The first and the last pixel of the 100 by 50 image are both red, which shows that Paint
    // reached opposite corners and that the size survived saving.
    EXPECT_EQ(red.Pixel(99, 49), 0xFFFF0000u);

    // Whatever the extension, PNG data; a 24-bit bitmap saved after its
    // context went.
    ASSERT_TRUE(Check("Ov::Graphics::Bitmap@ b = Ov::Graphics::CreateBitmap(8, 4, Ov::Graphics::k24Bits);"
                      "Ov::Graphics::Context@ c = b.BuildContext();"
                      "c.source.SetRGB(0, 0, 1); c.Paint(); @c = null;"
                      "return Ov::Graphics::SaveImageFile(b, " +
                      GfxQuoted(bmp) + ");"));
    EXPECT_EQ(Halvane::Testing::ReadWholeFile(bmp).substr(0, 4), "\x89PNG");
    GfxReadPng blue(bmp);
    ASSERT_TRUE(blue.Ok());
    // A 24-bit pixel has no alpha, so the top byte is masked off and only blue in the lowest byte
    // is compared.
    EXPECT_EQ(blue.Pixel(7, 3) & 0x00FFFFFFu, 0x0000FFu);
}

TEST_P(GraphicsAPITest, BitmapsThatCannotBeMadeHaveNoPixels)
{
    const std::string path = folder / "never.png";
    // A zero or negative side, a width of 20000 and a format cast from 7 all end the same way: the
    // script gets a handle that is not null, but its bitmap is 0 by 0, gives no context and cannot
    // be saved.
    for (const char* args : {"0, 10", "20000, 10", "10, 10, Ov::Graphics::EPixelFormat(7)", "10, -1"})
    {
        EXPECT_TRUE(Check(std::string("Ov::Graphics::Bitmap@ b = Ov::Graphics::CreateBitmap(") + args +
                          ");"
                          "return b !is null && b.width == 0 && b.height == 0 && b.BuildContext() is null"
                          " && !Ov::Graphics::SaveImageFile(b, " +
                          GfxQuoted(path) + ");"))
            << args;
    }
    // All four cases name the same path, so a file left behind by any one of them would be found
    // here.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_P(GraphicsAPITest, LoadImageFileGivesNullOrTheBitmap)
{
    // The image is made with cairo directly, so this test does not depend on SaveImageFile. Its
    // sides differ, which would show width and height being swapped.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    ASSERT_EQ(cairo_surface_write_to_png(image, (folder / "three.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(image);
    // The file begins as a PNG does but holds no image, so a look at its first four bytes would
    // not be enough to reject it.
    folder.WriteFile("broken.png", "\x89PNG not really");
    EXPECT_TRUE(Check("return Ov::Graphics::LoadImageFile(\"\") is null;"));
    EXPECT_TRUE(Check("return Ov::Graphics::LoadImageFile(" + GfxQuoted(folder / "missing.png") + ") is null;"));
    EXPECT_TRUE(Check("return Ov::Graphics::LoadImageFile(" + GfxQuoted(folder / "broken.png") + ") is null;"));
    EXPECT_TRUE(Check("Ov::Graphics::Bitmap@ b = Ov::Graphics::LoadImageFile(" + GfxQuoted(folder / "three.png") +
                      ");"
                      "return b !is null && b.width == 3 && b.height == 2;"));
}

TEST_P(GraphicsAPITest, CurrentContextsShareTheCanvasSurfaceAndLeaveIt)
{
    // The two handles must differ, or render returns before drawing and the pixel checks fail. The
    // first context fills columns 0 and 1 red, the second fills columns 2 and 3 blue. The first
    // path is cleared in between so that the blue fill cannot take in the red half.
    ASSERT_TRUE(BuildModule("void render() {"
                            "  Ov::Graphics::Context@ a = Ov::Graphics::GetCurrentContext();"
                            "  Ov::Graphics::Context@ b = Ov::Graphics::GetCurrentContext();"
                            "  if (a is b) return;"
                            "  a.path.Rectangle(0, 0, 2, 4); a.source.SetRGB(1, 0, 0); a.FillPath(); a.path.Clear();"
                            "  b.path.Rectangle(2, 0, 2, 4); b.source.SetRGB(0, 0, 1); b.FillPath();"
                            "}"))
        << AllMessages();
    CanvasBitmap canvas(4, 4);
    ASSERT_TRUE(Render(canvas.surface.get(), "void render()"));
    // The surface survived both releases.
    canvas.surface->Flush();
    EXPECT_EQ(canvas.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.Pixel(3, 3), 0xFF0000FFu);
}

TEST_P(GraphicsAPITest, ContextsOutsideTheirRenderDrawNothing)
{
    // paintKept uses painting, paths, text, transform, font and patterns of the kept context. Each
    // call has to finish without a script exception as well as leave the pixels alone, since the
    // test asserts that the function itself succeeds.
    ASSERT_TRUE(BuildModule("Ov::Graphics::Context@ g_kept;"
                            "Ov::Graphics::DrawPath@ g_path;"
                            "void keep() { @g_kept = Ov::Graphics::GetCurrentContext(); }"
                            "void paintKept() {"
                            "  g_kept.source.SetRGB(1, 0, 0); g_kept.Paint(); g_kept.PaintWithAlpha(1);"
                            "  g_kept.path.Rectangle(0, 0, 9, 9); g_kept.FillPath(); g_kept.WriteText(\"x\");"
                            "  g_kept.transform.Rotate(90); g_kept.font.SetFontSize(30);"
                            "  Ov::Graphics::XYCoordinates s = g_kept.font.GetTextSize(\"x\");"
                            "  if (s.x != 0 || s.y != 0) g_kept.Paint();"
                            "  if (g_kept.patterns.NewRGB(1, 0, 0) !is null) g_kept.Paint();"
                            "  if (g_kept.patterns.NewLinearGradient(0, 0, 1, 1) !is null) g_kept.Paint();"
                            "}"))
        << AllMessages();
    // Taken with no render running: a context, inert.
    ASSERT_TRUE(Call("void keep()"));
    ASSERT_TRUE(Check("return g_kept !is null;"));
    CanvasBitmap first(4, 4);
    // The context was taken before this render began, and it must not attach itself to the surface
    // that is current now.
    ASSERT_TRUE(Render(first.surface.get(), "void paintKept()"));
    // Taken in a render, used in the next one after its surface went.
    ASSERT_TRUE(Render(first.surface.get(), "void keep()"));
    // The surface goes while g_kept still refers to it. The bitmap of the canvas stays, so its
    // pixels can be checked at the end.
    first.surface.reset();
    CanvasBitmap second(4, 4);
    ASSERT_TRUE(Render(second.surface.get(), "void paintKept()"));
    // The stale context is used once more with no render running, the remaining combination.
    ASSERT_TRUE(Call("void paintKept()"));
    second.surface->Flush();
    EXPECT_TRUE(second.AllPixelsAre(0u));
    EXPECT_TRUE(first.AllPixelsAre(0u));
}

TEST_P(GraphicsAPITest, AnOuterContextStaysLiveAcrossANestedRender)
{
    ASSERT_TRUE(BuildModule("Ov::Graphics::Context@ g_outer;"
                            "void takeOuter() { @g_outer = Ov::Graphics::GetCurrentContext(); }"
                            "void fillRed() { Ov::Graphics::Context@ c = Ov::Graphics::GetCurrentContext();"
                            "  c.source.SetRGB(1, 0, 0); c.Paint(); }"
                            "void useOuter() { g_outer.path.Rectangle(0, 0, 1, 1); g_outer.source.SetRGB(0, 1, 0);"
                            "  g_outer.FillPath(); g_outer.path.Clear(); }"
                            "void useOuterLate() { g_outer.source.SetRGB(1, 0, 0); g_outer.Paint(); }"))
        << AllMessages();
    CanvasBitmap outer(2, 2);
    CanvasBitmap inner(2, 2);
    // The outer surface is made current by hand instead of through Render, so that more script
    // calls and a nested Render can run before it is taken away again. The surface that was
    // current before is kept for putting back.
    Orvex::Graphics::IDrawSurface* previous = Orvex::Graphics::SetCurrentDrawSurface(outer.surface.get());
    ASSERT_TRUE(Call("void takeOuter()"));
    ASSERT_TRUE(Render(inner.surface.get(), "void fillRed()"));
    ASSERT_TRUE(Call("void useOuter()"));
    // The setter returns the surface it replaces. This line therefore ends the outer drawing and
    // also proves that the nested render put the outer surface back.
    EXPECT_EQ(Orvex::Graphics::SetCurrentDrawSurface(previous), outer.surface.get());
    // g_outer is inert from here on. Had this call still drawn, the whole canvas would be red, and
    // neither the green pixel (0, 0) nor the empty pixel (1, 1) below would hold.
    ASSERT_TRUE(Call("void useOuterLate()"));
    outer.surface->Flush();
    inner.surface->Flush();
    EXPECT_EQ(outer.Pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(outer.Pixel(1, 1), 0u);
    EXPECT_TRUE(inner.AllPixelsAre(0xFFFF0000u));
}

TEST_P(GraphicsAPITest, AContextKeepsItsBitmap)
{
    // The local bitmap handle is dropped when make returns, so g_context has to keep the bitmap
    // alive. draw finally sets the global to null, which also exercises the release. No pixels are
    // read; the test asks only that both functions finish.
    ASSERT_TRUE(BuildModule("Ov::Graphics::Context@ g_context;"
                            "void make() { Ov::Graphics::Bitmap@ b = Ov::Graphics::CreateBitmap(16, 16);"
                            "  @g_context = b.BuildContext(); }"
                            "void draw() { g_context.source.SetRGB(0, 1, 0); g_context.Paint();"
                            "  g_context.path.Arc(8, 8, 4, 0, 360); g_context.FillPath(); @g_context = null; }"))
        << AllMessages();
    ASSERT_TRUE(Call("void make()"));
    // The script's bitmap handle is gone; the context still draws into it.
    ASSERT_TRUE(Call("void draw()"));
}

TEST_P(GraphicsAPITest, PatternsOutlivingTheirSurfaceDoNothing)
{
    // Two ways of losing the surface are covered: make takes patterns from a canvas that C++
    // destroys, and makeOwned takes them from a bitmap whose script handles end with the function.
    // use sets both globals to null at its end, so the patterns are also released after their
    // surface, and the second round starts afresh.
    ASSERT_TRUE(BuildModule("Ov::Graphics::DrawPattern@ g_solid;"
                            "Ov::Graphics::GradientDrawPattern@ g_gradient;"
                            "void make() { Ov::Graphics::Context@ c = Ov::Graphics::GetCurrentContext();"
                            "  @g_solid = c.patterns.NewRGBA(1, 0, 0, 1);"
                            "  @g_gradient = c.patterns.NewRadialGradient(1, 1, 0, 1, 1, 2);"
                            "  g_gradient.AddColorStopRGB(0, 1, 1, 1); g_gradient.SetExtend(Ov::Graphics::kExtendPad); }"
                            "void makeOwned() { Ov::Graphics::Bitmap@ b = Ov::Graphics::CreateBitmap(4, 4);"
                            "  Ov::Graphics::Context@ c = b.BuildContext();"
                            "  @g_solid = c.patterns.NewRGB(0, 1, 0);"
                            "  @g_gradient = c.patterns.NewLinearGradient(0, 0, 4, 0); }"
                            "void use() { g_solid.SelectAsSource(); g_solid.SelectAsMask();"
                            "  g_gradient.SelectAsSource(); g_gradient.SetFilter(Ov::Graphics::kFilterBest);"
                            "  g_gradient.AddColorStopRGBA(1, 0, 0, 0, 1);"
                            "  @g_solid = null; @g_gradient = null; }"))
        << AllMessages();
    {
        CanvasBitmap canvas(2, 2);
        ASSERT_TRUE(Render(canvas.surface.get(), "void make()"));
        // A call on a null handle would raise a script exception in use, so the handles are
        // checked first. Leaving the block then destroys the canvas while the patterns remain.
        ASSERT_TRUE(Check("return g_solid !is null && g_gradient !is null;"));
    }
    ASSERT_TRUE(Call("void use()"));
    ASSERT_TRUE(Call("void makeOwned()"));
    ASSERT_TRUE(Check("return g_solid !is null && g_gradient !is null;"));
    ASSERT_TRUE(Call("void use()"));
}

TEST_P(GraphicsAPITest, BlendModesReachTheSurfaceAsCairoOperators)
{
    ASSERT_TRUE(BuildModule("void difference() { Ov::Graphics::GetCurrentContext().settings.blendMode ="
                            "  Ov::Graphics::kDrawOpDifference; }"
                            "void multiply() { Ov::Graphics::Context@ c = Ov::Graphics::GetCurrentContext();"
                            "  c.settings.blendMode = Ov::Graphics::kDrawOpMultiply; c.settings.lineWidth = 7; }"))
        << AllMessages();
    CanvasBitmap canvas(2, 2);
    cairo_t* cairo = GfxCairoOf(*canvas.surface);
    ASSERT_NE(cairo, nullptr);
    ASSERT_TRUE(Render(canvas.surface.get(), "void difference()"));
    // The operator stays set on the context after the render, so it can be read here. 23 is
    // cairo's number for difference, and 14 below is its number for multiply.
    EXPECT_EQ(static_cast<int>(cairo_get_operator(cairo)), 23);
    ASSERT_TRUE(Render(canvas.surface.get(), "void multiply()"));
    EXPECT_EQ(static_cast<int>(cairo_get_operator(cairo)), 14);
    EXPECT_EQ(cairo_get_line_width(cairo), 7.0);
}

TEST_P(GraphicsAPITest, TextSizesMeasureTheTypographicLineByDefault)
{
    ASSERT_TRUE(BuildModule("Ov::Graphics::XYCoordinates g_line; Ov::Graphics::XYCoordinates g_ink;"
                            "Ov::Graphics::Rectangle g_lineBox; Ov::Graphics::Rectangle g_inkBox;"
                            "void measure() { Ov::Graphics::DrawFont@ f = Ov::Graphics::GetCurrentContext().font;"
                            "  f.SelectFontFace(\"DejaVu Sans\", Ov::Graphics::kFontSlantItalic,"
                            "    Ov::Graphics::kFontWeightBold);"
                            "  f.SetFontSize(20);"
                            "  g_line = f.GetTextSize(\"x\"); g_ink = f.GetTextSize(\"x\", Ov::Graphics::kTextBoundaries);"
                            "  g_lineBox = f.GetTextExtents(\"x\");"
                            "  g_inkBox = f.GetTextExtents(\"x\", Ov::Graphics::kTextBoundaries); }"))
        << AllMessages();
    CanvasBitmap canvas(2, 2);
    // The font the script selects stays selected on the surface, and the C++ measurements below
    // rely on that: they set no face or size of their own.
    ASSERT_TRUE(Render(canvas.surface.get(), "void measure()"));
    // The same surface measured in C++.
    Orvex::Graphics::IDrawFont& font = canvas.surface->GetFont();
    // The argument 1 asks for the typographic line, the script's default, and 0 asks for the ink,
    // which the script calls kTextBoundaries.
    const Orvex::Core::CDoublePoint line = font.GetTextSize("x", 1);
    const Orvex::Core::CDoublePoint ink = font.GetTextSize("x", 0);
    const Orvex::Core::CDoubleRectangle inkBox = font.GetTextExtents("x", 0);
    EXPECT_GT(line.y, ink.y);
    // to_string keeps six decimals, so a value can be off by half a millionth. The tolerance of
    // 1e-5 absorbs that, where an exact comparison alone could fail.
    EXPECT_TRUE(Check("return g_line.x == " + std::to_string(line.x) + " || abs(g_line.x - " +
                      std::to_string(line.x) + ") < 1e-5;"));
    EXPECT_TRUE(Check("return abs(g_line.y - " + std::to_string(line.y) + ") < 1e-5 && abs(g_ink.y - " +
                      std::to_string(ink.y) + ") < 1e-5;"));
    // Sizes from the two script calls are compared exactly, as no text conversion lies between
    // them. The origin is relative to the baseline with y growing downwards, so the top of the
    // line box is negative.
    EXPECT_TRUE(Check("return g_lineBox.size.y == g_line.y && g_inkBox.size.y == g_ink.y && g_lineBox.origin.y < 0"
                      " && abs(g_inkBox.origin.y - " +
                      std::to_string(inkBox.origin.y) + ") < 1e-5;"));
}

TEST_P(GraphicsAPITest, SetBitmapDefaultsToTheOriginNoExtendAndBilinear)
{
    ASSERT_TRUE(BuildModule("void select() { Ov::Graphics::Bitmap@ b = Ov::Graphics::CreateBitmap(3, 3);"
                            "  Ov::Graphics::GetCurrentContext().source.SetBitmap(b); }"
                            "void selectAt() { Ov::Graphics::Bitmap@ b = Ov::Graphics::CreateBitmap(3, 3);"
                            "  Ov::Graphics::GetCurrentContext().source.SetBitmap(b, 1, 2,"
                            "    Ov::Graphics::kExtendRepeat, Ov::Graphics::kFilterNearest); }"))
        << AllMessages();
    CanvasBitmap canvas(2, 2);
    cairo_t* cairo = GfxCairoOf(*canvas.surface);
    ASSERT_TRUE(Render(canvas.surface.get(), "void select()"));
    // The script's bitmap handle ended with the function, yet the surface still holds a source
    // pattern made from it, which is inspected here.
    cairo_pattern_t* source = cairo_get_source(cairo);
    ASSERT_EQ(cairo_pattern_get_type(source), CAIRO_PATTERN_TYPE_SURFACE);
    EXPECT_EQ(cairo_pattern_get_extend(source), CAIRO_EXTEND_NONE);
    EXPECT_EQ(cairo_pattern_get_filter(source), CAIRO_FILTER_BILINEAR);
    cairo_matrix_t matrix;
    cairo_pattern_get_matrix(source, &matrix);
    EXPECT_EQ(matrix.x0, 0.0);
    EXPECT_EQ(matrix.y0, 0.0);

    ASSERT_TRUE(Render(canvas.surface.get(), "void selectAt()"));
    // The second script replaced the source, so the pattern has to be fetched again; the earlier
    // pointer belonged to the old one.
    source = cairo_get_source(cairo);
    EXPECT_EQ(cairo_pattern_get_extend(source), CAIRO_EXTEND_REPEAT);
    EXPECT_EQ(cairo_pattern_get_filter(source), CAIRO_FILTER_NEAREST);
    cairo_pattern_get_matrix(source, &matrix);
    // The script's 1 and 2 are stored with their sign kept. The matrix maps user space to pattern
    // space, so user point (0, 0) reads the bitmap at (1, 2).
    EXPECT_EQ(matrix.x0, 1.0);
    EXPECT_EQ(matrix.y0, 2.0);
}

TEST_P(GraphicsAPITest, GradientsAreNotDrawPatterns)
{
    // The mismatch has to stop the build itself. The context is only a parameter, so no surface is
    // needed and nothing runs.
    EXPECT_FALSE(BuildModule("void take(Ov::Graphics::DrawPattern@ p) {}"
                             "void give(Ov::Graphics::Context@ c) { take(c.patterns.NewLinearGradient(0, 0, 1, 1)); }"));
}

// The script's drawing and the same calls in C++, pixel for pixel.
const char* const kGfxSceneScript =
    "void scene() { Ov::Graphics::Context@ c = Ov::Graphics::GetCurrentContext();"
    "  c.path.Rectangle(4, 4, 30, 20); c.source.SetRGBA(0.2, 0.4, 0.6, 0.8); c.FillPath(); c.path.Clear();"
    "  c.SaveState(); c.transform.Translate(40, 30); c.transform.Rotate(30);"
    "  c.path.Arc(0, 0, 12, 10, 250); c.settings.lineWidth = 3; c.source.SetRGB(1, 0.5, 0); c.StrokePath();"
    "  c.path.Clear(); c.RestoreState();"
    "  Ov::Graphics::GradientDrawPattern@ g = c.patterns.NewLinearGradient(0, 0, 64, 0);"
    "  g.AddColorStopRGB(0, 1, 0, 0); g.AddColorStopRGBA(1, 0, 0, 1, 0.5); g.SelectAsSource();"
    "  c.path.Rectangle(0, 40, 64, 10); c.FillPath(); c.path.Clear();"
    "  Ov::Graphics::DrawPattern@ m = c.patterns.NewRGBA(0, 0, 0, 0.5); m.SelectAsMask();"
    "  c.source.SetRGB(0, 1, 0); c.PaintWithMask();"
    "  c.font.SelectFontFace(\"DejaVu Sans\"); c.font.SetFontSize(12);"
    "  c.path.MoveTo(2, 60); c.source.SetRGB(1, 1, 1); c.WriteText(\"Ab\"); }";

// Repeats kGfxSceneScript call for call in the same order, so a change to one must be made in the
// other or the comparison fails. Arguments the script leaves to their defaults are written out,
// such as the two zeros for SelectFontFace. The factory's patterns are owned here and freed at the
// end of the function.
void GfxDrawSceneInCpp(IDrawSurface& c)
{
    c.GetPath().Rectangle(4, 4, 30, 20);
    c.GetSource().SetRGBA(0.2, 0.4, 0.6, 0.8);
    c.FillPath();
    c.GetPath().Clear();
    c.SaveState();
    c.GetTransform().Translate(40, 30);
    c.GetTransform().Rotate(30);
    c.GetPath().Arc(0, 0, 12, 10, 250);
    c.GetSettings().SetLineWidth(3);
    c.GetSource().SetRGB(1, 0.5, 0);
    c.StrokePath();
    // cairo does not count the path as part of the saved state, so RestoreState undoes the
    // transform and line width but would leave the arc in place for the next fill.
    c.GetPath().Clear();
    c.RestoreState();
    std::unique_ptr<Orvex::Graphics::IGradientDrawPattern> g(c.GetPatterns().NewLinearGradient(0, 0, 64, 0));
    g->AddColorStopRGB(0, 1, 0, 0);
    g->AddColorStopRGBA(1, 0, 0, 1, 0.5);
    g->SelectAsSource();
    c.GetPath().Rectangle(0, 40, 64, 10);
    c.FillPath();
    c.GetPath().Clear();
    std::unique_ptr<Orvex::Graphics::IDrawPattern> m(c.GetPatterns().NewRGBA(0, 0, 0, 0.5));
    m->SelectAsMask();
    c.GetSource().SetRGB(0, 1, 0);
    // The mask has alpha 0.5, so green goes over everything drawn so far at half strength.
    c.PaintWithMask();
    c.GetFont().SelectFontFace("DejaVu Sans", 0, 0);
    c.GetFont().SetFontSize(12);
    c.GetPath().MoveTo(2, 60);
    c.GetSource().SetRGB(1, 1, 1);
    c.WriteText("Ab");
}

TEST_P(GraphicsAPITest, ARenderScriptDrawsWhatTheSameCallsInCppDraw)
{
    ASSERT_TRUE(BuildModule(kGfxSceneScript)) << AllMessages();
    CanvasBitmap scripted(64, 64);
    CanvasBitmap native(64, 64);
    ASSERT_TRUE(Render(scripted.surface.get(), "void scene()"));
    GfxDrawSceneInCpp(*native.surface);
    scripted.surface->Flush();
    native.surface->Flush();
    // Two empty bitmaps would compare equal as well, so the native one must first prove that
    // something was drawn.
    EXPECT_FALSE(native.AllPixelsAre(0u));
    // The comparison covers 64 rows of 64 pixels at four bytes each, 16384 bytes, with no
    // tolerance.
    EXPECT_EQ(std::memcmp(scripted.bitmap.GetBits(), native.bitmap.GetBits(), 64 * 64 * 4), 0);
}

HALVANE_BOTH_CONVENTIONS(GraphicsAPITest);

} // namespace
} // namespace OrvexTest
