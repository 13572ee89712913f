/*
 * Builds small skins around a VIEW_3D element and checks the view, the tree of 3D objects, the
 * exposed parameters and the messages that come out. CView3DFixture is the common path: Load3D
 * wraps the markup in a SKIN root, pre-parses it, adds the ids a test wants referenced and loads
 * the same text, after which Views and Root reach what was built. Parameter tests then write a
 * value and read it back from the view or object. CShownView3DFixture instead shows the skin in
 * the host's window, so that views can open GL contexts and draw. Checks that need such a context
 * are skipped when the view has none.
 */
#include "AttributeApplierSupport.h"
#include "ShownSkinSupport.h"

#include "Orvex/AppEngine/SkinBindings/C3DGLScriptObject.h"
#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DColorSurface.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DGrid.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DXYZCurves.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/I3DAxisConfiguration.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/I3DSurfaceSource.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DObjectBase.h"
#include "Orvex/Graphics/GUI/OpenGL/CGUI3DObjectViewer.h"
#include "Platform/GL/IGLContext.h"
#include "Platform/GL/WindowGL.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/CTestSubSkinLightWidget.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace SkinUITest
{
namespace
{

using Orvex::GUI::OpenGL::C3DObjectBase;
using Orvex::GUI::OpenGL::CGUI3DObjectViewer;
namespace Widgets3D = Orvex::DataModel::GUIWidgets;

// Reaches the built views through the widgets held by host.skinUI. The pointers and references it
// hands out own nothing and must not be kept beyond the fixture.
struct CView3DFixture : CAppliedSkinFixture
{
    // Passing false takes the script engine factory away before a skin is loaded, which is how the
    // skipped script object is tested. The other tests keep the factory the base fixture set up.
    explicit CView3DFixture(bool withEngine = true)
    {
        if (!withEngine)
            Handler().GetModelFactory().SetScriptEngineFactory(nullptr);
    }

    // The listed ids count as referenced, as when another element named them.
    bool Load3D(const std::string& content, std::initializer_list<const char*> references = {})
    {
        // One string feeds both passes, so the ids gathered by the pre-parse and the elements
        // built by the load come from the same text.
        const std::string skin = "<SKIN>" + content + "</SKIN>";
        if (!factory.PreParseSkinText(skin.c_str()))
            return false;
        // The ids have to be added before the load, because elements decide while they are built
        // which of their properties to expose, and an unreferenced property gets no parameter.
        for (const char* id : references)
            Handler().GetModelFactory().AddRequiredId(id);
        return factory.LoadSkinText(skin.c_str());
    }

    // Picks the viewers out of the native widgets by dynamic_cast, keeping their order there, so
    // index 0 is the first viewer and other kinds of native widget do not shift the numbering.
    std::vector<CGUI3DObjectViewer*> Views()
    {
        std::vector<CGUI3DObjectViewer*> views;
        for (const auto& widget : host.skinUI->nativeWidgets)
            if (auto* view = dynamic_cast<CGUI3DObjectViewer*>(widget.get()))
                views.push_back(view);
        return views;
    }

    // Throws instead of returning null: at() throws std::out_of_range when the view does not
    // exist, and the reference cast throws std::bad_cast when the root is of another type. A test
    // that calls it after a load that built no view therefore ends there.
    C3DObjectBase& Root(std::size_t view = 0) { return dynamic_cast<C3DObjectBase&>(Views().at(view)->GetRoot()); }

    // Compares whole messages, so the text passed in has to match from its first character to its
    // last.
    bool HasMessage(const std::string& text) const
    {
        const std::vector<std::string> messages = Messages();
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }

    // The handler counts the levels that elements open while they are applied. A depth above zero
    // after the load means some element did not close its own, and later siblings would have been
    // placed inside it. EXPECT is used so that each unbalanced counter is reported, with the
    // context naming the skin.
    void ExpectLevelsClosed(const char* context)
    {
        const Orvex::AppEngine::CSkinUIElementsHandler& handler = Handler();
        EXPECT_EQ(handler.Get3DObjectDepth(), 0U) << context;
        EXPECT_EQ(handler.GetWidgetLevelDepth(), 0U) << context;
        EXPECT_EQ(handler.GetLayoutDepth(), 0U) << context;
        EXPECT_EQ(handler.GetFontDepth(), 0U) << context;
    }
};

// Fixes the defaults other tests rely on: no shift in x or y, a depth of -2, no rotation and a
// scale of 1 on each axis. The width and height attributes become the view's size unchanged here.
TEST(SkinUIView3D, WithoutTransformAttributesTheViewLooksFromDepthMinusTwo)
{
    CView3DFixture fixture;
    ASSERT_TRUE(fixture.Load3D(R"(<VIEW_3D width="40" height="30"/>)"))
        << ::testing::PrintToString(fixture.Messages());
    ASSERT_EQ(fixture.Views().size(), 1U);
    const CGUI3DObjectViewer& view = *fixture.Views()[0];
    EXPECT_FLOAT_EQ(view.GetPositionX(), 0.0F);
    EXPECT_FLOAT_EQ(view.GetPositionY(), 0.0F);
    EXPECT_FLOAT_EQ(view.GetPositionZ(), -2.0F);
    for (float angle : {view.GetRotationX(), view.GetRotationY(), view.GetRotationZ()})
        EXPECT_FLOAT_EQ(angle, 0.0F);
    for (float ratio : {view.GetScaleX(), view.GetScaleY(), view.GetScaleZ()})
        EXPECT_FLOAT_EQ(ratio, 1.0F);
    EXPECT_EQ(view.GetSize(), Orvex::Core::C2DSize(40, 30));
    fixture.ExpectLevelsClosed("plain view");
}

// The attributes must be stored twice, as the current viewpoint and as the one to go back to.
// After the view is moved to x 3 and turned to -60, ResetView has to give 1 and 30 again, where a
// reset to the built-in defaults would give 0 for both.
TEST(SkinUIView3D, TheElementsViewpointIsAlsoWhatTheViewResetsTo)
{
    CView3DFixture fixture;
    ASSERT_TRUE(fixture.Load3D(R"(<VIEW_3D x_ratio="0.5" transform.tx="1" transform.tz="-5" transform.ry="30"/>)"));
    CGUI3DObjectViewer& view = *fixture.Views().at(0);
    EXPECT_FLOAT_EQ(view.GetScaleX(), 0.5F);
    EXPECT_FLOAT_EQ(view.GetPositionX(), 1.0F);
    EXPECT_FLOAT_EQ(view.GetPositionZ(), -5.0F);
    EXPECT_NEAR(view.GetRotationY(), 30.0F, 1e-4);
    view.SetPositionX(3.0F);
    view.SetRotationY(-60.0F);
    view.ResetView();
    EXPECT_FLOAT_EQ(view.GetPositionX(), 1.0F);
    EXPECT_NEAR(view.GetRotationY(), 30.0F, 1e-4);
}

// Each row loads a fresh skin with one referenced id, such as v.x_ratio, and reads the range from
// the parameter's description. Nothing is written, so only the advertised limits are covered here.
TEST(SkinUIView3D, ViewpointPropertiesHaveTheirRanges)
{
    const struct
    {
        const char* property;
        double min;
        double max;
    } rows[] = {{"x_ratio", 0, 1},          {"transform.rx", -180, 180}, {"transform.rz", -180, 180},
                {"transform.tx", -10, 10},  {"transform.ty", -10, 10},   {"transform.tz", -20, 0}};
    for (const auto& row : rows)
    {
        CView3DFixture fixture;
        const std::string id = std::string("v.") + row.property;
        ASSERT_TRUE(fixture.Load3D(R"(<VIEW_3D id="v"/>)", {id.c_str()})) << row.property;
        Orvex::DataModel::ICaptureParam* param = fixture.Param(id);
        ASSERT_NE(param, nullptr) << row.property;
        EXPECT_EQ(param->GetInfo().GetMin(), row.min) << row.property;
        EXPECT_EQ(param->GetInfo().GetMax(), row.max) << row.property;
    }
}

// The default upper limit of transform.tx is 10, so 50 is reachable only if the .max attribute
// replaced it. Reading both the view and the parameter shows that neither side cuts the value
// back.
TEST(SkinUIView3D, TranslationRangeFollowsTheElementsOverride)
{
    CView3DFixture fixture;
    ASSERT_TRUE(fixture.Load3D(R"(<VIEW_3D id="v" transform.tx.max="50"/>)", {"v.transform.tx"}))
        << ::testing::PrintToString(fixture.Messages());
    Orvex::DataModel::ICaptureParam* tx = fixture.Param("v.transform.tx");
    ASSERT_NE(tx, nullptr);
    tx->SetValue(50.0);
    EXPECT_FLOAT_EQ(fixture.Views().at(0)->GetPositionX(), 50.0F);
    EXPECT_EQ(tx->GetValue(), 50.0);
}

// Only v.transform.rx is listed, yet all six transform parameters must exist, because
// persistent_viewpoint needs the complete set to save a viewpoint.
TEST(SkinUIView3D, PersistentViewpointSavesAndRestoresTheRotation)
{
    CView3DFixture fixture;
    ASSERT_TRUE(fixture.Load3D(R"(<VIEW_3D id="v" persistent_viewpoint="true"/>)", {"v.transform.rx"}))
        << ::testing::PrintToString(fixture.Messages());
    CGUI3DObjectViewer& view = *fixture.Views().at(0);
    // The pre-parse referenced the whole transform: every part is made.
    for (const char* id : {"v.transform.tx", "v.transform.ty", "v.transform.tz", "v.transform.rx", "v.transform.ry",
                           "v.transform.rz"})
        EXPECT_TRUE(fixture.Has(id)) << id;
    // The rotation is changed on the view and not through the parameter, so the save has to pick
    // up what the view itself holds.
    view.SetRotationX(45.0F);
    Orvex::AppEngine::CModelState state;
    fixture.host.model.SaveState(state, nullptr, false);
    // Moving away after the save is what gives the check its force: without it the view would
    // still stand at 45 even if LoadState did nothing.
    view.SetRotationX(-10.0F);
    fixture.host.model.LoadState(state);
    EXPECT_NEAR(view.GetRotationX(), 45.0F, 1e-4);
}

// Runs the same steps as the persistent case with the attribute left out. The rotation must stay
// at -10 after LoadState, so a parameter that was merely referenced does not put the viewpoint
// into the saved state.
TEST(SkinUIView3D, WithoutPersistenceTheRotationIsNotSaved)
{
    CView3DFixture fixture;
    ASSERT_TRUE(fixture.Load3D(R"(<VIEW_3D id="v"/>)", {"v.transform.rx"}));
    CGUI3DObjectViewer& view = *fixture.Views().at(0);
    view.SetRotationX(45.0F);
    Orvex::AppEngine::CModelState state;
    fixture.host.model.SaveState(state, nullptr, false);
    view.SetRotationX(-10.0F);
    fixture.host.model.LoadState(state);
    EXPECT_NEAR(view.GetRotationX(), -10.0F, 1e-4);
}

// Covers each 3D element in a place where it is not allowed. The load has to fail as a whole and
// also name the reason.
TEST(SkinUIView3D, MisplacedElementsFailWithTheirMessage)
{
    const struct
    {
        const char* skin;
        const char* message;
    } rows[] = {
        {"<VIEW_3D><VIEW_3D/></VIEW_3D>", "E: Cannot instantiate a 3D viewer within another"},
        {"<COLOR_SURFACE_3D/>", "E: Cannot create 3D Object outside of a 3D Viewer"},
        {"<GRID_3D/>", "E: Cannot create 3D Object outside of a 3D Viewer"},
        {"<XY_CURVES_3D/>", "E: Cannot create 3D Object outside of a 3D Viewer"},
        {R"(<GL_OBJECT_3D render_script="glBegin(GL_QUADS);"/>)", "E: Cannot create 3D Object outside of a 3D Viewer"},
    };
    for (const auto& row : rows)
    {
        CView3DFixture fixture;
        // The ROW around the element and the TEXT after it give the refused element an open parent
        // and a later sibling. If the refusal closed a level it had not opened, or left one open,
        // the depth check below would show it.
        EXPECT_FALSE(fixture.Load3D(std::string("<ROW>") + row.skin + "</ROW><TEXT/>")) << row.skin;
        EXPECT_TRUE(fixture.HasMessage(row.message)) << row.skin << ::testing::PrintToString(fixture.Messages());
        // A refused element leaves what encloses it open for its siblings.
        fixture.ExpectLevelsClosed(row.skin);
    }
    CView3DFixture nested;
    // The result is not checked because a nested viewer is already known to fail the load. What
    // matters is the tree: the inner view is dropped, the outer one stays open, and the grid after
    // it becomes its only child.
    nested.Load3D(R"(<VIEW_3D><VIEW_3D/><GRID_3D/></VIEW_3D>)");
    ASSERT_EQ(nested.Views().size(), 1U);
    EXPECT_EQ(nested.Root().GetChildCount(), 1U) << "the grid still goes into the outer view";
}

// The low colours serve as labels: red 1 for the first surface and red 2 for the second, so a
// swapped order is noticed even though both have the same type.
TEST(SkinUIView3D, ObjectsAreDrawnInDocumentOrder)
{
    CView3DFixture fixture;
    ASSERT_TRUE(fixture.Load3D(R"(<VIEW_3D>)"
                               R"(<COLOR_SURFACE_3D low_color="#010000"/>)"
                               R"(<COLOR_SURFACE_3D low_color="#020000"><GRID_3D/></COLOR_SURFACE_3D>)"
                               R"(<XY_CURVES_3D/>)"
                               R"(</VIEW_3D>)"))
        << ::testing::PrintToString(fixture.Messages());
    C3DObjectBase& root = fixture.Root();
    // The skin holds four objects but the root has three children, since the grid is written
    // inside the second surface and must hang below it.
    ASSERT_EQ(root.GetChildCount(), 3U);
    auto* first = dynamic_cast<Widgets3D::C3DColorSurface*>(root.GetChild(0));
    auto* second = dynamic_cast<Widgets3D::C3DColorSurface*>(root.GetChild(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetLowColor().r, 1);
    EXPECT_EQ(second->GetLowColor().r, 2);
    EXPECT_NE(dynamic_cast<Widgets3D::C3DXYZCurves*>(root.GetChild(2)), nullptr);
    EXPECT_EQ(second->GetChildCount(), 1U);
    EXPECT_NE(dynamic_cast<Widgets3D::C3DGrid*>(second->GetChild(0)), nullptr);
    fixture.ExpectLevelsClosed("objects");
}

// A collection's items build their 3D objects into the view around the
// collection, in the collection's place among its siblings; an item that
// goes takes its objects with it.
TEST(SkinUIView3D, CollectionItemsBuildTheir3DObjectsInTheView)
{
    // The makers base is listed first so that it is constructed before the skin fixture and
    // destroyed after it, and so outlives the collection items built through it.
    struct CFixture : Orvex::Testing::CTestSkinMakersFirst, CView3DFixture
    {
    } fixture;
    // The item index completes the colour: item 0 gets #020000 and item 1 gets #020001. Red 2 thus
    // marks a surface made by the collection, and blue tells which item made it.
    ASSERT_TRUE(fixture.Load3D(R"(<VIEW_3D>)"
                               R"(<COLOR_SURFACE_3D low_color="#010000"/>)"
                               R"(<COLLECTION id="c" count="2" exposed="true">)"
                               R"(<COLOR_SURFACE_3D low_color="#02000$item_index$"/>)"
                               R"(</COLLECTION>)"
                               R"(<XY_CURVES_3D/>)"
                               R"(</VIEW_3D>)"))
        << ::testing::PrintToString(fixture.Messages());
    EXPECT_FALSE(fixture.HasMessage("Cannot create 3D Object outside of a 3D Viewer"));
    for (Orvex::Testing::CTestSkinItemHolder* holder : fixture.makers.holders)
        EXPECT_TRUE(holder->reports.empty()) << "an item reported errors";
    // The surfaces' low colours, "curves" for the curves.
    const auto children = [&fixture] {
        // Walks the tree anew on each call, since changing the count replaces the children. A
        // child that is not a colour surface is reported as curves, which is enough for the types
        // this skin uses.
        std::vector<std::string> names;
        C3DObjectBase& root = fixture.Root();
        for (std::size_t i = 0; i < root.GetChildCount(); ++i)
        {
            auto* surface = dynamic_cast<Widgets3D::C3DColorSurface*>(root.GetChild(i));
            names.push_back(surface == nullptr ? "curves"
                                               : std::to_string(surface->GetLowColor().r) + "." +
                                                     std::to_string(surface->GetLowColor().b));
        }
        return names;
    };
    using Names = std::vector<std::string>;
    // The item surfaces must sit between the fixed surface and the curves, where the collection
    // stands in the markup, and not at the end of the tree.
    EXPECT_EQ(children(), (Names{"1.0", "2.0", "2.1", "curves"}));

    auto* count = fixture.Find<Orvex::DataModel::ICaptureParam>("c.count");
    ASSERT_NE(count, nullptr);
    // Lowering the count from 2 to 1 takes away 2.1 and nothing else.
    count->SetValue(1.0);
    EXPECT_EQ(children(), (Names{"1.0", "2.0", "curves"}));
    // Growing from 1 to 3 happens after the curves are in the tree, so 2.1 and 2.2 have to be
    // inserted before them. Appending would give the right objects in the wrong drawing order.
    count->SetValue(3.0);
    EXPECT_EQ(children(), (Names{"1.0", "2.0", "2.1", "2.2", "curves"}));
    fixture.ExpectLevelsClosed("collection");
}

// For the curves, the successful load is the check that x_curve_id and y_curve_id were found. The
// surface is also asked for its source, because it draws through one.
TEST(SkinUIView3D, ObjectsFollowTheModelObjectsTheyName)
{
    CView3DFixture fixture;
    ASSERT_TRUE(fixture.Load3D(R"(<SURFACE id="terrain"/><CURVE id="cx"/><CURVE id="cy"/>)"
                               R"(<VIEW_3D><COLOR_SURFACE_3D surface_id="terrain"/>)"
                               R"(<XY_CURVES_3D x_curve_id="cx" y_curve_id="cy"/></VIEW_3D>)"))
        << ::testing::PrintToString(fixture.Messages());
    // The links resolved (an unknown id fails the build, below); the surface
    // reads its model surface through a source of its own.
    auto& surface = dynamic_cast<Widgets3D::C3DColorSurface&>(*fixture.Root().GetChild(0));
    EXPECT_NE(surface.GetSource(), nullptr);

    for (const char* skin : {R"(<VIEW_3D><COLOR_SURFACE_3D surface_id="nowhere"/></VIEW_3D>)",
                             R"(<VIEW_3D><XY_CURVES_3D x_curve_id="nowhere"/></VIEW_3D>)"})
    {
        CView3DFixture missing;
        EXPECT_FALSE(missing.Load3D(skin)) << skin << ": an unknown id fails the link";
    }
}

// The surface draws the model surface's heights over its axes' ranges.
TEST(SkinUIView3D, ColourSurfaceReadsTheModelSurfacesHeights)
{
    CView3DFixture fixture;
    ASSERT_TRUE(fixture.Load3D(R"skin(<FORMULA_SURFACE id="hills" formula="0.2 + 0.5*x*y" x_max="2" y_max="1" z_max="1"/>)skin"
                               R"skin(<VIEW_3D><COLOR_SURFACE_3D surface_id="hills"/></VIEW_3D>)skin"))
        << ::testing::PrintToString(fixture.Messages());
    auto& surface = dynamic_cast<Widgets3D::C3DColorSurface&>(*fixture.Root().GetChild(0));
    Widgets3D::I3DSurfaceSource* source = surface.GetSource();
    ASSERT_NE(source, nullptr);
    // The source's axes run from 0 to 1 although x_max is 2. Callers pass positions along an axis,
    // and the source turns them into the formula's own values.
    EXPECT_DOUBLE_EQ(source->GetXConfiguration().GetStartPosition(), 0.0);
    EXPECT_DOUBLE_EQ(source->GetXConfiguration().GetEndPosition(), 1.0);
    EXPECT_DOUBLE_EQ(source->GetYConfiguration().GetEndPosition(), 1.0);
    // Position 0.5 of x is the value 1 of its range 0 to 2.
    EXPECT_NEAR(source->GetHeightAt(0.5, 0.6), 0.2 + 0.5 * 1.0 * 0.6, 1e-9);
    // The far corner is x 2 and y 1, where the formula gives 0.2 + 0.5 * 2 * 1 = 1.2. With z_max
    // at 1 the height that is read must be 1.
    EXPECT_NEAR(source->GetHeightAt(1.0, 1.0), 1.0, 1e-9) << "z is clamped to its range";
}

// The empty row fixes the defaults: solid drawing, a low colour without red and a high colour with
// full red. In the last row the hexadecimal 10 and 20 are 16 and 32. Only the red channel is
// compared.
TEST(SkinUIView3D, SurfaceColoursAndDrawStyle)
{
    const struct
    {
        const char* attributes;
        int style;
        int lowRed;
        int highRed;
    } rows[] = {
        {"", Widgets3D::k3DDrawSolid, 0, 255},
        {R"(draw_style="points")", Widgets3D::k3DDrawPoints, 0, 255},
        {R"(draw_style="wireframe" low_color="#100000" high_color="#200000")", Widgets3D::k3DDrawWireframe, 16, 32},
    };
    for (const auto& row : rows)
    {
        CView3DFixture fixture;
        ASSERT_TRUE(fixture.Load3D(std::string("<VIEW_3D><COLOR_SURFACE_3D ") + row.attributes + "/></VIEW_3D>"))
            << row.attributes;
        auto& surface = dynamic_cast<Widgets3D::C3DColorSurface&>(*fixture.Root().GetChild(0));
        EXPECT_EQ(surface.GetDrawStyle(), row.style) << row.attributes;
        EXPECT_EQ(surface.GetLowColor().r, row.lowRed) << row.attributes;
        EXPECT_EQ(surface.GetHighColor().r, row.highRed) << row.attributes;
    }
}

// The exposed parameter covers wireframe, 1, and solid, 2. The attribute also accepts points, but
// that style lies below the parameter's minimum and cannot be chosen through it.
TEST(SkinUIView3D, DrawStyleIsExposedFromWireframe)
{
    CView3DFixture fixture;
    ASSERT_TRUE(fixture.Load3D(R"(<VIEW_3D><COLOR_SURFACE_3D id="s" draw_style="wireframe"/></VIEW_3D>)",
                               {"s.draw_style"}))
        << ::testing::PrintToString(fixture.Messages());
    Orvex::DataModel::ICaptureParam* style = fixture.Param("s.draw_style");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetValue(), 1.0);
    EXPECT_EQ(style->GetInfo().GetMin(), 1.0);
    EXPECT_EQ(style->GetInfo().GetMax(), 2.0);
    for (const auto& [value, expected] : {std::pair<double, const char*>{1, "wireframe"}, {2, "solid"}})
    {
        // ValueToText hands back an array that the caller has to release with delete[]. Starting
        // from null keeps the delete harmless if no text is set.
        char* text = nullptr;
        style->GetInfo().GetValueToText().ValueToText(value, &text);
        EXPECT_STREQ(text, expected) << value;
        delete[] text;
    }
    // The load started from wireframe, so finding solid on the surface proves that the write went
    // through the parameter.
    style->SetValue(2.0);
    auto& surface = dynamic_cast<Widgets3D::C3DColorSurface&>(*fixture.Root().GetChild(0));
    EXPECT_EQ(surface.GetDrawStyle(), Widgets3D::k3DDrawSolid);
}

// The count is checked both ways: 64 from the attribute must show in the curves and in the
// parameter, and 16 written to the parameter must reach the curves.
TEST(SkinUIView3D, CurvesPositionsCountIsExposed)
{
    CView3DFixture fixture;
    ASSERT_TRUE(fixture.Load3D(R"(<VIEW_3D><XY_CURVES_3D id="c" positions_count="64"/></VIEW_3D>)",
                               {"c.positions_count"}))
        << ::testing::PrintToString(fixture.Messages());
    auto& curves = dynamic_cast<Widgets3D::C3DXYZCurves&>(*fixture.Root().GetChild(0));
    EXPECT_EQ(curves.GetPositionsCount(), 64);
    Orvex::DataModel::ICaptureParam* count = fixture.Param("c.positions_count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetValue(), 64.0);
    count->SetValue(16.0);
    EXPECT_EQ(curves.GetPositionsCount(), 16);
}

// A missing engine is reported with an error message and still does not fail the load. The object
// is left out, and the rest of the skin is built as if the element were not there.
TEST(SkinUIView3D, ScriptObjectWithoutEngineIsSkipped)
{
    CView3DFixture fixture(false);
    EXPECT_TRUE(fixture.Load3D(R"(<VIEW_3D><GL_OBJECT_3D render_script="glBegin(GL_QUADS);"/><GRID_3D/></VIEW_3D>)"));
    EXPECT_TRUE(fixture.HasMessage("E: no script engine available, cannot use script."))
        << ::testing::PrintToString(fixture.Messages());
    // The skipped object closes nothing of the view: the grid still goes in.
    ASSERT_EQ(fixture.Root().GetChildCount(), 1U);
    EXPECT_NE(dynamic_cast<Widgets3D::C3DGrid*>(fixture.Root().GetChild(0)), nullptr);
    fixture.ExpectLevelsClosed("skipped script object");
}

// An empty attribute and an absent one are treated alike. Unlike a missing engine, this fails the
// load, yet the view around the element is still built, which is why Root can be asked for its
// children.
TEST(SkinUIView3D, ScriptObjectWithAnEmptyScriptFails)
{
    for (const char* element : {R"(<GL_OBJECT_3D render_script=""/>)", "<GL_OBJECT_3D/>"})
    {
        CView3DFixture fixture;
        EXPECT_FALSE(fixture.Load3D(std::string("<VIEW_3D>") + element + "</VIEW_3D>")) << element;
        EXPECT_TRUE(fixture.HasMessage("E: render_script attribute is empty"))
            << element << ::testing::PrintToString(fixture.Messages());
        EXPECT_EQ(fixture.Root().GetChildCount(), 0U) << element;
        fixture.ExpectLevelsClosed(element);
    }
}

// The script only declares a variable, because nothing is drawn in this test. It has to be
// non-empty for the element to be accepted at all.
TEST(SkinUIView3D, ScriptObjectJoinsTheTree)
{
    CView3DFixture fixture;
    ASSERT_TRUE(fixture.Load3D(R"(<VIEW_3D><GL_OBJECT_3D id="cube" render_script="int unused = 0;"/></VIEW_3D>)",
                               {"cube.Invalidate"}))
        << ::testing::PrintToString(fixture.Messages());
    ASSERT_EQ(fixture.Root().GetChildCount(), 1U);
    EXPECT_NE(dynamic_cast<Orvex::AppEngine::C3DGLScriptObject*>(fixture.Root().GetChild(0)), nullptr);
    EXPECT_TRUE(fixture.Has("cube.Invalidate"));
}

// The skin shown in the host's window, its views opened with their GL
// contexts where the headless back end can make one.
struct CShownView3DFixture : CView3DFixture
{
    // Takes the same arguments as Load3D but hands the wrapped text to ShowSkin, so a test calls
    // one or the other.
    bool Show(const std::string& content, std::initializer_list<const char*> references = {})
    {
        return ShowSkin(*this, "<SKIN>" + content + "</SKIN>", references);
    }

    // The pixel at the centre of the view, as the window shows it.
    std::uint32_t CentrePixel(const CGUI3DObjectViewer& view)
    {
        // The host's window is updated first and the view after it, and the waiting messages are
        // dispatched before the capture, so that the picture contains the finished drawing.
        Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
        system.UpdateWindow(host.window.GetNativeHandle());
        system.UpdateWindow(view.GetNativeHandle());
        HalvaneTests::DispatchPendingMessages();
        Platform::Windowing::CapturedImage image;
        EXPECT_TRUE(system.CaptureWindow(host.window.GetNativeHandle(), image));
        // The coordinates are half the view's size but are applied to the picture of the whole
        // window. They hit the view's centre as long as the view starts at the window's top left
        // corner, as it does when it is the skin's only element.
        const Orvex::Core::C2DSize size = view.GetSize();
        // The comparison is strict because pixels count from 0: a 32 by 32 view reads pixel 16,
        // which needs a picture at least 17 wide and high. A smaller picture gives 0 and is not
        // read out of bounds.
        return image.width > size.width / 2 && image.height > size.height / 2 ? image.At(size.width / 2, size.height / 2)
                                                                              : 0;
    }
};

// Shifts the wanted byte to the bottom and masks it. For 0x00FF0000 a shift of 16 gives 255, while
// shifts of 8 and 0 give 0; the callers use them for red, green and blue in that order.
int Channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

TEST(SkinUIView3DShown, DriverTextsAreTheContexts)
{
    CShownView3DFixture fixture;
    ASSERT_TRUE(fixture.Show(R"(<VIEW_3D id="v" width="32" height="32"/>)", {"v.vendor", "v.renderer", "v.version"}))
        << ::testing::PrintToString(fixture.Messages());
    CGUI3DObjectViewer& view = *fixture.Views().at(0);
    // A view without a context has empty driver texts, so the checks for non-empty text below
    // would fail on a machine without a driver.
    if (view.GetGLContext() == nullptr)
        GTEST_SKIP() << "no GL driver for the headless back end";
    // The expected texts come from the view itself, which keeps the test independent of the driver
    // installed. The parameters must repeat them exactly.
    const std::pair<const char*, const char*> rows[] = {
        {"v.vendor", view.GetVendor()}, {"v.renderer", view.GetRenderer()}, {"v.version", view.GetVersion()}};
    for (const auto& [id, expected] : rows)
    {
        auto* text = fixture.Find<Orvex::DataModel::IConstCaptureString>(id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_STRNE(expected, "") << id;
        EXPECT_STREQ(text->GetValue(), expected) << id;
    }
}

TEST(SkinUIView3DShown, ScriptObjectDrawsARedQuadThroughTheOpenGLBindings)
{
    CShownView3DFixture fixture;
    // From the default depth of -2 the quad fills the whole view.
    ASSERT_TRUE(fixture.Show(R"(<VIEW_3D width="32" height="32"><GL_OBJECT_3D render_script=")"
                             "glColor3f(1, 0, 0); glBegin(GL_QUADS); glVertex3f(-2, -2, 0); glVertex3f(2, -2, 0);"
                             " glVertex3f(2, 2, 0); glVertex3f(-2, 2, 0); glEnd();\"/></VIEW_3D>)"))
        << ::testing::PrintToString(fixture.Messages());
    CGUI3DObjectViewer& view = *fixture.Views().at(0);
    if (view.GetGLContext() == nullptr)
        GTEST_SKIP() << "no GL driver for the headless back end";
    // Pure red is expected at the centre, with a tolerance of one step per channel. Printing the
    // pixel in hexadecimal shows all channels at once when a check fails.
    const std::uint32_t pixel = fixture.CentrePixel(view);
    EXPECT_NEAR(Channel(pixel, 16), 255, 1) << std::hex << pixel;
    EXPECT_NEAR(Channel(pixel, 8), 0, 1) << std::hex << pixel;
    EXPECT_NEAR(Channel(pixel, 0), 0, 1) << std::hex << pixel;
}

// A window GL whose driver is missing: no view can have a context.
class CMissingWindowGL final : public Platform::GL::IWindowGL
{
public:
    Platform::GL::IGLDevice* Device() override { return nullptr; }
    std::unique_ptr<Platform::GL::IGLContext> CreateWindowContext(Platform::Windowing::WindowHandle,
                                                                  const Platform::GL::GLPixelFormat&) override
    {
        return nullptr;
    }
};

TEST(SkinUIView3DShown, AViewWithoutAContextStaysEmptyAndTheRestOpens)
{
    CView3DFixture fixture;
    CMissingWindowGL missing;
    // The callback swaps the window GL of the first view only. It has to run after the views are
    // built, or at(0) would throw, and before they open their contexts, or the swap would come too
    // late.
    ASSERT_TRUE(ShowSkin(fixture,
                         R"(<SKIN><ROW><VIEW_3D width="16" height="16"/><VIEW_3D width="16" height="16"/></ROW>)"
                         R"(<TEXT text="after"/></SKIN>)",
                         {}, [&] { fixture.Views().at(0)->SetWindowGL(&missing); }))
        << ::testing::PrintToString(fixture.Messages());
    const std::vector<CGUI3DObjectViewer*> views = fixture.Views();
    ASSERT_EQ(views.size(), 2U);
    // The refused view keeps an empty window of its own and no driver texts.
    EXPECT_EQ(views[0]->GetGLContext(), nullptr);
    EXPECT_STREQ(views[0]->GetVendor(), "");
    // Placed after the checks on the refused view, so those still run on a machine without a
    // driver; only the claims about the second view depend on one.
    if (views[1]->GetGLContext() == nullptr)
        GTEST_SKIP() << "no GL driver for the headless back end";
    EXPECT_TRUE(views[1]->HasNativeHandle());
    EXPECT_TRUE(fixture.host.window.IsShown());
}

} // namespace
} // namespace SkinUITest
