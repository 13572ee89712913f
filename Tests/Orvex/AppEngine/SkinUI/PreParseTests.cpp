/*
 * Checks which model objects a skin's elements mark as referenced in the pre-parse, and how the
 * elements handler treats the ends of tags and tags it does not know. The reference cases go
 * through CheckPreParse, which pre-parses one element and never loads it, then asks the fixture
 * about each id. The last case runs both passes in their usual order, pre-parse and then load, and
 * inspects the layout cells and the log that the load leaves behind.
 */
#include "SkinUITestSupport.h"

namespace SkinUITest
{
namespace
{

// One row of the reference table. The second list matters as much as the first: it catches an
// element that marks attributes it does not use or common references it should leave alone.
struct SPreParseCase
{
    const char* element;
    std::vector<const char*> referenced;
    std::vector<const char*> notReferenced;
};

// One element inside a skin, pre-parsed alone.
void CheckPreParse(const SPreParseCase& test)
{
    // References gather in the fixture, so each row gets a new one; otherwise an id marked by an
    // earlier row could satisfy or spoil a later one.
    CSkinUIFixture fixture;
    const std::string skin = std::string("<SKIN>") + test.element + "</SKIN>";
    // A failed assertion leaves this helper only, so the caller's loop still goes on to the
    // remaining rows.
    ASSERT_TRUE(fixture.factory.PreParseSkinText(skin.c_str())) << test.element;
    for (const char* id : test.referenced)
        EXPECT_TRUE(fixture.IsReferenced(id)) << test.element << ": " << id;
    for (const char* id : test.notReferenced)
        EXPECT_FALSE(fixture.IsReferenced(id)) << test.element << ": " << id;
}

TEST(SkinUIPreParse, EachElementMarksTheObjectsItRefersTo)
{
    // Lists are split at semicolons and empty pieces are skipped, so "a;;b" marks a and b. Drop
    // targets also mark "alive", but only on elements that take the common references; drag
    // sources alone do not. VIEW_3D makes six ids from its own id, and only when it has one and
    // persistent_viewpoint is set.
    const SPreParseCase cases[] = {
        {R"(<IMAGE_PARAM_KNOB param_id="gain"/>)", {"gain"}, {}},
        {R"(<PARAM_TOOLTIP param_id="gain"/>)", {"gain"}, {}},
        {R"(<TEXT string_id="label" drag_source_ids="a;;b"/>)", {"label", "a", "b"}, {"alive"}},
        {R"(<CURVE_GRAPH curve_id="c"/>)", {"c"}, {}},
        {R"(<XY_CURVES_GRAPH x_curve_id="cx" y_curve_id="cy" curve_id="c"/>)", {"cx", "cy"}, {"c"}},
        {R"(<GRID x_param_info_id="gx" y_param_info_id="gy" z_param_info_id="gz"/>)", {"gx", "gy", "gz"}, {}},
        {R"(<XY_PARAM_PAD x_param_id="x" y_param_id="y" z_param_id="z"/>)", {"x", "y", "z"}, {}},
        {R"(<XY_ZOOM_SELECT_PAD x_param_id="a" y_param_id="b" x_zoom_param_id="c" y_zoom_param_id="d"
             x_offset_param_id="e" y_offset_param_id="f"/>)",
         {"a", "b", "c", "d", "e", "f"},
         {}},
        {R"(<IMAGE_ACTION_BUTTON action_id="go" action="old" right_click_action_id="menu"/>)", {"go", "old", "menu"}, {}},
        {R"(<MENU_ITEM action_id="go" checked_param_id="on" drop_target_ids="t"/>)", {"go", "on"}, {"t", "alive"}},
        {R"(<SURFACE_COLORMAP_2DPLOT surface_id="s"/>)", {"s"}, {}},
        {R"(<WIDGET drop_target_ids="t1;t2" dropped_file_name_string_ids="n" dropped_file_path_string_ids="p"/>)",
         {"t1", "t2", "alive", "n", "p"},
         {}},
        // Present but empty still refers to "alive" (the empty id it also
        // names matches no object).
        {R"(<WIDGET drop_target_ids=""/>)", {"alive"}, {}},
        // No common references for the file menu.
        {R"(<FILE_SELECT_MENU file_path_string_id="fp" file_name_string_id="fn" drop_target_ids="t"/>)",
         {"fp", "fn"},
         {"t", "alive"}},
        {R"(<VIEW_3D id="v" persistent_viewpoint="true"/>)",
         {"v.transform.tx", "v.transform.ty", "v.transform.tz", "v.transform.rx", "v.transform.ry", "v.transform.rz"},
         {}},
        {R"(<VIEW_3D persistent_viewpoint="true"/>)", {}, {".transform.tx"}},
        {R"(<VIEW_3D id="v"/>)", {}, {"v.transform.tx"}},
        {R"(<CANVAS requires="a;b" drop_target_ids="t"/>)", {"a", "b", "t", "alive"}, {}},
        {R"(<GL_OBJECT_3D requires="g" drop_target_ids="t"/>)", {"g"}, {"t", "alive"}},
        // Layout groups have no pre-parse handler.
        {R"(<ROW param_id="only_in_row" drop_target_ids="t"/>)", {}, {"only_in_row", "t", "alive"}},
    };
    for (const SPreParseCase& test : cases)
        CheckPreParse(test);
}

TEST(SkinUIRegistry, EndsOfTheWidgetElements)
{
    using EEnd = Orvex::AppEngine::CSkinUIElementsHandler::EEnd;
    // "X" stands for a tag that is not registered. It gives the same kNone as some known tags, so
    // the result alone does not tell whether a tag exists.
    const struct
    {
        const char* tag;
        EEnd end;
    } cases[] = {
        {"MENU_SEPARATOR", EEnd::kNone}, {"FILE_SELECT_MENU", EEnd::kNone}, {"LOAD_FONT", EEnd::kNone},
        {"TOOLTIP", EEnd::kNothing},     {"PARAM_TOOLTIP", EEnd::kNothing}, {"ROW", EEnd::kLayout},
        {"CELL", EEnd::kLayout},         {"WIDGET", EEnd::kWidget},         {"WINDOW", EEnd::kWindow},
        {"X", EEnd::kNone},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Orvex::AppEngine::CSkinUIElementsHandler::GetEndKind(test.tag), test.end) << test.tag;
}

TEST(SkinUIRegistry, UnknownTagIsSkippedAndItsChildrenJoinTheEnclosingElement)
{
    CSkinUIFixture fixture;
    const char* skin = R"(<SKIN><COLUMN id="outer"><X><ROW/></X></COLUMN></SKIN>)";
    ASSERT_TRUE(fixture.factory.PreParseSkinText(skin));
    // Cleared between the passes, so that the count below covers the load alone.
    fixture.log.Clear();
    ASSERT_TRUE(fixture.factory.LoadSkinText(skin));
    const std::vector<std::string> messages = fixture.Messages();
    // Exactly one line is expected, although X has both a start and an end tag.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "I: Skipping 'X': unknown tag"), 1);
    auto* root = dynamic_cast<Orvex::Layout::CGroupLayoutCell*>(fixture.Handler().GetDefaultState().layoutCell);
    ASSERT_NE(root, nullptr);
    // The root cell holds the COLUMN only; a ROW that had landed beside it would make this 2.
    ASSERT_EQ(root->GetCellCount(), 1U);
    // The ROW went into the COLUMN as if X were not there.
    EXPECT_EQ(fixture.host.skinUI->layoutCells.size(), 2U);
    // The end of X must not close a layout group it never opened. Zero shows that the starts and
    // ends of COLUMN and ROW stayed balanced around it.
    EXPECT_EQ(fixture.Handler().GetLayoutDepth(), 0U);
}

} // namespace
} // namespace SkinUITest
