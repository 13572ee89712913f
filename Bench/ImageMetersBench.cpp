// A panel of image meters repainted every frame: 10 x 10 meters of 64 x 64
// frames from 128-frame strips, each meter's parameter written before every
// frame, the whole panel drawn into a 640 x 640 image through the light
// widgets' recursive drawing, against bare cairo blitting the same 100
// frames over the same black background into the same size in the same
// run. Allocations per frame are reported: the meters make none.
#include "AudioBenchRatio.h"

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamMeter.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>
#include <vector>

namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

constexpr int kSide = 64;
constexpr int kFrames = 128;
constexpr int kPerRow = 10;
// Ten meters of 64 pixels make 640, so the meters cover the panel without gaps.
constexpr int kPanel = kSide * kPerRow;

// The frames are stacked downwards in an image 64 wide and 64 * 128 = 8192 high. The third byte
// holds the frame's number, 0 to 127, so the frames differ from each other; the second wraps every
// 256 rows, that is every four frames.
std::unique_ptr<Orvex::Graphics::CDIBBitmap> MeterStrip()
{
    auto strip = std::make_unique<Orvex::Graphics::CDIBBitmap>(C2DSize(kSide, kSide * kFrames), 32);
    std::uint8_t* bits = strip->GetBits();
    for (int y = 0; y < kSide * kFrames; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            std::uint8_t* pixel = bits + (static_cast<std::size_t>(y) * kSide + x) * 4;
            pixel[0] = static_cast<std::uint8_t>(x * 4);
            pixel[1] = static_cast<std::uint8_t>(y);
            pixel[2] = static_cast<std::uint8_t>(y / kSide);
            pixel[3] = 255;
        }
    return strip;
}

void BM_ImageMeterPanelRepaint(benchmark::State& state)
{
    std::unique_ptr<Orvex::Graphics::CDIBBitmap> strip = MeterStrip();
    Orvex::GUI::LightWidgets::CGraphicsLightWidget panel(
        new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{0, 0, 0}, true), true);
    panel.SetSize(C2DSize(kPanel, kPanel));
    // Each meter is given a plain pointer to its parameter. Declared before the meters, the
    // parameters are destroyed after them.
    std::vector<std::unique_ptr<Orvex::DataModel::Objects::CCaptureParam>> params;
    std::vector<std::unique_ptr<Orvex::DataModel::GUIWidgets::CGUIImageParamMeter>> meters;
    for (int i = 0; i < kPerRow * kPerRow; ++i)
    {
        params.push_back(std::make_unique<Orvex::DataModel::Objects::CCaptureParam>());
        // The bounds 0 and kFrames - 1 = 127 match the values written in the measured loop, one
        // for each frame of the strip.
        params.back()->GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(
            Orvex::DataModel::Objects::kParamReal, 0.0, kFrames - 1, 0.0);
        meters.push_back(std::make_unique<Orvex::DataModel::GUIWidgets::CGUIImageParamMeter>(params.back().get()));
        Orvex::DataModel::GUIWidgets::CGUIImageParamMeterGraphics& graphics = meters.back()->GetMeterGraphics();
        graphics.SetNormalStrip(*strip, nullptr);
        // A strip 8192 high with 128 images has frames 64 high, which is the spacing of the
        // meters' rows. The strip and the count are both set before the size is updated.
        graphics.SetImagesCount(kFrames);
        graphics.UpdateSize();
        // Column first, then row: meter 23 is at x = 3 * 64 = 192 and y = 2 * 64 = 128.
        meters.back()->SetPosition(C2DPoint(i % kPerRow * kSide, i / kPerRow * kSide));
        panel.AddChild(meters.back().get(), false, nullptr);
    }
    Orvex::Graphics::CDIBBitmap target(C2DSize(kPanel, kPanel), 32);
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(target.CreateDrawSurface());

    // Reads the strip's pixels in place, with 64 * 4 = 256 bytes per row, so the strip must stay
    // alive until this surface is destroyed.
    cairo_surface_t* stripSurface = cairo_image_surface_create_for_data(strip->GetBits(), CAIRO_FORMAT_ARGB32, kSide,
                                                                        kSide * kFrames, kSide * 4);
    cairo_surface_t* bareTarget = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPanel, kPanel);
    cairo_t* bare = cairo_create(bareTarget);
    // Each side steps a counter of its own from 0, so both go through the same sequence of frames
    // however their calls are interleaved.
    int frame = 0;
    int bareFrame = 0;
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            frame = (frame + 1) % kFrames;
            // Every meter is offset by its index, and the frame moves on by one each time, so each
            // parameter gets a value different from its last. At frame 120, meter 10 gets 130 %
            // 128 = 2.
            for (std::size_t i = 0; i < params.size(); ++i)
                params[i]->SetValue(static_cast<double>((frame + static_cast<int>(i)) % kFrames));
            panel.GetRecursiveGraphics().Draw(*surface);
            surface->Flush();
        },
        [&] {
            bareFrame = (bareFrame + 1) % kFrames;
            // The panel's own black background, as the skin's panel draws it.
            cairo_set_source_rgb(bare, 0, 0, 0);
            cairo_paint(bare);
            for (int i = 0; i < kPerRow * kPerRow; ++i)
            {
                const int x = i % kPerRow * kSide;
                const int y = i / kPerRow * kSide;
                const int shown = (bareFrame + i) % kFrames;
                cairo_save(bare);
                cairo_rectangle(bare, x, y, kSide, kSide);
                cairo_clip(bare);
                // Shifts the strip up so that the wanted frame lies on the meter: for frame 3 at y
                // = 128 the strip starts at 128 - 192 = -64, and its row 192 falls on 128. The
                // clip keeps the neighbouring frames from being painted over other meters.
                cairo_set_source_surface(bare, stripSurface, x, y - shown * kSide);
                cairo_paint(bare);
                cairo_restore(bare);
            }
            cairo_surface_flush(bareTarget);
        });
    // The panel was declared before the meters and so outlives them; taking them out first leaves
    // it no pointers to destroyed children.
    for (auto& meter : meters)
        panel.RemoveChild(meter.get());
    cairo_destroy(bare);
    cairo_surface_destroy(bareTarget);
    cairo_surface_destroy(stripSurface);
}
BENCHMARK(BM_ImageMeterPanelRepaint);

} // namespace
