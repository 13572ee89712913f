/*
 * Loads skins made of graphs, grids, rulers, colour maps and zoom pads, and checks where their
 * attributes end up, which properties become parameters and whether writing a parameter changes
 * the widget. CViewerFixture carries the common path: LoadViewers pre-parses the markup, adds the
 * referenced ids and loads it, and Widget then fetches a built widget by position and type. Many
 * tests are tables whose rows each get a fresh fixture, with misspelt or differently cased words
 * showing when a default is kept. Where scaling matters, the host's scale is set before the load,
 * because sizes are converted while elements are applied. The last tests call the handler and the
 * attribute readers directly, without a viewer element.
 */
#include "AttributeApplierSupport.h"

#include "Orvex/AppEngine/SkinUI/SkinAttributeVocabularies.h"
#include "Orvex/AppEngine/SkinUI/ViewerAttributes.h"
#include "Orvex/DataModel/Controls/CParamViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIColorScaleViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveGridViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveOverTimeColorMap.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIGrid.h"
#include "Orvex/DataModel/GUIWidgets/CGUIRuler.h"
#include "Orvex/DataModel/GUIWidgets/CGUISurfaceColorMap.h"
#include "Orvex/DataModel/GUIWidgets/CGUIXCurveRuler.h"
#include "Orvex/DataModel/GUIWidgets/CGUIXYZoomSelector.h"
#include "Orvex/DataModel/GUIWidgets/CGUIYCurveRuler.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/CXYCurvesViewer.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/Graphics/CTextDrawer.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Support/ScopedTempFolder.h"

#include <cairo.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace SkinUITest
{
namespace
{

using Orvex::Core::C2DSize;
using Orvex::Core::CRGBColor;
using Orvex::DataModel::Controls::CParamViewerConfig;
namespace Widgets = Orvex::DataModel::GUIWidgets;
namespace ViewerAttributes = Orvex::AppEngine::ViewerAttributes;

// A skin of viewer elements; the listed ids count as referenced, as when
// another element of the document named them.
struct CViewerFixture : CAppliedSkinFixture
{
    // Returns whether the load succeeded. By default each message of a failed load is added as a
    // test failure, so the reason appears next to the failed assertion. Tests that expect or
    // tolerate a failed load pass false for reportFailure. A failed pre-parse returns before any
    // message is reported.
    bool LoadViewers(const std::string& content, std::initializer_list<const char*> references = {},
                     bool reportFailure = true)
    {
        const std::string skin = "<SKIN>" + content + "</SKIN>";
        if (!factory.PreParseSkinText(skin.c_str()))
            return false;
        // Comes between the two passes, since an element checks while it is being built whether a
        // property's id is referenced. Added after the load, an id would have no effect on what
        // was exposed.
        for (const char* id : references)
            Handler().GetModelFactory().AddRequiredId(id);
        const bool loaded = factory.LoadSkinText(skin.c_str());
        if (!loaded && reportFailure)
        {
            for (const std::string& message : Messages())
                ADD_FAILURE() << message;
        }
        return loaded;
    }

    // The index counts all light widgets of the skin and not just those of type T. In a skin with
    // a pad followed by a ruler, the ruler is index 1. A wrong index or type throws, so a mistake
    // in a test ends it instead of leading to a null reference.
    template <typename T>
    T& Widget(std::size_t index = 0)
    {
        if (index >= host.skinUI->lightWidgets.size())
            throw std::out_of_range("no such widget");
        auto* widget = dynamic_cast<T*>(host.skinUI->lightWidgets[index].get());
        if (widget == nullptr)
            throw std::runtime_error("widget of another kind");
        return *widget;
    }

    std::vector<std::string> ObjectNames()
    {
        std::vector<std::string> names;
        // The caller owns the iterator the dictionary hands out, so it is held in a unique_ptr.
        // The names are copied into strings and stay usable once it is gone.
        const std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> it(
            host.model.GetObjectsDictionary().GetNamesIterator());
        for (it->First(); !it->IsDone(); it->Next())
            names.emplace_back(it->GetValue());
        return names;
    }
};

// Counts a graphics' redraw requests.
class CViewerRedraws : public Orvex::Core::TIArgCommand<const Orvex::Core::C2DRectangle&>
{
public:
    void Execute(const Orvex::Core::C2DRectangle&) override { ++count; }
    int count = 0;
};

TEST(SkinUIViewerConfig, AttributesOfOneAxis)
{
    // What SetPositionsCount(0) leaves in a configuration of its own.
    CParamViewerConfig zero;
    // The value expected for a count of 0 is taken from a configuration that received the same
    // call. The test thus follows whatever CParamViewerConfig makes of 0 and does not fix a number
    // of its own.
    zero.SetPositionsCount(0);
    // The rows pin down how words are read. The scale is logarithmic for the exact word log and
    // not for Log, the parameter curve is switched off by 0 but not by no, and reverse needs true,
    // not yes. A positions count of -1 is also what an absent attribute gives.
    const struct
    {
        const char* attributes;
        int positions;
        bool logScale;
        bool useParamCurve;
        bool reverse;
    } cases[] = {
        {"", -1, false, true, false},
        {R"(positions_count="-1")", -1, false, true, false},
        {R"(positions_count="0")", zero.GetPositionsCount(), false, true, false},
        {R"(positions_count="12")", 12, false, true, false},
        {R"(scale="log")", -1, true, true, false},
        {R"(scale="Log")", -1, false, true, false},
        {R"(use_parameter_curve="0")", -1, false, false, false},
        {R"(use_parameter_curve="no")", -1, false, true, false},
        {R"(reverse="true")", -1, false, true, true},
        {R"(reverse="yes")", -1, false, true, false},
    };
    for (const auto& test : cases)
    {
        CViewerFixture fixture;
        ASSERT_TRUE(fixture.LoadViewers(std::string("<RULER ") + test.attributes + "/>")) << test.attributes;
        CParamViewerConfig& config = fixture.Widget<Widgets::CGUIRuler>().GetAxisConfig();
        EXPECT_EQ(config.GetPositionsCount(), test.positions) << test.attributes;
        EXPECT_EQ(config.IsLogScale(), test.logScale) << test.attributes;
        EXPECT_EQ(config.GetUseParamCurve(), test.useParamCurve) << test.attributes;
        EXPECT_EQ(config.IsReverse(), test.reverse) << test.attributes;
    }
}

TEST(SkinUIViewerConfig, ZoomStartsOutsideTheExposedRange)
{
    CViewerFixture fixture;
    ASSERT_TRUE(fixture.LoadViewers(R"(<RULER id="r" zoom="8" max_zoom="4" offset="0.25"/>)",
                                    {"r.zoom", "r.offset", "r.reverse"}));
    Orvex::DataModel::ICaptureParam* zoom = fixture.Param("r.zoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->GetInfo().GetMin(), 1.0);
    EXPECT_EQ(zoom->GetInfo().GetMax(), 4.0);
    // The starting zoom of 8 is kept although the parameter's range ends at 4. The range describes
    // what the parameter offers and does not trim the value the element was given.
    EXPECT_EQ(zoom->GetValue(), 8.0);
    ASSERT_NE(fixture.Param("r.offset"), nullptr);
    EXPECT_EQ(fixture.Param("r.offset")->GetValue(), 0.25);
    EXPECT_NE(fixture.Param("r.reverse"), nullptr);
    // This id was not among the referenced ones, so no parameter is made for it, although the
    // ruler has such a property.
    EXPECT_EQ(fixture.Param("r.positions_count"), nullptr);
    // The exposed zoom drives the axis.
    zoom->SetValue(2.0);
    EXPECT_EQ(fixture.Widget<Widgets::CGUIRuler>().GetAxisConfig().GetZoom(), 2.0);
}

TEST(SkinUIViewerConfig, RefusedExposureSkipsNoOther)
{
    // "r.positions_count" is taken by the model: its exposure fails, the
    // zoom and offset are exposed all the same.
    CViewerFixture fixture;
    // The PARAM element takes the name before the ruler is built, so the load has to return false.
    // Passing false for reportFailure keeps the expected message from failing the test.
    EXPECT_FALSE(fixture.LoadViewers(R"(<PARAM id="r.positions_count"/><RULER id="r" zoom="2"/>)",
                                     {"r.positions_count", "r.reverse", "r.zoom", "r.offset"}, false));
    ASSERT_NE(fixture.Param("r.zoom"), nullptr);
    EXPECT_EQ(fixture.Param("r.zoom")->GetValue(), 2.0);
    EXPECT_NE(fixture.Param("r.offset"), nullptr);
    EXPECT_NE(fixture.Param("r.reverse"), nullptr);
}

// With no id, a property's name would shrink to a leading dot and the property, such as .zoom.
// Such names are listed as referenced on purpose, so a viewer that failed to check for a missing
// id would be caught adding them to the model.
TEST(SkinUIViewerConfig, ViewerWithoutIdExposesNothing)
{
    const char* elements[] = {
        R"(<CURVE_GRAPH zoom="2"/>)",        R"(<CURVE_GRID/>)",
        R"(<GRID x_param_info_id="i"/>)",    R"(<RULER/>)",
        R"(<COLOR_SCALE/>)",                 R"(<XY_CURVES_GRAPH/>)",
        R"(<SURFACE_COLORMAP_2DPLOT/>)",     R"(<CURVE_OVER_TIME_COLOR_MAP/>)",
        R"(<XY_ZOOM_SELECT_PAD/>)",          R"(<CURVE_XSCALE/>)",
    };
    for (const char* element : elements)
    {
        CViewerFixture fixture;
        // An empty skin gives the names the model holds anyway. Comparing against them leaves only
        // what the viewer added.
        fixture.LoadViewers("", {});
        const std::vector<std::string> bare = fixture.ObjectNames();
        CViewerFixture viewer;
        // The result is ignored and failures are not reported, since the GRID here names a
        // parameter that its skin does not define. What counts is that nothing was exposed and
        // that the widget was still made.
        viewer.LoadViewers(element, {".zoom", ".x_zoom", ".anti_alias", ".x_extra_pixels", ".graph_style",
                                     ".positions_count", ".paused", ".x_value", ".value", ".orientation",
                                     ".x_curve.orientation", ".x_subdiv_count", ".reverse"},
                           false);
        EXPECT_EQ(viewer.ObjectNames(), bare) << element;
        EXPECT_EQ(viewer.host.skinUI->lightWidgets.size(), 1U) << element;
    }
}

TEST(SkinUIViewerConfig, EachViewerClosesItsOwnLevels)
{
    for (const char* tag : {"CURVE_GRAPH", "CURVE_GRID", "CURVE_OVER_TIME_COLOR_MAP", "GRID", "COLOR_SCALE", "RULER",
                            "CURVE_XSCALE", "CURVE_YSCALE", "SURFACE_COLORMAP_2DPLOT", "XY_CURVES_GRAPH",
                            "XY_ZOOM_SELECT_PAD"})
    {
        CViewerFixture fixture;
        // The text colour and font size give each element text settings of its own, which must be
        // undone when the element ends.
        const std::string element = std::string("<") + tag + R"( text_color="#ff0000" font_size="30"/>)";
        // The same element appears twice in a row with a TEXT after the row. An element that left
        // a level open would show in the depth counters, and the total must be three widgets: the
        // pair and the text.
        fixture.LoadViewers("<ROW>" + element + element + "</ROW><TEXT/>", {}, false);
        const Orvex::AppEngine::CSkinUIElementsHandler& handler = fixture.Handler();
        EXPECT_EQ(handler.GetWidgetLevelDepth(), 0U) << tag;
        EXPECT_EQ(handler.GetLayoutDepth(), 0U) << tag;
        EXPECT_EQ(handler.GetFontDepth(), 0U) << tag;
        EXPECT_EQ(fixture.host.skinUI->lightWidgets.size(), 3U) << tag;
        // The element's text colour ends with it.
        EXPECT_NE(handler.GetCurrentTextColor(), (CRGBColor{255, 0, 0})) << tag;
    }
}

// All rows run at a scale of 2, so the expected widths are twice the attribute's: 1.5 becomes 3,
// and the 2 seen without the attribute stands for a default of 1. Switching smoothing off leaves
// the chosen mode as it was, because the two are separate settings.
TEST(SkinUICurveGraph, LineAndAntialiasing)
{
    const struct
    {
        const char* attributes;
        int mode;
        double lineWidth;
        bool antiAlias;
    } cases[] = {
        {"", ViewerAttributes::kBestAntiAlias, 2.0, true},
        {R"(anti_alias_mode="fast")", ViewerAttributes::kFastAntiAlias, 2.0, true},
        {R"(anti_alias_mode="Fast")", ViewerAttributes::kBestAntiAlias, 2.0, true},
        {R"(line_width="1.5")", ViewerAttributes::kBestAntiAlias, 3.0, true},
        {R"(anti_alias="0")", ViewerAttributes::kBestAntiAlias, 2.0, false},
    };
    for (const auto& test : cases)
    {
        CViewerFixture fixture;
        // Has to be set before the load, as the line width is multiplied while the element is
        // applied.
        fixture.host.skinUI->scale = 2;
        ASSERT_TRUE(fixture.LoadViewers(std::string("<CURVE_GRAPH ") + test.attributes + "/>")) << test.attributes;
        Widgets::CCurveGraphics& graphics = fixture.Widget<Widgets::CGUICurveViewer>().GetCurveGraphics();
        EXPECT_EQ(graphics.GetAntiAliasMode(), test.mode) << test.attributes;
        EXPECT_DOUBLE_EQ(graphics.GetLineWidth(), test.lineWidth) << test.attributes;
        EXPECT_EQ(graphics.IsAntiAlias(), test.antiAlias) << test.attributes;
    }
}

TEST(SkinUICurveGraph, StylesColourAndSize)
{
    CViewerFixture fixture;
    fixture.host.skinUI->scale = 2;
    ASSERT_TRUE(fixture.LoadViewers(
        R"(<CURVE_GRAPH text_color="#102030" graph_style="filled" pen_style="dash" width="40"/>)"
        R"(<CURVE_GRAPH color="#ff0000" graph_style="Curve" height="10"/>)"));
    Widgets::CGUICurveViewer& first = fixture.Widget<Widgets::CGUICurveViewer>(0);
    // No color attribute is given here, so the graph takes its text colour. The second graph shows
    // the color attribute being used when it is present.
    EXPECT_EQ(first.GetCurveGraphics().GetColor(), (CRGBColor{0x10, 0x20, 0x30}));
    EXPECT_EQ(first.GetCurveGraphics().GetGraphStyle(), Widgets::CCurveGraphics::kFilled);
    EXPECT_EQ(first.GetCurveGraphics().GetPenStyle(), 1);
    // The width of 40 doubles with the scale, and the height that was not given stays 0.
    EXPECT_EQ(first.GetCurveGraphics().GetSize(), C2DSize(80, 0));
    Widgets::CGUICurveViewer& second = fixture.Widget<Widgets::CGUICurveViewer>(1);
    EXPECT_EQ(second.GetCurveGraphics().GetColor(), (CRGBColor{255, 0, 0}));
    // The curve graph's own words: "Curve" is none of them.
    EXPECT_EQ(second.GetCurveGraphics().GetGraphStyle(), Widgets::CCurveGraphics::kLine);
    EXPECT_EQ(second.GetCurveGraphics().GetSize(), C2DSize(0, 20));
    EXPECT_FALSE(first.IsMouseSensitive());
}

TEST(SkinUICurveGraph, ConnectsItsCurveAndExposesItsProperties)
{
    CViewerFixture fixture;
    ASSERT_TRUE(fixture.LoadViewers(R"(<CURVE id="c" y_max="10"/><CURVE_GRAPH id="g" curve_id="c" x_zoom="2"/>)",
                                    {"g.x_extra_pixels", "g.anti_alias", "g.x_zoom", "g.orientation"}));
    Widgets::CGUICurveViewer& graph = fixture.Widget<Widgets::CGUICurveViewer>();
    EXPECT_NE(graph.GetViewer().GetCurve(), nullptr);
    EXPECT_EQ(graph.GetViewer().GetXAxisConfig().GetZoom(), 2.0);
    EXPECT_NE(fixture.ConstParam("g.x_extra_pixels"), nullptr);
    // Exposure goes property by property: x_extra_pixels was referenced and exists, while its y
    // counterpart was not and is absent.
    EXPECT_EQ(fixture.ConstParam("g.y_extra_pixels"), nullptr);
    ASSERT_NE(fixture.Param("g.anti_alias"), nullptr);
    fixture.Param("g.anti_alias")->SetValue(0);
    EXPECT_FALSE(graph.GetCurveGraphics().IsAntiAlias());
    ASSERT_NE(fixture.Param("g.x_zoom"), nullptr);
    ASSERT_NE(fixture.Param("g.orientation"), nullptr);
    // A value of 1 means vertical and 0 horizontal, and the change takes effect on the built
    // graph.
    fixture.Param("g.orientation")->SetValue(1);
    EXPECT_TRUE(graph.GetViewer().IsVertical());
}

// The plain orientation attribute applies to both curves, while one with the x_curve. prefix
// reaches that curve alone, which is why only the x curve has a zoom of 3.
TEST(SkinUIXYCurvesGraph, OrientationPerCurve)
{
    CViewerFixture fixture;
    ASSERT_TRUE(fixture.LoadViewers(R"(<XY_CURVES_GRAPH id="xy" orientation="vertical" x_curve.x_zoom="3"/>)",
                                    {"xy.x_curve.orientation", "xy.y_curve.orientation"}));
    Widgets::CXYCurvesViewer& graph = fixture.Widget<Widgets::CXYCurvesViewer>();
    EXPECT_TRUE(graph.GetXCurveViewer().IsVertical());
    EXPECT_TRUE(graph.GetYCurveViewer().IsVertical());
    EXPECT_EQ(graph.GetXCurveViewer().GetXAxisConfig().GetZoom(), 3.0);
    EXPECT_EQ(graph.GetYCurveViewer().GetXAxisConfig().GetZoom(), 1.0);
    Orvex::DataModel::ICaptureParam* x = fixture.Param("xy.x_curve.orientation");
    Orvex::DataModel::ICaptureParam* y = fixture.Param("xy.y_curve.orientation");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    // The parameters are separate even though one attribute set both orientations, so turning the
    // x curve must leave the y curve vertical.
    x->SetValue(0);
    EXPECT_FALSE(graph.GetXCurveViewer().IsVertical());
    EXPECT_TRUE(graph.GetYCurveViewer().IsVertical());
}

// The style word is compared with its case, so Curve leaves the default of dots and curve selects
// curves. Without positions_count the graph uses 1024 points.
TEST(SkinUIXYCurvesGraph, GraphStyleLineAndPoints)
{
    CViewerFixture fixture;
    fixture.host.skinUI->scale = 2;
    ASSERT_TRUE(fixture.LoadViewers(
        R"(<XY_CURVES_GRAPH id="a" graph_style="Curve" line_width="1.5" anti_alias_mode="fast"/>)"
        R"(<XY_CURVES_GRAPH graph_style="curve" positions_count="16" color="#00ff00"/>)",
        {"a.graph_style", "a.positions_count", "a.anti_alias"}));
    Widgets::CXYCurvesGraphics& first = fixture.Widget<Widgets::CXYCurvesViewer>(0).GetXYGraphics();
    EXPECT_EQ(first.GetGraphStyle(), Widgets::CXYCurvesGraphics::kDots);
    EXPECT_DOUBLE_EQ(first.GetLineWidth(), 3.0);
    EXPECT_EQ(first.GetAntiAliasMode(), ViewerAttributes::kFastAntiAlias);
    EXPECT_EQ(first.GetPointsCount(), 1024);
    Widgets::CXYCurvesGraphics& second = fixture.Widget<Widgets::CXYCurvesViewer>(1).GetXYGraphics();
    EXPECT_EQ(second.GetGraphStyle(), Widgets::CXYCurvesGraphics::kCurve);
    EXPECT_EQ(second.GetPointsCount(), 16);
    EXPECT_EQ(second.GetColor(), (CRGBColor{0, 255, 0}));

    Orvex::DataModel::ICaptureParam* style = fixture.Param("a.graph_style");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetInfo().GetMax(), 1.0);
    CViewerRedraws redraws;
    // Connected just before the write, so the redraws made during the load are not counted.
    first.GetRedrawEvent().Connect(redraws);
    style->SetValue(1);
    // The counter is a local declared after the fixture and is destroyed before it. It must be
    // disconnected, or the graphics could later call an object that no longer exists.
    first.GetRedrawEvent().DisconnectAll(&redraws);
    EXPECT_EQ(first.GetGraphStyle(), Widgets::CXYCurvesGraphics::kCurve);
    // Asks for at least one redraw, since the change has to become visible but the number of
    // requests it causes is not fixed.
    EXPECT_GE(redraws.count, 1);
    Orvex::DataModel::ICaptureParam* points = fixture.Param("a.positions_count");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetValue(), 1024.0);
    points->SetValue(64);
    EXPECT_EQ(first.GetPointsCount(), 64);
    EXPECT_NE(fixture.Param("a.anti_alias"), nullptr);
}

// Origin and subdivision lines take the main width unless they have their own. At a scale of 2 the
// main width of 2 becomes 4 for all three, while the second grid's own 3 and 0.5 become 6 and 1.
TEST(SkinUIGrid, LineWidthsFollowTheMainOne)
{
    CViewerFixture fixture;
    fixture.host.skinUI->scale = 2;
    ASSERT_TRUE(fixture.LoadViewers(R"(<PARAM id="i"/><GRID x_param_info_id="i" line_width="2"/>)"
                                    R"(<GRID x_param_info_id="i" line_width="2" origin_line_width="3")"
                                    R"( subdiv_line_width="0.5"/>)"));
    const Widgets::CGridGraphics& plain = fixture.Widget<Widgets::CGUIGrid>(0).GetGridGraphics();
    EXPECT_DOUBLE_EQ(plain.GetMainStyle().lineWidth, 4.0);
    EXPECT_DOUBLE_EQ(plain.GetOriginStyle().lineWidth, 4.0);
    EXPECT_DOUBLE_EQ(plain.GetSubdivStyle().lineWidth, 4.0);
    const Widgets::CGridGraphics& own = fixture.Widget<Widgets::CGUIGrid>(1).GetGridGraphics();
    EXPECT_DOUBLE_EQ(own.GetOriginStyle().lineWidth, 6.0);
    EXPECT_DOUBLE_EQ(own.GetSubdivStyle().lineWidth, 1.0);
}

// A skin that puts a grid's origin far off with x_offset="-1e14" and a large
// zoom: the grid still draws, at most a line per pixel. Each stroke is
// counted and a drawing that would never end fails at its budget.
TEST(SkinUIGrid, AFarOffsetAndAHugeZoomStillDrawAGrid)
{
    // Counts strokes and then passes them on, so the grid is really drawn while it is being
    // measured.
    struct CBoundedSurface : Orvex::Graphics::CairoDrawSurface
    {
        using CairoDrawSurface::CairoDrawSurface;
        void StrokePath() override
        {
            // Throws on stroke 1001. The limit is well above the 216 allowed below, so a grid that
            // draws slightly too much fails that check, and one that would never finish is stopped
            // here.
            if (++strokes > 1000)
                throw std::length_error("the grid drew more lines than its widget has pixels");
            CairoDrawSurface::StrokePath();
        }
        int strokes = 0;
    };
    CViewerFixture fixture;
    // Doubles near 1e14 are 1/64 apart, so adding a smaller step to such a value can leave it
    // unchanged. A loop that walks from line to line by adding the step would then stand still,
    // which is the case these offsets and zooms provoke.
    ASSERT_TRUE(fixture.LoadViewers(R"(<PARAM id="i"/><GRID x_param_info_id="i" y_param_info_id="i")"
                                    R"( x_offset="-1e14" x_zoom="1e9" y_offset="1e14" y_zoom="1e9")"
                                    R"( width="120" height="90"/>)"));
    Widgets::CGUIGrid& grid = fixture.Widget<Widgets::CGUIGrid>();
    ASSERT_EQ(grid.GetGridGraphics().GetSize(), C2DSize(120, 90));
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 90);
    cairo_t* context = cairo_create(image);
    {
        // The block ends the drawing surface before the cairo context it draws on is destroyed.
        CBoundedSurface surface(context);
        EXPECT_NO_THROW(grid.GetGridGraphics().Draw(surface));
        EXPECT_GT(surface.strokes, 0);
        // One line for each of the 120 columns and 90 rows, and a small allowance of 6, gives an
        // upper bound of 216.
        EXPECT_LE(surface.strokes, 120 + 90 + 6);
    }
    cairo_destroy(context);
    cairo_surface_destroy(image);
}

// Each direction of a grid is drawn only if it is linked to a parameter's description. A grid
// linked to neither still loads, draws no lines and leaves one warning.
TEST(SkinUIGrid, AxesFollowTheirParameterDescriptions)
{
    const struct
    {
        const char* attributes;
        bool xLines;
        bool yLines;
        bool warned;
    } cases[] = {
        {R"(y_param_info_id="i")", false, true, false},
        {R"(x_param_info_id="i")", true, false, false},
        {R"(x_param_info_id="i" y_param_info_id="i")", true, true, false},
        {"", false, false, true},
    };
    for (const auto& test : cases)
    {
        Halvane::Testing::ScopedTempFolder temp;
        // The skin is written to a file because the expected warning contains the path it was
        // loaded from. This is why LoadViewers, which works on text, is not used here.
        const std::string path = temp.WriteFile(
            "grid.xml", std::string(R"(<SKIN><PARAM id="i" max="10"/><GRID )") + test.attributes + "/></SKIN>");
        CViewerFixture fixture;
        ASSERT_TRUE(fixture.factory.LoadSkinFile(path.c_str())) << test.attributes;
        Widgets::CGUIGrid& grid = fixture.Widget<Widgets::CGUIGrid>();
        EXPECT_EQ(grid.GetGridGraphics().AreXLinesEnabled(), test.xLines) << test.attributes;
        EXPECT_EQ(grid.GetGridGraphics().AreYLinesEnabled(), test.yLines) << test.attributes;
        EXPECT_EQ(grid.GetXAxisConfig().GetParamInfo() != nullptr, test.xLines) << test.attributes;
        EXPECT_EQ(grid.GetYAxisConfig().GetParamInfo() != nullptr, test.yLines) << test.attributes;
        const std::string warning = "W: " + path + ", not connected to any parameter information (x or y)";
        const std::vector<std::string> messages = fixture.Messages();
        // Counting instead of searching also catches a warning that is given twice, or given for a
        // grid that is linked.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), warning), test.warned ? 1 : 0) << test.attributes;
    }
}

TEST(SkinUIGrid, SubdivisionCountsExposedWithTheirRange)
{
    CViewerFixture fixture;
    ASSERT_TRUE(fixture.LoadViewers(
        R"(<PARAM id="i"/><GRID id="g" x_param_info_id="i" x_subdiv_count="4" x_subdiv_count.max="8"/>)",
        {"g.x_subdiv_count"}));
    Orvex::DataModel::ICaptureParam* count = fixture.Param("g.x_subdiv_count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetValue(), 4.0);
    // The limit comes from the element's x_subdiv_count.max attribute, which sets the range of the
    // exposed parameter as well as leaving the starting count at 4.
    EXPECT_EQ(count->GetInfo().GetMax(), 8.0);
    count->SetValue(2);
    EXPECT_EQ(fixture.Widget<Widgets::CGUIGrid>().GetGridGraphics().GetXSubdivCount(), 2);
    EXPECT_EQ(fixture.Param("g.y_subdiv_count"), nullptr);
}

// The two fallbacks differ. Subdivision lines take the grid's color, while origin lines skip it
// and take the text colour, so the first grid has red subdivisions but an origin in #102030.
TEST(SkinUICurveGrid, ColoursFallBackInTurn)
{
    CViewerFixture fixture;
    ASSERT_TRUE(fixture.LoadViewers(R"(<CURVE_GRID text_color="#102030" color="#ff0000"/>)"
                                    R"(<CURVE_GRID color="#ff0000" subdiv_color="#0000ff" origin_color="#00ff00"/>)"));
    const Widgets::CGridGraphics& first = fixture.Widget<Widgets::CGUICurveGridViewer>(0).GetGridGraphics();
    EXPECT_EQ(first.GetMainStyle().color, (CRGBColor{255, 0, 0}));
    EXPECT_EQ(first.GetSubdivStyle().color, (CRGBColor{255, 0, 0}));
    EXPECT_EQ(first.GetOriginStyle().color, (CRGBColor{0x10, 0x20, 0x30}));
    const Widgets::CGridGraphics& second = fixture.Widget<Widgets::CGUICurveGridViewer>(1).GetGridGraphics();
    EXPECT_EQ(second.GetSubdivStyle().color, (CRGBColor{0, 0, 255}));
    EXPECT_EQ(second.GetOriginStyle().color, (CRGBColor{0, 255, 0}));
}

TEST(SkinUIRuler, LabelAlignmentAndMargins)
{
    using Orvex::AppEngine::SkinVocabulary::kAlignCenter;
    using Orvex::AppEngine::SkinVocabulary::kAlignEnd;
    using Orvex::AppEngine::SkinVocabulary::kAlignStart;
    // Labels are centred along the ruler by default and sit at one side across it: at the end for
    // a vertical ruler, at the start for a horizontal one. The centred column is true only where
    // the alignment along the ruler is written out as center; the default gives the same format
    // but leaves it false.
    const struct
    {
        const char* attributes;
        int hAlign;
        int vAlign;
        int margin;
        bool centred;
    } cases[] = {
        {R"(orientation="vertical")", kAlignEnd, kAlignCenter, 0, false},
        {"", kAlignCenter, kAlignStart, 0, false},
        {R"(orientation="vertical" text_h_align="left")", kAlignStart, kAlignCenter, 0, false},
        {R"(text_v_align="bottom")", kAlignCenter, 2, 0, false},
        {R"(margin="4")", kAlignCenter, kAlignStart, 8, false},
        {R"(margin="4" h_margin="1" v_margin="9")", kAlignCenter, kAlignStart, 2, false},
        {R"(orientation="vertical" margin="4" v_margin="3")", kAlignEnd, kAlignCenter, 6, false},
        {R"(text_h_align="center")", kAlignCenter, kAlignStart, 0, true},
        {R"(orientation="vertical" text_v_align="center")", kAlignEnd, kAlignCenter, 0, true},
    };
    for (const auto& test : cases)
    {
        CViewerFixture fixture;
        // Margins are multiplied by the scale. A margin of 4 becomes 8, and the margin along the
        // ruler replaces it: h_margin 1 gives 2 on a horizontal ruler, where v_margin 9 has no
        // say, and v_margin 3 gives 6 on a vertical one.
        fixture.host.skinUI->scale = 2;
        ASSERT_TRUE(fixture.LoadViewers(std::string("<RULER ") + test.attributes + "/>")) << test.attributes;
        Widgets::CGUIRulerGraphics& ruler = fixture.Widget<Widgets::CGUIRuler>().GetRulerGraphics();
        const Orvex::Graphics::CTextFormat format = ruler.GetLabelDrawer().GetTextFormat();
        EXPECT_EQ(format.horizontalAlignment, test.hAlign) << test.attributes;
        EXPECT_EQ(format.verticalAlignment, test.vAlign) << test.attributes;
        EXPECT_EQ(ruler.GetMargin(), test.margin) << test.attributes;
        EXPECT_EQ(ruler.AreLabelsCentered(), test.centred) << test.attributes;
    }
}

TEST(SkinUIRuler, HorizontalRulerIsOneLabelHigh)
{
    CViewerFixture fixture;
    ASSERT_TRUE(fixture.LoadViewers(R"(<RULER width="120"/><RULER orientation="vertical" height="50"/>)"));
    Widgets::CGUIRuler& horizontal = fixture.Widget<Widgets::CGUIRuler>(0);
    EXPECT_EQ(horizontal.GetRulerGraphics().GetSize().width, 120);
    // The height was not given, so it has to come from the label. Its exact value depends on the
    // font, hence only a check that it is above zero.
    EXPECT_GT(horizontal.GetRulerGraphics().GetSize().height, 0);
    EXPECT_TRUE(fixture.Widget<Widgets::CGUIRuler>(1).GetRulerGraphics().IsVertical());
    EXPECT_FALSE(horizontal.GetRulerGraphics().IsVertical());
}

// Unlike the ruler's margin, those of the curve scales are not multiplied: at a scale of 2 a
// margin of 4 stays 4. The x scale uses h_margin and the y scale v_margin, and a horizontal
// centring of the text centres the labels of the x scale only.
TEST(SkinUICurveScale, MarginsAreDevicePixels)
{
    CViewerFixture fixture;
    fixture.host.skinUI->scale = 2;
    ASSERT_TRUE(fixture.LoadViewers(R"(<CURVE_XSCALE h_margin="4" v_margin="7" text_h_align="center"/>)"
                                    R"(<CURVE_YSCALE v_margin="5" text_h_align="center"/>)"));
    Widgets::CGUIRulerGraphics& x = fixture.Widget<Widgets::CGUIXCurveRuler>(0).GetRulerGraphics();
    EXPECT_EQ(x.GetMargin(), 4);
    EXPECT_TRUE(x.AreLabelsCentered());
    Widgets::CGUIYCurveRuler& yScale = fixture.Widget<Widgets::CGUIYCurveRuler>(1);
    EXPECT_EQ(yScale.GetRulerGraphics().GetMargin(), 5);
    EXPECT_FALSE(yScale.GetRulerGraphics().AreLabelsCentered());
}

TEST(SkinUIColourMaps, AxesColoursAndSize)
{
    CViewerFixture fixture;
    fixture.host.skinUI->scale = 2;
    ASSERT_TRUE(fixture.LoadViewers(
        R"(<SURFACE_COLORMAP_2DPLOT id="s" y_zoom="2" z_reverse="true" width="40" height="10"/>)"
        R"(<COLOR_SCALE positions_count="5" orientation="vertical" width="8" height="30"/>)"
        R"(<CURVE_OVER_TIME_COLOR_MAP id="t" y_zoom="3" z_reverse="true" paused="true"/>)",
        {"s.x_extra_pixels", "s.z_zoom", "t.paused"}));
    Widgets::CGUISurfaceColorMap& surface = fixture.Widget<Widgets::CGUISurfaceColorMap>(0);
    EXPECT_EQ(surface.GetViewer().GetYAxisConfig().GetZoom(), 2.0);
    // For the surface map the attribute prefixes match the viewer's axes, so a reversed z leaves x
    // alone.
    EXPECT_TRUE(surface.GetViewer().GetZAxisConfig().IsReverse());
    EXPECT_FALSE(surface.GetViewer().GetXAxisConfig().IsReverse());
    EXPECT_EQ(surface.GetMapDrawer().GetSize(), C2DSize(80, 20));
    EXPECT_NE(fixture.ConstParam("s.x_extra_pixels"), nullptr);
    EXPECT_NE(fixture.Param("s.z_zoom"), nullptr);

    Widgets::CGUIColorScaleViewer& scale = fixture.Widget<Widgets::CGUIColorScaleViewer>(1);
    EXPECT_EQ(scale.GetAxisConfig().GetPositionsCount(), 5);
    EXPECT_EQ(scale.GetScaleGraphics().GetSize(), C2DSize(16, 60));

    Widgets::CGUICurveOverTimeColorMap& history = fixture.Widget<Widgets::CGUICurveOverTimeColorMap>(2);
    // The map over time has its axes shifted: attributes with the y prefix go to the viewer's x
    // axis and those with the z prefix to its y axis. Reading the axis with the attribute's own
    // letter would look at the wrong one.
    EXPECT_EQ(history.GetViewer().GetXAxisConfig().GetZoom(), 3.0);
    EXPECT_TRUE(history.GetViewer().GetYAxisConfig().IsReverse());
    EXPECT_TRUE(history.GetMapDrawer().IsPaused());
    ASSERT_NE(fixture.Param("t.paused"), nullptr);
    // The map starts paused from the attribute, and writing 0 to the parameter sets it running
    // again.
    fixture.Param("t.paused")->SetValue(0);
    EXPECT_FALSE(history.GetMapDrawer().IsPaused());
}

// Alt is the default, and only the exact word ctrl changes it. Ctrl and shift are not recognised
// and leave Alt in place, with no failure of the load.
TEST(SkinUIZoomPad, ResetModifier)
{
    const struct
    {
        const char* attributes;
        int code;
    } cases[] = {
        {"", ViewerAttributes::kAltModifier},
        {R"(reset_modifier_key="ctrl")", ViewerAttributes::kCtrlModifier},
        {R"(reset_modifier_key="Ctrl")", ViewerAttributes::kAltModifier},
        {R"(reset_modifier_key="shift")", ViewerAttributes::kAltModifier},
    };
    for (const auto& test : cases)
    {
        CViewerFixture fixture;
        ASSERT_TRUE(fixture.LoadViewers(std::string("<XY_ZOOM_SELECT_PAD ") + test.attributes + "/>"))
            << test.attributes;
        Widgets::CGUIXYZoomSelector& pad = fixture.Widget<Widgets::CGUIXYZoomSelector>();
        EXPECT_EQ(pad.GetMouseControl().GetResetModifier(), test.code) << test.attributes;
        EXPECT_TRUE(pad.IsMouseSensitive()) << test.attributes;
    }
}

// The pad has six controls, and only those whose parameter id is given get a parameter. The others
// still exist and keep their settings: x zoom has a fine ratio of 3 without being connected, while
// x keeps the default of 10.
TEST(SkinUIZoomPad, ConnectsOnlyThePresentParameters)
{
    CViewerFixture fixture;
    ASSERT_TRUE(fixture.LoadViewers(R"(<PARAM id="px" max="10"/><PARAM id="py" max="10"/>)"
                                    R"(<XY_ZOOM_SELECT_PAD id="z" x_param_id="px" y_param_id="py" x_zoom_fine_ratio="3"/>)",
                                    {"z.x_value", "z.x_zoom_value"}));
    Widgets::CGUIXYZoomSelector& pad = fixture.Widget<Widgets::CGUIXYZoomSelector>();
    EXPECT_NE(pad.GetX().GetParam(), nullptr);
    EXPECT_NE(pad.GetY().GetParam(), nullptr);
    EXPECT_EQ(pad.GetXZoom().GetParam(), nullptr);
    EXPECT_EQ(pad.GetYOffset().GetParam(), nullptr);
    EXPECT_EQ(pad.GetXZoom().GetFineRatio(), 3);
    EXPECT_EQ(pad.GetX().GetFineRatio(), 10);
    // The document's capture follows all six, present or not.
    const auto& captures = fixture.host.skinUI->childCaptures;
    for (Orvex::DataModel::Controls::CParamControl* control :
         {&pad.GetX(), &pad.GetY(), &pad.GetXZoom(), &pad.GetYZoom(), &pad.GetXOffset(), &pad.GetYOffset()})
    {
        // Turned into the capture interface first, so the comparison is made on that base and not
        // on the address of the whole control. A count of 1 also rules out a control that was
        // added twice.
        const Orvex::Core::IConstCapture* capture = control;
        EXPECT_EQ(std::count(captures.begin(), captures.end(), capture), 1);
    }

    // The control's value: 0 to 1, real, written through to its parameter.
    Orvex::DataModel::ICaptureParam* value = fixture.Param("z.x_value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetInfo().GetMin(), 0.0);
    EXPECT_EQ(value->GetInfo().GetMax(), 1.0);
    EXPECT_EQ(value->GetInfo().GetValueType(), Orvex::DataModel::Objects::kParamReal);
    value->SetValue(0.25);
    // The exposed value is a fraction of the parameter's range: 0.25 of a range from 0 to 10 is
    // 2.5. Reading the fraction back must give 0.25 again.
    EXPECT_DOUBLE_EQ(fixture.Param("px")->GetValue(), 2.5);
    EXPECT_DOUBLE_EQ(value->GetValue(), 0.25);
    EXPECT_NE(fixture.Param("z.x_zoom_value"), nullptr);
    EXPECT_EQ(fixture.Param("z.y_value"), nullptr);
}

TEST(SkinUIZoomPad, ValueIsAContinuousAxis)
{
    // A ruler over the control's value sees a continuous range, not the
    // two positions of an integer one.
    CViewerFixture fixture;
    // No ids are passed, because the ruler names z.x_value itself and the pre-parse finds that
    // reference. The pad comes first in the skin, so the ruler is widget 1.
    ASSERT_TRUE(fixture.LoadViewers(R"(<XY_ZOOM_SELECT_PAD id="z"/><RULER param_info_id="z.x_value"/>)"));
    CParamViewerConfig& axis = fixture.Widget<Widgets::CGUIRuler>(1).GetAxisConfig();
    ASSERT_NE(axis.GetParamInfo(), nullptr);
    EXPECT_EQ(axis.GetPositionsCount(), -1);
}

// Capturing the exposed value has to capture the parameter behind it, and ending the capture has
// to release it, so that a script or another control using the value takes part in the same
// gesture as the pad.
TEST(SkinUIZoomPad, ValueTakesTheControlsCapture)
{
    CViewerFixture fixture;
    ASSERT_TRUE(fixture.LoadViewers(R"(<PARAM id="px"/><XY_ZOOM_SELECT_PAD id="z" x_param_id="px"/>)",
                                    {"z.x_value"}));
    Orvex::DataModel::ICaptureParam* value = fixture.Param("z.x_value");
    ASSERT_NE(value, nullptr);
    value->BeginCapture();
    EXPECT_TRUE(fixture.Param("px")->IsCaptured());
    value->EndCapture();
    EXPECT_FALSE(fixture.Param("px")->IsCaptured());
}

TEST(SkinUIViewerBindings, PushedStateWhenReferenced)
{
    // Made before the skin: the model's objects go first.
    Orvex::GUI::LightWidgets::CGraphicsLightWidget widget(new Orvex::Graphics::C2DEmptyGraphics(true, true), true);
    Widgets::CPushableWidgetState state(widget);
    CViewerFixture fixture;
    // An empty skin is enough here. It is loaded so that b.pushed counts as referenced before the
    // handler is called directly.
    ASSERT_TRUE(fixture.LoadViewers("", {"b.pushed"}));
    // Set before the state is exposed, because the parameter takes its default from the state at
    // that moment; this is where the default of 1 comes from.
    state.SetPushed(true);
    ASSERT_TRUE(fixture.Handler().ExposePushedState(state, Attributes({{"id", "b"}})));
    // Nothing refers to c.pushed, so no parameter is made, and the call still returns true: an
    // unreferenced property is not an error.
    ASSERT_TRUE(fixture.Handler().ExposePushedState(state, Attributes({{"id", "c"}})));
    EXPECT_EQ(fixture.Param("c.pushed"), nullptr);
    Orvex::DataModel::ICaptureParam* pushed = fixture.Param("b.pushed");
    ASSERT_NE(pushed, nullptr);
    EXPECT_STREQ(pushed->GetInfo().GetName(), "Pushed");
    EXPECT_EQ(pushed->GetInfo().GetDefault(), 1.0);
    EXPECT_EQ(pushed->GetInfo().GetValueType(), Orvex::DataModel::Objects::kParamBoolean);
    // The link is tested in both directions: writing the parameter releases the widget, and
    // pushing the widget shows in the parameter.
    pushed->SetValue(0);
    EXPECT_FALSE(state.IsPushed());
    state.SetPushed(true);
    EXPECT_EQ(pushed->GetValue(), 1.0);
}

TEST(SkinUIViewerBindings, MeterValueIsReadOnly)
{
    // Declared before the fixture so that it is destroyed after the model, whose m.value object
    // refers to it.
    Orvex::DataModel::Controls::CParamViewer meter;
    CViewerFixture fixture;
    ASSERT_TRUE(fixture.LoadViewers("", {"m.value"}));
    ASSERT_TRUE(fixture.Handler().ApplyMeterAttributes(meter, Attributes({{"id", "m"}, {"positions_count", "7"}})));
    EXPECT_EQ(meter.GetPositionsCount(), 7);
    EXPECT_NE(fixture.ConstParam("m.value"), nullptr);
    // The same id is found as a constant parameter but not as a writable one, so a skin can show
    // the meter's value and cannot set it.
    EXPECT_EQ(fixture.Param("m.value"), nullptr);
}

// The on and off words are not read alike. The reversed wheel is off by default and needs the
// exact word true, so 1 does not switch it on. The fine edit dialog is on by default and is
// switched off by 0 or false, while no leaves it on.
TEST(SkinUIControlSettings, Readers)
{
    using namespace Orvex::AppEngine::ViewerAttributes;
    EXPECT_EQ(ReadResetModifier(Attributes({{"reset_modifier_key", "ctrl"}})), kCtrlModifier);
    EXPECT_EQ(ReadResetModifier(Attributes({{"reset_modifier_key", "Ctrl"}})), kAltModifier);
    // The prefix is put in front of the attribute's name, so one element can give each of its axes
    // its own modifier key.
    EXPECT_EQ(ReadResetModifier(Attributes({{"x_reset_modifier_key", "ctrl"}}), "x_"), kCtrlModifier);
    EXPECT_TRUE(ReadReverseMouseWheel(Attributes({{"reverse_mouse_wheel", "true"}})));
    EXPECT_FALSE(ReadReverseMouseWheel(Attributes({{"reverse_mouse_wheel", "1"}})));
    EXPECT_FALSE(ReadReverseMouseWheel(Attributes({})));
    EXPECT_FALSE(ReadFineEditDialogEnabled(Attributes({{"fine_edit_dialog_enabled", "0"}})));
    EXPECT_FALSE(ReadFineEditDialogEnabled(Attributes({{"fine_edit_dialog_enabled", "false"}})));
    EXPECT_TRUE(ReadFineEditDialogEnabled(Attributes({{"fine_edit_dialog_enabled", "no"}})));
    EXPECT_TRUE(ReadFineEditDialogEnabled(Attributes({})));
    EXPECT_EQ(ReadWheelEndCaptureDelay(Attributes({})), 200U);
    EXPECT_EQ(ReadWheelEndCaptureDelay(Attributes({{"mouse_wheel_end_capture_delay_ms", "50"}})), 50U);
    // A negative delay becomes 0 and is not converted to a huge unsigned number, which would hold
    // the capture almost without end.
    EXPECT_EQ(ReadWheelEndCaptureDelay(Attributes({{"mouse_wheel_end_capture_delay_ms", "-5"}})), 0U);
    EXPECT_TRUE(ReadHorizontal(Attributes({{"orientation", "horizontal"}})));
    EXPECT_FALSE(ReadHorizontal(Attributes({{"orientation", "Horizontal"}})));
    EXPECT_TRUE(ReadVertical(Attributes({{"orientation", "vertical"}})));
    EXPECT_FALSE(ReadVertical(Attributes({})));

    // The range is multiplied by the scale and rounded, so 3 at 0.5 gives 1.5 and then 2. A value
    // of 0 is accepted and -1 is refused. The largest 32-bit number at a scale of 4 stays at that
    // limit instead of overflowing. The null row stands for an attribute that is not set.
    const struct
    {
        const char* value;
        double scale;
        bool read;
        int pixels;
    } ranges[] = {
        {"100", 1.5, true, 150}, {"-1", 1.5, false, 7}, {nullptr, 2, false, 7},
        {"0", 2, true, 0},       {"3", 0.5, true, 2},   {"2147483647", 4, true, 2147483647},
    };
    for (const auto& test : ranges)
    {
        Orvex::Containers::CNamedAttributes attributes;
        if (test.value != nullptr)
            attributes.SetAttribute("y_pixel_range", test.value);
        // The 7 is a marker. When the reader refuses a value or finds none, it must return false
        // and leave the caller's number alone, so 7 has to be there afterwards.
        std::int32_t pixels = 7;
        EXPECT_EQ(ReadPixelRange(attributes, "y_", test.scale, pixels), test.read) << test.value;
        EXPECT_EQ(pixels, test.pixels) << test.value;
    }
}

} // namespace
} // namespace SkinUITest
