/*
 * Checks the graphics object that wraps a native widget, and the drag image taken from such a
 * widget. The fixture puts a 40 x 30 drawer widget inside a real top-level window, and the widget
 * records the opacities and drag sources it receives. Three cases wrap that widget and compare
 * what the wrapper answers with what the widget holds. The last case loads a skin whose handler
 * sets up drag and drop on the same widget, then drives the recorded source through two drags and
 * reads the pixels of its image.
 */
#include "Orvex/AppEngine/SkinBindings/CModelDragSourceCapture.h"
#include "Orvex/AppEngine/SkinBindings/CRecursiveWidgetGraphics.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/DragDropDoubles.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/IRGBPixelAccess.h"
#include "Orvex/Graphics/ISharedBitmap.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "SkinBindingsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

namespace W = Platform::Windowing;
using Orvex::AppEngine::CModelDragSourceCapture;
using Orvex::AppEngine::CRecursiveWidgetGraphics;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

constexpr Orvex::Core::CRGBColor kFill{30, 160, 90};

// A native widget that draws itself as a drawer: a plain fill that takes
// the mouse, remembering the opacities it was given and the drag sources it
// was handed.
class CDrawerWidget final : public Orvex::GUI::CWidget, public Orvex::Graphics::I2DDrawer
{
public:
    void Draw(Orvex::Graphics::IDrawSurface& surface) override
    {
        // The fill takes the widget's size at each draw, so a resize between two drags shows up in
        // the next image.
        m_fill.SetSize(GetSize());
        m_fill.Draw(surface);
    }
    // The limit lies well inside the 40-wide widget, so a miss at x = 15 can come from this
    // override but not from a plain bounds check.
    bool HitTest(const C2DPoint& point) override { return point.x < 10; }
    // Answers true so that a case can tell this answer, passed on, from a false the wrapper gives
    // by itself.
    bool SetOpacity(double opacity) override
    {
        opacities.push_back(opacity);
        return true;
    }
    using Orvex::GUI::CWidget::SetOpacity;
    bool AddDragSource(Orvex::GUI::IDragDropSource* source) override
    {
        // The cast stores null for a source of another type. The pointer is kept for the test to
        // use, while the base call below does the registering.
        sources.push_back(dynamic_cast<CModelDragSourceCapture*>(source));
        return CWidget::AddDragSource(source);
    }

    std::vector<double> opacities;
    std::vector<CModelDragSourceCapture*> sources;

private:
    Orvex::Graphics::CColorDrawer m_fill{kFill, true};
};

// NATIVE_DND: the test's drawer widget set up from the element's attributes.
class CDragImageHandler final : public SkinBindingsTest::CElementsTestHandlerBase
{
public:
    using CElementsTestHandlerBase::CElementsTestHandlerBase;
    // Must be set before the skin is loaded, because StartNative dereferences it unchecked.
    CDrawerWidget* widget = nullptr;

protected:
    void RegisterElements(Orvex::AppEngine::CSkinParser& parser) override
    {
        parser.RegisterStartElementHandler("NATIVE_DND", this, &CDragImageHandler::StartNative);
    }

private:
    bool StartNative(const SkinBindingsTest::IConstNamedAttributes& attributes)
    {
        SetupDragAndDrop(*widget, attributes);
        return true;
    }
};

// The widget, 40 x 30, created in a top-level window.
class RecursiveWidgetGraphics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The class has to exist before a window can name it, and the window before the widget can
        // be created as its child.
        m_system.RegisterWindowClass(W::WindowClass{kTopClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kTopClass;
        info.style = W::WS_VISIBLE;
        info.width = 200;
        info.height = 100;
        m_top = m_system.CreateWindow(info);
        Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(m_top);
        ASSERT_NE(parent, nullptr);
        m_widget.SetSize(C2DSize(40, 30));
        ASSERT_TRUE(m_widget.CreateChild(*parent, false, false, 0));
    }
    // Goes from the inside out: the child, its parent widget, the top window, and last the class
    // that window was made from.
    void TearDown() override
    {
        m_child.DestroyNative();
        m_widget.DestroyNative();
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        m_system.UnregisterWindowClass(kTopClass);
    }

    static constexpr const char* kTopClass = "HalvaneRecursiveWidgetGraphicsTest";
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_top;
    CDrawerWidget m_widget;
    Orvex::GUI::CWidget m_child;
};

TEST_F(RecursiveWidgetGraphics, ALoneWidgetGetsTheAlphaTimesItsOpacityAndAnswersFalse)
{
    CRecursiveWidgetGraphics graphics(m_widget);
    // The float literal selects the overload brought in from CWidget, so 0.5 becomes the widget's
    // own opacity and leaves no entry in the record. The wrapper's call then adds the single
    // entry, 0.8 * 0.5 = 0.4.
    m_widget.SetOpacity(0.5f);
    EXPECT_FALSE(graphics.SetOpacity(0.8));
    ASSERT_EQ(m_widget.opacities.size(), 1u);
    EXPECT_DOUBLE_EQ(m_widget.opacities[0], 0.4);
}

TEST_F(RecursiveWidgetGraphics, AWidgetWithChildWindowsDrawsOpaqueAndPassesTheDrawersAnswer)
{
    m_child.SetSize(C2DSize(10, 10));
    // With a child window present the drawer is given 1.0 instead of 0.4, and its own true comes
    // back through the wrapper.
    ASSERT_TRUE(m_child.CreateChild(m_widget, false, false, 0));
    CRecursiveWidgetGraphics graphics(m_widget);
    m_widget.SetOpacity(0.5f);
    EXPECT_TRUE(graphics.SetOpacity(0.8));
    EXPECT_EQ(m_widget.opacities, std::vector<double>{1.0});
}

TEST_F(RecursiveWidgetGraphics, SizeAndHitTestAreTheWidgets)
{
    CRecursiveWidgetGraphics graphics(m_widget);
    EXPECT_EQ(graphics.GetSize(), C2DSize(40, 30));
    // Compares addresses: the wrapper has to hand out the widget's own event, not one of its own.
    EXPECT_EQ(&graphics.GetSizeChangedEvent(), &m_widget.GetSizeChangedEvent());
    graphics.SetSize(C2DSize(20, 12));
    EXPECT_EQ(m_widget.GetSize(), C2DSize(20, 12));
    EXPECT_TRUE(graphics.HitTest(C2DPoint(5, 5)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(15, 5)));
    EXPECT_EQ(graphics.IsTransparent(), m_widget.IsTransparent());
}

TEST_F(RecursiveWidgetGraphics, ANativeDragSourceShowsTheWidgetAsItLooksWhenTheDragBegins)
{
    SkinBindingsTest::TBindingsFixture<CDragImageHandler> f;
    f.handler.widget = &m_widget;
    ASSERT_TRUE(f.handler.Load("DragImage.xml"));
    ASSERT_EQ(m_widget.sources.size(), 1u);
    CModelDragSourceCapture& source = *m_widget.sources[0];
    EXPECT_EQ(source.GetDragImage(), nullptr);

    DragDropDoubles::CMouseEventDouble event({1, 1}, {});
    // The second size catches an image kept from the first drag, which would still measure 40 x 30
    // instead of 12 x 8.
    for (const C2DSize size : {C2DSize(40, 30), C2DSize(12, 8)})
    {
        m_widget.SetSize(size);
        ASSERT_NE(source.BeginDrag(event), Orvex::GUI::kDragDropNone);
        Orvex::Graphics::ISharedBitmap* image = source.GetDragImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetSize(), size);
        std::unique_ptr<Orvex::Graphics::IRGBPixelAccess> pixels(image->CreatePixelAccess());
        ASSERT_NE(pixels, nullptr);
        Orvex::Core::CRGBColor color;
        // The first and last pixels, (39, 29) and then (11, 7) for the far corner, show that the
        // fill reaches the whole image.
        for (const C2DPoint point : {C2DPoint(0, 0), C2DPoint(size.width - 1, size.height - 1)})
            EXPECT_EQ(pixels->GetPixel(color, point), kFill) << point.x << "," << point.y;
        source.EndDrag(Orvex::GUI::kDragDropNone);
    }
    f.skinUI.Disconnect();
}

} // namespace
