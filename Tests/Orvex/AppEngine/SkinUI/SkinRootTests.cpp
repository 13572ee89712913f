

/*
 * Loads small skins and checks what their SKIN element leaves behind on the test host. Tests that
 * need a host build a new fixture, let its factory read skin text or a file, and then look at the
 * skin widget's settings, the adapter's place and size, and the widgets and windows recorded by
 * the skin UI. The background is judged both by its type and, through BackgroundRow, by the pixels
 * it draws. Set-up such as a hosting layout cell, a preset value or an action factory has to come
 * before the load, since the load is what reads it.
 */
#include "PictureFiles.h"
#include "SkinUITestSupport.h"

#include "../ModelFactory/ActionsTestSupport.h"

#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/CImageGraphics.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Support/ScopedTempFolder.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace SkinUITest
{
namespace
{

// With no attributes the background is opaque black. The word "true" makes it empty, while "1"
// does not count as true for this attribute and leaves the black. A given colour wins over
// transparency: "#102030" with transparent="true" still yields {0x10, 0x20, 0x30}.
TEST(SkinUIRoot, Background)
{
    const struct
    {
        const char* skin;
        bool empty;
        // Compared only when the background turns out to be a colour drawer, so the transparent
        // case leaves it at its default.
        Orvex::Core::CRGBColor color;
    } cases[] = {
        {"<SKIN/>", false, {0, 0, 0}},
        {R"(<SKIN transparent="true"/>)", true, {}},
        {R"(<SKIN transparent="1"/>)", false, {0, 0, 0}},
        {R"(<SKIN transparent="true" background_color="#102030"/>)", false, {0x10, 0x20, 0x30}},
    };
    for (const auto& test : cases)
    {
        // A new fixture per case keeps the background of one skin from being mistaken for that of
        // the next.
        CSkinUIFixture fixture;
        ASSERT_TRUE(fixture.factory.LoadSkinText(test.skin));
        Orvex::Graphics::I2DGraphics* background = fixture.host.skinWidget.background.get();
        ASSERT_NE(background, nullptr) << test.skin;
        EXPECT_EQ(dynamic_cast<Orvex::Graphics::C2DEmptyGraphics*>(background) != nullptr, test.empty) << test.skin;
        if (auto* drawer = dynamic_cast<Orvex::Graphics::CColorDrawer*>(background))
        {
            EXPECT_EQ(drawer->GetColor(), test.color) << test.skin;
        }
    }
}

// The background picture drawn over the skin's size, pixel by pixel along
// its first row: 'r' red, 'k' black, '?' anything else.
std::string BackgroundRow(CSkinUIFixture& fixture)
{
    const Orvex::Core::C2DSize size = fixture.host.adapter->GetSize();
    Orvex::Graphics::I2DGraphics* background = fixture.host.skinWidget.background.get();
    // With no background or no area there is nothing to draw. The empty string then fails the
    // caller's length check, as its expected rows are all non-empty.
    if (background == nullptr || size.width <= 0 || size.height <= 0)
        return "";
    // The background has to know its area before it draws, because tiling and stretching are
    // worked out against it.
    background->SetSize(size);
    // A new cairo image starts fully transparent, so a pixel the background leaves undrawn reads
    // as 0 and shows up as '?' instead of passing for black.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    {
        // The inner scope ends the drawing wrapper before the pixels are read, so nothing is still
        // drawing on the image by then.
        const std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(Orvex::Graphics::CreateCairoDrawSurface(image));
        background->Draw(*surface);
    }
    // Cairo may hold back drawing; direct access to the image memory is valid only after a flush.
    cairo_surface_flush(image);
    std::string row;
    // ARGB32 keeps a pixel in one native-endian 32-bit word with alpha in the top byte, so opaque
    // red is 0xFFFF0000 on any byte order. Reading just the first row means the stride is not
    // needed.
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
    for (int x = 0; x < size.width; ++x)
        row += pixels[x] == 0xFFFF0000u ? 'r' : pixels[x] == 0xFF000000u ? 'k' : '?';
    // The pixel pointer belongs to the surface, so this has to come after the loop.
    cairo_surface_destroy(image);
    return row;
}

// A background picture: at its own size, fixing the skin's size to it; tiled
// with repeat, the skin sizing to its content; stretched to the skin's size
// with stretch (stretch winning over repeat); a given width replaces the
// picture's. A picture that does not load
// leaves the colour background.
TEST(SkinUIRoot, BackgroundPicture)
{
    const struct
    {
        const char* attributes;
        int drawMode; // -1: no picture
        // The child widget asks for 12x5 and the picture is 6x4, so the size tells which of them
        // decided. With stretch and width="12" the two mix: the width is the given 12 and the
        // height stays the picture's 4.
        Orvex::Core::C2DSize size;
        // The picture's first row is three red and three black pixels. Tiled over 12 columns it
        // appears twice; stretched over 12, each column doubles and the border falls between
        // columns 5 and 6, so columns 4 to 7 are left open.
        const char* row;
    } cases[] = {
        {R"(background_image="bg.png")", 0, {6, 4}, "rrrkkk"},
        {R"(background_image="bg.png" repeat="true")", 1, {12, 5}, "rrrkkkrrrkkk"},
        {R"(background_image="bg.png" stretch="true")", 2, {6, 4}, "rrrkkk"},
        {R"(background_image="bg.png" stretch="true" width="12")", 2, {12, 4}, "rrrr....kkkk"},
        {R"(background_image="bg.png" repeat="true" stretch="true")", 2, {12, 5}, "rrrr....kkkk"},
        {R"(background_image="none.png")", -1, {12, 5}, "kkkkkkkkkkkk"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.attributes);
        CSkinUIFixture fixture;
        Halvane::Testing::ScopedTempFolder folder;
        // The left 3 of the 6 columns are red. The picture lies in the same folder as skin.xml, so
        // its bare name is enough for the skin to find it, while none.png is never written and
        // gives the failed load.
        WritePng(folder / "bg.png", 6, 4, 0, 0, 3, 4, 1.0, 0.0, 0.0, true);
        const std::string path = folder.WriteFile("skin.xml", std::string("<SKIN ") + test.attributes +
                                                                  R"(><WIDGET width="12" height="5"/></SKIN>)");
        fixture.factory.LoadSkinFile(path.c_str());
        auto* picture = dynamic_cast<Orvex::Graphics::CImageGraphics*>(fixture.host.skinWidget.background.get());
        // A background of another type, such as the colour left after a failed load, counts as -1.
        EXPECT_EQ(picture != nullptr ? picture->GetDrawMode() : -1, test.drawMode);
        EXPECT_EQ(fixture.host.adapter->GetSize(), test.size);
        // '.' in the expected row: a stretched picture's filtering blends
        // the columns where red meets black.
        const std::string row = BackgroundRow(fixture);
        // The loop below indexes the expected row by positions in the drawn one, so unequal
        // lengths have to stop the test here.
        ASSERT_EQ(row.size(), std::string(test.row).size()) << row;
        for (std::size_t x = 0; x < row.size(); ++x)
            EXPECT_TRUE(test.row[x] == '.' || test.row[x] == row[x]) << row;
    }
}

// A skin given a layout cell to live in adds its content to that cell and opens no window of its
// own.
TEST(SkinUIRoot, SkinHostedInALayout)
{
    // Declared before the fixture so that it is destroyed after it: the handler keeps a pointer to
    // this cell.
    Orvex::Layout::CGroupLayoutCell hostCell(0, 0, 0, 0, 0, Orvex::Layout::kLayoutVertical);
    CSkinUIFixture fixture;
    Orvex::AppEngine::CSkinUIElementsHandler::CHandlerState state;
    state.layoutCell = &hostCell;
    // Must precede the load, since the root element picks its surroundings from the default state.
    fixture.Handler().SetDefaultState(state);
    ASSERT_TRUE(fixture.factory.LoadSkinText(R"(<SKIN><COLUMN><WIDGET width="7" height="9"/></COLUMN></SKIN>)"));
    // No colour inside a layout: nothing drawn behind the skin.
    EXPECT_NE(dynamic_cast<Orvex::Graphics::C2DEmptyGraphics*>(fixture.host.skinWidget.background.get()), nullptr);
    // The COLUMN is the one cell added. Its 7x9 widget sets the column's size, and the host cell
    // takes that size in turn.
    EXPECT_EQ(hostCell.GetCellCount(), 1U);
    EXPECT_TRUE(hostCell.IsLayoutEnabled());
    EXPECT_EQ(hostCell.GetSize(), Orvex::Core::C2DSize(7, 9));
    EXPECT_TRUE(fixture.host.skinUI->windows.empty());
}

TEST(SkinUIRoot, WindowOpacityIsClampedToAFraction)
{
    const struct
    {
        const char* value;
        double opacity;
    } cases[] = {{"50%", 0.5}, {"1.7", 1.0}, {"-0.3", 0.0}, {"0.25", 0.25}, {"", 0.75}};
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        // No other case expects 0.75, so a value that was never written cannot pass for a parsed
        // one.
        fixture.host.skinWidget.windowOpacity = 0.75;
        const std::string skin = std::string(R"(<SKIN window.opacity=")") + test.value + R"("/>)";
        ASSERT_TRUE(fixture.factory.LoadSkinText(skin.c_str()));
        EXPECT_DOUBLE_EQ(fixture.host.skinWidget.windowOpacity, test.opacity) << test.value;
    }
}

// Here "1" and "0" do work as booleans, unlike for the transparent attribute.
TEST(SkinUIRoot, SettingsOfTheHost)
{
    CSkinUIFixture fixture;
    ASSERT_TRUE(fixture.factory.LoadSkinText(
        R"(<SKIN name="n" author="a" comment="c" language_version="1.2" show_info="1" show_warnings="0"
                 refresh_priority="high"/>)"));
    const auto& widget = fixture.host.skinWidget;
    EXPECT_EQ(widget.name, "n");
    EXPECT_EQ(widget.author, "a");
    EXPECT_EQ(widget.comment, "c");
    EXPECT_EQ(widget.languageVersion, "1.2");
    // The skin does not give this one or showMessages; both show what the host holds when the skin
    // is silent.
    EXPECT_EQ(widget.engineVersion, "2.7.2");
    EXPECT_TRUE(widget.showInfo);
    EXPECT_FALSE(widget.showWarnings);
    EXPECT_TRUE(widget.showMessages);
    // The word "high" is stored as the number 2.
    EXPECT_EQ(widget.refreshPriority, 2);
}

// An empty action still yields a command object, one that does nothing when run, so the attribute
// being present can be told from its being absent.
TEST(SkinUIRoot, EmptyRightClickActionRunsNothing)
{
    CSkinUIFixture fixture;
    ASSERT_TRUE(fixture.factory.LoadSkinText(R"(<SKIN right_click_action=""/>)"));
    Orvex::Core::ICommand* action = fixture.host.skinWidget.GetContextCommand();
    ASSERT_NE(action, nullptr);
    action->Execute();
    // Its reference is dropped when the skin is disconnected.
    fixture.host.skinUI->Disconnect();
    EXPECT_EQ(fixture.host.skinWidget.GetContextCommand(), nullptr);
}

TEST(SkinUIRoot, RightClickActionFromTheModel)
{
    CSkinUIFixture fixture;
    ModelFactoryTest::SActionRuns runs;
    // The factory must be known before the load, because that is when the ACTION of type "Count"
    // is created.
    fixture.Handler().GetModelFactory().AddCustomActionFactory(
        "Count", new ModelFactoryTest::CCountingActionFactory(runs), true);
    // The root names the action before the document declares it, so the id can be resolved only
    // once the ACTION has been read.
    ASSERT_TRUE(fixture.factory.LoadSkinText(
        R"(<SKIN right_click_action="menu"><IMAGE_ACTION_BUTTON action_id="menu"/><ACTION id="menu" type="Count"/></SKIN>)"))
        << ::testing::PrintToString(fixture.Messages());
    Orvex::Core::ICommand* action = fixture.host.skinWidget.GetContextCommand();
    ASSERT_NE(action, nullptr);
    action->Execute();
    EXPECT_EQ(runs.counts["menu"], 1);
}

// The window objects are made on demand: a REQUIRED_OBJECTS entry brings them into being, and a
// skin without one gets none. A nested skin gets none even when it asks.
TEST(SkinUIRoot, SkinWideObjectsOnlyAtTheTopAndWhenReferenced)
{
    // Two separate elements show that the second request adds to the first and does not replace
    // it.
    const char* referencing = R"(<SKIN><REQUIRED_OBJECTS object_ids="window.opacity"/>
                                 <REQUIRED_OBJECTS object_ids="window.loaded"/></SKIN>)";
    {
        CSkinUIFixture fixture;
        ASSERT_TRUE(fixture.factory.LoadSkinText(referencing));
        EXPECT_TRUE(fixture.Has("window.opacity"));
        EXPECT_TRUE(fixture.Has("window.loaded"));
    }
    {
        CSkinUIFixture fixture;
        ASSERT_TRUE(fixture.factory.LoadSkinText("<SKIN/>"));
        EXPECT_FALSE(fixture.Has("window.opacity"));
    }
    {
        // Nested inside another skin.
        Orvex::AppEngine::CSkinModel parentModel(nullptr, nullptr);
        Orvex::Testing::CRecordingSkinUI parent(parentModel);
        Orvex::CoreUtilities::CMemMessageLog log;
        Orvex::AppEngine::CSkinParser parser(&log);
        Orvex::Testing::CTestSkinHost host;
        // The fourth argument makes this a nested skin. The parent and its model are declared
        // earlier, so they outlive the factory that points to them.
        Orvex::AppEngine::CSkinUIFactory factory(&log, &parser, host.skinWidget, &parent);
        EXPECT_TRUE(factory.LoadSkinText(referencing));
        // Both dictionaries are checked, as the object could otherwise have ended up in the
        // parent's model unnoticed.
        EXPECT_EQ(parentModel.GetObjectsDictionary().GetObject("window.opacity"), nullptr);
        EXPECT_EQ(host.model.GetObjectsDictionary().GetObject("window.opacity"), nullptr);
        // The handler lets go of its build state while the parent and its model are still alive,
        // and the model is emptied afterwards.
        factory.GetElementsHandler().ResetBuildState();
        parentModel.Clear();
    }
}

TEST(SkinUIRoot, RootContainer)
{
    {
        // A host with a light root: its adapter is the root, nothing made;
        // the host places its own widget.
        CSkinUIFixture fixture;
        // An unusual position set beforehand reveals any attempt by the load to move the host's
        // widget; the size, in contrast, is meant to follow the content.
        fixture.host.adapter->SetPosition(Orvex::Core::C2DPoint(30, 40));
        ASSERT_TRUE(fixture.factory.LoadSkinText(R"(<SKIN><WIDGET width="5" height="5"/></SKIN>)"));
        EXPECT_EQ(fixture.host.adapter->GetPosition(), Orvex::Core::C2DPoint(30, 40));
        EXPECT_EQ(fixture.host.adapter->GetSize(), Orvex::Core::C2DSize(5, 5));
        EXPECT_TRUE(fixture.host.skinUI->nativeWidgets.empty());
        ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 1U);
        EXPECT_EQ(fixture.host.skinUI->lightWidgets[0]->GetParentLightWidget(), fixture.host.root);
    }
    {
        // A native host only: the skin makes its own root light widget in an
        // adapter, and the skin's widgets go into it.
        CSkinUIFixture fixture(false);
        ASSERT_TRUE(fixture.factory.LoadSkinText(R"(<SKIN><WIDGET/></SKIN>)"));
        ASSERT_EQ(fixture.host.skinUI->nativeWidgets.size(), 1U);
        auto* adapter = dynamic_cast<Orvex::GUI::CLightWidgetAdapter*>(fixture.host.skinUI->nativeWidgets[0].get());
        ASSERT_NE(adapter, nullptr);
        ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 1U);
        EXPECT_EQ(fixture.host.skinUI->lightWidgets[0]->GetParentLightWidget(), adapter->GetLightWidget());
        // The levels opened for the skin's own root have to be closed again by the end of the
        // load, or later widgets would be placed inside it.
        EXPECT_EQ(fixture.Handler().GetWidgetLevelDepth(), 0U);
        EXPECT_EQ(fixture.Handler().GetLayoutDepth(), 0U);
    }
    {
        // A native host asked for system widgets: no root light widget, so
        // each light widget gets an adapter of its own.
        CSkinUIFixture fixture(false);
        ASSERT_TRUE(fixture.factory.LoadSkinText(R"(<SKIN system_widget="true"><WIDGET/><WIDGET/></SKIN>)"));
        // Two widgets give two adapters. An extra root adapter would make it three.
        EXPECT_EQ(fixture.host.skinUI->nativeWidgets.size(), 2U);
        EXPECT_TRUE(fixture.host.skinUI->lightWidgets.empty());
        EXPECT_EQ(fixture.Handler().GetWidgetLevelDepth(), 0U);
    }
}

} // namespace
} // namespace SkinUITest
