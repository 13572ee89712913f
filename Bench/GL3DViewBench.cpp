// One frame of a 3D view showing the default 128 x 128 colour surface on
// Mesa's software renderer (an EGL pbuffer), against the same quads from a
// bare loop of GL calls in the same run: time per frame of each, their
// ratio, and the surface evaluations per frame.
#include "AudioBenchRatio.h"

#include "Orvex/Graphics/DataModel/GUIWidgets/C3DColorSurface.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DObjectBase.h"
#include "Orvex/Graphics/GUI/OpenGL/CGUI3DObjectViewer.h"
#include "Platform/GL/EGLDevice.h"
#include "Platform/GL/IGLContext.h"

#include "Orvex/Graphics/DataModel/GUIWidgets/FixedSources.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

constexpr int kViewSize = 256;
constexpr int kSamples = 128;

double Height(double x, double y)
{
    return 0.5 + 0.4 * std::sin(6.0 * x) * std::cos(5.0 * y);
}

class CBenchViewer final : public Orvex::GUI::OpenGL::CGUI3DObjectViewer
{
public:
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
    glTranslatef(0.0f, 0.0f, -2.0f);
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_QUADS);
    const double step = 1.0 / (kSamples - 1);
    const auto corner = [](double x, double y) {
        const double z = Height(x, y);
        const double grey = std::clamp(z, 0.0, 1.0);
        glColor4d(grey, grey, grey, 1.0);
        glVertex3d(x, y, z);
    };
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
    glFinish();
}

void BM_ColourSurfaceFrameAgainstBareQuads(benchmark::State& state)
{
    std::unique_ptr<Platform::GL::EGLDevice> device = Platform::GL::EGLDevice::Open();
    Platform::GL::GLPixelFormat format;
    if (!device || !device->ChooseFormat(Platform::GL::PlainFormatRequest(), format))
    {
        state.SkipWithError("no EGL device");
        return;
    }
    std::unique_ptr<Platform::GL::IGLContext> context = device->CreateOffscreenContext(format, kViewSize, kViewSize);
    if (!context || !context->MakeCurrent())
    {
        state.SkipWithError("no EGL context");
        return;
    }
    OrvexTest::CFunctionSurface* surface = nullptr;
    CBenchViewer viewer(surface);
    viewer.Resize();
    viewer.Paint();
    surface->evaluations = 0;
    long frames = 0;
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            viewer.Paint();
            glFinish();
            ++frames;
        },
        &BareFrame);
    state.counters["evaluations/frame"] = frames > 0 ? static_cast<double>(surface->evaluations) / frames : 0.0;
    context->ReleaseCurrent();
}
BENCHMARK(BM_ColourSurfaceFrameAgainstBareQuads)->Unit(benchmark::kMillisecond);

} // namespace
