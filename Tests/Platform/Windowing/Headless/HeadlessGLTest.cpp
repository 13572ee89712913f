#include "Platform/GL/IGLContext.h"
#include "Platform/GL/IGLDevice.h"
#include "Platform/GL/WindowGL.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowingTestSupport.h"

#include <GL/gl.h>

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
        ASSERT_TRUE(g_glHeadlessInstalled || m_system.Backend() != nullptr);
        m_gl = GL::GetWindowGL();
        ASSERT_NE(m_gl, nullptr) << "the headless back end registers its GL hook";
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
    context.reset();
    m_system.DestroyWindow(window);
}

TEST_F(HeadlessGL, NoContextForAWindowThatIsNotThere)
{
    GL::GLPixelFormat format;
    ASSERT_TRUE(m_gl->Device()->ChooseFormat(GL::PlainFormatRequest(), format));
    EXPECT_FALSE(m_gl->CreateWindowContext(WindowHandle::FromValue(0xDEAD), format));
}

} // namespace
} // namespace Platform::Windowing::Testing
