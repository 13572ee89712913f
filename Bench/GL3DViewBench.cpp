// On Mesa's software renderer (an EGL pbuffer), each against a baseline in
// the same run, with time per frame and the ratio:
// - one frame of a 3D view showing the default 128 x 128 colour surface
//   against the same quads from a bare loop of GL calls, with the surface
//   evaluations per frame;
// - the GL light-widget adapter's frame of a 512 x 512 tree against painting
//   the tree into a plain image surface: the cost of the upload and quad.
#include "AudioBenchRatio.h"

#include "Orvex/Graphics/DataModel/GUIWidgets/C3DColorSurface.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DCompositeObject.h"
#include "Orvex/Graphics/GUI/OpenGL/CGLLightWidgetAdapter.h"
#include "Orvex/Graphics/GUI/OpenGL/CGUI3DObjectViewer.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Platform/GL/EGLDevice.h"
#include "Platform/GL/IGLContext.h"

#include "Orvex/GUI/LightWidgetDoubles.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/FixedSources.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

constexpr int kViewSize = 256;
// Vertices along each side, not quads: 128 vertices make 127 x 127 = 16,129 quads in BareFrame.
constexpr int kSamples = 128;

// Stays within 0.1 and 0.9, since the product of sine and cosine lies between -1 and 1. The clamp
// to a grey level in BareFrame therefore leaves these heights as they are.
double Height(double x, double y)
{
    return 0.5 + 0.4 * std::sin(6.0 * x) * std::cos(5.0 * y);
}

// Makes the inherited GL steps callable from a benchmark and fixes the size and the camera.
// BareFrame repeats the distance of 2 and the 30 degree tilt by hand, so a change to the view here
// needs the same change there.
class CBenchViewer final : public Orvex::GUI::OpenGL::CGUI3DObjectViewer
{
public:
    // MakeScene runs before the base class is constructed, which is why it is static. It also
    // fills in the caller's pointer, so surface can be used as soon as the viewer exists.
    explicit CBenchViewer(OrvexTest::CFunctionSurface*& surface) : CGUI3DObjectViewer(MakeScene(surface))
    {
        SetSize(Orvex::Core::C2DSize(kViewSize, kViewSize));
        SetDefaultPositionZ(-2.0f);
        SetDefaultRotationX(-30.0f);
        ResetView();
    }
    void Resize() { ResizeGL(); }
    void Paint() { PaintGL(); }

private:
    static Orvex::GUI::OpenGL::I3DObject* MakeScene(OrvexTest::CFunctionSurface*& surface)
    {
        auto source = std::make_unique<OrvexTest::CFunctionSurface>(&Height);
        // Taken before the move below, which leaves source empty. The caller gets a plain
        // observing pointer for reading the evaluation count and must not delete it.
        surface = source.get();
        auto* root = new Orvex::GUI::OpenGL::C3DCompositeObject;
        root->AddChild(new Orvex::DataModel::GUIWidgets::C3DColorSurface(std::move(source)), nullptr);
        return root;
    }
};

// The same frame without the view: the transform, then every quad's four
// corners with their grey, each height computed once per vertex.
void BareFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // GL applies the call nearest the vertices first, so the surface is tilted about the origin
    // and then moved 2 units away. Swapping the two lines would swing it around the eye instead.
    glTranslatef(0.0f, 0.0f, -2.0f);
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_QUADS);
    const double step = 1.0 / (kSamples - 1);
    const auto corner = [](double x, double y) {
        const double z = Height(x, y);
        const double grey = std::clamp(z, 0.0, 1.0);
        // The colour has to come before the vertex, because glVertex takes the colour that is
        // current when it is called.
        glColor4d(grey, grey, grey, 1.0);
        glVertex3d(x, y, z);
    };
    // Neighbouring quads share no vertices here: 16,129 quads with four corners each make 64,516
    // calls of Height per frame. The last quad starts at 126 / 127 and ends at 1.
    for (int i = 0; i < kSamples - 1; ++i)
        for (int k = 0; k < kSamples - 1; ++k)
        {
            const double x0 = i * step, x1 = x0 + step, y0 = k * step, y1 = y0 + step;
            corner(x0, y0);
            corner(x1, y0);
            corner(x1, y1);
            corner(x0, y1);
        }
    glEnd();
    glPopMatrix();
    // GL may only queue the calls above; waiting for them puts the drawing itself into the
    // measured time. The viewer's job below ends the same way.
    glFinish();
}

// A current pbuffer context of the given size, or null with the benchmark
// skipped.
std::unique_ptr<Platform::GL::IGLContext> CurrentPbuffer(benchmark::State& state, int size)
{
    std::unique_ptr<Platform::GL::EGLDevice> device = Platform::GL::EGLDevice::Open();
    Platform::GL::GLPixelFormat format;
    std::unique_ptr<Platform::GL::IGLContext> context;
    // A context is asked for only once the device is open and a format was found, so a failure at
    // any step ends in the single null check below.
    if (device && device->ChooseFormat(Platform::GL::PlainFormatRequest(), format))
        context = device->CreateOffscreenContext(format, size, size);
    if (!context || !context->MakeCurrent())
    {
        // The benchmark is already marked as skipped when null is returned, so a caller just has
        // to return without running its loop.
        state.SkipWithError("no EGL context");
        return nullptr;
    }
    return context;
}

void BM_ColourSurfaceFrameAgainstBareQuads(benchmark::State& state)
{
    std::unique_ptr<Platform::GL::IGLContext> context = CurrentPbuffer(state, kViewSize);
    if (!context)
        return;
    OrvexTest::CFunctionSurface* surface = nullptr;
    CBenchViewer viewer(surface);
    viewer.Resize();
    // One frame is painted before the measurement, and the counter is then reset, so the
    // evaluations of this first frame stay out of the average.
    viewer.Paint();
    surface->evaluations = 0;
    long frames = 0;
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            viewer.Paint();
            glFinish();
            // Counted inside the job, so the average holds however often MeasureAgainstBaseline
            // calls it.
            ++frames;
        },
        &BareFrame);
    state.counters["evaluations/frame"] = frames > 0 ? static_cast<double>(surface->evaluations) / frames : 0.0;
    context->ReleaseCurrent();
}
BENCHMARK(BM_ColourSurfaceFrameAgainstBareQuads)->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

constexpr int kTreeSize = 512;

class CBenchAdapter final : public Orvex::GUI::OpenGL::CGLLightWidgetAdapter
{
public:
    explicit CBenchAdapter(Orvex::GUI::ILightWidget* root) : CGLLightWidgetAdapter(root, false) {}
    void Initialize() { InitializeGL(); }
    void Release() { ReleaseGL(); }
    // The rectangle covers the whole tree, so the full 512 x 512 area is asked for on each paint.
    void Paint() { PaintOverlay(Orvex::Core::C2DRectangle(0, 0, kTreeSize, kTreeSize)); }
};

// A 512 x 512 root holding an 8 x 8 grid of filled squares.
std::unique_ptr<Orvex::GUI::LightWidgets::CGraphicsLightWidget> BenchTree()
{
    auto root = std::make_unique<Orvex::GUI::LightWidgets::CGraphicsLightWidget>(nullptr, true);
    root->SetSize(Orvex::Core::C2DSize(kTreeSize, kTreeSize));
    // A cell is 64 pixels wide and a square 60, set in by 2 on each side. The last square, i = 63,
    // starts at 7 * 64 + 2 = 450 and ends at 510 in both directions.
    constexpr int kCell = kTreeSize / 8;
    for (int i = 0; i < 64; ++i)
    {
        // The integer i / 8 is the row and i % 8 the column; dividing each by 7.0 spreads two of
        // the colour values from 0 to 1 across the grid.
        auto* square =
            new OrvexTest::CFillWidget(Orvex::Core::C2DSize(kCell - 4, kCell - 4), (i % 8) / 7.0, (i / 8) / 7.0, 0.5);
        square->SetPosition(Orvex::Core::C2DPoint((i % 8) * kCell + 2, (i / 8) * kCell + 2));
        root->AddChild(square, true, nullptr);
    }
    return root;
}

void BM_LightWidgetAdapterFrameAgainstImagePaint(benchmark::State& state)
{
    std::unique_ptr<Platform::GL::IGLContext> context = CurrentPbuffer(state, kTreeSize);
    if (!context)
        return;
    std::unique_ptr<Orvex::GUI::LightWidgets::CGraphicsLightWidget> tree = BenchTree();
    {
        // The inner block ends the adapter's life while the context is still current and the tree
        // still exists. Initialize and Release also need that context, so both calls stay inside
        // the block.
        CBenchAdapter adapter(tree.get());
        adapter.Initialize();
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTreeSize, kTreeSize);
        HalvaneBench::MeasureAgainstBaseline(
            state,
            [&] {
                adapter.Paint();
                glFinish();
            },
            [&] {
                cairo_t* cr = cairo_create(image);
                // The image keeps the previous frame, so it is wiped to transparent first. The
                // operator then goes back to OVER, or the tree would erase instead of paint.
                cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                cairo_paint(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                {
                    Orvex::Graphics::CairoDrawSurface surface(cr);
                    // Gives up this function's reference to the context before drawing starts; the
                    // Draw below relies on the surface holding a reference of its own.
                    cairo_destroy(cr);
                    tree->GetRecursiveGraphics().Draw(surface);
                }
                cairo_surface_flush(image);
            });
        cairo_surface_destroy(image);
        adapter.Release();
    }
    context->ReleaseCurrent();
}
BENCHMARK(BM_LightWidgetAdapterFrameAgainstImagePaint)->Unit(benchmark::kMillisecond);

} // namespace
