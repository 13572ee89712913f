/*
 * Draws one colour surface scene twice at 64 x 64 and compares the frames byte by byte: first in a
 * window through GLX, then on an EGL offscreen context as the reference. Both frames come from the
 * same viewer class, which builds the scene, sets the viewpoint and reads the pixels back. In the
 * window the painting triggers the read; for the reference the test makes a context current and
 * draws directly.
 */
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DColorSurface.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DCompositeObject.h"
#include "Orvex/Graphics/GUI/OpenGL/CGUI3DObjectViewer.h"
#include "Platform/GL/EGLDevice.h"
#include "Platform/GL/IGLContext.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Orvex/Graphics/DataModel/GUIWidgets/FixedSources.h"
#include "Support/TestSync.h"
#include "Support/XvfbServer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;

constexpr const char* kClass = "HalvaneGLXViewerTestWindow";

// A colour surface viewer that keeps the frame it drew (read back before the
// swap), and lets the test run its hooks on a context of its own.
class CFrameViewer final : public Orvex::GUI::OpenGL::CGUI3DObjectViewer
{
public:
    CFrameViewer() : CGUI3DObjectViewer(MakeScene())
    {
        // The defaults take effect through ResetView, so it comes last. Doing this in the
        // constructor gives both viewers the same viewpoint.
        SetDefaultPositionZ(-2.0f);
        SetDefaultRotationX(-30.0f);
        SetDefaultRotationZ(20.0f);
        ResetView();
    }
    ~CFrameViewer() override
    {
        // The window goes while this class's part is still alive, since a paint writes to frame.
        // The reference viewer has no native window, hence the check.
        if (HasNativeHandle())
            DestroyNative();
    }

    // One frame on whatever context is current.
    void DrawFrameHere()
    {
        // No window sizes or paints the reference viewer, so the steps are run by hand. The caller
        // must have set the size and made a context current.
        ResizeGL();
        PaintGL();
        ReadFrame();
    }

    // Four bytes per pixel in the order R, G, B, A, with the bottom row first, as glReadPixels
    // delivers them.
    std::vector<std::uint8_t> frame;

protected:
    void PaintOverlay(const C2DRectangle&) override { ReadFrame(); }

private:
    // Static, because it runs for the base class's constructor argument, before this object
    // exists.
    static Orvex::GUI::OpenGL::I3DObject* MakeScene()
    {
        auto* root = new Orvex::GUI::OpenGL::C3DCompositeObject;
        // The sine and cosine product lies within -1 to 1, so heights stay between 0.1 and 0.9.
        auto* surface = new Orvex::DataModel::GUIWidgets::C3DColorSurface(std::make_unique<CFunctionSurface>(
            [](double x, double y) { return 0.5 + 0.4 * std::sin(6 * x) * std::cos(5 * y); }, 32, 32));
        // The two colours are opposite in red, green and blue, so a difference in height shows in
        // each of the three channels.
        surface->SetLowColor({0, 0, 255});
        surface->SetHighColor({255, 255, 0});
        root->AddChild(surface, nullptr);
        return root;
    }
    void ReadFrame()
    {
        const C2DSize size = GetSize();
        frame.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4u, 0);
        // Rows are written without padding, which the buffer size above counts on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    }
};

TEST(ViewerOverGLX, ColourSurfaceFrameEqualsTheHeadlessOneWithinOnePerChannel)
{
    HalvaneTests::CWatchdog watchdog;
    W::WindowSystem& system = W::WindowSystem::Instance();
    system.RegisterWindowClass(W::WindowClass{kClass, &W::WindowSystem::DefaultProcedure});
    W::WindowCreateInfo info;
    info.className = kClass;
    info.style = W::WS_VISIBLE;
    info.width = 96;
    info.height = 96;
    // A failed ASSERT returns early, so clean-up sits in a destructor. The window is destroyed
    // before its class is unregistered. As top is declared before the viewer, the viewer is gone
    // by then.
    struct CTopWindow
    {
        W::WindowHandle handle;
        ~CTopWindow()
        {
            W::WindowSystem::Instance().DestroyWindow(handle);
            W::WindowSystem::Instance().UnregisterWindowClass(kClass);
        }
    } top{system.CreateWindow(info)};
    Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(top.handle);
    ASSERT_NE(parent, nullptr);

    CFrameViewer viewer;
    viewer.SetPosition(C2DPoint(0, 0));
    viewer.SetSize(C2DSize(64, 64));
    ASSERT_TRUE(viewer.CreateAsChild(*parent));
    ASSERT_NE(viewer.GetGLContext(), nullptr) << "no GLX context on the Xvfb server";
    // Marks the whole viewer for painting, so that UpdateWindow really draws a frame and fills the
    // buffer.
    viewer.InvalidateAll();
    system.UpdateWindow(viewer.GetNativeHandle());
    // An empty buffer would mean that the paint hook never ran, and the comparison loop would then
    // pass without comparing anything.
    ASSERT_EQ(viewer.frame.size(), 64u * 64u * 4u);

    // The same frame through an EGL pbuffer in the same format.
    std::unique_ptr<Platform::GL::EGLDevice> device = Platform::GL::EGLDevice::Open();
    ASSERT_TRUE(device);
    Platform::GL::GLPixelFormat format;
    const Platform::GL::GLPixelFormat& glx = viewer.GetPixelFormat();
    // The sample count has to match the window's, because multisampling changes the pixels along
    // edges.
    if (glx.samples > 0)
        ASSERT_TRUE(device->ChooseMultisampleFormat(Platform::GL::MultisampleFormatRequest(glx.samples), format));
    else
        ASSERT_TRUE(device->ChooseFormat(Platform::GL::PlainFormatRequest(), format));
    std::unique_ptr<Platform::GL::IGLContext> context = device->CreateOffscreenContext(format, 64, 64);
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->MakeCurrent());
    CFrameViewer reference;
    reference.SetSize(C2DSize(64, 64));
    reference.DrawFrameHere();
    context->ReleaseCurrent();

    int worst = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < viewer.frame.size(); ++i)
    {
        const int difference = std::abs(int(viewer.frame[i]) - int(reference.frame[i]));
        worst = std::max(worst, difference);
        // The verdict rests on worst; this count just tells in the message how widespread a
        // mismatch is.
        differing += difference > 1 ? 1 : 0;
    }
    EXPECT_LE(worst, 1) << differing << " channels differ by more than 1";
    std::size_t lit = 0;
    // Two blank frames would also be equal. More than 500 of the 4096 pixels must therefore have
    // some colour; alpha is left out of the sum.
    for (std::size_t i = 0; i < reference.frame.size(); i += 4)
        lit += reference.frame[i] + reference.frame[i + 1] + reference.frame[i + 2] > 0 ? 1 : 0;
    EXPECT_GT(lit, 500u) << "the surface covers part of the frame";
}

} // namespace
} // namespace OrvexTest
