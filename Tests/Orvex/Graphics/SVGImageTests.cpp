/*
 * Checks parsing, sizing and drawing of SVG images against expected pixels, sizes and a picture
 * made with plain cairo. Most tests wrap a body in a root element, parse it from text or from a
 * file in a temporary folder, draw the result on a cleared bitmap and sample it. Parsed images are
 * held in unique pointers, whereas native bitmaps and cairo surfaces are released by hand. Input
 * that cannot be parsed is expected to give null, which differs from a valid image of size zero.
 */
#include "Orvex/Graphics/SVGImage.h"

#include "GraphicsTestSupport.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IConstSVGImage.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"
#include "PngFixtures.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

using Halvane::Testing::ScopedTempFolder;
using Orvex::Core::C2DSize;
using Orvex::Core::CRGBColor;
using Orvex::Graphics::CDIBBitmap;
using Orvex::Graphics::IConstSVGImage;

// Handed to the parser as the current colour, so green in a picture means that no colour attribute
// took its place.
constexpr CRGBColor kSvgTestGreen{0, 255, 0};

// The image drawn on a cleared 32-bit bitmap of the given size.
std::unique_ptr<CDIBBitmap> RenderSvg(const IConstSVGImage& image, int width, int height)
{
    auto bitmap = std::make_unique<CDIBBitmap>(C2DSize(width, height), 32);
    bitmap->Clear();
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(bitmap->CreateDrawSurface());
    image.Draw(*surface);
    // The tests read the bitmap's pixels directly, so pending drawing has to reach them first.
    surface->Flush();
    return bitmap;
}

// The first argument is pasted into the root tag as raw attributes, so it can hold a size, a
// viewBox or nothing. The xlink prefix is declared for the bodies that refer to pictures.
std::string SvgDocument(const std::string& size, const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + size + ">" +
           body + "</svg>";
}

TEST(SVGImage, CurrentColourFollowsTheParseAndCssInheritance)
{
    struct Case
    {
        const char* body;
        std::uint32_t top;
        std::uint32_t bottom;
    };
    const Case cases[] = {
        {"<rect width='10' height='10' fill='currentcolor'/>", 0xFF00FF00u, 0xFF00FF00u},
        // A colour attribute holds for its element and descendants only.
        {"<g color='#0000ff'><rect width='10' height='5' fill='currentColor'/></g>"
         "<rect y='5' width='10' height='5' fill='currentColor'/>",
         0xFF0000FFu, 0xFF00FF00u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        std::unique_ptr<IConstSVGImage> image(
            Orvex::Graphics::ParseSVGText(SvgDocument("width='10' height='10'", c.body).c_str(), kSvgTestGreen));
        ASSERT_NE(nullptr, image);
        auto bitmap = RenderSvg(*image, 10, 10);
        // The two rectangles of the second case meet at y = 5, so rows 2 and 7 sample one each.
        EXPECT_EQ(c.top, OrvexTest::BitmapPixel(*bitmap, 5, 2));
        EXPECT_EQ(c.bottom, OrvexTest::BitmapPixel(*bitmap, 5, 7));
    }
}

TEST(SVGImage, SizeIsTheRootsElseTheViewBoxs)
{
    struct Case
    {
        const char* size;
        double width;
        double height;
    };
    // An inch is 96 CSS pixels, so 1in by 0.5in gives 96 by 48. A root with neither size nor
    // viewBox still parses and reports 0 by 0.
    for (const Case& c : {Case{"width='30' height='12'", 30, 12}, Case{"viewBox='0 0 20 10'", 20, 10},
                          Case{"width='1in' height='0.5in'", 96, 48}, Case{"", 0, 0}})
    {
        SCOPED_TRACE(c.size);
        std::unique_ptr<IConstSVGImage> image(Orvex::Graphics::ParseSVGText(SvgDocument(c.size, "").c_str(), {}));
        ASSERT_NE(nullptr, image);
        EXPECT_DOUBLE_EQ(c.width, image->GetWidth());
        EXPECT_DOUBLE_EQ(c.height, image->GetHeight());
    }
}

TEST(SVGImage, TextThatDoesNotParseGivesNull)
{
    // The last text is cut short inside: its rect is never closed before the svg end tag, and a
    // partial image is not accepted either.
    for (const char* text : {"", "<svg", "not XML", "<svg xmlns='http://www.w3.org/2000/svg'><rect></svg>"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(nullptr, Orvex::Graphics::ParseSVGText(text, {}));
    }
    EXPECT_EQ(nullptr, Orvex::Graphics::ParseSVGText(nullptr, {}));
    EXPECT_EQ(nullptr, Orvex::Graphics::ParseSVGFile("/nonexistent/x.svg"));
}

TEST(SVGImage, FileBitmapsAreSizedByScaleWithinTheBound)
{
    ScopedTempFolder folder;
    const std::string small =
        folder.WriteFile("small.svg", SvgDocument("width='10' height='10'", "<rect width='10' height='10' fill='red'/>"));
    const std::string wide = folder.WriteFile("wide.svg", SvgDocument("width='1000000' height='10'", ""));
    const std::string box = folder.WriteFile("box.svg", SvgDocument("viewBox='0 0 20 10'", ""));
    struct Case
    {
        std::string path;
        double scale;
        C2DSize size; // (0, 0): no bitmap
    };
    // Sizes are scaled and rounded: 10 x 0.04 = 0.4 goes to 0 and gives no bitmap, while 10 x 0.05
    // = 0.5 goes up to 1. The million-pixel width, the huge scale, the negative scale and the
    // absent file give none either, and the box takes its 20 by 10 from the viewBox.
    const Case cases[] = {{small, 1.0, {10, 10}},  {small, 2.0, {20, 20}}, {small, 0.04, {}}, {small, 0.05, {1, 1}},
                          {wide, 1.0, {}},         {box, 1.0, {20, 10}},   {small, 1e300, {}}, {small, -1.0, {}},
                          {folder / "none.svg", 1.0, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path + " at " + std::to_string(c.scale));
        bool hasAlpha = false;
        Orvex::Graphics::NativeBitmap bitmap = Orvex::Graphics::LoadSVGFileAsBitmap(c.path.c_str(), c.scale, &hasAlpha);
        // An expected width of 0 stands for no bitmap, so the case needs no separate flag.
        EXPECT_EQ(c.size.width != 0, bitmap != nullptr);
        // The flag starts false and must stay so when loading fails.
        EXPECT_EQ(bitmap != nullptr, hasAlpha);
        if (bitmap != nullptr)
        {
            EXPECT_EQ(c.size, Orvex::Graphics::GetBitmapSize(bitmap));
            // The caller owns the loaded bitmap and has to delete it.
            Orvex::Graphics::DeleteNativeObject(bitmap);
        }
    }
}

TEST(SVGImage, RectangleEqualsBareCairoWithinOnePerChannel)
{
    std::unique_ptr<IConstSVGImage> image(Orvex::Graphics::ParseSVGText(
        SvgDocument("width='40' height='30'",
                    "<rect x='5.5' y='4' width='25' height='18' fill='red' stroke='blue' stroke-width='2'/>")
            .c_str(),
        {}));
    ASSERT_NE(nullptr, image);
    auto bitmap = RenderSvg(*image, 40, 30);

    cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    cairo_t* context = cairo_create(reference);
    cairo_rectangle(context, 5.5, 4, 25, 18);
    cairo_set_source_rgb(context, 1, 0, 0);
    // Fills before stroking, as SVG paints by default, so the inner half of the line covers the
    // fill's edge. Preserving the path lets the stroke use the same rectangle.
    cairo_fill_preserve(context);
    cairo_set_source_rgb(context, 0, 0, 1);
    cairo_set_line_width(context, 2);
    cairo_stroke(context);
    cairo_destroy(context);

    cairo_surface_t* drawn = OrvexTest::SurfaceOver(*bitmap);
    EXPECT_LE(OrvexTest::LargestDifference(drawn, reference), 1);
    // The rectangle spans 5.5 to 30.5 by 4 to 22, so this point is well inside the stroke. It also
    // rules out two pictures that match only because both are blank.
    EXPECT_EQ(0xFFFF0000u, OrvexTest::BitmapPixel(*bitmap, 15, 12));
    cairo_surface_destroy(drawn);
    cairo_surface_destroy(reference);
}

// Inline text has no location: no other file is read, whatever it names. A
// file reaches pictures beside it, not above its folder.
TEST(SVGImage, ReferencedFilesAreConfined)
{
    ScopedTempFolder folder;
    std::filesystem::create_directory(folder.Path() / "skin");
    // One opaque red pixel, stretched over the 4 by 4 image, makes any sampled pixel tell whether
    // the picture was loaded.
    const std::vector<std::uint8_t> redPixel = OrvexTest::EncodePng(OrvexTest::RgbaPng(1, 1, {255, 0, 0, 255}));
    const std::string outside = OrvexTest::WriteBytes(folder / "outside.png", redPixel);
    OrvexTest::WriteBytes(folder / "skin/beside.png", redPixel);
    const auto imageBody = [](const std::string& href) {
        return "<image width='4' height='4' preserveAspectRatio='none' xlink:href='" + href + "'/>";
    };
    const std::string size = "width='4' height='4'";

    // The first two name a picture that does exist, as a plain path and as a file URL, so a blank
    // result is not just a missing file.
    for (const std::string& href : {outside, "file://" + outside, std::string("/etc/passwd")})
    {
        SCOPED_TRACE(href);
        std::unique_ptr<IConstSVGImage> image(
            Orvex::Graphics::ParseSVGText(SvgDocument(size, imageBody(href)).c_str(), {}));
        // A reference that is not followed leaves the image valid; only its picture is absent.
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(0u, OrvexTest::BitmapPixel(*RenderSvg(*image, 4, 4), 1, 1));
    }
    struct Case
    {
        const char* href;
        bool drawn;
    };
    // Both names are relative to the skin folder holding the document. The two files have the same
    // bytes, so the different outcome comes from where they lie.
    for (const Case& c : {Case{"beside.png", true}, Case{"../outside.png", false}})
    {
        SCOPED_TRACE(c.href);
        const std::string path = folder.WriteFile("skin/doc.svg", SvgDocument(size, imageBody(c.href)));
        std::unique_ptr<IConstSVGImage> image(Orvex::Graphics::ParseSVGFile(path.c_str()));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.drawn ? 0xFFFF0000u : 0u, OrvexTest::BitmapPixel(*RenderSvg(*image, 4, 4), 1, 1));
    }
}

} // namespace
