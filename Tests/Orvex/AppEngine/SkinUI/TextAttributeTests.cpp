/*
 * Checks how font, alignment, background and size attributes of skin elements reach fonts, text
 * drawers, text widgets and edit boxes. Some tests set a default state on the handler, push a text
 * context and read the result back; others load a whole skin from markup and inspect the widgets
 * it made. A pushed context builds on the state below it, so the default state has to be set
 * before the push, and each table row gets a fixture of its own. The rows keep the input beside
 * the expected result, and the failure text names the input.
 */
#include "SkinUITestSupport.h"

#include "Orvex/Graphics/CTextDrawer.h"
#include "Orvex/Graphics/IFontDescription.h"
#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/DataModel/GUIWidgets/CGUIStringViewer.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"
#include "Platform/Raster/RasterHandles.h"

#include <algorithm>

namespace SkinUITest
{
namespace
{

using Orvex::AppEngine::CSkinUIElementsHandler;
using Orvex::Containers::CNamedAttributes;
using Orvex::Graphics::CTextFormat;
using Orvex::GUI::LightWidgets::CTextLightWidget;

// Compared as a whole string, prefix included. If the wording changes, only the cases that expect
// a warning fail; those that expect none would go on passing without testing anything.
constexpr const char* kMixedModes = "W: TEXT font_size=+2: mixing font size modes may result in unexpected font size";

// A handler in a cell of the scaling whose inherited font has the height
// and remembered size mode given.
struct CInheritedFontFixture : CScaledCellFixture
{
    // The size mode goes into both the font and the state, because the tests read it back in two
    // ways, through the font's GetSizeMode and through the handler's GetCurrentFontSizeMode.
    CInheritedFontFixture(double cellScaling, int height, int sizeMode = 0) : CScaledCellFixture(cellScaling)
    {
        CSkinUIElementsHandler::CHandlerState state;
        state.font.SetSize(height, sizeMode);
        state.fontSizeMode = sizeMode;
        Handler().SetDefaultState(state);
    }
    // Pushes a context with these attributes and returns the height of the font that results.
    // Nothing pops the context, so a second call on the same fixture would start from the font of
    // the first; take a fresh fixture for each measurement.
    int Height(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        // False keeps the inherited font as the base. With true the system defaults would replace
        // it, and the height given to the fixture would not count.
        Handler().PushTextContext(Attributes(values), false);
        return Handler().GetCurrentFont().GetSize();
    }
};

// A plain size is multiplied by the cell scaling and rounded: 11 * 1.5 = 16.5 gives 17. A
// percentage is taken of the inherited height and loses its fraction: 150% of 13 is 19.5 and gives
// 19. A signed size adds to the inherited height with only the increment scaled: 10 + 2 * 1.5 =
// 13. A result below zero, such as 3 - 4, becomes 0.
TEST(SkinUIFontAttributes, HeightFromAbsolutePercentageAndRelativeSizes)
{
    // font_height steps in where font_size holds no readable number, as with "big", and is scaled
    // alike: 20 * 1.5 = 30. Letters after a number are ignored, so "12px" counts as 12. The cell
    // scaling does not touch an inherited height, which is why 13 stays 13 at 1.5.
    const struct
    {
        double scale;
        int inherited;
        // An initializer_list does not own its elements. They live as long as the cases array
        // because the list is initialised in place there; a copy of the list kept beyond the array
        // would dangle.
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        int height;
    } cases[] = {
        {1.5, 13, {{"font_size", "12"}}, 18},
        {1.5, 13, {{"font_size", "11"}}, 17},
        {1, 13, {{"font_size", "150%"}}, 19},
        {1, 3, {{"font_size", "-4"}}, 0},
        {1.5, 10, {{"font_size", "+2"}}, 13},
        // A sign makes a percentage relative.
        {1, 10, {{"font_size", "+5%"}}, 15},
        {1.5, 13, {{"font_height", "20"}}, 30},
        {1.5, 13, {{"font_size", "big"}, {"font_height", "20"}}, 30},
        {1.5, 13, {{"font_size", "12px"}}, 18},
        // Nothing readable: the inherited height stays.
        {1.5, 13, {{"font_size", ""}}, 13},
        {1.5, 13, {{"font_size", "big"}}, 13},
        {1.5, 13, {}, 13},
    };
    for (const auto& test : cases)
    {
        CInheritedFontFixture fixture(test.scale, test.inherited);
        const CNamedAttributes attributes = Attributes(test.attributes);
        EXPECT_EQ(fixture.Height(test.attributes), test.height)
            << AppEngineTest::AttributesText(attributes) << " at " << test.scale;
    }
}

// Absolute, relative and percentage sizes all end between 0 and 1024. From 500 inherited,
// "100000%" would be 500000 and gives 1024. Numbers too long for a 64-bit integer must go to the
// nearer end as well, neither wrapping round nor counting as unreadable, which would leave 500.
TEST(SkinUIFontAttributes, HeightsStayWithinTheBound)
{
    // The scaling column is the element's own attribute, and the bound holds after it is applied:
    // 600 * 4 = 2400 gives 1024. The rows for 1024 and 1023 show that the limit itself is allowed
    // and that a height just below it is left as it is.
    const struct
    {
        const char* size;
        const char* scaling;
        int height;
    } cases[] = {
        {"100000", "1", 1024},  {"+100000", "1", 1024}, {"100000%", "1", 1024},
        {"99999999999999999999999", "1", 1024}, {"-99999999999999999999999", "1", 0},
        {"1024", "1", 1024},     {"1023", "1", 1023},    {"600", "4", 1024},
    };
    for (const auto& test : cases)
    {
        CInheritedFontFixture fixture(1, 500);
        EXPECT_EQ(fixture.Height({{"font_size", test.size}, {"scaling", test.scaling}}), test.height)
            << test.size << " scaling " << test.scaling;
    }
    // An inherited height scaled past the bound is bounded too.
    CInheritedFontFixture fixture(1, 1000);
    EXPECT_EQ(fixture.Height({{"scaling", "50"}}), 1024);
}

TEST(SkinUIFontAttributes, HugeFontSizeInAPaintedTextIsBounded)
{
    CSkinUIFixture fixture;
    ASSERT_TRUE(fixture.factory.LoadSkinText(R"(<SKIN><TEXT value="W" font_size="100000"/></SKIN>)"));
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 1U);
    // The text is measured at the bounded height: one glyph, not a giant.
    const Orvex::Core::C2DSize size = fixture.host.skinUI->lightWidgets[0]->GetSize();
    // The range is loose because the measured height of a line depends on the font and need not
    // equal the nominal 1024. The lower limit shows that the text did become very large, the upper
    // one that 100000 was not used.
    EXPECT_GT(size.height, 900);
    EXPECT_LE(size.height, 1400);
}

// The warning needs both a signed size and a mode that differs from the inherited one. An absolute
// "12" does not depend on the inherited height, so changing the mode is harmless there. With the
// mode set on SKIN, the TEXT inherits it and "+2" mixes nothing. "Character" with a capital is not
// recognised, so no change of mode takes place.
TEST(SkinUIFontAttributes, MixingSizeModesWarnsOnlyForRelativeSizes)
{
    const struct
    {
        const char* skin;
        bool warned;
        int mode;
    } cases[] = {
        {R"(<SKIN><TEXT font_size_mode="character" font_size="+2"/></SKIN>)", true, 1},
        {R"(<SKIN><TEXT font_size_mode="character" font_size="12"/></SKIN>)", false, 1},
        {R"(<SKIN><TEXT font_size="+2"/></SKIN>)", false, 0},
        {R"(<SKIN font_size_mode="character"><TEXT font_size="+2"/></SKIN>)", false, 1},
        {R"(<SKIN><TEXT font_size_mode="Character" font_size="+2"/></SKIN>)", false, 0},
    };
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        EXPECT_TRUE(fixture.factory.LoadSkinText(test.skin)) << test.skin;
        const std::vector<std::string> messages = fixture.Messages();
        // Counting the matches, not just looking for one, also catches a warning given twice for
        // one element.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), kMixedModes), test.warned ? 1 : 0) << test.skin;
        ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 1U) << test.skin;
    }
    // The height is set anyway, in the chosen mode, and remembered.
    CInheritedFontFixture fixture(1, 10);
    EXPECT_EQ(fixture.Height({{"font_size_mode", "character"}, {"font_size", "+2"}}), 12);
    EXPECT_EQ(fixture.Handler().GetCurrentFont().GetSizeMode(), 1);
    EXPECT_EQ(fixture.Handler().GetCurrentFontSizeMode(), 1);
}

// An unknown spelling leaves the inherited value alone: "Normal" keeps weight 700 where "normal"
// sets 400. The quality keywords map default to 0, anti_alias to 1, cleartype to 2 and
// no_anti_alias to 3.
TEST(SkinUIFontAttributes, StyleKeywordsAreExactAndOthersKeepTheInheritedStyle)
{
    struct SStyle
    {
        const char* face;
        int weight;
        bool underline;
        bool italic;
        int quality;
    };
    const struct
    {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        SStyle style;
    } cases[] = {
        {{}, {"Inherited", 700, true, true, 2}},
        {{{"font_face", "DejaVu Sans Mono"}}, {"DejaVu Sans Mono", 700, true, true, 2}},
        {{{"font_weight", "normal"}, {"text_decoration", "none"}, {"font_style", "normal"}, {"font_quality", "default"}},
         {"Inherited", 400, false, false, 0}},
        {{{"font_weight", "Normal"}, {"text_decoration", "None"}, {"font_style", "Normal"}, {"font_quality", "x"}},
         {"Inherited", 700, true, true, 2}},
        {{{"font_quality", "anti_alias"}}, {"Inherited", 700, true, true, 1}},
        {{{"font_quality", "no_anti_alias"}}, {"Inherited", 700, true, true, 3}},
    };
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        // Each inherited value differs from what "normal", "none" or "default" would set. A
        // keyword wrongly ignored and a misspelling wrongly accepted would therefore both show up.
        CSkinUIElementsHandler::CHandlerState state;
        state.font.SetFace("Inherited");
        state.font.SetWeight(700);
        state.font.SetUnderline(true);
        state.font.SetItalic(true);
        state.font.SetQuality(2);
        fixture.Handler().SetDefaultState(state);
        fixture.Handler().PushTextContext(Attributes(test.attributes), false);
        const auto& font = fixture.Handler().GetCurrentFont();
        const std::string text = AppEngineTest::AttributesText(Attributes(test.attributes));
        EXPECT_STREQ(font.GetFace(), test.style.face) << text;
        EXPECT_EQ(font.GetWeight(), test.style.weight) << text;
        EXPECT_EQ(font.IsUnderline(), test.style.underline) << text;
        EXPECT_EQ(font.IsItalic(), test.style.italic) << text;
        EXPECT_EQ(font.GetQuality(), test.style.quality) << text;
    }
    // The keywords that switch a style on need a fixture without the state used above. That state
    // already has weight 700, underline, italic and quality 2, so a keyword that did nothing would
    // go unnoticed.
    CSkinUIFixture fixture;
    fixture.Handler().PushTextContext(
        Attributes({{"font_weight", "bold"}, {"text_decoration", "underline"}, {"font_style", "italic"},
                    {"font_quality", "cleartype"}}),
        false);
    const auto& font = fixture.Handler().GetCurrentFont();
    EXPECT_EQ(font.GetWeight(), 700);
    EXPECT_TRUE(font.IsUnderline());
    EXPECT_TRUE(font.IsItalic());
    EXPECT_EQ(font.GetQuality(), 2);
}

TEST(SkinUITextAttributes, BackgroundAlignmentAndFormat)
{
    // Alignments are 0 for left or top, 2 for right or bottom, and 1 when nothing is given or
    // recognised, so "Left" ends at 1 and not at 0. An empty background_color counts as none and
    // keeps the drawer transparent.
    const struct
    {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        bool transparent;
        // Compared as a whole, so a stray bit fails too. multiline removes kSingleLine and
        // word_break adds kWordBreak, independently of each other: word_break alone leaves both
        // bits set.
        std::uint8_t flags;
        int hAlign;
        int vAlign;
    } cases[] = {
        {{}, true, CTextFormat::kSingleLine, 1, 1},
        {{{"background_color", ""}}, true, CTextFormat::kSingleLine, 1, 1},
        {{{"background_color", "#ff0000"}}, false, CTextFormat::kSingleLine, 1, 1},
        {{{"text_h_align", "Center"}, {"text_v_align", "Top"}}, true, CTextFormat::kSingleLine, 1, 1},
        {{{"text_h_align", "Left"}}, true, CTextFormat::kSingleLine, 1, 1},
        {{{"text_h_align", "left"}, {"text_v_align", "top"}}, true, CTextFormat::kSingleLine, 0, 0},
        {{{"text_h_align", "right"}, {"text_v_align", "bottom"}}, true, CTextFormat::kSingleLine, 2, 2},
        {{{"multiline", "true"}}, true, 0, 1, 1},
        {{{"multiline", "1"}, {"word_break", "true"}}, true, CTextFormat::kWordBreak, 1, 1},
        {{{"word_break", "1"}}, true, CTextFormat::kSingleLine | CTextFormat::kWordBreak, 1, 1},
    };
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        fixture.Handler().PushTextContext(Attributes({{"font_escapement", "90"}, {"text_color", "#102030"}}), false);
        CTextLightWidget widget(false, true);
        Orvex::Graphics::CTextDrawer& drawer = widget.GetTextDrawer();
        const CNamedAttributes attributes = Attributes(test.attributes);
        const std::string text = AppEngineTest::AttributesText(attributes);
        // The attributes passed here hold neither a text colour nor an escapement, so the drawer
        // can get those two only from the context pushed above.
        EXPECT_TRUE(fixture.Handler().ApplyTextAttributes(drawer, attributes));
        EXPECT_EQ(drawer.IsTransparent(), test.transparent) << text;
        const CTextFormat format = drawer.GetTextFormat();
        EXPECT_EQ(format.flags, test.flags) << text;
        EXPECT_EQ(format.horizontalAlignment, test.hAlign) << text;
        EXPECT_EQ(format.verticalAlignment, test.vAlign) << text;
        EXPECT_EQ(format.escapement, 90.0) << text;
        EXPECT_EQ(drawer.GetTextColor(), (Orvex::Core::CRGBColor{0x10, 0x20, 0x30})) << text;
    }
}

// word_break takes effect only together with a width, as there is otherwise no edge to wrap at. A
// width without word_break fixes the size and leaves the text unwrapped.
TEST(SkinUIText, WrapsOnlyWithAWidth)
{
    const struct
    {
        const char* skin;
        bool wordBreak;
        bool sized;
    } cases[] = {
        {R"(<SKIN><TEXT value="a few words" word_break="true"/></SKIN>)", false, false},
        {R"(<SKIN><TEXT value="a few words" word_break="true" width="40"/></SKIN>)", true, true},
        {R"(<SKIN><TEXT value="a few words" width="40"/></SKIN>)", false, true},
    };
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        ASSERT_TRUE(fixture.factory.LoadSkinText(test.skin)) << test.skin;
        ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 1U) << test.skin;
        auto* text = dynamic_cast<CTextLightWidget*>(fixture.host.skinUI->lightWidgets[0].get());
        ASSERT_NE(text, nullptr) << test.skin;
        const CTextFormat format = text->GetTextDrawer().GetTextFormat();
        EXPECT_EQ((format.flags & CTextFormat::kWordBreak) != 0, test.wordBreak) << test.skin;
        if (test.sized)
        {
            EXPECT_EQ(text->GetSize().width, 40) << test.skin;
        }
        else
        {
            // Comparing with the drawer's own preferred width avoids a number that would depend on
            // the installed font.
            EXPECT_EQ(text->GetSize().width, text->GetTextDrawer().GetPreferredSize(nullptr).width) << test.skin;
        }
    }
}

// STRING defines a model object and no widget, so three elements give two light widgets. The equal
// sizes show that the viewer is measured like a plain TEXT holding the same characters.
TEST(SkinUIText, ShowsAModelStringNamedByItsId)
{
    CSkinUIFixture fixture;
    ASSERT_TRUE(fixture.factory.LoadSkinText(
        R"(<SKIN><STRING id="s" default="Hello"/><TEXT string_id="s"/><TEXT value="Hello"/></SKIN>)"));
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 2U);
    auto* viewer =
        dynamic_cast<Orvex::DataModel::GUIWidgets::CGUIStringViewer*>(fixture.host.skinUI->lightWidgets[0].get());
    ASSERT_NE(viewer, nullptr);
    EXPECT_STREQ(viewer->GetViewer().GetValue(), "Hello");
    EXPECT_EQ(viewer->GetSize(), fixture.host.skinUI->lightWidgets[1]->GetSize());
}

// Sizes in the markup are multiplied by the host scale, 30 * 2 = 60 and 12 * 2 = 24, and win over
// the size the text itself would need. The scale has to be set before the load that creates the
// widget.
TEST(SkinUIText, GivenSizeIsKeptAtThePixelScale)
{
    CSkinUIFixture fixture;
    fixture.host.skinUI->scale = 2;
    ASSERT_TRUE(fixture.factory.LoadSkinText(R"(<SKIN><TEXT value="x" width="30" height="12"/></SKIN>)"));
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 1U);
    EXPECT_EQ(fixture.host.skinUI->lightWidgets[0]->GetSize(), Orvex::Core::C2DSize(60, 24));
}

// Both elements show the same letter, so only the style can make their heights differ. The second
// one must not see the size or the colour of the first.
TEST(SkinUIText, StylePopsWithTheElement)
{
    CSkinUIFixture fixture;
    ASSERT_TRUE(fixture.factory.LoadSkinText(
        R"(<SKIN><TEXT value="a" font_size="30" text_color="#ff0000"/><TEXT value="a"/></SKIN>)"));
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 2U);
    auto* big = dynamic_cast<CTextLightWidget*>(fixture.host.skinUI->lightWidgets[0].get());
    auto* plain = dynamic_cast<CTextLightWidget*>(fixture.host.skinUI->lightWidgets[1].get());
    ASSERT_NE(big, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(big->GetTextDrawer().GetTextColor(), (Orvex::Core::CRGBColor{255, 0, 0}));
    EXPECT_NE(plain->GetTextDrawer().GetTextColor(), (Orvex::Core::CRGBColor{255, 0, 0}));
    EXPECT_GT(big->GetSize().height, plain->GetSize().height);
    // A depth of 0 shows that the contexts pushed during the load were all popped again.
    EXPECT_EQ(fixture.Handler().GetFontDepth(), 0U);
}

// background_color alone colours the edit field as well, while background_edit_color changes the
// field only. A colour without its hash is ignored, and change_on_type accepts "true" and "1" but
// not "yes".
TEST(SkinUITextEditBoxAttributes, ColoursAndTyping)
{
    using Platform::Raster::MakeColorRef;
    const auto kBox = MakeColorRef(0x10, 0x20, 0x30);
    const auto kEdit = MakeColorRef(0x40, 0x50, 0x60);
    const struct
    {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        // Where a keeps flag is set, the colour in the row is not used and the box's colour from
        // before the call is expected instead. The zeros in those rows are only fillers.
        bool keepsBackground;
        bool keepsEdit;
        Platform::Raster::ColorRef background;
        Platform::Raster::ColorRef edit;
        bool changeOnType;
    } cases[] = {
        {{}, true, true, 0, 0, false},
        {{{"background_color", "#102030"}, {"change_on_type", "true"}}, false, false, kBox, kBox, true},
        {{{"background_color", "#102030"}, {"background_edit_color", "#405060"}}, false, false, kBox, kEdit, false},
        {{{"background_edit_color", "#405060"}, {"change_on_type", "1"}}, true, false, 0, kEdit, true},
        {{{"background_color", "102030"}, {"change_on_type", "yes"}}, true, true, 0, 0, false},
    };
    for (const auto& test : cases)
    {
        // The box's value outlives the skin UI that deletes the box.
        Orvex::DataModel::CCaptureText text;
        CSkinUIFixture fixture;
        CSkinUIElementsHandler& handler = fixture.Handler();
        CSkinUIElementsHandler::CHandlerState state;
        state.level.nativeParent = fixture.host.adapter.get();
        handler.SetDefaultState(state);
        handler.PushTextContext(Attributes({{"text_color", "#aabbcc"}}), false);
        // Ownership of the raw pointer passes to the skin UI when the attributes are applied, as
        // the nativeWidgets check below shows. The test must not delete the box itself.
        auto* box = new Orvex::GUI::Widgets::CTextEditBoxBase(text);
        // Both colours have to be read before the attributes are applied; read later, they would
        // make the check for a kept colour compare the box with itself.
        const auto background = box->GetBackgroundColor();
        const auto edit = box->GetEditBackgroundColor();
        const std::string name = AppEngineTest::AttributesText(Attributes(test.attributes));
        EXPECT_TRUE(handler.ApplyTextEditBoxAttributes(*box, Attributes(test.attributes))) << name;
        EXPECT_EQ(box->GetTextColor(), MakeColorRef(0xaa, 0xbb, 0xcc)) << name;
        EXPECT_EQ(box->GetBackgroundColor(), test.keepsBackground ? background : test.background) << name;
        EXPECT_EQ(box->GetEditBackgroundColor(), test.keepsEdit ? edit : test.edit) << name;
        EXPECT_EQ(box->GetChangeOnType(), test.changeOnType) << name;
        // Placed as a native control the skin UI owns.
        ASSERT_EQ(fixture.host.skinUI->nativeWidgets.size(), 1U) << name;
        EXPECT_EQ(fixture.host.skinUI->nativeWidgets[0].get(), box) << name;
        handler.EndWidget();
    }
}

} // namespace
} // namespace SkinUITest
