/*
 * Layout attributes are followed from markup text to layout cells, and on to the parameter objects
 * that expose them. The first test calls the handler directly on bare options, while the others
 * load small documents and read the cells in the skin UI's list or the parameters by id. In those,
 * the first argument of Load names the properties that are referenced, which decides which objects
 * exist. A scale on the skin UI has to be set before loading.
 */
#include "AttributeApplierSupport.h"

#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"

#include <algorithm>

namespace SkinUITest
{
namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::Layout::CGroupLayoutCell;

TEST(SkinUILayoutAttributes, PlacementInTheParent)
{
    // Each case starts from options aligned left and top, without positions
    // or relative sizes.
    const struct
    {
        // Alignment is 0 for left or top and 2 for right or bottom. A word that isn't taken, such
        // as "center" or the capitalised "Right", leaves the starting 0.
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        int hAlign;
        int vAlign;
        // A position is read from its leading digits: "12abc" gives 12, and "abc" gives 0 but
        // still counts as set. A number too large for an int ends at its maximum, 2147483647.
        bool hPositionSet;
        int hPosition;
        // -1 stands for no relative size, which is also what a plain "120" leaves. A percentage is
        // divided by 100 without an upper limit, so "120%" is 1.2. A space before the sign is
        // accepted, but a sign without a number or with text after it isn't.
        double relativeWidth;
        double relativeHeight;
        double flex;
    } cases[] = {
        {{}, 0, 0, false, 0, -1, -1, 0},
        {{{"h_align", "right"}, {"v_align", "bottom"}}, 2, 2, false, 0, -1, -1, 0},
        {{{"h_align", "center"}, {"v_align", "middle"}}, 0, 0, false, 0, -1, -1, 0},
        {{{"h_align", "Right"}}, 0, 0, false, 0, -1, -1, 0},
        {{{"h_position", "12abc"}}, 0, 0, true, 12, -1, -1, 0},
        {{{"h_position", "abc"}}, 0, 0, true, 0, -1, -1, 0},
        {{{"h_position", "99999999999"}}, 0, 0, true, 2147483647, -1, -1, 0},
        {{{"width", "120"}}, 0, 0, false, 0, -1, -1, 0},
        {{{"width", "120%"}}, 0, 0, false, 0, 1.2, -1, 0},
        {{{"width", "50 %"}, {"height", "25%"}}, 0, 0, false, 0, 0.5, 0.25, 0},
        {{{"width", "%"}}, 0, 0, false, 0, -1, -1, 0},
        {{{"width", "50%x"}}, 0, 0, false, 0, -1, -1, 0},
        {{{"flex", "2.5"}}, 0, 0, false, 0, -1, -1, 2.5},
    };
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        Orvex::Layout::CLayoutOptions options;
        // Both alignments are put to 0 first, so that a case which sets neither has a known
        // result.
        options.SetHAlign(0);
        options.SetVAlign(0);
        const auto attributes = Attributes(test.attributes);
        const std::string label = AppEngineTest::AttributesText(attributes);
        EXPECT_TRUE(fixture.Handler().ApplyCellAttributes(&options, attributes)) << label;
        EXPECT_EQ(options.GetHAlign(), test.hAlign) << label;
        EXPECT_EQ(options.GetVAlign(), test.vAlign) << label;
        EXPECT_EQ(options.IsHPositionSet(), test.hPositionSet) << label;
        EXPECT_EQ(options.GetHPosition(), test.hPosition) << label;
        // Compared in float precision, since a value such as 1.2 has no exact binary form and
        // would differ between float and double.
        EXPECT_FLOAT_EQ(static_cast<float>(options.GetRelativeWidth()), static_cast<float>(test.relativeWidth))
            << label;
        EXPECT_FLOAT_EQ(static_cast<float>(options.GetRelativeHeight()), static_cast<float>(test.relativeHeight))
            << label;
        EXPECT_DOUBLE_EQ(options.GetFlex(), test.flex) << label;
    }
    CSkinUIFixture fixture;
    // Without options there is nothing to place, and the call still succeeds.
    EXPECT_TRUE(fixture.Handler().ApplyCellAttributes(nullptr, Attributes({{"id", "x"}})));
}

TEST(SkinUILayoutAttributes, AGroupsOwnLayout)
{
    CAppliedSkinFixture fixture;
    ASSERT_TRUE(fixture.Load("", R"(<ROW internal_h_align="Left" internal_v_align="bottom" display="false"
                                       h_offset="5" v_offset="-3" max_width="300" reflow="true" flip="1"
                                       spacing_flex="0.5"/>
                                  <COLUMN internal_h_align="right" internal_v_align="top" min_height="40"/>)"));
    const auto& cells = fixture.host.skinUI->layoutCells;
    // Two elements give three cells: the first belongs to neither, the ROW is at index 1 and the
    // COLUMN at 2.
    ASSERT_EQ(cells.size(), 3U);
    auto& row = dynamic_cast<CGroupLayoutCell&>(*cells[1]);
    // The markup says "Left" with a capital, which isn't taken, so the row stays centred. The
    // COLUMN's "right" in lower case is.
    EXPECT_EQ(row.GetInternalHAlign(), Orvex::Core::Align::kHAlignCenter);
    EXPECT_EQ(row.GetInternalVAlign(), Orvex::Core::Align::kVAlignBottom);
    EXPECT_FALSE(row.GetDisplay());
    EXPECT_EQ(row.GetOffset(), C2DPoint(5, -3));
    // -1 marks an axis without a limit: the row has only a maximum width and the column only a
    // minimum height.
    EXPECT_EQ(row.GetMinSize(), C2DSize(-1, -1));
    EXPECT_EQ(row.GetMaxSize(), C2DSize(300, -1));
    EXPECT_TRUE(row.GetReflow());
    // flip reverses the order of the children, and "1" counts as true just as "true" does for
    // reflow.
    EXPECT_TRUE(row.GetReverseOrder());
    EXPECT_DOUBLE_EQ(row.GetSpacingFlex(), 0.5);
    auto& column = dynamic_cast<CGroupLayoutCell&>(*cells[2]);
    EXPECT_EQ(column.GetInternalHAlign(), Orvex::Core::Align::kHAlignRight);
    EXPECT_EQ(column.GetInternalVAlign(), Orvex::Core::Align::kVAlignTop);
    EXPECT_TRUE(column.GetDisplay());
    EXPECT_EQ(column.GetMinSize(), C2DSize(-1, 40));
    EXPECT_FALSE(column.GetReflow());
    EXPECT_FALSE(column.GetReverseOrder());
}

TEST(SkinUILayoutAttributes, AnUnreadableScalingFailsTheElementWithOneReport)
{
    CAppliedSkinFixture fixture;
    // The formula breaks off after its operator. That fails the load as a whole, and the exact
    // count below makes sure the same error isn't reported twice.
    EXPECT_FALSE(fixture.Load("r.scaling", R"(<ROW id="r" scaling="x+"/>)"));
    const auto messages = fixture.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "E: Line 1:'x+' is an invalid formula."), 1)
        << ::testing::PrintToString(messages);
    // Nothing of the element is exposed, and its cell keeps scaling 1.
    EXPECT_EQ(fixture.Param("r.scaling"), nullptr);
    const auto& cells = fixture.host.skinUI->layoutCells;
    ASSERT_EQ(cells.size(), 2U);
    EXPECT_DOUBLE_EQ(dynamic_cast<CGroupLayoutCell&>(*cells[1]).GetScaling(), 1.0);
}

TEST(SkinUILayoutAttributes, OnlyReferencedPropertiesBecomeObjects)
{
    CAppliedSkinFixture fixture;
    ASSERT_TRUE(fixture.Load("r.width;r.h_offset;r.layout_type;w.h_align",
                             R"(<ROW id="r" h_offset="5"><WIDGET id="w" width="10" height="10"/></ROW>)"));
    EXPECT_EQ(fixture.Param("r.h_margin"), nullptr);
    EXPECT_EQ(fixture.Param("r.spacing"), nullptr);
    // The widget's markup does set a width, but writing an attribute doesn't make it an object;
    // only a reference does.
    EXPECT_EQ(fixture.Param("w.width"), nullptr);
    ASSERT_NE(fixture.Param("r.layout_type"), nullptr);
    EXPECT_EQ(fixture.Param("r.layout_type")->GetValue(), 0.0);
    ASSERT_NE(fixture.Param("w.h_align"), nullptr);
    // The widget has no h_align of its own, so this is the default, 1, between 0 for left and 2
    // for right.
    EXPECT_EQ(fixture.Param("w.h_align")->GetValue(), 1.0);

    // Its default is 0 whatever the markup said; its value is the cell's.
    Orvex::DataModel::ICaptureParam* offset = fixture.Param("r.h_offset");
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->GetInfo().GetDefault(), 0.0);
    EXPECT_EQ(offset->GetValue(), 5.0);

    // Without a minimum width the width's range starts at 0; writing it
    // fixes the width of a cell that followed its content.
    Orvex::DataModel::ICaptureParam* width = fixture.Param("r.width");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->GetInfo().GetMin(), 0.0);
    const auto& cells = fixture.host.skinUI->layoutCells;
    ASSERT_EQ(cells.size(), 2U);
    auto& row = dynamic_cast<CGroupLayoutCell&>(*cells[1]);
    // Checked before the write, because setting the width is what ends the automatic one.
    EXPECT_TRUE(row.IsAutoWidth());
    width->SetValue(80.0);
    EXPECT_EQ(row.GetSize().width, 80);
    EXPECT_EQ(width->GetValue(), 80.0);
}

TEST(SkinUILayoutAttributes, ARelativeWidthTakesItsShareOfTheParent)
{
    CAppliedSkinFixture fixture;
    ASSERT_TRUE(fixture.Load("w.width;v.width", R"(<ROW width="200" height="20">
                                                     <WIDGET id="w" width="50%" height="10"/>
                                                     <WIDGET id="v" width="30" height="10"/></ROW>)"));
    ASSERT_NE(fixture.Param("w.width"), nullptr);
    // Half of the parent's whole width, 200, and not of the 170 that the fixed sibling leaves,
    // which would be 85.
    EXPECT_EQ(fixture.Param("w.width")->GetValue(), 100.0);
    EXPECT_EQ(fixture.Param("v.width")->GetValue(), 30.0);
}

TEST(SkinUILayoutAttributes, NestedScalingsMultiply)
{
    CAppliedSkinFixture fixture;
    // The factors are 1.5 here, 3 on the column and 2 on the row, 9 in all, so the 10 x 5 widget
    // becomes 90 x 45 pixels.
    fixture.host.skinUI->scale = 1.5;
    ASSERT_TRUE(fixture.Load("w.width", R"(<COLUMN scaling="3"><ROW scaling="2">
                                             <WIDGET id="w" width="10" height="5"/></ROW></COLUMN>)"));
    auto& widget =
        dynamic_cast<Orvex::GUI::LightWidgets::CGraphicsLightWidget&>(*fixture.host.skinUI->lightWidgets.at(0));
    // The graphics and the widget around them must agree, so the scaling is applied once to each
    // and not again on the way.
    EXPECT_EQ(widget.GetGraphics().GetSize(), C2DSize(90, 45));
    EXPECT_EQ(widget.GetSize(), C2DSize(90, 45));
}

} // namespace
} // namespace SkinUITest
