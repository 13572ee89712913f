/*
 * Checks a frame built of nine pictures on four counts: the rectangle a piece gets for a given
 * size, when the frame counts as opaque, which points it hits, and the pixels it draws. A helper
 * computes the pieces by formula, writes them as PNG files, reads them back through the picture
 * cache and gives a chosen subset to the box. The drawing test paints the same pictures with plain
 * cairo into the rectangles the box itself reports and wants identical pixels, so it judges the
 * painting, while the layout rests on the rectangle tests.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageGroupBox.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CGraphicResourcesManager.h"
#include "Orvex/Graphics/ISharedBitmap.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include "Orvex/Graphics/GraphicsTestSupport.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"
#include "Orvex/Graphics/PngFixtures.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// The nine-picture frame: where each piece lies for a size, when the frame
// counts as opaque, what it hits, and its drawing against bare cairo
// painting the same nine pictures.
namespace OrvexTest
{
namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CGUIImageGroupBox;
using Orvex::DataModel::GUIWidgets::CImageGroupBoxGraphics;
using Orvex::Graphics::CDIBBitmap;

// The word of a piece's pixel: it tells the piece and its place; an alpha
// below 255 makes a see-through one (premultiplied).
std::uint32_t PieceWord(int piece, int x, int y, std::uint32_t alpha = 255)
{
    // The operators bind from the left, so a channel is cut to 0..255 before it is scaled by
    // alpha. Piece 4 at (2, 3) with alpha 128: red 100 + 6 = 106 gives 106 * 128 / 255 = 53, green
    // 43 gives 21 and blue 62 gives 31, so the word is 0x8035151F.
    const std::uint32_t red = static_cast<std::uint32_t>(piece * 25 + x * 3) % 256 * alpha / 255;
    const std::uint32_t green = static_cast<std::uint32_t>(y * 11 + x * 5) % 256 * alpha / 255;
    const std::uint32_t blue = static_cast<std::uint32_t>(x * 17 + piece * 7) % 256 * alpha / 255;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

std::unique_ptr<CDIBBitmap> PiecePicture(int piece, C2DSize size, std::uint32_t alpha = 255)
{
    return CatalogPicture(size, [piece, alpha](int x, int y) { return PieceWord(piece, x, y, alpha); });
}

// The nine pieces as a skin gives them: opaque PNG files read through the
// picture cache, each given or left out, with the given picture sizes.
struct CGroupBoxPieces
{
    // The string holds nine characters, one per piece, with '1' for a piece the box gets. All nine
    // pictures are loaded regardless, so a test can hand over a left-out one later. The box is
    // declared last and so is destroyed before its pictures, the cache and the folder.
    CGroupBoxPieces(const std::array<C2DSize, 9>& sizes, const std::string& present = "111111111")
    {
        for (int i = 0; i < 9; ++i)
        {
            const C2DSize size = sizes[static_cast<std::size_t>(i)];
            std::vector<std::uint8_t> rgba;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    for (const int shift : {16, 8, 0, 24})
                        rgba.push_back(static_cast<std::uint8_t>(PieceWord(i, x, y) >> shift));
            const std::string path =
                WriteBytes(folder / ("piece" + std::to_string(i) + ".png"),
                           EncodePng(RgbaPng(static_cast<std::uint32_t>(size.width),
                                             static_cast<std::uint32_t>(size.height), rgba)));
            pictures[static_cast<std::size_t>(i)].reset(cache.GetImage(path.c_str(), 1.0, nullptr));
            EXPECT_NE(pictures[static_cast<std::size_t>(i)], nullptr) << path;
            if (present[static_cast<std::size_t>(i)] == '1' && pictures[static_cast<std::size_t>(i)] != nullptr)
                box.GetGroupBoxGraphics().SetPieceImage(i, *pictures[static_cast<std::size_t>(i)], nullptr);
        }
    }
    CImageGroupBoxGraphics& graphics() { return box.GetGroupBoxGraphics(); }

    Halvane::Testing::ScopedTempFolder folder;
    Orvex::Graphics::CGraphicResourcesManager cache;
    std::array<std::unique_ptr<Orvex::Graphics::ISharedBitmap>, 9> pictures;
    CGUIImageGroupBox box;
};

std::array<C2DSize, 9> UniformPieces(int side)
{
    std::array<C2DSize, 9> sizes;
    sizes.fill(C2DSize(side, side));
    return sizes;
}

// Pieces are numbered row by row from the top left. At 100 x 60 with 10-pixel corners the middle
// gets 100 - 10 - 10 = 80 by 60 - 10 - 10 = 40. At 15 x 12 that would be -5 and -8, so the lengths
// stop at 0, while the far corners stay on the far edges, at 15 - 10 = 5 and 12 - 10 = 2, and
// overlap the near ones.
TEST(ImageGroupBox, PiecesLieBetweenTheCorners)
{
    struct Case
    {
        const char* name;
        C2DSize size;
        std::array<C2DRectangle, 9> pieces;
    };
    const std::vector<Case> cases = {
        {"100 x 60",
         C2DSize(100, 60),
         {C2DRectangle(0, 0, 10, 10), C2DRectangle(10, 0, 80, 10), C2DRectangle(90, 0, 10, 10),
          C2DRectangle(0, 10, 10, 40), C2DRectangle(10, 10, 80, 40), C2DRectangle(90, 10, 10, 40),
          C2DRectangle(0, 50, 10, 10), C2DRectangle(10, 50, 80, 10), C2DRectangle(90, 50, 10, 10)}},
        {"smaller than the corners",
         C2DSize(15, 12),
         {C2DRectangle(0, 0, 10, 10), C2DRectangle(10, 0, 0, 10), C2DRectangle(5, 0, 10, 10),
          C2DRectangle(0, 10, 10, 0), C2DRectangle(10, 10, 0, 0), C2DRectangle(5, 10, 10, 0),
          C2DRectangle(0, 2, 10, 10), C2DRectangle(10, 2, 0, 10), C2DRectangle(5, 2, 10, 10)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGroupBoxPieces pieces(UniformPieces(10));
        pieces.box.SetSize(c.size);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(pieces.graphics().GetPieceRectangle(i), c.pieces[static_cast<std::size_t>(i)]) << "piece " << i;
    }
}

// A missing piece takes no room, so a lone centre fills the frame. The left piece then claims 10
// pixels of width and the centre becomes 90 wide from x = 10, with no new SetSize; its height
// stays 60, as nothing lies above or below.
TEST(ImageGroupBox, APictureGivenAfterTheSizeMovesThePieces)
{
    CGroupBoxPieces pieces(UniformPieces(10), "000010000");
    pieces.box.SetSize(C2DSize(100, 60));
    EXPECT_EQ(pieces.graphics().GetPieceRectangle(CImageGroupBoxGraphics::kCenter), C2DRectangle(0, 0, 100, 60));
    pieces.graphics().SetPieceImage(CImageGroupBoxGraphics::kLeft, *pieces.pictures[3], nullptr);
    EXPECT_EQ(pieces.graphics().GetPieceRectangle(CImageGroupBoxGraphics::kCenter), C2DRectangle(10, 0, 90, 60));
}

// A lone centre is an exception: its row and column hold one piece of three, yet it fills the
// whole frame and counts as opaque. The middle row alone does not, since each column then has one
// piece of three.
TEST(ImageGroupBox, OpaqueOnlyWhenEveryRowAndColumnIsWholeOrEmpty)
{
    struct Case
    {
        const char* present; // pieces 0 to 8
        bool transparent;
    };
    const std::vector<Case> cases = {
        {"000000000", true},  // nothing at all
        {"000010000", false}, // only a centre
        {"111111111", false},
        {"011111111", true},  // a missing corner
        {"111111110", true},
        {"000111000", true},  // a middle row leaves columns mixed
        {"010010010", true},
        {"111000111", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.present);
        CGroupBoxPieces pieces(UniformPieces(10), c.present);
        pieces.box.SetSize(C2DSize(50, 50));
        EXPECT_EQ(pieces.graphics().IsTransparent(), c.transparent);
    }
}

// All nine pieces are present, which the table above takes as opaque, so the answer here can come
// only from the alpha of the centre picture.
TEST(ImageGroupBox, ASeeThroughPieceMakesTheFrameTransparent)
{
    CGroupBoxPieces pieces(UniformPieces(10));
    const std::unique_ptr<CDIBBitmap> glass = PiecePicture(4, C2DSize(10, 10), 128);
    pieces.graphics().SetPieceAlphaImage(CImageGroupBoxGraphics::kCenter, *glass, nullptr, 255);
    EXPECT_TRUE(pieces.graphics().IsTransparent());
}

// Mouse sensitivity and HitTest are separate answers: the box is not sensitive, yet HitTest still
// finds the four corners. The gaps tried are the top edge, the centre and the left edge.
TEST(ImageGroupBox, PassesTheMouseThroughAndHitsPiecesWhereTheyAre)
{
    CGroupBoxPieces pieces(UniformPieces(10), "101000101");
    pieces.box.SetSize(C2DSize(100, 60));
    EXPECT_FALSE(pieces.box.IsMouseSensitive());
    struct Case
    {
        C2DPoint point;
        bool hit;
    };
    const std::vector<Case> cases = {
        {{5, 5}, true},   {{95, 5}, true},  {{95, 55}, true}, {{5, 55}, true},
        {{50, 5}, false}, {{50, 30}, false}, {{5, 30}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pieces.graphics().HitTest(c.point), c.hit) << c.point.x << ", " << c.point.y;
}

TEST(ImageGroupBox, FillModeChangesOnlyWhenItDiffers)
{
    CGroupBoxPieces pieces(UniformPieces(10));
    CCatalogRedraws redraws;
    pieces.graphics().GetRedrawEvent().Connect(redraws);
    // A fresh frame already tiles, so setting kTile changes nothing, and the 7 causes no redraw
    // either.
    pieces.graphics().SetFillMode(CImageGroupBoxGraphics::kTile);
    pieces.graphics().SetFillMode(7);
    EXPECT_EQ(redraws.count, 0);
    pieces.graphics().SetFillMode(CImageGroupBoxGraphics::kStretch);
    EXPECT_EQ(redraws.count, 1);
    EXPECT_EQ(pieces.graphics().GetFillMode(), CImageGroupBoxGraphics::kStretch);
    pieces.graphics().GetRedrawEvent().DisconnectAll(&redraws);
}

struct CairoSurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

// Bare cairo: each piece's picture painted into its rectangle, repeated from
// the rectangle's corner or scaled onto it.
void PaintGroupBoxReference(cairo_t* c, CGroupBoxPieces& pieces, bool stretch)
{
    for (int i = 0; i < 9; ++i)
    {
        const C2DRectangle area = pieces.graphics().GetPieceRectangle(i);
        // An empty area has nothing to show, and a scale of 0 below would put the cairo context in
        // an error state that stops the later pieces too.
        if (area.width <= 0 || area.height <= 0)
            continue;
        const Orvex::Graphics::ISharedBitmap& picture = *pieces.pictures[static_cast<std::size_t>(i)];
        const CairoSurface source(SurfaceOver(picture));
        const bool corner = i == 0 || i == 2 || i == 6 || i == 8;
        // A cairo clip can only shrink, so without the save and restore the next piece would be
        // cut to its overlap with this one. The clip is set before the translation, while the area
        // is still in frame coordinates; after it the piece's corner is the origin, where tiling
        // starts.
        cairo_save(c);
        cairo_rectangle(c, area.x, area.y, area.width, area.height);
        cairo_clip(c);
        cairo_translate(c, area.x, area.y);
        if (stretch && !corner)
        {
            cairo_scale(c, static_cast<double>(area.width) / picture.GetSize().width,
                        static_cast<double>(area.height) / picture.GetSize().height);
            cairo_set_source_surface(c, source.get(), 0, 0);
            // Bilinear sampling at the border reads beyond the picture; PAD repeats the edge
            // pixels there, where transparent ones would otherwise blend in. Extend and filter
            // belong to the pattern that cairo_set_source_surface has just made, so they must
            // follow it.
            cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_BILINEAR);
        }
        else
        {
            cairo_set_source_surface(c, source.get(), 0, 0);
            cairo_pattern_set_extend(cairo_get_source(c), corner ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_REPEAT);
        }
        cairo_paint(c);
        cairo_restore(c);
    }
}

TEST(ImageGroupBox, DrawsAsBareCairoPaintsTheNinePictures)
{
    // Edges and centre of other sizes than the corners, and a frame whose
    // lengths are no multiple of them, so the last tiles are cut.
    const std::array<C2DSize, 9> sizes = {C2DSize(12, 9), C2DSize(7, 9),  C2DSize(11, 8),
                                          C2DSize(12, 6), C2DSize(9, 5),  C2DSize(11, 7),
                                          C2DSize(10, 10), C2DSize(13, 10), C2DSize(10, 9)};
    for (const bool stretch : {false, true})
    {
        SCOPED_TRACE(stretch ? "stretched" : "tiled");
        CGroupBoxPieces pieces(sizes);
        pieces.graphics().SetFillMode(stretch ? CImageGroupBoxGraphics::kStretch : CImageGroupBoxGraphics::kTile);
        const C2DSize size(97, 61);
        pieces.box.SetSize(size);

        CDIBBitmap drawn(size, 32);
        drawn.Clear();
        {
            std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(drawn.CreateDrawSurface());
            ASSERT_NE(surface, nullptr);
            pieces.box.GetGraphics().Draw(*surface);
            surface->Flush();
        }
        // Cairo starts an image surface fully transparent, which matches the cleared bitmap.
        const CairoSurface reference(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height));
        cairo_t* c = cairo_create(reference.get());
        PaintGroupBoxReference(c, pieces, stretch);
        cairo_destroy(c);
        cairo_surface_flush(reference.get());
        const CairoSurface shown(SurfaceOver(drawn));
        EXPECT_EQ(LargestDifference(shown.get(), reference.get()), 0);
    }
}

TEST(ImageGroupBox, OpacityReachesEveryPiece)
{
    CGroupBoxPieces pieces(UniformPieces(10));
    pieces.box.SetSize(C2DSize(30, 30));
    EXPECT_TRUE(pieces.graphics().SetOpacity(0.5));
    CDIBBitmap drawn(C2DSize(30, 30), 32);
    drawn.Clear();
    {
        std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(drawn.CreateDrawSurface());
        pieces.box.GetGraphics().Draw(*surface);
        surface->Flush();
    }
    // 255 * 0.5 is 127.5, hence 128 within 1. The four points lie in the top-left corner, the top
    // edge, the centre and the bottom-right corner of a 3 x 3 grid of 10-pixel pieces.
    for (const C2DPoint at : {C2DPoint(5, 5), C2DPoint(15, 5), C2DPoint(15, 15), C2DPoint(25, 25)})
        EXPECT_NEAR(Alpha(BitmapPixel(drawn, at.x, at.y)), 128, 1) << at.x << ", " << at.y;
}

} // namespace
} // namespace OrvexTest
