// A dialog holding the graph widgets over real model objects: a curve graph
// over a grid with a ruler under them, a curve grid framed by both curve
// rulers, and a surface colour map. The headless test writes its capture
// (Tests/Data/Graphics/graph-widgets.png); the X11 test compares what its
// display shows with it.
#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveGridViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIGrid.h"
#include "Orvex/DataModel/GUIWidgets/CGUIRuler.h"
#include "Orvex/DataModel/GUIWidgets/CGUISurfaceColorMap.h"
#include "Orvex/DataModel/GUIWidgets/CGUIXCurveRuler.h"
#include "Orvex/DataModel/GUIWidgets/CGUIYCurveRuler.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Math/CBinaryFunctionFormulaBuilder.h"
#include "Orvex/Math/FormulaBuilders.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/ClientSizedDialog.h"

#include <string>

namespace OrvexTest
{

namespace GraphWidgetsScene
{

// The colour map on the right starts at 258 and is 68 wide, so it ends at 326 and leaves the same
// 4 pixel margin as on the left.
constexpr int kWidth = 330;
// The graphs end at row 85 and the rulers under them start at 88, which leaves 24 rows for a ruler
// fitted to its text.
constexpr int kHeight = 112;

inline std::string Fixture()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/graph-widgets.png";
}

} // namespace GraphWidgetsScene

// The widgets are wired up and placed in the constructor, while windows appear only with Create().
// The capture test accepts no channel difference from the fixture, so a change here that alters a
// pixel needs the fixture regenerated.
class CGraphWidgetsScene
{
public:
    CGraphWidgetsScene()
        : m_dialog(GraphWidgetsScene::kWidth, GraphWidgetsScene::kHeight),
          m_root(new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{250, 250, 245}, true), true),
          m_adapter(&m_root, false), m_curve(CreateFunctionFromFormula("0.5 + 0.4*sin(0.62832*x)", "x")),
          m_surface(::CBinaryFunctionFormulaBuilder("x", "y").Build("x*y"))
    {
        using Orvex::DataModel::Objects::CParamInfo;
        using Orvex::DataModel::Objects::kParamReal;
        // With x up to 10 the sine's argument reaches 6.2832, so the graph shows one full period.
        m_curve.GetEditableInfo().GetXAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 10.0, 0.0));
        // The formula yields 0.1 to 0.9, which stays inside this range. The default 0.5 is the
        // curve's midline, and the grid puts its origin line there.
        m_curve.GetEditableInfo().GetYAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.5));
        // Over the unit square x*y also runs from 0 to 1, so one range serves all three axes.
        for (int axis = 0; axis < 3; ++axis)
            m_surfaceAxes[axis] = CParamInfo(kParamReal, 0.0, 1.0, 0.0);
        m_surface.GetEditableInfo().GetXAxis().CopyFrom(m_surfaceAxes[0]);
        m_surface.GetEditableInfo().GetYAxis().CopyFrom(m_surfaceAxes[1]);
        m_surface.GetEditableInfo().GetZAxis().CopyFrom(m_surfaceAxes[2]);

        m_root.SetSize(Orvex::Core::C2DSize(GraphWidgetsScene::kWidth, GraphWidgetsScene::kHeight));
        m_root.SetMouseSensitive(false);
        m_root.SetAcceptFocus(false);

        // A curve graph over a grid on the curve's axes, a ruler under them.
        m_grid.GetXAxisConfig().SetParamInfo(&m_curve.GetInfo().GetXParamInfo());
        // The grid is handed the address of the curve's own axis info, so m_curve has to outlive
        // it.
        m_grid.GetYAxisConfig().SetParamInfo(&m_curve.GetInfo().GetYParamInfo());
        // On a width of 101 this puts the main lines on columns 0, 25, 50, 75 and 100 of the grid.
        m_grid.GetXAxisConfig().SetPositionsCount(5);
        m_grid.GetYAxisConfig().SetPositionsCount(3);
        m_grid.GetGridGraphics().SetColor({180, 180, 190});
        m_grid.GetGridGraphics().SetOriginColor({90, 90, 200});
        // One line between neighbouring main lines: columns 12, 37, 62 and 87.
        m_grid.GetGridGraphics().SetXSubdivCount(1);
        m_grid.GetGridGraphics().SetSubdivColor({225, 225, 230});
        Place(m_grid, {4, 4}, {101, 81});
        m_graph.GetViewer().Connect(m_curve);
        m_graph.GetCurveGraphics().SetColor({200, 40, 40});
        m_graph.GetCurveGraphics().SetAntiAlias(true);
        m_graph.GetCurveGraphics().SetLineWidth(1.5);
        // Same rectangle as the grid, so that the curve lines up with the grid's lines. The
        // capture test counts red pixels in just this area, columns 4 to 104 and rows 4 to 84.
        Place(m_graph, {4, 4}, {101, 81});
        m_ruler.GetAxisConfig().SetParamInfo(&m_curve.GetInfo().GetXParamInfo());
        m_ruler.GetAxisConfig().SetPositionsCount(3);
        m_ruler.GetRulerGraphics().SetCenterLabels(false);
        // Has to come before Place(), which is given the fitted height.
        m_ruler.GetRulerGraphics().FitHeightToText();
        Place(m_ruler, {4, 88}, {101, m_ruler.GetRulerGraphics().GetSize().height});

        // A filled curve grid framed by both curve rulers.
        for (Orvex::DataModel::Controls::CCurveViewer* viewer :
             {&m_curveGrid.GetViewer(), &m_xRuler.GetViewer(), &m_yRuler.GetViewer()})
        {
            // The grid and both rulers each have their own axis configurations, so they get the
            // same curve and position counts to keep the labels on the grid's lines.
            viewer->Connect(m_curve);
            viewer->GetXAxisConfig().SetPositionsCount(3);
            viewer->GetYAxisConfig().SetPositionsCount(3);
        }
        m_curveGrid.GetGridGraphics().SetColor({60, 140, 60});
        m_curveGrid.GetGridGraphics().SetYSubdivCount(1);
        m_curveGrid.GetGridGraphics().SetSubdivColor({170, 210, 170});
        Place(m_curveGrid, {150, 4}, {101, 81});
        m_xRuler.GetRulerGraphics().SetCenterLabels(false);
        m_xRuler.GetRulerGraphics().FitHeightToText();
        Place(m_xRuler, {150, 88}, {101, m_xRuler.GetRulerGraphics().GetSize().height});
        m_yRuler.GetRulerGraphics().SetCenterLabels(true);
        // Shares top and height with the curve grid; ending at column 146, it leaves a 4 pixel gap
        // before it.
        Place(m_yRuler, {110, 4}, {36, 81});

        // A surface colour map.
        m_map.GetViewer().Connect(m_surface);
        m_map.GetViewer().GetXAxisConfig().SetPositionsCount(4);
        m_map.GetViewer().GetYAxisConfig().SetPositionsCount(3);
        m_map.GetMapDrawer().SetLowColor({20, 20, 120});
        m_map.GetMapDrawer().SetHighColor({250, 220, 40});
        // The capture test compares pixels near the lower left and upper right corners of this
        // rectangle and expects different colours.
        Place(m_map, {258, 4}, {68, 81});
    }

    // The widgets are declared after m_root and so are destroyed before it; detaching them first
    // keeps the root from holding pointers to dead children.
    ~CGraphWidgetsScene() { m_root.RemoveAllChildren(); }
    CGraphWidgetsScene(const CGraphWidgetsScene&) = delete;
    CGraphWidgetsScene& operator=(const CGraphWidgetsScene&) = delete;

    // The dialog comes first because the adapter is created inside the dialog's widget. When the
    // second step fails, the result is false but the dialog already exists.
    bool Create(Platform::Windowing::WindowHandle owner)
    {
        if (!m_dialog.Create(owner))
            return false;
        Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(m_dialog.GetNativeHandle());
        return parent != nullptr && m_adapter.Create(*parent);
    }

    Platform::Windowing::WindowHandle Dialog() const { return m_dialog.GetNativeHandle(); }
    Platform::Windowing::WindowHandle Graphs() const { return m_adapter.GetNativeHandle(); }

private:
    // The position is relative to the root, which has the dialog's size. Children are added in
    // call order, the grid ahead of the curve graph that shares its place.
    void Place(Orvex::GUI::CLightWidget& widget, Orvex::Core::C2DPoint at, Orvex::Core::C2DSize size)
    {
        widget.GetGraphics().SetSize(size);
        widget.SetPosition(at);
        m_root.AddChild(&widget, false, nullptr);
    }

    HalvaneTests::CClientSizedDialog m_dialog;
    // Declared before m_adapter, which takes its address on construction.
    Orvex::GUI::LightWidgets::CGraphicsLightWidget m_root;
    Orvex::GUI::CLightWidgetAdapter m_adapter;
    // Declared before the widgets that refer to it, so it is destroyed after them.
    Orvex::DataModel::Objects::CCaptureCurve m_curve;
    Orvex::DataModel::Objects::CParamInfo m_surfaceAxes[3];
    Orvex::DataModel::Objects::CCaptureSurface m_surface;
    Orvex::DataModel::GUIWidgets::CGUIGrid m_grid;
    Orvex::DataModel::GUIWidgets::CGUICurveViewer m_graph;
    Orvex::DataModel::GUIWidgets::CGUIRuler m_ruler;
    Orvex::DataModel::GUIWidgets::CGUICurveGridViewer m_curveGrid;
    Orvex::DataModel::GUIWidgets::CGUIXCurveRuler m_xRuler;
    Orvex::DataModel::GUIWidgets::CGUIYCurveRuler m_yRuler;
    Orvex::DataModel::GUIWidgets::CGUISurfaceColorMap m_map;
};

} // namespace OrvexTest
