/*
 * Loads skins with CANVAS elements and checks the widget, layout cell, log messages and pixels
 * that come out of them. The fixture wraps a fragment in a SKIN element, pre-parses and loads it,
 * then picks the canvases out of the host's widget list by the class of their graphics. Drawing is
 * checked in two ways: by rendering a canvas into a cairo image in memory, and by watching the
 * update rectangle of a shown window. The absence of a script engine has to be arranged before
 * loading, as does the exposure of a canvas's `Invalidate` action.
 */
#include "AttributeApplierSupport.h"
#include "ShownSkinSupport.h"

#include "Orvex/AppEngine/SkinBindings/CScriptCanvasGraphics.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/GUI/CLightWidgetLayoutCell.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SkinUITest
{
namespace
{

using Orvex::Core::C2DSize;

// A render script that fills the canvas's top-left 10 x 10 skin units red.
constexpr const char* kRedFill = "Ov::Graphics::Context@ c = Ov::Graphics::GetCurrentContext();"
                                 " c.source.SetRGB(1, 0, 0); c.path.Rectangle(0, 0, 10, 10); c.FillPath();";

// Adds to the applied-skin fixture what canvas tests need: loading a fragment, and finding the
// canvases, their cells and the logged messages.
struct CCanvasFixture : CAppliedSkinFixture
{
    // The skin's own script engine unless told that the host has none.
    explicit CCanvasFixture(bool withEngine = true)
    {
        // Has to happen before the skin is loaded, since the canvas needs the engine while it is
        // being built.
        if (!withEngine)
            Handler().GetModelFactory().SetScriptEngineFactory(nullptr);
    }

    // A false result can come from either step, as a failed pre-parse stops the load. Tests that
    // expect a failure therefore check the message too.
    bool LoadCanvas(const std::string& content)
    {
        const std::string skin = "<SKIN>" + content + "</SKIN>";
        return factory.PreParseSkinText(skin.c_str()) && factory.LoadSkinText(skin.c_str());
    }

    // The pointers stay owned by the host's widget list and follow its order, so they are valid
    // only while the fixture lives.
    std::vector<Orvex::GUI::LightWidgets::CGraphicsLightWidget*> Canvases()
    {
        std::vector<Orvex::GUI::LightWidgets::CGraphicsLightWidget*> canvases;
        for (const auto& widget : host.skinUI->lightWidgets)
        {
            auto* graphicsWidget = dynamic_cast<Orvex::GUI::LightWidgets::CGraphicsLightWidget*>(widget.get());
            // The widget class alone does not mark a canvas, because plain widgets are
            // `CGraphicsLightWidget` as well; the graphics inside decide.
            if (graphicsWidget != nullptr &&
                dynamic_cast<Orvex::AppEngine::CScriptCanvasGraphics*>(&graphicsWidget->GetGraphics()) != nullptr)
                canvases.push_back(graphicsWidget);
        }
        return canvases;
    }

    // Matches by the widget's address and returns null if no cell holds it.
    Orvex::GUI::CLightWidgetLayoutCell* CellOf(const Orvex::GUI::ILightWidget* widget)
    {
        for (const auto& cell : host.skinUI->layoutCells)
        {
            auto* widgetCell = dynamic_cast<Orvex::GUI::CLightWidgetLayoutCell*>(cell.get());
            if (widgetCell != nullptr && widgetCell->GetWidget() == widget)
                return widgetCell;
        }
        return nullptr;
    }

    // Compares whole lines, including the "E: " prefix, so part of a message is not enough.
    bool HasMessage(const char* text) const
    {
        const std::vector<std::string> messages = Messages();
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }
};

// The canvas's drawing on a 40 x 40 ARGB image: the pixel at (x, y).
class CCanvasPicture
{
public:
    // Draws once, here. A change to the canvas afterwards does not show in the picture.
    explicit CCanvasPicture(Orvex::GUI::LightWidgets::CGraphicsLightWidget& canvas)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40))
    {
        // This wrapper lives only until the constructor returns; the cairo surface itself is kept
        // for `Pixel` and released by the destructor.
        const std::unique_ptr<Orvex::Graphics::IDrawSurface> draw(Orvex::Graphics::CreateCairoDrawSurface(m_surface));
        canvas.GetGraphics().Draw(*draw);
        // `Pixel` reads the image memory directly, so cairo has to finish pending drawing first.
        cairo_surface_flush(m_surface);
    }
    ~CCanvasPicture() { cairo_surface_destroy(m_surface); }
    // A copy would hold the same surface and destroy it a second time.
    CCanvasPicture(const CCanvasPicture&) = delete;
    CCanvasPicture& operator=(const CCanvasPicture&) = delete;

    // No bounds check: x and y must lie within 0 to 39.
    std::uint32_t Pixel(int x, int y) const
    {
        // The stride is in bytes and may exceed 40 * 4, so the row is found on the byte pointer
        // before the cast to 32-bit pixels.
        const unsigned char* row =
            cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }

private:
    cairo_surface_t* m_surface;
};

// Alpha is in the top byte, then red, green and blue. Cairo stores premultiplied colours, which
// changes nothing at full alpha.
constexpr std::uint32_t kOpaqueRed = 0xffff0000U;

TEST(SkinUICanvas, SizeIsSetOnlyWhenBothSidesAreGiven)
{
    const struct
    {
        const char* attributes;
        bool autoWidth;
        bool autoHeight;
        // Compared only when both sides are given; the other rows hold a placeholder of 0 x 0.
        C2DSize widgetSize;
    } rows[] = {
        {R"(width="30" height="20")", false, false, C2DSize(30, 20)},
        {R"(width="30" height="20" scaling="2")", false, false, C2DSize(60, 40)},
        {R"(width="30")", false, true, C2DSize(0, 0)},
        {R"(height="20")", true, false, C2DSize(0, 0)},
        {"", true, true, C2DSize(0, 0)},
    };
    // The element's own `scaling` multiplies the given size: 30 x 20 with a scaling of 2 gives 60
    // x 40. Giving one side leaves only the other automatic.
    for (const auto& row : rows)
    {
        CCanvasFixture fixture;
        // Outside any row or column the canvas keeps what the element gave it.
        ASSERT_TRUE(fixture.LoadCanvas(std::string("<CANVAS ") + row.attributes + " render_script=\"" + kRedFill +
                                       "\"/>"))
            << row.attributes << ::testing::PrintToString(fixture.Messages());
        const auto canvases = fixture.Canvases();
        ASSERT_EQ(canvases.size(), 1U) << row.attributes;
        Orvex::GUI::CLightWidgetLayoutCell* cell = fixture.CellOf(canvases[0]);
        ASSERT_NE(cell, nullptr) << row.attributes;
        EXPECT_EQ(cell->IsAutoWidth(), row.autoWidth) << row.attributes;
        EXPECT_EQ(cell->IsAutoHeight(), row.autoHeight) << row.attributes;
        // With an automatic side the size is the layout's business, so there is no fixed value to
        // compare.
        if (!row.autoWidth && !row.autoHeight)
        {
            EXPECT_EQ(canvases[0]->GetSize(), row.widgetSize) << row.attributes;
        }
    }
}

TEST(SkinUICanvas, TransparentUnlessSaidOtherwise)
{
    // A missing attribute means transparent. Both "0" and "false" switch it off.
    const struct
    {
        const char* attribute;
        bool transparent;
    } rows[] = {{"", true}, {R"(transparent="0")", false}, {R"(transparent="false")", false},
                {R"(transparent="true")", true}};
    for (const auto& row : rows)
    {
        CCanvasFixture fixture;
        ASSERT_TRUE(fixture.LoadCanvas(std::string("<CANVAS ") + row.attribute + " render_script=\"" + kRedFill +
                                       "\"/>"))
            << row.attribute;
        const auto canvases = fixture.Canvases();
        ASSERT_EQ(canvases.size(), 1U);
        EXPECT_EQ(canvases[0]->GetGraphics().IsTransparent(), row.transparent) << row.attribute;
    }
}

// The missing engine is logged as an error, yet the load as a whole still succeeds.
TEST(SkinUICanvas, WithoutAnEngineTheCanvasIsSkippedAndTheRestBuilt)
{
    CCanvasFixture fixture(false);
    // The skipped canvas must leave its parent's levels open for its sibling.
    EXPECT_TRUE(fixture.LoadCanvas(std::string("<ROW><CANVAS text_color=\"#ff0000\" render_script=\"") + kRedFill +
                                   "\"/><TEXT/></ROW>"));
    EXPECT_TRUE(fixture.HasMessage("E: No script engine available, cannot use script canvas."))
        << ::testing::PrintToString(fixture.Messages());
    EXPECT_TRUE(fixture.Canvases().empty());
    // The sibling still joins the row's light container: a skipped canvas
    // that closed levels it never opened would leave it without one.
    EXPECT_EQ(fixture.host.skinUI->lightWidgets.size(), 1U);
    const Orvex::AppEngine::CSkinUIElementsHandler& handler = fixture.Handler();
    EXPECT_EQ(handler.GetWidgetLevelDepth(), 0U);
    EXPECT_EQ(handler.GetLayoutDepth(), 0U);
    EXPECT_EQ(handler.GetFontDepth(), 0U);
    // The skipped canvas asked for red text; that colour must not stay in force for later
    // elements.
    EXPECT_NE(handler.GetCurrentTextColor(), (Orvex::Core::CRGBColor{255, 0, 0}));
}

TEST(SkinUICanvas, AnEmptyRenderScriptFailsTheElement)
{
    // An empty script and a missing one are treated alike. Unlike a missing engine, this makes the
    // whole load fail.
    for (const char* element : {R"(<CANVAS render_script=""/>)", "<CANVAS/>"})
    {
        CCanvasFixture fixture;
        EXPECT_FALSE(fixture.LoadCanvas(element)) << element;
        EXPECT_TRUE(fixture.HasMessage("E: render_script attribute is empty"))
            << element << ::testing::PrintToString(fixture.Messages());
        EXPECT_TRUE(fixture.Canvases().empty()) << element;
    }
}

TEST(SkinUICanvas, EachCanvasClosesItsOwnLevels)
{
    CCanvasFixture fixture;
    const std::string canvas =
        std::string(R"(<CANVAS text_color="#ff0000" font_size="30" render_script=")") + kRedFill + "\"/>";
    // Two canvases in a row show that the first closes what it opened before the second starts,
    // and the TEXT follows once the ROW is closed.
    ASSERT_TRUE(fixture.LoadCanvas("<ROW>" + canvas + canvas + "</ROW><TEXT/>"));
    const Orvex::AppEngine::CSkinUIElementsHandler& handler = fixture.Handler();
    EXPECT_EQ(handler.GetWidgetLevelDepth(), 0U);
    EXPECT_EQ(handler.GetLayoutDepth(), 0U);
    EXPECT_EQ(handler.GetFontDepth(), 0U);
    EXPECT_EQ(fixture.Canvases().size(), 2U);
    // The red of the canvases ends with them.
    EXPECT_NE(handler.GetCurrentTextColor(), (Orvex::Core::CRGBColor{255, 0, 0}));
}

TEST(SkinUICanvas, RenderScriptDrawsRedThroughTheCurrentContext)
{
    const struct
    {
        const char* name;
        // Both rows have to paint the same red: the second takes its red component from the
        // parameter, whose default of 1 gives `SetRGB(1, 0, 0)`.
        std::string skin;
    } rows[] = {
        {"literal colour", std::string(R"(<CANVAS width="40" height="40" render_script=")") + kRedFill + "\"/>"},
        // "this" stands for the element's id, here a parameter of value 1.
        {"this", R"(<PARAM id="level" min="0" max="1" default="1"/>)"
                 R"(<CANVAS id="level" requires="level" width="40" height="40" render_script=")"
                 "Ov::Graphics::Context@ c = Ov::Graphics::GetCurrentContext(); c.source.SetRGB(this, 0, 0);"
                 " c.path.Rectangle(0, 0, 10, 10); c.FillPath();\"/>"},
    };
    for (const auto& row : rows)
    {
        CCanvasFixture fixture;
        ASSERT_TRUE(fixture.LoadCanvas(row.skin)) << row.name << ::testing::PrintToString(fixture.Messages());
        const auto canvases = fixture.Canvases();
        ASSERT_EQ(canvases.size(), 1U) << row.name;
        // The canvas is as large as the picture, 40 x 40, so one skin unit covers one pixel here.
        const CCanvasPicture picture(*canvases[0]);
        EXPECT_EQ(picture.Pixel(0, 0), kOpaqueRed) << row.name;
        // The last pixel of the 10 x 10 fill; together with (0, 0) it pins down both corners.
        EXPECT_EQ(picture.Pixel(9, 9), kOpaqueRed) << row.name;
        // A new cairo image starts out cleared, so an unpainted pixel reads 0.
        EXPECT_EQ(picture.Pixel(20, 20), 0U) << row.name << ": outside the fill stays clear";
    }
}

TEST(SkinUICanvas, InvalidateIsExposedOnlyWhenReferenced)
{
    CCanvasFixture fixture;
    const std::string skin = std::string(R"(<SKIN><CANVAS id="box" render_script=")") + kRedFill +
                             R"("/><CANVAS id="quiet" render_script=")" + kRedFill + "\"/></SKIN>";
    // Pre-parse and load are called separately because the required id has to be added between
    // them; `LoadCanvas` leaves no gap for that.
    ASSERT_TRUE(fixture.factory.PreParseSkinText(skin.c_str()));
    // As when another element of the skin names it.
    fixture.Handler().GetModelFactory().AddRequiredId("box.Invalidate");
    ASSERT_TRUE(fixture.factory.LoadSkinText(skin.c_str())) << ::testing::PrintToString(fixture.Messages());
    auto* action = fixture.Find<Orvex::DataModel::Objects::IConstAction>("box.Invalidate");
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(action->GetInfo().GetName(), "Invalidate");
    // The second canvas has an id as well, but nothing asks for its action, so none is published.
    EXPECT_FALSE(fixture.Has("quiet.Invalidate"));
}

TEST(SkinUICanvas, InvalidateRepaintsTheShownCanvas)
{
    CCanvasFixture fixture;
    // The skin's markup does not mention the action, so its id is passed along to have it exposed.
    ASSERT_TRUE(ShowSkin(fixture,
                         std::string(R"(<SKIN><CANVAS id="box" width="20" height="20" render_script=")") + kRedFill +
                             "\"/></SKIN>",
                         {"box.Invalidate"}))
        << ::testing::PrintToString(fixture.Messages());
    Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
    const Platform::Windowing::WindowHandle window = fixture.host.adapter->GetNativeHandle();
    // Paints what showing the window left outstanding. Otherwise the old update area could be
    // mistaken for the effect of `Invalidate`.
    system.UpdateWindow(window);
    Platform::Windowing::Rect update;
    ASSERT_FALSE(system.GetUpdateRect(window, update) && update.Width() > 0) << "nothing left to paint";
    auto* action = fixture.Find<Orvex::DataModel::Objects::IConstAction>("box.Invalidate");
    ASSERT_NE(action, nullptr);
    action->Execute();
    ASSERT_TRUE(system.GetUpdateRect(window, update));
    // The invalid area may be larger than the 20 x 20 canvas but must not be smaller.
    EXPECT_GE(update.Width(), 20);
    EXPECT_GE(update.Height(), 20);
}

} // namespace
} // namespace SkinUITest
