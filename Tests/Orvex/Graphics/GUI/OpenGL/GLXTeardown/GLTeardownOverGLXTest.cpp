/*
 * Checks with a real GLX context that closing the top-level window takes the 3D view, its context
 * and a plain child window with it, at whatever moment the close comes. The fixture shows and
 * paints both children once, and each test then closes the window from a different place: inside
 * the view's draw, inside the sibling's paint, or between messages. The first two work through an
 * action set just before the repaint. The tests share one check that no window or context remains.
 */
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DColorSurface.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DCompositeObject.h"
#include "Orvex/Graphics/GUI/OpenGL/CGUI3DObjectViewer.h"
#include "Platform/Windowing/PaintInfo.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Orvex/Graphics/DataModel/GUIWidgets/FixedSources.h"
#include "Orvex/Graphics/GUI/OpenGL/GLWidgetTestSupport.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

constexpr const char* kChildClass = "HalvaneGLXTeardownPaintingChild";

// A 3D view of a colour surface that runs an action from inside its draw.
class CActingView final : public Orvex::GUI::OpenGL::CGUI3DObjectViewer
{
public:
    CActingView() : CGUI3DObjectViewer(MakeScene()) {}
    // Destroys any remaining window while this class's overrides can still be reached.
    ~CActingView() override
    {
        if (HasNativeHandle())
            DestroyNative();
    }
    std::function<void()> duringPaint;

protected:
    // Draws the scene first, so the action runs with the context in use and the drawing code still
    // on the call stack.
    void PaintGL() override
    {
        CGUI3DObjectViewer::PaintGL();
        if (duringPaint)
            duringPaint();
    }

private:
    // Static because it runs in the constructor's initialiser, before the base class exists, and
    // so must not touch the object. The surface's heights stay between 0.1 and 0.9, as the product
    // of sine and cosine lies within -1 and 1.
    static Orvex::GUI::OpenGL::I3DObject* MakeScene()
    {
        auto* root = new Orvex::GUI::OpenGL::C3DCompositeObject;
        root->AddChild(new Orvex::DataModel::GUIWidgets::C3DColorSurface(std::make_unique<CFunctionSurface>(
                           [](double x, double y) { return 0.5 + 0.4 * std::sin(6 * x) * std::cos(5 * y); }, 32, 32)),
                       nullptr);
        return root;
    }
};

// What the plain painting child runs inside its WM_PAINT.
std::function<void()> g_childPaintAction;

// A plain function has no fixture to refer to, so the action reaches it through the global above,
// which TearDown must clear.
W::LResult PaintingChildProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    if (id != W::WM_PAINT)
        return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::PaintInfo paint;
    const bool painting = system.BeginPaint(window, paint);
    // The action may destroy this very window through its parent, so the lines after it run with a
    // handle that can already be dead.
    if (g_childPaintAction)
        g_childPaintAction();
    if (painting)
        system.EndPaint(window, paint);
    return 0;
}

// The shared top-level window with a 3D view and a plain native child that
// paints itself, both shown and painted once.
class GLTeardownOverGLX : public GLWindowTest
{
protected:
    void SetUp() override
    {
        GLWindowTest::SetUp();
        // The class has to be registered before the child window below can be created from it.
        m_system.RegisterWindowClass(W::WindowClass{kChildClass, &PaintingChildProcedure});
        m_view.SetPosition(C2DPoint(0, 0));
        m_view.SetSize(C2DSize(120, 100));
        ASSERT_TRUE(m_view.CreateAsChild(*m_parent));
        ASSERT_NE(m_view.GetGLContext(), nullptr) << "no GLX context on the Xvfb server";

        W::WindowCreateInfo child;
        child.className = kChildClass;
        child.parent = m_top;
        child.style = W::WS_CHILD | W::WS_VISIBLE;
        // The view takes up x from 0 to 119, so the two children don't overlap and each gets a
        // paint of its own.
        child.x = 130;
        child.width = 64;
        child.height = 64;
        m_child = m_system.CreateWindow(child);
        ASSERT_TRUE(m_child);
        // The first paint happens with no action set, so the tests start from windows that have
        // been drawn normally.
        m_system.UpdateWindow(m_top);
        Pump();
    }
    void TearDown() override
    {
        // Cleared before the windows go, so no late paint runs a lambda that would close the
        // window again.
        g_childPaintAction = nullptr;
        m_view.duringPaint = nullptr;
        GLWindowTest::TearDown();
        // Comes after the base TearDown because a window class can be unregistered only once no
        // window uses it.
        m_system.UnregisterWindowClass(kChildClass);
    }
    void CloseTop() { m_system.DestroyWindow(m_top); }
    void ExpectAllGone()
    {
        EXPECT_FALSE(m_system.IsWindow(m_top));
        EXPECT_FALSE(m_system.IsWindow(m_child));
        // The view object itself lives on as a fixture member; only its native window and context
        // must be gone.
        EXPECT_FALSE(m_view.HasNativeHandle());
        EXPECT_EQ(m_view.GetGLContext(), nullptr);
    }

    HalvaneTests::CWatchdog m_watchdog;
    W::WindowHandle m_child;
    CActingView m_view;
};

TEST_F(GLTeardownOverGLX, TopLevelClosedInsideTheViewsDrawTearsDownWithoutASwap)
{
    m_view.duringPaint = [this] { CloseTop(); };
    m_view.InvalidateAll();
    m_system.UpdateWindow(m_view.GetNativeHandle());
    Pump();
    ExpectAllGone();
}

TEST_F(GLTeardownOverGLX, TopLevelClosedInsideANativeChildsPaintTearsDownAsBetweenMessages)
{
    g_childPaintAction = [this] { CloseTop(); };
    // The view is invalidated too, so it may still be waiting for its paint when its sibling
    // closes their common parent.
    m_view.InvalidateAll();
    m_system.InvalidateRect(m_top, nullptr, true);
    m_system.InvalidateRect(m_child, nullptr, true);
    m_system.UpdateWindow(m_top);
    Pump();
    ExpectAllGone();
}

TEST_F(GLTeardownOverGLX, TopLevelClosedBetweenMessagesTearsDown)
{
    m_view.InvalidateAll();
    // The paint is finished before the close, so this is the plain case to compare with when one
    // of the others fails.
    m_system.UpdateWindow(m_top);
    CloseTop();
    Pump();
    ExpectAllGone();
}

} // namespace
} // namespace OrvexTest
