/*
 * Draws OpenGL frames into headless windows and compares the pixels read back. The device picks a
 * format, CreateWindowContext ties a context to a window, and after MakeCurrent the GL calls draw
 * into it. SwapBuffers then puts the frame into the window's image, which CaptureWindow returns.
 * The fixture skips the tests on a machine without an EGL device.
 */
#include "Platform/GL/IGLContext.h"
#include "Platform/GL/IGLDevice.h"
#include "Platform/GL/WindowGL.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowingTestSupport.h"

#include <GL/gl.h>

#include <cstdint>

namespace Platform::Windowing::Testing
{
namespace
{

const bool g_glHeadlessInstalled = InstallWindowBackend(&HeadlessBackend::Create);

class HeadlessGL : public WindowingTest
{
protected:
    void SetUp() override
    {
        WindowingTest::SetUp();
        // A refused install is accepted as long as the window system has a back end.
        ASSERT_TRUE(g_glHeadlessInstalled || m_system.Backend() != nullptr);
        m_gl = GL::GetWindowGL();
        ASSERT_NE(m_gl, nullptr) << "the headless back end registers its GL hook";
        // Skipping in SetUp keeps the test body from running, so the bodies use Device() without a
        // check.
        if (!m_gl->Device())
            GTEST_SKIP() << "no EGL device on this machine";
    }

    GL::IWindowGL* m_gl = nullptr;
};

TEST_F(HeadlessGL, ASwapShowsTheFrameInTheWindowsImage)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeWindowAt(kProbeClass, &probe, Rect{0, 0, 24, 16}, {}, WS_VISIBLE);
    ASSERT_TRUE(window);
    GL::GLPixelFormat format;
    ASSERT_TRUE(m_gl->Device()->ChooseFormat(GL::PlainFormatRequest(), format));
    std::unique_ptr<GL::IGLContext> context = m_gl->CreateWindowContext(window, format);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->GetWidth(), 24);
    EXPECT_EQ(context->GetHeight(), 16);
    EXPECT_FALSE(context->SwapBuffers()) << "not current";

    ASSERT_TRUE(context->MakeCurrent());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The lower-left quarter red: GL counts rows from the bottom.
    glColor3f(1.0f, 0.0f, 0.0f);
    // From -1 to 0 on both axes is half of each side: columns 0 to 11 and the lower 8 of 16 rows.
    // The image counts rows from the top, so red fills rows 8 to 15, with (11, 8) its inner corner
    // and (12, 15) the first green pixel beside it.
    glRectf(-1.0f, -1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(context->SwapBuffers());
    context->ReleaseCurrent();

    CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(window, image));
    ASSERT_EQ(image.width, 24);
    ASSERT_EQ(image.height, 16);
    EXPECT_EQ(image.At(0, 0), 0xFF00FF00u);
    EXPECT_EQ(image.At(23, 0), 0xFF00FF00u);
    EXPECT_EQ(image.At(0, 15), 0xFFFF0000u);
    EXPECT_EQ(image.At(11, 8), 0xFFFF0000u);
    EXPECT_EQ(image.At(12, 15), 0xFF00FF00u);
    // The context goes before the window it draws into.
    context.reset();
    m_system.DestroyWindow(window);
}

// A multisampled frame shows its edges blended, as a swap to the screen
// shows them: the read resolves the samples instead of taking one.
TEST_F(HeadlessGL, AMultisampledSwapShowsBlendedEdges)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeWindowAt(kProbeClass, &probe, Rect{0, 0, 32, 32}, {}, WS_VISIBLE);
    ASSERT_TRUE(window);
    GL::GLPixelFormat format;
    if (!m_gl->Device()->ChooseMultisampleFormat(GL::MultisampleFormatRequest(4), format))
        GTEST_SKIP() << "no multisample format";
    std::unique_ptr<GL::IGLContext> context = m_gl->CreateWindowContext(window, format);
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->MakeCurrent());
    glEnable(GL_MULTISAMPLE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A triangle whose long edge crosses the pixels at a slant.
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    // The long edge falls 1.7 / 2 * 32, about 27 rows, over 32 columns, so it cuts many pixels
    // partway. The other two edges lie on the window's border and blend nothing.
    glVertex2f(-1.0f, 0.7f);
    glEnd();
    ASSERT_TRUE(context->SwapBuffers());
    context->ReleaseCurrent();

    CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(window, image));
    int blended = 0;
    for (const std::uint32_t pixel : image.pixels)
    {
        const std::uint32_t red = (pixel >> 16) & 0xFFu;
        // Four samples, for example, give a partly covered pixel about 0x40, 0x80 or 0xBF of red,
        // all inside the range. Taking one sample per pixel gives only 0 or 0xFF, and the count
        // stays at 0.
        blended += red > 0x20u && red < 0xE0u ? 1 : 0;
    }
    EXPECT_GT(blended, 10) << "the edge shows one sample of each pixel";
    context.reset();
    m_system.DestroyWindow(window);
}

TEST_F(HeadlessGL, NoContextForAWindowThatIsNotThere)
{
    GL::GLPixelFormat format;
    ASSERT_TRUE(m_gl->Device()->ChooseFormat(GL::PlainFormatRequest(), format));
    // The handle is not null but names no window, and the result is an empty pointer.
    EXPECT_FALSE(m_gl->CreateWindowContext(WindowHandle::FromValue(0xDEAD), format));
}

} // namespace
} // namespace Platform::Windowing::Testing
