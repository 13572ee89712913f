#include "../ShownSkinSupport.h"
#include "../SubSkinWindowScene.h"

#include "Orvex/Graphics/GUI/OpenGL/CGUI3DObjectViewer.h"
#include "Platform/GL/EGLDevice.h"
#include "Platform/GL/FrameReadback.h"
#include "Platform/GL/IGLContext.h"
#include "Platform/GL/WindowGL.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A skin's 3D view framed through GLX, and a sub-skin's window, on the X11
// back end under Xvfb: what the window captures and what the server shows
// over it are what the headless back end draws.
namespace SkinUITest
{
// Named after the file: its helpers share a unity batch with the other cases.
namespace SubSkinAnd3DViewOverX11
{

namespace W = Platform::Windowing;
namespace PGL = Platform::GL;
using Orvex::GUI::OpenGL::CGUI3DObjectViewer;

constexpr W::WParam kHeartbeat = 0x5D78;

// The largest difference of one colour channel between two captures of the
// same size; -1 when the sizes differ or either is empty.
int LargestChannelDifference(const W::CapturedImage& a, const W::CapturedImage& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return -1;
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (const int shift : {0, 8, 16})
            largest = std::max(largest, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                                 static_cast<int>((b.pixels[i] >> shift) & 0xFF)));
    return largest;
}

// A view's context as the headless back end makes it: an EGL pbuffer of the
// window's client size whose swap reads the frame back, rows top-down and
// opaque, as the headless window's image receives it.
class CPbufferFrameContext final : public PGL::IGLContext
{
public:
    CPbufferFrameContext(std::unique_ptr<PGL::IGLContext> pbuffer, W::CapturedImage& frame)
        : m_pbuffer(std::move(pbuffer)), m_frame(frame)
    {
    }
    bool MakeCurrent() override { return m_pbuffer->MakeCurrent(); }
    void ReleaseCurrent() override { m_pbuffer->ReleaseCurrent(); }
    bool SwapBuffers() override
    {
        if (!m_pbuffer->SwapBuffers())
            return false;
        const int width = m_pbuffer->GetWidth();
        const int height = m_pbuffer->GetHeight();
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        PGL::ReadFramePixels(width, height, rows.data());
        m_frame.width = width;
        m_frame.height = height;
        m_frame.pixels.resize(rows.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m_frame.pixels[static_cast<std::size_t>(y) * width + x] =
                    rows[static_cast<std::size_t>(height - 1 - y) * width + x] | 0xFF000000u;
        return true;
    }
    const PGL::GLPixelFormat& GetFormat() const override { return m_pbuffer->GetFormat(); }
    int GetWidth() const override { return m_pbuffer->GetWidth(); }
    int GetHeight() const override { return m_pbuffer->GetHeight(); }
    bool Resize(int width, int height) override { return m_pbuffer->Resize(width, height); }

private:
    std::unique_ptr<PGL::IGLContext> m_pbuffer;
    W::CapturedImage& m_frame;
};

// The headless back end's GL for one view, whatever back end its window is
// on: formats from the EGL device, frames kept in `frame`.
class CPbufferWindowGL final : public PGL::IWindowGL
{
public:
    CPbufferWindowGL() : m_device(PGL::EGLDevice::Open()) {}
    PGL::IGLDevice* Device() override { return m_device.get(); }
    std::unique_ptr<PGL::IGLContext> CreateWindowContext(W::WindowHandle window,
                                                         const PGL::GLPixelFormat& format) override
    {
        W::Rect client;
        if (!m_device || !W::WindowSystem::Instance().GetClientRect(window, client))
            return nullptr;
        std::unique_ptr<PGL::IGLContext> pbuffer =
            m_device->CreateOffscreenContext(format, client.Width(), client.Height());
        return pbuffer ? std::make_unique<CPbufferFrameContext>(std::move(pbuffer), frame) : nullptr;
    }

    W::CapturedImage frame;

private:
    std::unique_ptr<PGL::EGLDevice> m_device;
};

class SubSkinAnd3DViewOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Backend(), nullptr) << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_input.IsOpen());
    }
    void TearDown() override
    {
        for (const W::WindowHandle window : m_beating)
            m_system.StopTimer(window, kHeartbeat);
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
    }

    W::X11::X11Backend* Backend() { return dynamic_cast<W::X11::X11Backend*>(m_system.Backend()); }
    ::Display* Display() { return Backend()->Connection().Display(); }

    // The window is on the screen and a timer keeps the message loop
    // turning while the case waits for pictures.
    void WaitShown(W::WindowHandle window)
    {
        ASSERT_TRUE(m_input.WaitViewable(window));
        m_system.StartTimer(window, kHeartbeat, std::chrono::milliseconds(10));
        m_beating.push_back(window);
    }

    // What the server shows over the window's client area.
    W::CapturedImage Shown(W::WindowHandle window, int width, int height)
    {
        W::Point origin{0, 0};
        m_system.ClientToScreen(window, origin);
        return HalvaneTests::AsCapture(
            HalvaneTests::CaptureRoot(Display(), W::Rect{origin.x, origin.y, origin.x + width, origin.y + height}));
    }

    // Pumps until the window's capture and what the server shows over it
    // are both within 1 per channel of the reference.
    void ExpectShows(W::WindowHandle window, const std::function<int(const W::CapturedImage&)>& difference,
                     const std::string& what)
    {
        int captured = -1;
        int shown = -1;
        const bool same = HalvaneTests::PumpMessagesUntil([&] {
            W::CapturedImage capture;
            if (!m_system.CaptureWindow(window, capture))
                return false;
            captured = difference(capture);
            shown = difference(Shown(window, capture.width, capture.height));
            return captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
        });
        EXPECT_TRUE(same) << what << ": largest channel difference " << captured << " captured, " << shown
                          << " on the screen";
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    std::vector<W::WindowHandle> m_beating;
};

// A tilted colour surface over a model surface with hills: most of the
// frame is neither background nor one flat colour.
constexpr const char* kSurfaceViewSkin =
    R"skin(<SKIN><FORMULA_SURFACE id="terrain" formula="0.5 + 0.4*sin(6*x)*cos(5*y)")skin"
    R"skin( x_max="1" y_max="1" z_max="1"/>)skin"
    R"skin(<VIEW_3D width="64" height="64" transform.tx="-0.5" transform.ty="-0.4" transform.rx="-30" transform.rz="20">)skin"
    R"skin(<COLOR_SURFACE_3D surface_id="terrain" x_positions_count="32" y_positions_count="32")skin"
    R"skin( low_color="#0000ff" high_color="#ffff00"/></VIEW_3D></SKIN>)skin";

CGUI3DObjectViewer* OnlyView(CSkinUIFixture& fixture)
{
    CGUI3DObjectViewer* found = nullptr;
    for (const auto& widget : fixture.host.skinUI->nativeWidgets)
        if (auto* view = dynamic_cast<CGUI3DObjectViewer*>(widget.get()))
            found = view;
    return found;
}

TEST_F(SubSkinAnd3DViewOnX11, ColourSurfaceViewFramedThroughGLXShowsTheHeadlessFrame)
{
    // The headless frame first: the same skin, its view on the headless
    // back end's GL (an EGL pbuffer), gone before the GLX one shows.
    CPbufferWindowGL headless;
    if (headless.Device() == nullptr)
        GTEST_SKIP() << "no EGL device for the headless frame";
    W::CapturedImage reference;
    PGL::GLPixelFormat referenceFormat;
    {
        CSkinUIFixture fixture;
        ASSERT_TRUE(ShowSkin(fixture, kSurfaceViewSkin, {}, [&] { OnlyView(fixture)->SetWindowGL(&headless); }))
            << ::testing::PrintToString(fixture.Messages());
        CGUI3DObjectViewer* view = OnlyView(fixture);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetGLContext(), nullptr) << "no EGL pbuffer context";
        referenceFormat = view->GetPixelFormat();
        WaitShown(fixture.host.window.GetNativeHandle());
        view->InvalidateAll();
        ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return !headless.frame.pixels.empty(); }));
        reference = headless.frame;
    }
    ASSERT_EQ(reference.width, 64);
    ASSERT_EQ(reference.height, 64);
    std::size_t lit = 0;
    for (const std::uint32_t pixel : reference.pixels)
        lit += (pixel & 0xFFFFFFu) != 0 ? 1 : 0;
    EXPECT_GT(lit, 1000U) << "the surface covers much of the frame";
    std::vector<std::uint32_t> colours = reference.pixels;
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 100) << "the hills are shaded";

    CSkinUIFixture fixture;
    ASSERT_TRUE(ShowSkin(fixture, kSurfaceViewSkin)) << ::testing::PrintToString(fixture.Messages());
    CGUI3DObjectViewer* view = OnlyView(fixture);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetGLContext(), nullptr) << "no GLX context on the Xvfb server";
    EXPECT_EQ(view->GetPixelFormat().samples, referenceFormat.samples) << "GLX and EGL chose other formats";
    WaitShown(fixture.host.window.GetNativeHandle());
    ExpectShows(
        view->GetNativeHandle(),
        [&](const W::CapturedImage& image) { return LargestChannelDifference(image, reference); }, "the GLX view");
}

TEST_F(SubSkinAnd3DViewOnX11, SubSkinWindowIsAnXWindowOfItsOwnShowingTheHeadlessPicture)
{
    CSubSkinWindowScene scene;
    ASSERT_TRUE(scene.Create()) << ::testing::PrintToString(scene.Messages());
    Orvex::GUI::CGenericWindow* window = scene.SubSkinWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HasNativeHandle());
    WaitShown(scene.host.window.GetNativeHandle());
    WaitShown(window->GetNativeHandle());

    // A top-level X window, not the host's nor inside it.
    const ::Window xid = Backend()->NativeWindow(window->GetNativeHandle());
    EXPECT_NE(xid, Backend()->NativeWindow(scene.host.window.GetNativeHandle()));
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(Display(), xid, &root, &parent, &children, &count));
    if (children != nullptr)
        XFree(children);
    EXPECT_EQ(parent, root);

    const std::string reference = SubSkinWindowReference();
    ExpectShows(
        window->GetNativeHandle(),
        [&](const W::CapturedImage& image) { return HalvaneTests::LargestChannelDifference(image, reference); },
        reference);
}

} // namespace SubSkinAnd3DViewOverX11
} // namespace SkinUITest
