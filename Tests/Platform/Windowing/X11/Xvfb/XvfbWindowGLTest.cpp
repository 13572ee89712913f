#include "Platform/GL/IGLContext.h"
#include "Platform/GL/IGLDevice.h"
#include "Platform/GL/WindowGL.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/WindowingTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

namespace Platform::Windowing::X11
{
namespace
{

const bool g_x11GLBackendInstalled = InstallWindowBackend(&X11Backend::Create);

class X11GLTest : public ::Platform::Windowing::Testing::WindowingTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_x11GLBackendInstalled);
        ::Platform::Windowing::Testing::WindowingTest::SetUp();
        ASSERT_NE(dynamic_cast<X11Backend*>(m_system.Backend()), nullptr);
        m_gl = GL::GetWindowGL();
        ASSERT_NE(m_gl, nullptr) << "the X11 back end registers its GL hook";
        if (!m_gl->Device())
            GTEST_SKIP() << "the X server offers no GLX";
    }

    GL::IWindowGL* m_gl = nullptr;
};

TEST_F(X11GLTest, AChildMadeForTheFormatDrawsThroughGLX)
{
    using ::Platform::Windowing::Testing::MakeWindowAt;
    using ::Platform::Windowing::Testing::kProbeClass;
    GL::GLPixelFormat format;
    ASSERT_TRUE(m_gl->Device()->ChooseFormat(GL::PlainFormatRequest(), format));
    EXPECT_TRUE(format.doubleBuffer);
    const WindowHandle parent = MakeWindowAt(kProbeClass, &NewProbe(), Rect{700, 600, 740, 630}, {}, WS_VISIBLE);
    ASSERT_TRUE(parent);
    m_gl->PrepareWindowFormat(format);
    const WindowHandle view =
        MakeWindowAt(kProbeClass, &NewProbe(), Rect{2, 2, 18, 14}, parent, WS_VISIBLE | WS_CHILD);
    ASSERT_TRUE(view);

    std::unique_ptr<GL::IGLContext> context = m_gl->CreateWindowContext(view, format);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->GetWidth(), 16);
    EXPECT_EQ(context->GetHeight(), 12);
    EXPECT_FALSE(context->SwapBuffers()) << "not current";
    ASSERT_TRUE(context->MakeCurrent());
    EXPECT_NE(m_gl->Device()->GetExtensions(), "");
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The back buffer: the front one shows only what of the window is mapped.
    glReadBuffer(GL_BACK);
    std::array<unsigned char, 4> pixel{};
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_TRUE(context->SwapBuffers());
    context->ReleaseCurrent();
    EXPECT_EQ(m_gl->Device()->GetExtensions(), "");
    context.reset();
    m_system.DestroyWindow(parent);
    EXPECT_FALSE(m_gl->CreateWindowContext(view, format)) << "the window is gone";
}

} // namespace
} // namespace Platform::Windowing::X11
