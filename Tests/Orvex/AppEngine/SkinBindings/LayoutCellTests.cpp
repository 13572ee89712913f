/*
 * Checks how layout cells take their layout type, margins, spacing, size and visibility from skin
 * elements. The documents are loaded through the bindings fixture, whose handler keeps the created
 * cells and widgets in lists. The tests read those lists by position, so the order of the elements
 * in the documents has to match the tables and indices here. The visibility tests find the
 * published parameter by its id, write to it and watch the light widget react.
 */
#include "SkinBindingsTestSupport.h"

#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"

#include <gtest/gtest.h>

namespace
{

using namespace SkinBindingsTest;
using Orvex::DataModel::ICaptureParam;
using Orvex::Layout::kLayoutHorizontal;
using Orvex::Layout::kLayoutStack;
using Orvex::Layout::kLayoutVertical;

TEST(LayoutCell, ReadsTheLayoutAttributesOfTheElement)
{
    CBindingsFixture fixture;
    ASSERT_TRUE(fixture.handler.Load("LayoutAttributes.xml"));
    struct SCase
    {
        const char* element;
        std::int32_t layoutType, hMargin, vMargin, spacing;
    };
    // Layout words are matched with their case: "row" gives horizontal, while "Row" ends up
    // vertical like an element with no attribute. A margin for one axis overrides the common one
    // on that axis only, so margin 4 with h_margin 2 gives 2 and 4.
    const SCase cases[] = {
        {"layout_type row", kLayoutHorizontal, 0, 0, 0},
        {"layout_type Row", kLayoutVertical, 0, 0, 0},
        {"layout_type layer_stack", kLayoutStack, 0, 0, 0},
        {"no attribute", kLayoutVertical, 0, 0, 0},
        {"margin 4", kLayoutVertical, 4, 4, 0},
        {"margin 4, h_margin 2", kLayoutVertical, 2, 4, 0},
        {"spacing 3, v_margin 7", kLayoutVertical, 0, 7, 3},
        {"width 50, enable_resize", kLayoutVertical, 0, 0, 0},
    };
    const auto& cells = fixture.handler.cells;
    // Fatal, because the loop below indexes cells and cases together.
    ASSERT_EQ(cells.size(), std::size(cases));
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        EXPECT_EQ(cells[i]->GetLayoutType(), cases[i].layoutType) << cases[i].element;
        EXPECT_EQ(cells[i]->GetHMargin(), cases[i].hMargin) << cases[i].element;
        EXPECT_EQ(cells[i]->GetVMargin(), cases[i].vMargin) << cases[i].element;
        EXPECT_EQ(cells[i]->GetSpacing(), cases[i].spacing) << cases[i].element;
    }
    // This is the last row of the table, which gives a width of 50 and no height, so only the
    // height stays automatic.
    const auto& sized = cells.back();
    EXPECT_FALSE(sized->IsAutoWidth());
    EXPECT_TRUE(sized->IsAutoHeight());
    EXPECT_EQ(sized->GetRequestedSize().width, 50);
    EXPECT_TRUE(sized->GetEnableResize());
    EXPECT_FALSE(cells.front()->GetEnableResize());
}

// The element's width is the cell's on that axis, for a native widget as
// for a light one: the widget's own size (30 x 10) does not take it back
// when the cell lays itself out; without a width the cell takes the
// widget's.
TEST(LayoutCell, AGivenSizeOutlivesTheNextLayout)
{
    CBindingsFixture fixture;
    ASSERT_TRUE(fixture.handler.Load("LayoutAttributes.xml"));
    const auto& light = fixture.handler.cells.back();
    const auto& natives = fixture.handler.nativeCells;
    ASSERT_EQ(natives.size(), 2u);
    // The casts to the common base give the list a single element type, so the light and the
    // native cell pass through the same checks.
    for (Orvex::Layout::CBaseGroupLayoutCell* cell :
         {static_cast<Orvex::Layout::CBaseGroupLayoutCell*>(light.get()),
          static_cast<Orvex::Layout::CBaseGroupLayoutCell*>(natives[0].get())})
    {
        // This is the step that could bring back the widget's own width of 30; both widths must
        // still read 50 after it.
        cell->SetLayoutEnabled(true, true);
        EXPECT_EQ(cell->GetRequestedSize().width, 50);
        EXPECT_EQ(cell->GetSize().width, 50);
    }
    natives[1]->SetLayoutEnabled(true, true);
    EXPECT_EQ(natives[1]->GetRequestedSize(), Orvex::Core::C2DSize(30, 10));
}

TEST(LayoutCell, PublishesVisibleOnlyWhenTheSkinRefersToIt)
{
    CBindingsFixture fixture;
    ASSERT_TRUE(fixture.handler.Load("Visibility.xml")) << AppEngineTest::Messages(fixture.log).size();
    EXPECT_EQ(fixture.Find<ICaptureParam>("unreferenced.visible"), nullptr);
    ICaptureParam* visible = fixture.Find<ICaptureParam>("shown.visible");
    ASSERT_NE(visible, nullptr);
    EXPECT_STREQ(visible->GetInfo().GetName(), "shown.visible");
    EXPECT_EQ(visible->GetInfo().GetValueType(), Orvex::DataModel::Objects::kParamBoolean);
}

TEST(LayoutCell, VisibleShowsAndHidesTheWidgetUnlessAnAncestorIsHidden)
{
    CBindingsFixture fixture;
    ASSERT_TRUE(fixture.handler.Load("Visibility.xml"));
    ICaptureParam* visible = fixture.Find<ICaptureParam>("shown.visible");
    ASSERT_NE(visible, nullptr);
    Orvex::GUI::CLightWidget& widget = *fixture.handler.widgets[0];

    struct SCase
    {
        double written;
        bool shown;
        const char* text;
    };
    // 0.5 shows the widget and reads back as 1.0, so the parameter returns the state and not the
    // number written. The last row hides the widget again after it was shown.
    const SCase cases[] = {{0.0, false, "Hide"}, {0.5, true, "Show"}, {1.0, true, "Show"}, {0.0, false, "Hide"}};
    for (const SCase& entry : cases)
    {
        visible->SetValue(entry.written);
        EXPECT_EQ(widget.IsShown(), entry.shown) << entry.written;
        EXPECT_EQ(visible->GetValue(), entry.shown ? 1.0 : 0.0) << entry.written;
        char* text = visible->GetValueAsString();
        EXPECT_STREQ(text, entry.text) << entry.written;
        // The text comes as an array that the caller has to release with delete[].
        delete[] text;
    }

    Orvex::Layout::CGroupLayoutCell parent(0, 0, 0, 0, 0, kLayoutVertical);
    Orvex::GUI::CLightWidgetLayoutCell* cell = fixture.handler.cells[0].get();
    parent.AddCell(cell, Orvex::Layout::CLayoutOptions(), 0);
    parent.SetDisplay(false);
    visible->SetValue(1.0);
    EXPECT_FALSE(widget.IsShown()) << "an ancestor is hidden";
    parent.SetDisplay(true);
    // Written again once the ancestor is displayed, so the check does not depend on the parent
    // bringing the widget back by itself.
    visible->SetValue(1.0);
    EXPECT_TRUE(widget.IsShown());
    // The handler's smart pointer owns the cell, so it is taken out before the local parent is
    // destroyed, which happens before the fixture goes.
    parent.RemoveCell(cell, false);
}

} // namespace
