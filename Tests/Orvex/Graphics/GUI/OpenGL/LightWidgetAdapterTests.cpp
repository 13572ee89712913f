/*
 * Checks the adapter that shows a tree of light widgets in a GL child window by way of a texture.
 * Two tests read back real pixels and are skipped when no context can be had; the others use a
 * recording window GL and need no driver. Together they follow the tree's picture into the window,
 * its size and enabled state in both directions, pointer hits back to the tree, and the texture's
 * life alongside its context.
 */
#include "Orvex/Graphics/GUI/OpenGL/CGLLightWidgetAdapter.h"

#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Platform/GL/IGLContext.h"
#include "Platform/Windowing/CapturedImage.h"

#include "Orvex/GUI/LightWidgetDoubles.h"
#include "Orvex/Graphics/GUI/OpenGL/GLWidgetTestSupport.h"
#include "Orvex/Graphics/GUI/OpenGL/RecordingGLCalls.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>

namespace OrvexTest
{
namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::GUI::LightWidgets::CGraphicsLightWidget;
using Orvex::GUI::OpenGL::CGLLightWidgetAdapter;

// A transparent root of the given size with a red 4 x 4 square at (2, 2).
CGraphicsLightWidget* RedSquareTree(C2DSize size)
{
    // Returned as a raw pointer for an adapter to take; tests that change the tree later keep a
    // copy of it. The square covers pixels 2 to 5 in both directions, which the expected hits and
    // colours rely on.
    auto* root = new CGraphicsLightWidget(nullptr, true);
    root->SetSize(size);
    auto* square = new CFillWidget(C2DSize(4, 4));
    square->SetPosition(C2DPoint(2, 2));
    root->AddChild(square, true, nullptr);
    return root;
}

using GLLightWidgetAdapterTest = GLWindowTest;

TEST_F(GLLightWidgetAdapterTest, FrameEqualsBareCairosDrawingOverBlack)
{
    CGLLightWidgetAdapter adapter(RedSquareTree(C2DSize(16, 16)), true);
    adapter.SetPosition(C2DPoint(0, 0));
    ASSERT_TRUE(adapter.CreateAsChild(*m_parent));
    if (adapter.GetGLContext() == nullptr)
        GTEST_SKIP() << "no GL driver for the headless back end";
    EXPECT_TRUE(adapter.HasTexture());
    // The parent is painted before the adapter's own window, and the capture is then taken of the
    // whole top-level window. With the adapter at (0, 0), captured and tree coordinates are the
    // same.
    m_system.UpdateWindow(m_top);
    m_system.UpdateWindow(adapter.GetNativeHandle());
    Platform::Windowing::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(m_top, image));

    cairo_surface_t* bare = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* context = cairo_create(bare);
    // The root is transparent, so the reference needs the black that shows through around the
    // square.
    cairo_set_source_rgb(context, 0, 0, 0);
    cairo_paint(context);
    cairo_set_source_rgb(context, 1, 0, 0);
    cairo_rectangle(context, 2, 2, 4, 4);
    cairo_fill(context);
    cairo_destroy(context);
    // Cairo requires a flush before the pixels of a surface are read directly.
    cairo_surface_flush(bare);
    const unsigned char* data = cairo_image_surface_get_data(bare);
    // Rows may be padded, so they are stepped by cairo's stride and not by 16 * 4 bytes.
    const int stride = cairo_image_surface_get_stride(bare);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // ARGB32 keeps each pixel as one 32-bit word in native byte order with alpha on top,
            // so the mask leaves just the colour to compare.
            const std::uint32_t expected =
                *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFFu;
            EXPECT_EQ(image.At(x, y) & 0xFFFFFFu, expected) << x << "," << y;
        }
    cairo_surface_destroy(bare);
}

TEST_F(GLLightWidgetAdapterTest, AGrownTreeIsDrawnWhole)
{
    auto* root = RedSquareTree(C2DSize(16, 16));
    CGLLightWidgetAdapter adapter(root, true);
    adapter.SetPosition(C2DPoint(0, 0));
    ASSERT_TRUE(adapter.CreateAsChild(*m_parent));
    if (adapter.GetGLContext() == nullptr)
        GTEST_SKIP() << "no GL driver for the headless back end";
    // This first paint draws the tree at 16 x 16, so that the growth below has to replace a
    // picture already made at the smaller size.
    m_system.UpdateWindow(adapter.GetNativeHandle());
    root->SetSize(C2DSize(40, 32));
    auto* far = new CFillWidget(C2DSize(4, 4), 0.0, 0.0, 1.0);
    far->SetPosition(C2DPoint(30, 24));
    root->AddChild(far, true, nullptr);
    adapter.InvalidateAll();
    m_system.UpdateWindow(m_top);
    m_system.UpdateWindow(adapter.GetNativeHandle());
    Platform::Windowing::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(m_top, image));
    // The blue square spans x 30 to 33 and y 24 to 27, so (31, 25) is inside it. The last probe,
    // (36, 30), is within the grown 40 x 32 but on no square and must stay black.
    EXPECT_EQ(image.At(31, 25) & 0xFFFFFFu, 0x0000FFu) << "the new square, past the first size";
    EXPECT_EQ(image.At(3, 3) & 0xFFFFFFu, 0xFF0000u) << "the first square, still at the top";
    EXPECT_EQ(image.At(36, 30) & 0xFFFFFFu, 0u);
}

TEST_F(GLLightWidgetAdapterTest, SizeAndEnabledStateFollowBothWays)
{
    // Declared before the adapter so that it outlives it, as the adapter uses it until its window
    // is gone.
    CRecordingWindowGL windowGL;
    auto* root = RedSquareTree(C2DSize(16, 16));
    CGLLightWidgetAdapter adapter(root, true);
    adapter.SetWindowGL(&windowGL);
    EXPECT_EQ(adapter.GetSize(), C2DSize(16, 16));
    ASSERT_TRUE(adapter.CreateAsChild(*m_parent));

    // From tree to window: the adapter and the native client area both take the new size. The next
    // resize goes the other way, from the adapter into the root's graphics.
    root->SetSize(C2DSize(30, 20));
    EXPECT_EQ(adapter.GetSize(), C2DSize(30, 20));
    Platform::Windowing::Rect client;
    ASSERT_TRUE(m_system.GetClientRect(adapter.GetNativeHandle(), client));
    EXPECT_EQ(client.Width(), 30);
    adapter.SetSize(C2DSize(12, 8));
    EXPECT_EQ(root->GetGraphics().GetSize(), C2DSize(12, 8));

    // Disabling starts at the root and has to reach the native window; enabling starts at the
    // adapter and has to reach the root.
    root->SetEnabled(false);
    EXPECT_FALSE(adapter.IsEnabled());
    EXPECT_FALSE(m_system.IsWindowEnabled(adapter.GetNativeHandle()));
    adapter.SetEnabled(true);
    EXPECT_TRUE(root->IsEnabled());
}

TEST_F(GLLightWidgetAdapterTest, PointsOverNoLightWidgetAreTransparentToHitTesting)
{
    CRecordingWindowGL windowGL;
    CGLLightWidgetAdapter adapter(RedSquareTree(C2DSize(16, 16)), true);
    adapter.SetWindowGL(&windowGL);
    ASSERT_TRUE(adapter.CreateAsChild(*m_parent));
    struct Case
    {
        int x;
        int y;
        bool hit;
    };
    // With the square on pixels 2 to 5, (5, 5) is its last pixel and (1, 1) lies just outside.
    // (10, 10) is over the transparent root alone, which doesn't count as a hit.
    for (const Case c : {Case{3, 3, true}, Case{10, 10, false}, Case{1, 1, false}, Case{5, 5, true}})
        EXPECT_EQ(adapter.HitTestNative(C2DPoint(c.x, c.y)), c.hit) << c.x << "," << c.y;
}

TEST_F(GLLightWidgetAdapterTest, TextureFollowsTheContextAndNoneExistsDuringTheUpgrade)
{
    CRecordingWindowGL windowGL;
    // Four samples on offer make creation replace its first window, which gives the two contexts
    // counted below.
    windowGL.device.Driver().sampleCounts = {4};
    GLCallLog gl;
    ScopedGLRecording recording(gl);
    {
        // Lives in an inner scope so that its destruction, and the texture deletion that goes with
        // it, is over before the final count.
        CGLLightWidgetAdapter adapter(RedSquareTree(C2DSize(16, 16)), true);
        adapter.SetWindowGL(&windowGL);
        ASSERT_TRUE(adapter.CreateAsChild(*m_parent));
        EXPECT_EQ(windowGL.CountCalls("CreateContext"), 2u);
        // The first window's release found no texture to delete.
        EXPECT_EQ(gl.Count("GenTextures"), 1u);
        EXPECT_EQ(gl.Count("DeleteTextures"), 0u);
        EXPECT_TRUE(adapter.HasTexture());

        // Clears the calls made during creation, so the upload and the quad counted below belong
        // to one paint.
        gl.calls.clear();
        adapter.InvalidateAll();
        m_system.UpdateWindow(adapter.GetNativeHandle());
        const std::vector<GLCall> uploads = gl.Only("TexImage2D");
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].args, (std::vector<double>{16, 16}));
        // Cairo stores colours already multiplied by alpha, so the source factor is GL_ONE;
        // GL_SRC_ALPHA would apply alpha twice and darken translucent edges.
        EXPECT_EQ(gl.Only("BlendFunc").at(0).args, (std::vector<double>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
        EXPECT_EQ(gl.Count("Vertex2f"), 4u) << "one quad";
    }
    EXPECT_EQ(gl.Count("DeleteTextures"), 1u) << "the texture goes with the window";
}

} // namespace
} // namespace OrvexTest
