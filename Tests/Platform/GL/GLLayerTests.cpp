/*
 * Checks the OpenGL platform layer on three levels: pure functions that compare pixel formats and
 * search extension lists, a recording device that logs its calls as strings, and a real EGL device
 * that draws and reads pixels back. The usual path is a format request passed to a choosing
 * function, the chosen format passed to a device to create an offscreen context, and that context
 * made current before GL is used. The EGL tests share a fixture that opens a new device for each
 * test and skips the test when none can be opened.
 */
#include "Platform/GL/EGLDevice.h"
#include "Platform/GL/IGLContext.h"
#include "Platform/GL/RecordingGLDevice.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Platform::GL::GLPixelFormat;

TEST(GLPixelFormatRequests, PlainAndMultisampleRequestsCarryTheViewsSizes)
{
    const GLPixelFormat plain = Platform::GL::PlainFormatRequest();
    EXPECT_EQ(plain.colorBits, 32);
    EXPECT_EQ(plain.depthBits, 32);
    EXPECT_TRUE(plain.doubleBuffer);
    EXPECT_EQ(plain.samples, 0);

    const GLPixelFormat multi = Platform::GL::MultisampleFormatRequest(4);
    EXPECT_EQ(multi.colorBits, 24);
    EXPECT_EQ(multi.alphaBits, 8);
    EXPECT_EQ(multi.depthBits, 16);
    EXPECT_EQ(multi.stencilBits, 0);
    EXPECT_TRUE(multi.doubleBuffer);
    EXPECT_EQ(multi.samples, 4);
}

// The right-colour format is 32 depth bits away from the request while the wrong-colour one is
// only 8 colour bits away. An unweighted sum of differences would therefore rank them the other
// way round, so colour has to carry a larger weight.
TEST(GLPixelFormatRequests, ColourDifferenceOutweighsEveryOtherDifference)
{
    GLPixelFormat request = Platform::GL::PlainFormatRequest();
    GLPixelFormat rightColour = request;
    rightColour.depthBits = 0;
    rightColour.alphaBits = 8;
    rightColour.stencilBits = 8;
    rightColour.samples = 16;
    GLPixelFormat wrongColour = request;
    wrongColour.colorBits = 24;
    EXPECT_EQ(Platform::GL::FormatDistance(request, request), 0);
    EXPECT_LT(Platform::GL::FormatDistance(request, rightColour), Platform::GL::FormatDistance(request, wrongColour));
}

GLPixelFormat GLTestFormat(int id, int color, int alpha, int depth, int samples)
{
    GLPixelFormat format;
    format.id = id;
    format.colorBits = color;
    format.alphaBits = alpha;
    format.depthBits = depth;
    format.samples = samples;
    format.doubleBuffer = true;
    return format;
}

TEST(GLPixelFormatRequests, ClosestAndSufficientFormatsAmongThoseOffered)
{
    // Each id equals the format's index. Format 1 wins the plain request although its depth is 24
    // rather than 32: format 3 has the exact depth but brings 8 samples that were not asked for.
    const std::vector<GLPixelFormat> offered = {GLTestFormat(0, 16, 0, 16, 0), GLTestFormat(1, 32, 8, 24, 0),
                                                GLTestFormat(2, 32, 8, 24, 4), GLTestFormat(3, 32, 8, 32, 8),
                                                GLTestFormat(4, 24, 0, 24, 4)};
    GLPixelFormat chosen;
    ASSERT_TRUE(Platform::GL::ChooseClosestFormat(Platform::GL::PlainFormatRequest(), offered, chosen));
    EXPECT_EQ(chosen.id, 1);
    // With nothing offered there is no closest format, so the call must report failure.
    EXPECT_FALSE(Platform::GL::ChooseClosestFormat(Platform::GL::PlainFormatRequest(), {}, chosen));

    struct Case
    {
        int samples;
        int expectedId; // -1: none
    };
    // Sufficient means at least the requested value in each field. Formats 2 and 3 both satisfy 2
    // or 4 samples, and 2 is expected. Format 4 matches 24 colour bits and has 4 samples, but its
    // alpha of 0 misses the requested 8. Only format 3 reaches 8 samples, and none reaches 16.
    for (const Case c : {Case{2, 2}, Case{4, 2}, Case{8, 3}, Case{16, -1}})
    {
        GLPixelFormat found;
        // No offered format has id -7, so finding it afterwards proves that a failed search left
        // the output untouched.
        found.id = -7;
        const bool ok =
            Platform::GL::ChooseSufficientFormat(Platform::GL::MultisampleFormatRequest(c.samples), offered, found);
        EXPECT_EQ(ok, c.expectedId >= 0) << c.samples;
        EXPECT_EQ(found.id, ok ? c.expectedId : -7) << c.samples;
    }
}

TEST(GLExtensionLists, NamesMatchWholeWordsOnly)
{
    struct Case
    {
        const char* list;
        const char* name;
        bool found;
    };
    // The name must be bounded by spaces or the ends of the list on both sides. The fifth case
    // needs the search to continue after a rejected partial match, because the whole word comes
    // later. An empty name is never found.
    const Case cases[] = {
        {"GL_ARB_multisample", "GL_ARB_multisample", true},
        {"GL_A GL_ARB_multisample GL_B", "GL_ARB_multisample", true},
        {"GL_ARB_multisample_x GL_B", "GL_ARB_multisample", false},
        {"X_GL_ARB_multisample", "GL_ARB_multisample", false},
        {"GL_ARB_multisample_x GL_ARB_multisample", "GL_ARB_multisample", true},
        {"", "GL_ARB_multisample", false},
        {"GL_A", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::GL::HasExtension(c.list, c.name), c.found) << c.list << " / " << c.name;
}

TEST(RecordingGLDevice, WritesDownEveryCallInOrder)
{
    Platform::GL::RecordingGLDevice device;
    // The simulated driver offers 2 samples only, so the request for 4 is refused and the request
    // for 2 succeeds.
    device.Driver().sampleCounts = {2};
    GLPixelFormat chosen;
    EXPECT_FALSE(device.ChooseMultisampleFormat(Platform::GL::MultisampleFormatRequest(4), chosen));
    EXPECT_TRUE(device.ChooseMultisampleFormat(Platform::GL::MultisampleFormatRequest(2), chosen));
    EXPECT_EQ(chosen.samples, 2);
    EXPECT_EQ(device.GetExtensions(), "") << "no context current";
    {
        // The inner scope destroys the context before the log is compared, which is what puts
        // DestroyContext at its end.
        auto context = device.CreateOffscreenContext(chosen, 8, 4);
        ASSERT_TRUE(context);
        EXPECT_TRUE(context->MakeCurrent());
        EXPECT_EQ(device.GetExtensions(), "GL_ARB_multisample");
        EXPECT_TRUE(context->SwapBuffers());
        context->ReleaseCurrent();
        EXPECT_FALSE(context->SwapBuffers());
        EXPECT_EQ(device.Driver().liveContexts, 1);
    }
    EXPECT_EQ(device.Driver().liveContexts, 0);
    // Refused calls are logged as well: the request for 4 samples and the second swap, made after
    // the release, both appear. GetExtensions leaves no entry. The trailing 1 is the number of the
    // context.
    const std::vector<std::string> expected = {"ChooseMultisampleFormat 4", "ChooseMultisampleFormat 2",
                                               "CreateContext 8x4", "MakeCurrent 1", "Swap 1", "ReleaseCurrent 1",
                                               "Swap 1", "DestroyContext 1"};
    EXPECT_EQ(device.Driver().calls, expected);
}

TEST(RecordingGLDevice, RefusesWhatItIsToldToRefuse)
{
    Platform::GL::RecordingGLDevice device;
    // The first creation uses up the single one allowed, so the next is refused even with the same
    // valid arguments.
    device.Driver().creationsAllowed = 1;
    GLPixelFormat format;
    ASSERT_TRUE(device.ChooseFormat(Platform::GL::PlainFormatRequest(), format));
    auto first = device.CreateOffscreenContext(format, 4, 4);
    ASSERT_TRUE(first);
    EXPECT_FALSE(device.CreateOffscreenContext(format, 4, 4));
    EXPECT_FALSE(device.CreateOffscreenContext(format, 0, 4));

    // A refused MakeCurrent must leave no context current, which shows as 0 here and as an empty
    // extension list.
    device.Driver().failMakeCurrent = true;
    EXPECT_FALSE(first->MakeCurrent());
    EXPECT_EQ(device.Driver().currentContext, 0);
    EXPECT_EQ(device.GetExtensions(), "");
}

TEST(RecordingGLDevice, ContextsOutliveTheirDevice)
{
    std::unique_ptr<Platform::GL::IGLContext> context;
    {
        Platform::GL::RecordingGLDevice device;
        GLPixelFormat format;
        device.ChooseFormat(Platform::GL::PlainFormatRequest(), format);
        // The context leaves the scope alive while its device is destroyed, so whatever it needs
        // for MakeCurrent and its own destruction must not belong to the device alone.
        context = device.CreateOffscreenContext(format, 2, 2);
    }
    ASSERT_TRUE(context);
    EXPECT_TRUE(context->MakeCurrent());
    context.reset();
}

// Skipping in SetUp keeps the test body from running, so the tests can use m_device without
// checking it. Contexts held as locals in a test body are destroyed before the fixture's device,
// unless the test resets the device itself.
class EGLDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        m_device = Platform::GL::EGLDevice::Open(&why);
        if (!m_device)
            GTEST_SKIP() << "no EGL device on this machine: " << why;
    }

    // Returns null when no format can be chosen, so callers assert on the result before using it.
    std::unique_ptr<Platform::GL::IGLContext> MakeContext(int width, int height)
    {
        GLPixelFormat format;
        if (!m_device->ChooseFormat(Platform::GL::PlainFormatRequest(), format))
            return nullptr;
        return m_device->CreateOffscreenContext(format, width, height);
    }

    std::unique_ptr<Platform::GL::EGLDevice> m_device;
};

// Reads from the context current on the calling thread, with y counted from the bottom. The array
// starts zeroed, so a read that fails with a GL error yields zeros instead of stale values.
std::array<unsigned char, 4> ReadEGLTestPixel(int x, int y)
{
    std::array<unsigned char, 4> pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

TEST_F(EGLDeviceTest, PlainRequestGetsTheClosestFormat)
{
    GLPixelFormat chosen;
    ASSERT_TRUE(m_device->ChooseFormat(Platform::GL::PlainFormatRequest(), chosen));
    EXPECT_GE(chosen.id, 0);
    EXPECT_EQ(chosen.colorBits, 32);
    // The closest format need not be exact: the request asks for 32 depth bits, and 24 is
    // accepted.
    EXPECT_GE(chosen.depthBits, 24);
    EXPECT_EQ(chosen.samples, 0);
}

TEST_F(EGLDeviceTest, MultisampleRequestIsFoundOrNotAndLeavesTheAnswerWhenNot)
{
    GLPixelFormat chosen;
    // 77 is a marker that must survive the refused request for 1024 samples.
    chosen.id = 77;
    EXPECT_FALSE(m_device->ChooseMultisampleFormat(Platform::GL::MultisampleFormatRequest(1024), chosen));
    EXPECT_EQ(chosen.id, 77);
    // Mesa's software driver offers 4 samples.
    if (m_device->ChooseMultisampleFormat(Platform::GL::MultisampleFormatRequest(4), chosen))
    {
        EXPECT_GE(chosen.samples, 4);
        EXPECT_GE(chosen.depthBits, 16);
        EXPECT_GE(chosen.alphaBits, 8);
    }
}

TEST_F(EGLDeviceTest, ClearsAndReadsBackInItsPbuffer)
{
    auto context = MakeContext(16, 16);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->GetWidth(), 16);
    EXPECT_FALSE(context->SwapBuffers()) << "not current";
    EXPECT_EQ(m_device->GetExtensions(), "");
    ASSERT_TRUE(context->MakeCurrent());
    EXPECT_NE(m_device->GetExtensions(), "");
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The pixels are read after this swap, so the test also requires the swap to leave the
    // pbuffer's contents in place.
    EXPECT_TRUE(context->SwapBuffers());
    const std::array<unsigned char, 4> red = {255, 0, 0, 255};
    EXPECT_EQ(ReadEGLTestPixel(0, 0), red);
    EXPECT_EQ(ReadEGLTestPixel(15, 15), red);
    context->ReleaseCurrent();
    EXPECT_EQ(m_device->GetExtensions(), "");
}

TEST_F(EGLDeviceTest, ResizedPbufferKeepsItsContextAndWhatItHolds)
{
    auto context = MakeContext(8, 8);
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->MakeCurrent());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name; the first bind creates the texture. Without it
    // glIsTexture would return false below whatever Resize did.
    glBindTexture(GL_TEXTURE_2D, texture);
    ASSERT_NE(texture, 0u);
    EXPECT_FALSE(context->Resize(0, 8));
    EXPECT_EQ(context->GetWidth(), 8);
    // No MakeCurrent follows this call, so Resize itself must leave the same context current on
    // the new pbuffer.
    ASSERT_TRUE(context->Resize(24, 12));
    EXPECT_EQ(context->GetWidth(), 24);
    EXPECT_EQ(context->GetHeight(), 12);
    EXPECT_TRUE(glIsTexture(texture)) << "still current, same context";
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::array<unsigned char, 4> green = {0, 255, 0, 255};
    // Pixel (23, 11) is the last one of 24x12 and lies outside the old 8x8 area.
    EXPECT_EQ(ReadEGLTestPixel(23, 11), green) << "the new size is drawable";
    glDeleteTextures(1, &texture);
    context->ReleaseCurrent();
    // A context that is not current is resized too and made current on the
    // new pbuffer later.
    ASSERT_TRUE(context->Resize(4, 4));
    ASSERT_TRUE(context->MakeCurrent());
    context->ReleaseCurrent();

    Platform::GL::RecordingGLDevice recording;
    GLPixelFormat format;
    recording.ChooseFormat(Platform::GL::PlainFormatRequest(), format);
    auto fixed = recording.CreateOffscreenContext(format, 2, 2);
    ASSERT_TRUE(fixed);
    EXPECT_TRUE(fixed->Resize(2, 2));
    EXPECT_FALSE(fixed->Resize(3, 2)) << "drawables that cannot change size say so";
}

TEST_F(EGLDeviceTest, RefusesBadSizesAndUnknownFormats)
{
    GLPixelFormat format;
    ASSERT_TRUE(m_device->ChooseFormat(Platform::GL::PlainFormatRequest(), format));
    EXPECT_FALSE(m_device->CreateOffscreenContext(format, 0, 16));
    EXPECT_FALSE(m_device->CreateOffscreenContext(format, 16, -1));
    // Only the id is changed, so the refusal can only come from the id lookup: once below the
    // valid range and once at 1048576.
    GLPixelFormat unknown = format;
    unknown.id = -1;
    EXPECT_FALSE(m_device->CreateOffscreenContext(unknown, 16, 16));
    unknown.id = 1 << 20;
    EXPECT_FALSE(m_device->CreateOffscreenContext(unknown, 16, 16));
}

TEST_F(EGLDeviceTest, DestroyingTheCurrentContextReleasesItAndContextsOutliveTheDevice)
{
    auto context = MakeContext(4, 4);
    ASSERT_TRUE(context);
    // The device goes before the context is first made current, so everything after this line has
    // to work without it.
    m_device.reset();
    ASSERT_TRUE(context->MakeCurrent());
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(ReadEGLTestPixel(1, 1)[2], 255);
    context.reset();
    // Asked through the free function because no device is left. An empty answer shows that the
    // destroyed context is no longer current.
    EXPECT_EQ(Platform::GL::CurrentContextExtensions(), "");
}

// EGL hands out the same display handle for repeated requests for one display, and terminating it
// affects all its users. Closing one device must therefore not end a display that another still
// needs.
TEST_F(EGLDeviceTest, ClosingOneDeviceLeavesAnotherDevicesContextsDrawing)
{
    std::unique_ptr<Platform::GL::EGLDevice> other = Platform::GL::EGLDevice::Open();
    ASSERT_TRUE(other);
    GLPixelFormat format;
    ASSERT_TRUE(other->ChooseFormat(Platform::GL::PlainFormatRequest(), format));
    auto context = other->CreateOffscreenContext(format, 8, 8);
    ASSERT_TRUE(context);
    m_device.reset();
    ASSERT_TRUE(context->MakeCurrent());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 0.0f);
    // With the default matrices this covers the lower left quarter, pixels 0 to 3 each way in the
    // 8x8 pbuffer. So (1, 1) is yellow and (6, 6) keeps the clear colour.
    glRectf(-1.0f, -1.0f, 0.0f, 0.0f);
    glFinish();
    const std::array<unsigned char, 4> yellow = {255, 255, 0, 255};
    const std::array<unsigned char, 4> black = {0, 0, 0, 255};
    EXPECT_EQ(ReadEGLTestPixel(1, 1), yellow);
    EXPECT_EQ(ReadEGLTestPixel(6, 6), black);
    context->ReleaseCurrent();
}

TEST_F(EGLDeviceTest, AContextMadeHereDrawsOnAnotherThread)
{
    auto context = MakeContext(8, 8);
    ASSERT_TRUE(context);
    // Stays all zero if MakeCurrent fails on the other thread, so the comparison with green then
    // fails.
    std::array<unsigned char, 4> seen{};
    std::thread drawer([&] {
        if (!context->MakeCurrent())
            return;
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        seen = ReadEGLTestPixel(3, 3);
        // A context can be current on only one thread at a time, so it is released here before the
        // main thread destroys it.
        context->ReleaseCurrent();
    });
    // Joining also orders the write to seen before the read below.
    drawer.join();
    const std::array<unsigned char, 4> green = {0, 255, 0, 255};
    EXPECT_EQ(seen, green);
}

} // namespace
