// Drawables and the picture cache, each against a native baseline timed in
// the same run:
// - a knob redraw: frame k of a 128-frame strip of 64 x 64 frames through the
//   film-strip drawer into a 64 x 64 bitmap, k changing every call, against
//   bare cairo painting the same frame;
// - text layout: the text drawer drawing a 200-character text into 150
//   pixels without fitting and with an ellipsis (which measures again for
//   every character it removes), against bare cairo showing the text that
//   ends up drawn;
// - the resource cache: a hit on a 1024 x 1024 PNG against decoding it.
#include "AudioBenchRatio.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TIConstValue.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CGraphicResourcesManager.h"
#include "Orvex/Graphics/CMultiFilmStripDrawer.h"
#include "Orvex/Graphics/CTextDrawer.h"
#include "Orvex/Graphics/DefaultFont.h"
#include "Orvex/Graphics/IDrawFont.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/ISharedBitmap.h"
#include "Orvex/Graphics/ImageFiles.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

namespace
{

using Orvex::Core::C2DSize;
using namespace Orvex::Graphics;

constexpr int kKnobSide = 64;
constexpr int kKnobFrames = 128;

// Stacks the frames from top to bottom, so frame k starts at row k * 64 and the strip is 64 x 8192
// pixels.
std::unique_ptr<CDIBBitmap> KnobStrip()
{
    auto strip = std::make_unique<CDIBBitmap>(C2DSize(kKnobSide, kKnobSide * kKnobFrames), 32);
    std::uint8_t* bits = strip->GetBits();
    for (int y = 0; y < kKnobSide * kKnobFrames; ++y)
        for (int x = 0; x < kKnobSide; ++x)
        {
            // Rows follow each other without padding, four bytes a pixel: x = 3, y = 65 gives (65
            // * 64 + 3) * 4 = 16652.
            std::uint8_t* pixel = bits + (static_cast<std::size_t>(y) * kKnobSide + x) * 4;
            pixel[0] = static_cast<std::uint8_t>(x * 4);
            pixel[1] = static_cast<std::uint8_t>(y);
            // The frame number, 0 to 127, fits a byte and makes each frame differ from the others;
            // the row byte above wraps at 256, so it repeats every four frames.
            pixel[2] = static_cast<std::uint8_t>(y / kKnobSide);
            // Opaque, so the colours need no scaling for cairo's premultiplied format.
            pixel[3] = 255;
        }
    return strip;
}

// Both sides step through the frames of the same pixels, each into a 64 x 64 target of its own.
void BM_KnobRedrawThroughFilmStrip(benchmark::State& state)
{
    std::unique_ptr<CDIBBitmap> strip = KnobStrip();
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(1);
    drawer.GetCatalog().SetNormalImage(0, *strip, nullptr);
    drawer.SetFramesPerImage(kKnobFrames);
    drawer.UpdateSize();
    CDIBBitmap target(C2DSize(kKnobSide, kKnobSide), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface());

    // Wraps the strip's pixels without copying them, so the strip must outlive this surface. The
    // stride is 64 * 4 = 256 bytes.
    cairo_surface_t* stripSurface = cairo_image_surface_create_for_data(
        strip->GetBits(), CAIRO_FORMAT_ARGB32, kKnobSide, kKnobSide * kKnobFrames, kKnobSide * 4);
    cairo_surface_t* bareTarget = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kKnobSide, kKnobSide);
    cairo_t* bare = cairo_create(bareTarget);
    // Each side counts its own frames, so its sequence runs on unbroken however the two sides
    // alternate. The step comes before the draw: the first frame drawn is 1, and 127 is followed
    // by 0.
    int frame = 0;
    int bareFrame = 0;
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            frame = (frame + 1) % kKnobFrames;
            drawer.SetFrameIndex(frame);
            drawer.Draw(*surface);
            surface->Flush();
        },
        [&] {
            bareFrame = (bareFrame + 1) % kKnobFrames;
            cairo_save(bare);
            // Moves the strip up until the wanted frame starts at y = 0: for frame 2 the offset is
            // -128.
            cairo_set_source_surface(bare, stripSurface, 0, -bareFrame * kKnobSide);
            // The filter belongs to the pattern that the line above creates, so it has to be set
            // again after every change of source.
            cairo_pattern_set_filter(cairo_get_source(bare), CAIRO_FILTER_BILINEAR);
            cairo_rectangle(bare, 0, 0, kKnobSide, kKnobSide);
            cairo_clip(bare);
            cairo_paint(bare);
            // Drops the clip, which could otherwise only shrink from call to call.
            cairo_restore(bare);
            cairo_surface_flush(bareTarget);
        });
    cairo_destroy(bare);
    cairo_surface_destroy(bareTarget);
    // The wrapper goes while the strip, freed at the end of the function, still holds the pixels.
    cairo_surface_destroy(stripSurface);
}
BENCHMARK(BM_KnobRedrawThroughFilmStrip);

// Presents a fixed string as an observable value. The text never changes after construction, so
// the pointer from GetValue stays valid as long as the object lives.
class CBenchText : public Orvex::Core::TIConstValue<const char*>
{
public:
    explicit CBenchText(std::string text) : m_text(std::move(text)) {}
    const char* GetValue() const override { return m_text.c_str(); }
    Orvex::Core::IEventProvider& GetValueChangedEvent() const override { return m_changed; }

private:
    std::string m_text;
    // Mutable because the const getter hands out a non-const reference.
    mutable Orvex::Core::CEventProvider m_changed;
};

// The phrase has 17 characters, so twelve rounds give 204 and the cut to 200 ends the text in
// "freque".
std::string LongBenchText()
{
    std::string text;
    while (text.size() < 200)
        text += "Cutoff frequency ";
    text.resize(200);
    return text;
}

// The text the baseline shows is worked out before the timing, so the baseline pays for drawing
// only, while the drawer's own layout work falls inside its timed calls.
void BM_TextLayoutIntoNarrowWidth(benchmark::State& state)
{
    const int fitMode = static_cast<int>(state.range(0));
    const CBenchText text(LongBenchText());
    CTextDrawer drawer(text, false);
    drawer.SetTransparentBackground(true);
    drawer.SetFitTextMode(fitMode);
    drawer.SetSize(C2DSize(150, 20));
    CDIBBitmap target(C2DSize(150, 20), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface());

    // The baseline draws, with the same face, the text the drawer ends with.
    std::string shown = LongBenchText();
    surface->GetFont().SetFont(&GetDefaultFont());
    if (fitMode == CTextDrawer::kFitEllipsis)
    {
        // Removes one character at a time until the rest plus the dots measures at most 149.5
        // pixels. The text is plain ASCII, so a byte is a character; if nothing fitted, the dots
        // alone would remain.
        while (!shown.empty() && surface->GetFont().GetTextSize((shown + "...").c_str(), 1).x + 0.5 > 150)
            shown.pop_back();
        shown += "...";
    }
    // The surface's own context, not a new one: the font set above applies to it, and it is not
    // destroyed here.
    auto* bare = static_cast<cairo_t*>(surface->GetObject(kDrawSurfaceContextId));
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            drawer.Draw(*surface);
            surface->Flush();
        },
        [&] {
            cairo_save(bare);
            // Showing text leaves the current point behind the last glyph, so every call has to
            // move back to the start. The 12 is the height of the text's baseline, not of its top.
            cairo_move_to(bare, 0, 12);
            cairo_show_text(bare, shown.c_str());
            cairo_restore(bare);
            cairo_surface_flush(cairo_get_target(bare));
        });
}
BENCHMARK(BM_TextLayoutIntoNarrowWidth)->Arg(CTextDrawer::kFitNone)->Arg(CTextDrawer::kFitEllipsis);

// The picture is written to a temporary file once; the cache side then asks the manager for that
// path, and the baseline reads and decodes the file on every call.
void BM_ResourceCacheHitAgainstDecode(benchmark::State& state)
{
    // A writable array, since mkstemps replaces the X's in place; the 4 passed below is the length
    // of ".png", which must stay at the end.
    char pathTemplate[] = "/tmp/halvane-bench-XXXXXX.png";
    const int descriptor = mkstemps(pathTemplate, 4);
    if (descriptor < 0)
    {
        state.SkipWithError("no temporary file");
        return;
    }
    // The descriptor only served to create the file under a unique name; cairo opens it again by
    // path.
    close(descriptor);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 1024);
    cairo_t* context = cairo_create(picture);
    cairo_pattern_t* gradient = cairo_pattern_create_radial(512, 512, 10, 512, 512, 600);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 0.5, 0, 1);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0, 0.2, 0.9, 0.3);
    cairo_set_source(context, gradient);
    cairo_paint(context);
    cairo_pattern_destroy(gradient);
    cairo_destroy(context);
    cairo_surface_write_to_png(picture, pathTemplate);
    cairo_surface_destroy(picture);

    CGraphicResourcesManager manager;
    // Loads the picture before the timing, so that the timed requests can be hits. The returned
    // image is deleted at once, here and in the loop, so a hit depends on the manager keeping the
    // picture without it.
    delete manager.GetImage(pathTemplate, 1.0, nullptr);
    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { delete manager.GetImage(pathTemplate, 1.0, nullptr); },
        [&] { DeleteNativeObject(LoadPNGFile(pathTemplate, nullptr)); });
    // Removed only after the measurement, because the baseline reads the file in every call.
    std::remove(pathTemplate);
}
BENCHMARK(BM_ResourceCacheHitAgainstDecode);

} // namespace
