// An application widget of a skin filling 100 x 100 through its device
// context, each frame, against a light widget of the GUI library filling the
// same through the drawing surface (a colour drawer), in one run. "ratio"
// adds the bridge's cost (the surface flush, the device context's origin and
// clip set-up and restore, marking the surface dirty) to the plain fill.
// Argument 0: the widget fills with the raster layer's FillRect, which goes
// by row spans as cairo's fill does; 1: through a cairo surface and context
// it makes over the device context each frame (CreateAdaptedSurface), whose
// making adds to the bridge's cost. The bound of twice the plain fill is the
// bridge's, so it is argument 0's; argument 1 shows what the application's
// own per-frame cairo set-up adds on top.
#include "AudioBenchRatio.h"
#include "Orvex/AppEngine/SkinUI/CCustomWidgetWrapper.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Support/CTestCustomWidget.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using Orvex::Core::C2DSize;

void BM_SkinUICustomWidgetFill(benchmark::State& state)
{
    Orvex::Graphics::CDIBBitmap bitmap(C2DSize(100, 100), 32);
    const std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
    if (surface == nullptr)
    {
        state.SkipWithError("no drawing surface over the bitmap");
        return;
    }

    Orvex::Testing::CCustomWidgetRecord record;
    record.width = 100;
    record.height = 100;
    record.fill = {0, 0, 100, 100};
    record.drawAdapted = state.range(0) != 0;
    Orvex::AppEngine::CCustomWidgetWrapper custom(new Orvex::Testing::CTestCustomWidget(record));
    Orvex::Graphics::I2DGraphics& customGraphics = custom.GetGraphics();

    Orvex::GUI::LightWidgets::CGraphicsLightWidget plain(
        new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{255, 0, 0}, true), true);
    plain.SetSize(C2DSize(100, 100));
    Orvex::Graphics::I2DGraphics& plainGraphics = plain.GetGraphics();

    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { customGraphics.Draw(*surface); }, [&] { plainGraphics.Draw(*surface); });
    if (state.range(0) == 0)
        state.counters["ratio limit"] = 2.0;
}

BENCHMARK(BM_SkinUICustomWidgetFill)->Arg(0)->Arg(1);

} // namespace
