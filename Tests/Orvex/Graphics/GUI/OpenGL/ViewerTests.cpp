/*
 * Checks the 3D object viewer as a child window from two sides. One test replaces GL with the
 * recording table and follows changes in the object tree to the window's update region, the
 * repaint and finally the deletion of the nodes. The other draws through a real GL context and
 * reads pixels from a capture of the top window; it is skipped when the viewer gets no context.
 */
#include "Orvex/Graphics/GUI/OpenGL/CGUI3DObjectViewer.h"

#include "Orvex/Graphics/DataModel/GUIWidgets/C3DColorSurface.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DCompositeObject.h"
#include "Platform/GL/IGLContext.h"
#include "Platform/Windowing/CapturedImage.h"

#include "Orvex/Graphics/DataModel/GUIWidgets/FixedSources.h"
#include "Orvex/Graphics/GUI/OpenGL/GLWidgetTestSupport.h"
#include "Orvex/Graphics/GUI/OpenGL/RecordingGLCalls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::GUI::OpenGL::C3DCompositeObject;
using Orvex::GUI::OpenGL::CGUI3DObjectViewer;

class CCountedObject final : public C3DCompositeObject
{
public:
    explicit CCountedObject(std::vector<int>& deleted, int id) : m_deleted(deleted), m_id(id) {}
    // Deleting a node twice would put its id in the list twice, which the comparison at the end of
    // the test would show.
    ~CCountedObject() override { m_deleted.push_back(m_id); }
    void Touch() { Relay(); }

private:
    std::vector<int>& m_deleted;
    int m_id;
};

using ViewerTest = GLWindowTest;

TEST_F(ViewerTest, ChangesInTheTreeRepaintAndDeletingTheViewerDeletesEveryNodeOnce)
{
    CRecordingWindowGL windowGL;
    GLCallLog gl;
    // Declared outside the viewer's block, so GL calls made while the viewer is being destroyed
    // still go to the log.
    ScopedGLRecording recording(gl);
    std::vector<int> deleted;
    auto* root = new CCountedObject(deleted, 0);
    auto* a = new CCountedObject(deleted, 1);
    auto* b = new CCountedObject(deleted, 2);
    root->AddChild(a, nullptr);
    a->AddChild(b, nullptr);
    // Inserted before a, so the root has the children 3 and 1, and 2 hangs below 1.
    root->AddChild(new CCountedObject(deleted, 3), a);
    {
        // The viewer takes over the root and with it the tree; the end of this block deletes them
        // before the ids are checked.
        CGUI3DObjectViewer viewer(root);
        viewer.SetWindowGL(&windowGL);
        viewer.SetSize(C2DSize(32, 32));
        ASSERT_TRUE(viewer.CreateAsChild(*m_parent));
        // Paints what creating the window left outstanding, so that an update region found later
        // comes from the change under test.
        m_system.UpdateWindow(viewer.GetNativeHandle());
        Platform::Windowing::Rect update;
        const auto pending = [&] {
            return m_system.GetUpdateRect(viewer.GetNativeHandle(), update) && update.Width() > 0;
        };
        ASSERT_FALSE(pending());
        b->Touch();
        EXPECT_TRUE(pending()) << "a visible leaf's change repaints";
        gl.calls.clear();
        m_system.UpdateWindow(viewer.GetNativeHandle());
        EXPECT_EQ(gl.Count("Translatef"), 1u + 4u) << "the view, then every object";

        // An invisible root: only the cleared background, and changes below
        // it do not repaint.
        root->SetVisible(false);
        EXPECT_TRUE(pending());
        gl.calls.clear();
        m_system.UpdateWindow(viewer.GetNativeHandle());
        EXPECT_EQ(gl.Count("Clear"), 1u);
        EXPECT_EQ(gl.Count("Translatef"), 1u);
        b->Touch();
        EXPECT_FALSE(pending());
    }
    // The order of deletion is not tested here, so the ids are sorted first.
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<int>{0, 1, 2, 3}));
}

// The first pixel's channels as bytes b, g, r.
int Channel(std::uint32_t pixel, int shift)
{
    // Shift 0 gives blue, 8 green and 16 red: 0x804020 with shift 8 gives 0x40.
    return static_cast<int>((pixel >> shift) & 0xFF);
}

TEST_F(ViewerTest, FlatSurfaceAtHalfHeightIsMidGreyFromTheDefaultViewpoint)
{
    auto* root = new C3DCompositeObject;
    root->AddChild(new Orvex::DataModel::GUIWidgets::C3DColorSurface(
                       std::make_unique<CFunctionSurface>([](double, double) { return 0.5; })),
                   nullptr);
    CGUI3DObjectViewer viewer(root);
    viewer.SetPosition(C2DPoint(0, 0));
    viewer.SetSize(C2DSize(64, 64));
    ASSERT_TRUE(viewer.CreateAsChild(*m_parent));
    // The skip returns from the test, so nothing below runs without a context.
    if (viewer.GetGLContext() == nullptr)
        GTEST_SKIP() << "no GL driver for the headless back end";
    // Height 0.5 on a view at -2 puts the surface at z -1.5. Half the view's extent there is 1.5 x
    // tan 22.5 degrees, about 0.62, so a square of side 1 starting at the centre passes the edges.
    // ResetView must follow, as it applies the default.
    viewer.SetDefaultPositionZ(-2.0f);
    viewer.ResetView();
    m_system.UpdateWindow(m_top);
    // The capture is taken from the top window, so parent and viewer both have to be painted
    // before it.
    m_system.UpdateWindow(viewer.GetNativeHandle());
    Platform::Windowing::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(m_top, image));
    ASSERT_GE(image.width, 64);
    ASSERT_GE(image.height, 64);
    // The unit square at z -1.5 spans from the centre past the right and top
    // edges (45 degrees of view): the upper-right quadrant is all surface.
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
        {
            // Half of 255 is 127.5, so 127 to 129 is accepted in each channel.
            const std::uint32_t pixel = image.At(x, y);
            for (const int shift : {0, 8, 16})
                ASSERT_NEAR(Channel(pixel, shift), 128, 1) << x << "," << y << " shift " << shift;
        }
    // Image rows count downwards, so (16, 48) lies in the lower left quadrant, which the surface
    // does not reach, and shows the background.
    const std::uint32_t outside = image.At(16, 48);
    for (const int shift : {0, 8, 16})
        EXPECT_EQ(Channel(outside, shift), 0) << shift;
}

} // namespace
} // namespace OrvexTest
