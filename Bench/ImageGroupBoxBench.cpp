// An 800 x 600 nine-picture frame repainted, its edges and centre tiled or
// stretched, through the group box's graphics into an image, against bare
// cairo painting the same nine pictures into the same rectangles in the
// same run (a repeating or a scaled source per piece). Allocations per
// repaint are reported.
#include "AudioBenchRatio.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageGroupBox.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>

namespace
{

using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CImageGroupBoxGraphics;

constexpr int kBoxWidth = 800;
constexpr int kBoxHeight = 600;
constexpr int kCorner = 24;
constexpr int kTile = 32;

// Colours differ by piece and position, and no channel wraps: the largest values are 31 * 7 + 8 =
// 225, 31 * 5 = 155 and 8 * 28 = 224. Alpha is 255 throughout, so the colours need no
// premultiplying for cairo's ARGB32.
std::unique_ptr<Orvex::Graphics::CDIBBitmap> GroupBoxPiece(int piece, C2DSize size)
{
    auto picture = std::make_unique<Orvex::Graphics::CDIBBitmap>(size, 32);
    std::uint8_t* bits = picture->GetBits();
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
        {
            // Rows are taken as packed, width * 4 bytes apart, the same stride the cairo surfaces
            // over these bits are given later.
            std::uint8_t* pixel = bits + (static_cast<std::size_t>(y) * size.width + x) * 4;
            pixel[0] = static_cast<std::uint8_t>(x * 7 + piece);
            pixel[1] = static_cast<std::uint8_t>(y * 5);
            pixel[2] = static_cast<std::uint8_t>(piece * 28);
            pixel[3] = 255;
        }
    return picture;
}

// Pieces count row by row from the top left, so piece % 3 is the column and piece / 3 the row.
// Piece 0 is 24 x 24, piece 1 (top edge) 32 x 24, piece 3 (left edge) 24 x 32 and piece 4 (centre)
// 32 x 32.
C2DSize PieceSize(int piece)
{
    const bool cornerColumn = piece % 3 != 1;
    const bool cornerRow = piece / 3 != 1;
    return C2DSize(cornerColumn ? kCorner : kTile, cornerRow ? kCorner : kTile);
}

void BM_ImageGroupBoxRepaint(benchmark::State& state)
{
    const bool stretch = state.range(0) != 0;
    state.SetLabel(stretch ? "stretched" : "tiled");
    std::array<std::unique_ptr<Orvex::Graphics::CDIBBitmap>, 9> pieces;
    Orvex::DataModel::GUIWidgets::CGUIImageGroupBox box;
    CImageGroupBoxGraphics& graphics = box.GetGroupBoxGraphics();
    for (int i = 0; i < 9; ++i)
    {
        pieces[static_cast<std::size_t>(i)] = GroupBoxPiece(i, PieceSize(i));
        graphics.SetPieceImage(i, *pieces[static_cast<std::size_t>(i)], nullptr);
    }
    graphics.SetFillMode(stretch ? CImageGroupBoxGraphics::kStretch : CImageGroupBoxGraphics::kTile);
    box.SetSize(C2DSize(kBoxWidth, kBoxHeight));

    Orvex::Graphics::CDIBBitmap target(C2DSize(kBoxWidth, kBoxHeight), 32);
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(target.CreateDrawSurface());

    std::array<cairo_surface_t*, 9> sources{};
    std::array<C2DRectangle, 9> areas;
    // The cairo surfaces use the bitmaps' own pixels without copying them, so the pieces must
    // outlive the sources. The rectangles are read from the graphics after the fill mode and the
    // box size are set, so that both sides paint the same areas.
    for (int i = 0; i < 9; ++i)
    {
        const Orvex::Graphics::CDIBBitmap& picture = *pieces[static_cast<std::size_t>(i)];
        sources[static_cast<std::size_t>(i)] =
            cairo_image_surface_create_for_data(picture.GetBits(), CAIRO_FORMAT_ARGB32, picture.GetSize().width,
                                                picture.GetSize().height, picture.GetSize().width * 4);
        areas[static_cast<std::size_t>(i)] = graphics.GetPieceRectangle(i);
    }
    cairo_surface_t* bareTarget = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBoxWidth, kBoxHeight);
    cairo_t* bare = cairo_create(bareTarget);

    // The stretched pieces' scaled copies are made by the first repaint and
    // kept: the measured repaints are the ones that follow.
    box.GetGraphics().Draw(*surface);
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            box.GetGraphics().Draw(*surface);
            surface->Flush();
        },
        [&] {
            for (int i = 0; i < 9; ++i)
            {
                const C2DRectangle& area = areas[static_cast<std::size_t>(i)];
                const C2DSize size = PieceSize(i);
                // The corners are pieces 0, 2, 6 and 8: the even numbers without the centre, 4.
                // They are painted at their own size in both modes.
                const bool corner = i % 2 == 0 && i != 4;
                // The clip, the translation and the scale belong to one piece; without the save
                // and restore they would pile up, and each clip would cut into the next.
                cairo_save(bare);
                cairo_rectangle(bare, area.x, area.y, area.width, area.height);
                cairo_clip(bare);
                // Puts the origin at the piece's top left, so the picture, or its first tile,
                // starts exactly there.
                cairo_translate(bare, area.x, area.y);
                // The scale has to come before the source is set, because cairo fixes a pattern to
                // the user space in effect at that moment. An area 752 wide filled from a 32-pixel
                // piece is scaled by 23.5.
                if (stretch && !corner)
                    cairo_scale(bare, static_cast<double>(area.width) / size.width,
                                static_cast<double>(area.height) / size.height);
                cairo_set_source_surface(bare, sources[static_cast<std::size_t>(i)], 0, 0);
                if (!corner)
                {
                    // Extend and filter belong to the pattern that cairo_set_source_surface has
                    // just created, so they are set anew for each piece. Padding continues the
                    // border pixels outwards, which keeps the smoothing at a stretched piece's rim
                    // from mixing in transparency.
                    cairo_pattern_set_extend(cairo_get_source(bare), stretch ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_REPEAT);
                    cairo_pattern_set_filter(cairo_get_source(bare), CAIRO_FILTER_BILINEAR);
                }
                cairo_paint(bare);
                cairo_restore(bare);
            }
            cairo_surface_flush(bareTarget);
        });
    cairo_destroy(bare);
    cairo_surface_destroy(bareTarget);
    // Released here, while the bitmaps in pieces that hold their pixels still exist.
    for (cairo_surface_t* source : sources)
        cairo_surface_destroy(source);
}
// Argument 0 measures the tiled frame, 1 the stretched one.
BENCHMARK(BM_ImageGroupBoxRepaint)->Arg(0)->Arg(1);

} // namespace
