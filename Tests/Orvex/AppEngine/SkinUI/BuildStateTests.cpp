/*
 * Builds small skins on a headless host fixture and checks what the element handler leaves behind.
 * Some tests hand the handler a prepared state and call its widget methods directly; the others
 * send markup through the factory with `Load`, which also checks that the handler's stacks are
 * empty again. Results are read from the lists the host's `skinUI` collects (light widgets, native
 * widgets, layout cells) and from the root cell in the handler's default state. Anything that
 * influences building, such as the scale or the default state, has to be set before the elements
 * are handled.
 */
#include "SkinUITestSupport.h"

#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CLightWidgetLayoutCell.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/GUI/OpenGL/CGLLightWidgetAdapter.h"

namespace SkinUITest
{
namespace
{

using Orvex::AppEngine::CSkinUIElementsHandler;
using Orvex::Containers::CNamedAttributes;
using Orvex::GUI::LightWidgets::CGraphicsLightWidget;

// Loads the skin after its pre-parse; every stack is balanced afterwards.
void Load(CSkinUIFixture& fixture, const char* skin, bool expected = true)
{
    // These are EXPECT checks, so one wrong depth does not hide the others. They run for a load
    // that is meant to fail as well, because a failed element has to unwind its levels too.
    EXPECT_EQ(fixture.factory.LoadSkinText(skin), expected) << skin;
    const CSkinUIElementsHandler& handler = fixture.Handler();
    EXPECT_EQ(handler.GetWidgetLevelDepth(), 0U) << skin;
    EXPECT_EQ(handler.GetLayoutDepth(), 0U) << skin;
    EXPECT_EQ(handler.GetFontDepth(), 0U) << skin;
    EXPECT_EQ(handler.GetWindowDepth(), 0U) << skin;
}

// The caller receives a bare pointer that nothing here deletes, so it has to be handed to a
// parent.
Orvex::GUI::ILightWidget* NewChild()
{
    return new CGraphicsLightWidget(new Orvex::Graphics::C2DEmptyGraphics(true, true), true);
}

TEST(SkinUIBuildState, SiblingsFollowEachOtherAfterTheInsertionPoint)
{
    CSkinUIFixture fixture;
    Orvex::GUI::ILightWidget& root = *fixture.host.root;
    Orvex::GUI::ILightWidget* before = NewChild();
    Orvex::GUI::ILightWidget* after = NewChild();
    // The root starts out as `before`, `after`. A new widget that was merely appended would land
    // behind `after` and fail the order checks below.
    root.AddChild(before, true, nullptr);
    root.AddChild(after, true, before);
    CSkinUIElementsHandler& handler = fixture.Handler();
    CSkinUIElementsHandler::CHandlerState state;
    state.level.nativeParent = fixture.host.adapter.get();
    state.level.lightContainer = &root;
    // The insertion point lies between the two existing children, not at the end of the list.
    state.insertion.lastLightWidget = before;
    handler.SetDefaultState(state);
    // The second round shows that the first one moved the insertion point on. If it had stayed at
    // `before`, the second widget would come ahead of the first.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(handler.HandleWidget(CNamedAttributes()));
        // Closing the widget makes the next one its sibling; without this the second would be
        // built inside the first.
        handler.EndWidget();
    }
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 2U);
    ASSERT_EQ(root.GetChildCount(), 4U);
    EXPECT_EQ(root.GetChildAt(0), before);
    EXPECT_EQ(root.GetChildAt(1), fixture.host.skinUI->lightWidgets[0].get());
    EXPECT_EQ(root.GetChildAt(2), fixture.host.skinUI->lightWidgets[1].get());
    EXPECT_EQ(root.GetChildAt(3), after);
}

TEST(SkinUIBuildState, WhichLightWidgetsGetANativeHost)
{
    struct SCase
    {
        bool insideOpenGL;
        // Only whether this text is empty matters: it is never parsed, and any content turns light
        // mode off.
        const char* skinAttributes;
        std::initializer_list<std::pair<const char*, const char*>> widget;
        std::size_t lightWidgets;
        bool glAdapter;
        bool plainAdapter;
    };
    // A widget normally stays light and needs no native host. With light mode off, or with
    // `system_widget`, it gets a plain adapter, and `opengl` gives it a GL adapter. Inside an
    // OpenGL level the `opengl` request is already met, so the widget stays light, while
    // `system_widget` still gets a host of its own.
    const SCase cases[] = {
        {false, "", {}, 1, false, false},
        {false, R"(light_mode="false")", {}, 0, false, true},
        {false, "", {{"opengl", "true"}}, 0, true, false},
        {false, "", {{"system_widget", "true"}}, 0, false, true},
        {true, "", {{"opengl", "true"}}, 1, false, false},
        {true, "", {{"system_widget", "true"}}, 0, false, true},
    };
    for (const SCase& test : cases)
    {
        CSkinUIFixture fixture;
        CSkinUIElementsHandler& handler = fixture.Handler();
        CSkinUIElementsHandler::CHandlerState state;
        state.level.nativeParent = fixture.host.adapter.get();
        state.level.lightContainer = fixture.host.root;
        state.level.insideOpenGL = test.insideOpenGL;
        state.lightMode = std::string(test.skinAttributes).empty();
        handler.SetDefaultState(state);
        ASSERT_TRUE(handler.HandleWidget(Attributes(test.widget)));
        handler.EndWidget();
        const auto& natives = fixture.host.skinUI->nativeWidgets;
        EXPECT_EQ(fixture.host.skinUI->lightWidgets.size(), test.lightWidgets) << test.skinAttributes;
        // The size test comes first so that `natives[0]` is not read from an empty list. The rows
        // with a GL adapter also expect the cast to the plain adapter to fail, so the two classes
        // must stay distinguishable.
        const bool gl = natives.size() == 1 &&
                        dynamic_cast<Orvex::GUI::OpenGL::CGLLightWidgetAdapter*>(natives[0].get()) != nullptr;
        const bool plain =
            natives.size() == 1 && dynamic_cast<Orvex::GUI::CLightWidgetAdapter*>(natives[0].get()) != nullptr;
        EXPECT_EQ(gl, test.glAdapter);
        EXPECT_EQ(plain, test.plainAdapter);
    }
}

// Here light mode is switched off by the skin's own attribute, not by a prepared state. Two
// siblings must give two native widgets rather than share one.
TEST(SkinUIBuildState, LightModeOffGivesEachWidgetItsOwnAdapter)
{
    CSkinUIFixture fixture;
    Load(fixture, R"(<SKIN light_mode="false"><WIDGET/><WIDGET/></SKIN>)");
    EXPECT_EQ(fixture.host.skinUI->nativeWidgets.size(), 2U);
    EXPECT_TRUE(fixture.host.skinUI->lightWidgets.empty());
}

TEST(SkinUIBuildState, StacksBalanceAfterAFailedElement)
{
    CSkinUIFixture fixture;
    // The second "w" cannot publish "w.visible" again: its start fails.
    Load(fixture,
         R"(<SKIN><REQUIRED_OBJECTS object_ids="w.visible"/><WIDGET id="w"/>
            <COLUMN><COLUMN><WIDGET id="w"><ROW/></WIDGET></COLUMN><ROW/></COLUMN></SKIN>)",
         false);
    // The ROW after the inner COLUMN still went into the outer one.
    auto* root = dynamic_cast<Orvex::Layout::CGroupLayoutCell*>(fixture.Handler().GetDefaultState().layoutCell);
    ASSERT_NE(root, nullptr);
    // The two cells are the first WIDGET and the outer COLUMN. One level closed too many would
    // drop the last ROW into the root and make three.
    EXPECT_EQ(root->GetCellCount(), 2U);
}

// The same nesting as for widgets, with the failure coming from a window's start.
TEST(SkinUIBuildState, StacksBalanceAfterAFailedWindow)
{
    CSkinUIFixture fixture;
    Load(fixture,
         R"(<SKIN><REQUIRED_OBJECTS object_ids="w.visible"/><WINDOW id="w"/>
            <COLUMN><COLUMN><WINDOW id="w"><ROW/></WINDOW></COLUMN><ROW/></COLUMN></SKIN>)",
         false);
    // The ROW after the inner COLUMN still went into the outer one.
    auto* root = dynamic_cast<Orvex::Layout::CGroupLayoutCell*>(fixture.Handler().GetDefaultState().layoutCell);
    ASSERT_NE(root, nullptr);
    // Only the outer COLUMN counts, since the first WINDOW adds no cell to the root. A misplaced
    // ROW would make two.
    EXPECT_EQ(root->GetCellCount(), 1U);
    // Empties the window list while the handler and host still exist, instead of leaving it to the
    // fixture's destruction.
    fixture.host.skinUI->windows.clear();
}

TEST(SkinUIGroups, CellLayoutTypes)
{
    CSkinUIFixture fixture;
    Load(fixture, R"(<SKIN><CELL layout_type="row"/><CELL layout_type="layer_stack"/><CELL layout_type="x"/><CELL/>
                     <ROW/><COLUMN/><LAYER_STACK/></SKIN>)");
    const auto& cells = fixture.host.skinUI->layoutCells;
    // Seven elements plus the skin's root cell, which comes first; hence the `i + 1` below.
    ASSERT_EQ(cells.size(), 8U);
    // Row is 0, column 1 and layer stack 2. The unknown type "x" and the CELL without a type both
    // become columns.
    const std::int32_t expected[] = {0, 2, 1, 1, 0, 1, 2};
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        auto* cell = dynamic_cast<Orvex::Layout::CGroupLayoutCell*>(cells[i + 1].get());
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetLayoutType(), expected[i]) << i;
    }
}

TEST(SkinUIGroups, SizesAndAutoSizing)
{
    // A side that is not given is requested as 0 and sized automatically. An empty `width` counts
    // as not given, whereas "50%" counts as given although it requests no pixels.
    const struct
    {
        const char* element;
        Orvex::Core::C2DSize requested;
        bool autoWidth;
        bool autoHeight;
    } cases[] = {
        {R"(<COLUMN width="120"/>)", {120, 0}, false, true},
        {R"(<ROW width="50%"/>)", {0, 0}, false, true},
        {R"(<ROW height="30" width=""/>)", {0, 30}, true, false},
        {R"(<WIDGET width="100"/>)", {100, 0}, false, true},
        {R"(<WIDGET width="100" height="20"/>)", {100, 20}, false, false},
    };
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        Load(fixture, (std::string("<SKIN>") + test.element + "</SKIN>").c_str());
        const auto& cells = fixture.host.skinUI->layoutCells;
        ASSERT_EQ(cells.size(), 2U) << test.element;
        auto* cell = dynamic_cast<Orvex::Layout::CBaseGroupLayoutCell*>(cells[1].get());
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetRequestedSize().width, test.requested.width) << test.element;
        EXPECT_EQ(cell->GetRequestedSize().height, test.requested.height) << test.element;
        EXPECT_EQ(cell->IsAutoWidth(), test.autoWidth) << test.element;
        EXPECT_EQ(cell->IsAutoHeight(), test.autoHeight) << test.element;
    }
}

TEST(SkinUIGroups, WidgetGraphics)
{
    CSkinUIFixture fixture;
    // Must precede the load, because sizes are converted while the elements are built: 10 x 5
    // becomes 20 x 10.
    fixture.host.skinUI->scale = 2.0;
    Load(fixture, R"(<SKIN><WIDGET width="10" height="5"/><WIDGET background_color="#ff0000" width="100"/></SKIN>)");
    const auto& widgets = fixture.host.skinUI->lightWidgets;
    ASSERT_EQ(widgets.size(), 2U);
    // A cast to a reference throws on the wrong class, so a mismatch fails the test here.
    auto& empty = dynamic_cast<CGraphicsLightWidget&>(*widgets[0]).GetGraphics();
    ASSERT_NE(dynamic_cast<Orvex::Graphics::C2DEmptyGraphics*>(&empty), nullptr);
    // Both sizes given: the graphics take them in pixels, and are hit inside.
    EXPECT_EQ(empty.GetSize(), Orvex::Core::C2DSize(20, 10));
    EXPECT_TRUE(empty.HitTest(Orvex::Core::C2DPoint(19, 9)));
    // The right edge is exclusive: with a width of 20, x = 19 is the last column that is hit.
    EXPECT_FALSE(empty.HitTest(Orvex::Core::C2DPoint(20, 9)));
    auto* red = dynamic_cast<Orvex::Graphics::CColorDrawer*>(
        &dynamic_cast<CGraphicsLightWidget&>(*widgets[1]).GetGraphics());
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->GetColor(), (Orvex::Core::CRGBColor{255, 0, 0}));
}

TEST(SkinUIGroups, TwoHundredNestedGroupsAreArrangedOnceWhenTheSkinEnds)
{
    std::string skin = "<SKIN>";
    for (int i = 0; i < 200; ++i)
        skin += R"(<COLUMN margin="1">)";
    skin += R"(<WIDGET width="10" height="10"/>)";
    for (int i = 0; i < 200; ++i)
        skin += "</COLUMN>";
    skin += "</SKIN>";
    CSkinUIFixture fixture;
    // Runs when every cell exists, before the layout is switched on.
    struct SBeforeLayout
    {
        CSkinUIFixture& fixture;
        // Starts at an impossible size, so a command that never ran cannot pass for an unarranged
        // root of 0 x 0.
        Orvex::Core::C2DSize rootSize{-1, -1};
        bool Run()
        {
            rootSize = fixture.Handler().GetDefaultState().layoutCell->GetSize();
            return true;
        }
    } beforeLayout{fixture};
    ASSERT_TRUE(fixture.factory.PreParseSkinText(skin.c_str()));
    // The command calls `Run` on the local object, which therefore has to live until the load is
    // over.
    fixture.Handler().AddPostOpenCommand(
        new Orvex::Core::TReturnCommand<SBeforeLayout, bool>(&beforeLayout, &SBeforeLayout::Run));
    Load(fixture, skin.c_str());
    // Still zero after building 200 levels, so no cell was arranged while its children were being
    // added.
    EXPECT_EQ(beforeLayout.rootSize, Orvex::Core::C2DSize(0, 0));
    // Each column's margin adds 1 on both sides: 10 + 200 * 2 = 410.
    EXPECT_EQ(fixture.host.adapter->GetSize(), Orvex::Core::C2DSize(410, 410));
}

} // namespace
} // namespace SkinUITest
