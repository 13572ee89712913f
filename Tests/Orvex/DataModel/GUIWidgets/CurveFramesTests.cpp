/*
 * Binds rulers and a grid to a small curve, draws them onto a recording canvas and checks the
 * texts and drawings that arrive there. Those tests build the curve first, connect a widget's
 * viewer to it, set the number of positions on the viewer's axis configs and only then draw, so
 * the expected numbers come from that count and the pixel size. The last test needs no curve: it
 * sends a left click to widgets hosted by a recording input manager and looks at the focus.
 */
#include "Orvex/DataModel/GUIWidgets/CGUICurveGridViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIXCurveRuler.h"
#include "Orvex/DataModel/GUIWidgets/CGUIYCurveRuler.h"

#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include "Orvex/DataModel/GUIWidgets/GraphRecordingSurface.h"
#include "Orvex/GUI/LightWidgetDoubles.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The frames of a curve graph: a grid and two rulers over their own curve
// bindings. They follow the curve's axes, each its own, and take no focus.
namespace
{

using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CGUICurveGridViewer;
using Orvex::DataModel::GUIWidgets::CGUIXCurveRuler;
using Orvex::DataModel::GUIWidgets::CGUIYCurveRuler;
using Orvex::DataModel::Objects::CCaptureCurve;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;
using OrvexTest::Graphs::CGraphCanvas;

// A curve from X 0..10 to Y 0..1.
struct CFramedCurve
{
    CFramedCurve() : curve(new Orvex::Math::CConstantFunction(0.5))
    {
        // The range comes first and the default last: X runs from 0 to 10, so three positions fall
        // on 0, 5 and 10.
        curve.GetEditableInfo().GetXAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 10.0, 0.0));
        curve.GetEditableInfo().GetYAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.0));
    }
    CCaptureCurve curve;
};

// (text, offset x, offset y) of each label drawn.
std::vector<std::string> Labels(Orvex::DataModel::GUIWidgets::CGUIRulerGraphics& ruler, int width, int height)
{
    // The expected offsets hold for uncentred labels: the text for 5 starts at pixel 50, the
    // position's own pixel.
    ruler.SetCenterLabels(false);
    ruler.SetSize(C2DSize(width, height));
    CGraphCanvas canvas(width, height);
    ruler.Draw(canvas.surface);
    std::vector<std::string> labels;
    // The casts cut the offsets to whole pixels, so a fraction of a pixel would not show in the
    // strings.
    for (const auto& text : canvas.surface.texts)
        labels.push_back(text.text + "@" + std::to_string(static_cast<int>(text.offset.x)) + "," +
                         std::to_string(static_cast<int>(text.offset.y)));
    return labels;
}

TEST(CurveFrames, EachRulerReadsItsOwnAxisInItsOwnDirection)
{
    // Declared before the rulers, so it is destroyed after them and outlives their bindings.
    CFramedCurve f;
    CGUIXCurveRuler xRuler;
    CGUIYCurveRuler yRuler;
    xRuler.GetViewer().Connect(f.curve);
    yRuler.GetViewer().Connect(f.curve);
    // The axis a ruler should ignore gets 5 positions, so reading the wrong one would give five
    // labels instead of three.
    xRuler.GetViewer().GetXAxisConfig().SetPositionsCount(3);
    xRuler.GetViewer().GetYAxisConfig().SetPositionsCount(5);
    yRuler.GetViewer().GetXAxisConfig().SetPositionsCount(5);
    yRuler.GetViewer().GetYAxisConfig().SetPositionsCount(3);
    EXPECT_FALSE(xRuler.GetRulerGraphics().IsVertical());
    EXPECT_TRUE(yRuler.GetRulerGraphics().IsVertical());
    EXPECT_EQ(Labels(xRuler.GetRulerGraphics(), 101, 20),
              (std::vector<std::string>{"0.00@0,0", "5.00@50,0", "10.00@100,0"}));
    // Values climb from the bottom: 0 stands at offset 101, the full height, and 1 stands 100
    // pixels higher, at 1.
    EXPECT_EQ(Labels(yRuler.GetRulerGraphics(), 40, 101),
              (std::vector<std::string>{"0.00@0,101", "0.50@0,51", "1.00@0,1"}));
}

TEST(CurveFrames, TwoFramesOnOneCurveKeepSeparateAxes)
{
    CFramedCurve f;
    CGUIXCurveRuler first;
    CGUIXCurveRuler second;
    first.GetViewer().Connect(f.curve);
    second.GetViewer().Connect(f.curve);
    // Both counts are set before either ruler draws, so a count shared through the curve would
    // show up in the first ruler's labels.
    first.GetViewer().GetXAxisConfig().SetPositionsCount(3);
    second.GetViewer().GetXAxisConfig().SetPositionsCount(5);
    EXPECT_EQ(Labels(first.GetRulerGraphics(), 101, 20).size(), 3u);
    EXPECT_EQ(Labels(second.GetRulerGraphics(), 101, 20).size(), 5u);

    // The grid follows its binding's axes and redraws on their changes.
    CGUICurveGridViewer grid;
    grid.GetViewer().Connect(f.curve);
    OrvexTest::CCatalogRedraws redraws;
    // Connected after the binding, so the count of 2 covers just the two axis changes below.
    grid.GetGridGraphics().GetRedrawEvent().Connect(redraws);
    grid.GetViewer().GetXAxisConfig().SetPositionsCount(5);
    grid.GetViewer().GetYAxisConfig().SetPositionsCount(3);
    EXPECT_EQ(redraws.count, 2);
    grid.GetGridGraphics().SetSize(C2DSize(101, 101));
    CGraphCanvas canvas(101, 101);
    grid.GetGridGraphics().Draw(canvas.surface);
    // 4 main columns and the X origin, the Y origin and 2 main rows.
    EXPECT_EQ(canvas.surface.drawings.size(), 8u);
}

TEST(CurveFrames, AClickMovesNoFocus)
{
    CGUICurveGridViewer grid;
    CGUIXCurveRuler xRuler;
    CGUIYCurveRuler yRuler;
    Orvex::GUI::ILightWidget* const frames[] = {&grid, &xRuler, &yRuler};
    // Not one of the clicked frames, so focus moving to any of them would change the pointer
    // compared below.
    CGUIXCurveRuler focused;
    for (Orvex::GUI::ILightWidget* frame : frames)
    {
        OrvexTest::CRecordingInputManager manager;
        manager.focus = &focused;
        frame->SetHost(nullptr, &manager);
        EXPECT_FALSE(frame->GetAcceptFocus());
        Orvex::GUI::CWin32NativeEvent native(Platform::Windowing::WindowHandle(), Platform::Windowing::WM_LBUTTONDOWN,
                                             Platform::Windowing::MK_LBUTTON, OrvexTest::PointParameter(1, 1));
        const Orvex::GUI::CWin32MouseEvent click(native);
        frame->GetMouseTarget().OnLeftButtonDown(click);
        frame->GetMouseTarget().OnLeftButtonUp(click);
        EXPECT_EQ(manager.focus, &focused);
        // The manager dies at the end of this pass while the frame lives on, so the frame has to
        // let go of it here.
        frame->SetHost(nullptr, nullptr);
    }
}

} // namespace
