/*
 * Builds small skins with tables and inline svg drawings and checks the geometry, model objects,
 * colours and log messages that come out. The table tests work out spacings and row heights from
 * differences between widget positions, relying on the widgets being stored in markup order. The
 * svg tests take the graphics of the first widget as the drawing and examine its size, its markup
 * or a rendered pixel. Skins go through the Load helper, which also checks that the handler's
 * stacks are empty again, or through CAppliedSkinFixture where model objects have to be
 * referenced.
 */
#include "AttributeApplierSupport.h"

#include "Orvex/DataModel/StringCaptureKind.h"

#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CSVGSourceGraphics.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/Layout/CTableLayoutCell.h"
#include "Orvex/Layout/ITableLayoutRow.h"

#include <algorithm>
#include <cstring>

namespace SkinUITest
{
namespace
{

using Orvex::AppEngine::CSkinUIElementsHandler;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

// Loads the skin; every stack is balanced afterwards.
void Load(CSkinUIFixture& fixture, const std::string& skin, bool expected = true)
{
    // The check does not stop the function, so the stacks are examined after a failed load as
    // well: an error must unwind them just as a normal end does.
    EXPECT_EQ(fixture.factory.LoadSkinText(skin.c_str()), expected) << skin;
    const CSkinUIElementsHandler& handler = fixture.Handler();
    EXPECT_EQ(handler.GetWidgetLevelDepth(), 0U) << skin;
    EXPECT_EQ(handler.GetLayoutDepth(), 0U) << skin;
    EXPECT_EQ(handler.GetFontDepth(), 0U) << skin;
    EXPECT_EQ(handler.GetTableDepth(), 0U) << skin;
}

C2DPoint PositionOf(CSkinUIFixture& fixture, std::size_t index)
{
    // An index past the end throws here, so the tests assert the number of widgets before they ask
    // for positions.
    return fixture.host.skinUI->lightWidgets.at(index)->GetPosition();
}

TEST(SkinUITable, ColumnAndRowSpacings)
{
    // A step is the cell size of 10 plus the spacing. The general spacing serves both directions
    // until h_spacing or v_spacing replaces it: 4 gives 14, and 1 and 2 give 11 and 12. Zero is a
    // real value (step 10), while -1 counts as not given and falls back to 4, so 14.
    const struct
    {
        const char* table;
        int columnStep;
        int rowStep;
    } cases[] = {
        {R"(spacing="4" v_spacing="0")", 14, 10},
        {R"(spacing="4")", 14, 14},
        {R"(spacing="4" h_spacing="1" v_spacing="2")", 11, 12},
        {R"(spacing="4" h_spacing="-1")", 14, 14},
    };
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        const std::string cell = R"(<WIDGET width="10" height="10"/>)";
        Load(fixture, std::string("<SKIN><TABLE ") + test.table + "><TABLE_ROW>" + cell + cell + "</TABLE_ROW><TABLE_ROW>" +
                          cell + cell + "</TABLE_ROW></TABLE></SKIN>");
        ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 4U) << test.table;
        // Widgets 0 and 1 form the first row, 2 and 3 the second, so 1 against 0 measures the
        // columns and 2 against 0 the rows.
        EXPECT_EQ(PositionOf(fixture, 1).x - PositionOf(fixture, 0).x, test.columnStep) << test.table;
        EXPECT_EQ(PositionOf(fixture, 2).y - PositionOf(fixture, 0).y, test.rowStep) << test.table;
        EXPECT_EQ(PositionOf(fixture, 3).x, PositionOf(fixture, 1).x) << test.table;
    }
}

TEST(SkinUITable, RowHeights)
{
    // A 10-pixel reference row, the row under test and a row after it: the
    // last row starts 10 plus the tested row's height below the first.
    const struct
    {
        const char* height;
        int rowHeight;
    } cases[] = {
        {"50%", 100}, {"20", 20}, {"x", 10}, {"%", 10}, {"", 10}, {"12.5%", 25}, {"30px", 30},
    };
    // A percentage is taken of the table's height of 200: 50% gives 100 and 12.5% gives 25. Text
    // with no number in it, such as "x" or "%", leaves the row at the height of its widget, 10. In
    // "30px" the leading number counts and the rest is ignored.
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        const std::string cell = R"(<WIDGET width="10" height="10"/>)";
        Load(fixture, std::string(R"(<SKIN><TABLE height="200"><TABLE_ROW height="10">)") + cell +
                          R"(</TABLE_ROW><TABLE_ROW height=")" + test.height + R"(">)" + cell + "</TABLE_ROW><TABLE_ROW>" +
                          cell + "</TABLE_ROW></TABLE></SKIN>");
        ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 3U) << test.height;
        // For "12.5%" the third row starts at 10 + 25 = 35.
        EXPECT_EQ(PositionOf(fixture, 2).y - PositionOf(fixture, 0).y, 10 + test.rowHeight) << test.height;
    }
}

TEST(SkinUITable, RowOutsideATableFails)
{
    CSkinUIFixture fixture;
    // The ROW gives the element a layout to sit in, so the missing table is the only reason for
    // the failure.
    Load(fixture, R"(<SKIN><ROW><TABLE_ROW/></ROW></SKIN>)", false);
    const std::vector<std::string> messages = fixture.Messages();
    // The text is compared whole, so its exact wording is part of what is checked.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "E: Cannot TABLE_ROW element outside a TABLE element."), 1);
}

TEST(SkinUITable, RowInsideAColumnJoinsTheInnermostTable)
{
    CSkinUIFixture fixture;
    const std::string cell = R"(<WIDGET width="10" height="10"/>)";
    // The inner TABLE_ROW has no TABLE between itself and the column, so it adds a row to the
    // table that the column itself sits in. The first widget still goes into the column, in the
    // first row.
    Load(fixture, "<SKIN><TABLE><TABLE_ROW><COLUMN><TABLE_ROW/>" + cell + "</COLUMN>" + cell +
                      "</TABLE_ROW></TABLE></SKIN>");
    // The second row took the widget after the column: below, not beside.
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 2U);
    EXPECT_EQ(PositionOf(fixture, 1).x, PositionOf(fixture, 0).x);
    // The first row is as high as its widget, 10, and the table has no spacing.
    EXPECT_EQ(PositionOf(fixture, 1).y, PositionOf(fixture, 0).y + 10);
}

TEST(SkinUITable, RowsOfAnEnclosingBuildsTableGoToTheSkinUI)
{
    // A skin built into a cell of an enclosing skin's table row.
    Orvex::Layout::CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    // The enclosing table starts with one row, which stands for the row the skin is built into.
    table.AddRow(Orvex::Layout::CTableLayoutCell::CRowOptions());
    Orvex::Layout::CGroupLayoutCell hostCell(0, 0, 0, 0, 0, Orvex::Layout::kLayoutVertical);
    // Declared after the table and the cell, so it is destroyed before them: the handler's default
    // state holds their addresses.
    CSkinUIFixture fixture;
    CSkinUIElementsHandler::CHandlerState state;
    state.layoutCell = &hostCell;
    state.table = &table;
    // Has to come before the load, because the build starts from this state and finds the
    // enclosing table in it.
    fixture.Handler().SetDefaultState(state);
    Load(fixture, R"(<SKIN><TABLE_ROW/><TABLE><TABLE_ROW/></TABLE><TABLE_ROW/></SKIN>)");
    // The two outer TABLE_ROW elements join the enclosing table, 1 + 2 = 3. The row within the
    // skin's own TABLE belongs to that table and is not listed in tableRows, hence 2 there.
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(fixture.host.skinUI->tableRows.size(), 2U);
    // The list is what lets a skin take its rows out of a table it does not own; afterwards only
    // the table's first row remains.
    for (Orvex::Layout::ITableLayoutRow* row : fixture.host.skinUI->tableRows)
        row->RemoveFromTable();
    EXPECT_EQ(table.GetRowCount(), 1);
}

TEST(SkinUITable, LayoutObjectsAndCellAttributesOfTheTable)
{
    CAppliedSkinFixture fixture;
    ASSERT_TRUE(fixture.Load("t.h_margin;t.v_margin", R"(<TABLE id="t" h_margin="3" margin="5">
        <TABLE_ROW><WIDGET width="10" height="10"/></TABLE_ROW></TABLE>)"));
    ASSERT_NE(fixture.Param("t.h_margin"), nullptr);
    // The specific h_margin replaces the general margin of 5, while v_margin, which is not given,
    // takes the 5.
    EXPECT_EQ(fixture.Param("t.h_margin")->GetValue(), 3.0);
    EXPECT_EQ(fixture.Param("t.v_margin")->GetValue(), 5.0);
    // Only the objects named in the reference list are made, and t.width is not among them.
    EXPECT_FALSE(fixture.Has("t.width"));
    // The rows start below the vertical margin.
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 1U);
    EXPECT_EQ(fixture.host.skinUI->lightWidgets[0]->GetPosition().y, 5);
}

TEST(SkinUITable, TextStyleOfARowEndsWithIt)
{
    CSkinUIFixture fixture;
    Load(fixture, R"(<SKIN><TABLE><TABLE_ROW text_color="#ff0000"><TEXT value="a"/></TABLE_ROW>
                     <TABLE_ROW><TEXT value="b"/></TABLE_ROW></TABLE></SKIN>)");
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 2U);
    using Orvex::GUI::LightWidgets::CTextLightWidget;
    auto* inRow = dynamic_cast<CTextLightWidget*>(fixture.host.skinUI->lightWidgets[0].get());
    auto* after = dynamic_cast<CTextLightWidget*>(fixture.host.skinUI->lightWidgets[1].get());
    ASSERT_NE(inRow, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(inRow->GetTextDrawer().GetTextColor(), (Orvex::Core::CRGBColor{255, 0, 0}));
    // Tested only for being different, so the check does not depend on what the default text
    // colour is.
    EXPECT_NE(after->GetTextDrawer().GetTextColor(), (Orvex::Core::CRGBColor{255, 0, 0}));
}

// The inline drawing of the skin's first widget.
Orvex::Graphics::CSVGSourceGraphics* InlineDrawing(CSkinUIFixture& fixture)
{
    if (fixture.host.skinUI->lightWidgets.empty())
        return nullptr;
    // Casting the address instead of the reference gives null, not an exception, when the widget
    // shows some other kind of graphics.
    return dynamic_cast<Orvex::Graphics::CSVGSourceGraphics*>(&fixture.host.skinUI->lightWidgets[0]->GetGraphics());
}

// Covers the whole 40 by 20 view box and takes its fill from the current colour, so a pixel in the
// middle shows that colour.
constexpr const char* kRectangle = R"(<rect x="0" y="0" width="40" height="20" fill="currentColor"/>)";

TEST(SkinUIInlineSvg, SizeFromTheDrawingUnlessGiven)
{
    // The widget's graphics take the widget's size when the layout runs.
    const struct
    {
        const char* attributes;
        double scale;
        C2DSize widget;
    } cases[] = {
        {R"(viewBox="0 0 40 20")", 1, {40, 20}},
        {R"(viewBox="0 0 40 20" width="100")", 1, {100, 20}},
        {R"(viewBox="0 0 40 20" height="30")", 1, {40, 30}},
        {R"(viewBox="0 0 40 20" width="100" height="30")", 1, {100, 30}},
        {R"(viewBox="0 0 40 20")", 2, {80, 40}},
        {R"(viewBox="0 0 40 20" margin="5")", 1, {50, 30}},
        {R"(viewBox="0 0 40 20" h_margin="5" v_margin="1")", 2, {100, 44}},
    };
    // Margins are added on both sides and then scaled with the drawing: in the last case (40 + 2 *
    // 5) * 2 = 100 and (20 + 2 * 1) * 2 = 44. A width or height given alone replaces just that
    // side; the other keeps the view box's value, so the proportions may change.
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        // Must be set before the load, since the sizes are worked out while the skin is built.
        fixture.host.skinUI->scale = test.scale;
        Load(fixture, std::string(R"(<SKIN><svg )") + test.attributes + ">" + kRectangle + "</svg></SKIN>");
        Orvex::Graphics::CSVGSourceGraphics* drawing = InlineDrawing(fixture);
        ASSERT_NE(drawing, nullptr) << test.attributes;
        EXPECT_EQ(fixture.host.skinUI->lightWidgets[0]->GetSize(), test.widget) << test.attributes;
        EXPECT_EQ(drawing->GetSize(), test.widget) << test.attributes;
    }
}

TEST(SkinUIInlineSvg, DocumentFromTheRecordedMarkupInTheTextColour)
{
    CSkinUIFixture fixture;
    Load(fixture, std::string(R"(<SKIN text_color="#00ff00"><svg id="s" viewBox="0 0 40 20" width="7">)") +
                      R"(<VARIABLE id="w" value="40"/><g><rect width="$w$" height="20" fill="currentColor"/></g></svg>)"
                      "</SKIN>");
    // The drawing's elements are its own, not unknown tags of the build.
    const std::vector<std::string> messages = fixture.Messages();
    // Only the lines from this one on are searched, so "Skipping" messages from before the build
    // do not count.
    const auto build = std::find(messages.begin(), messages.end(), "I: Parsing the string...");
    ASSERT_NE(build, messages.end());
    for (auto line = build; line != messages.end(); ++line)
        EXPECT_EQ(line->find("Skipping"), std::string::npos) << *line;
    Orvex::Graphics::CSVGSourceGraphics* drawing = InlineDrawing(fixture);
    ASSERT_NE(drawing, nullptr);
    // The markup is written anew, not copied: the attributes come out in alphabetical order, each
    // tag ends its line, $w$ has become 40 and the VARIABLE element is gone.
    EXPECT_STREQ(drawing->GetContent(), "<g>\n<rect fill=\"currentColor\" height=\"20\" width=\"40\">\n</rect>\n</g>\n");
    // The result is not needed. The document is written on a draw or hit test, so one of them has
    // to come before GetDocument.
    drawing->HitTest(C2DPoint(1, 1));
    const std::string& document = drawing->GetDocument();
    // The element's own width is the widget's, not the drawing's.
    EXPECT_EQ(document.find("width=\"7\""), std::string::npos) << document;
    EXPECT_NE(document.find("viewBox=\"0 0 40 20\""), std::string::npos) << document;
}

// The drawing's pixel at the point, as 0xAARRGGBB.
std::uint32_t DrawnPixel(Orvex::Graphics::I2DGraphics& graphics, C2DPoint point)
{
    Orvex::Graphics::CDIBBitmap bitmap(graphics.GetSize(), 32);
    bitmap.Clear();
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
    graphics.Draw(*surface);
    // Pending drawing has to reach the bitmap before its bits are read.
    surface->Flush();
    std::uint32_t word = 0;
    // Rows follow each other without padding at 4 bytes a pixel: in a bitmap 40 wide, point (20,
    // 10) is at (10 * 40 + 20) * 4 = 1680. The point must lie inside the bitmap, as nothing checks
    // it. Copying the bytes avoids reading them through a pointer of another type.
    std::memcpy(&word, bitmap.GetBits() + (static_cast<std::size_t>(point.y) * bitmap.GetSize().width + point.x) * 4, 4);
    return word;
}

TEST(SkinUIInlineSvg, CurrentColourIsTheTextColour)
{
    const struct
    {
        const char* skinColour;
        const char* svgColour;
        std::uint32_t pixel;
    } cases[] = {
        {"#00ff00", "", 0xFF00FF00u},
        {"#00ff00", "#0000ff", 0xFF0000FFu},
        {"#00ff00", "0000ff", 0xFF00FF00u},
    };
    // The svg element's own colour wins over the skin's. Without its "#" the value is not taken as
    // a colour, and the skin's green stays in force.
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        Load(fixture, std::string(R"(<SKIN text_color=")") + test.skinColour + R"("><svg text_color=")" + test.svgColour +
                          R"(" viewBox="0 0 40 20">)" + kRectangle + "</svg></SKIN>");
        Orvex::Graphics::CSVGSourceGraphics* drawing = InlineDrawing(fixture);
        ASSERT_NE(drawing, nullptr) << test.svgColour;
        // The centre of the rectangle, away from its edges, where smoothing could blend the
        // colour.
        EXPECT_EQ(DrawnPixel(*drawing, C2DPoint(20, 10)), test.pixel) << test.svgColour;
    }
}

TEST(SkinUIInlineSvg, EmptyDrawingFailsAndTheNextOneStillBuilds)
{
    CSkinUIFixture fixture;
    // The first svg has neither a size nor content. It makes the load as a whole report failure,
    // but parsing goes on, so the only widget is that of the second one.
    Load(fixture, std::string(R"(<SKIN><svg/><svg viewBox="0 0 40 20">)") + kRectangle + "</svg></SKIN>", false);
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 1U);
    EXPECT_EQ(fixture.host.skinUI->lightWidgets[0]->GetSize(), C2DSize(40, 20));
}

TEST(SkinUIInlineSvg, InnerMarkupIsAModelStringOnlyWhenReferenced)
{
    CAppliedSkinFixture fixture;
    ASSERT_TRUE(fixture.Load("s.innerSVG", std::string(R"(<svg id="s" viewBox="0 0 40 20">)") + kRectangle +
                                               R"(</svg><svg id="t" viewBox="0 0 40 20">)" + kRectangle + "</svg>"));
    EXPECT_FALSE(fixture.Has("t.innerSVG"));
    auto* inner = fixture.Find<Orvex::DataModel::ICaptureString>("s.innerSVG");
    ASSERT_NE(inner, nullptr);
    Orvex::Graphics::CSVGSourceGraphics* drawing = InlineDrawing(fixture);
    ASSERT_NE(drawing, nullptr);
    // Both start from the same recorded markup; setting the model string below replaces the
    // drawing's content.
    EXPECT_STREQ(inner->GetValue(), drawing->GetContent());

    const char* circle = R"(<circle cx="20" cy="10" r="5" fill="currentColor"/>)";
    inner->SetValue(circle);
    // The content changes at once, before any redraw, unlike the document built from it.
    EXPECT_STREQ(drawing->GetContent(), circle);
    // The next draw or hit test writes the new document.
    drawing->HitTest(C2DPoint(1, 1));
    EXPECT_NE(drawing->GetDocument().find("<circle"), std::string::npos);
}

} // namespace
} // namespace SkinUITest
