/*
 * Checks canvases and 3D objects whose content is drawn by a render command. A canvas makes its
 * target the current drawing surface, runs the command, and puts the previous surface back; the
 * command finds its target through that global alone. A recording command stands in for the script
 * in most cases, and the pixels it produces are compared byte for byte with images drawn by plain
 * cairo. The last cases load a skin, so that a render script is really compiled and the exposed
 * Invalidate actions can be executed.
 */
#include "Orvex/AppEngine/SkinBindings/C3DGLScriptObject.h"
#include "Orvex/AppEngine/SkinBindings/CScriptCanvasGraphics.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/Graphics/CFont.h"
#include "Orvex/Graphics/CFontDescription.h"
#include "Orvex/Graphics/CurrentDrawSurface.h"
#include "Orvex/Graphics/IDrawFont.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/GUI/OpenGL/RecordingGLCalls.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "SkinBindingsTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::C3DGLScriptObject;
using Orvex::AppEngine::CScriptCanvasGraphics;
using Orvex::AppEngine::CSkinUIElementsHandlerBase;
using Orvex::Graphics::IDrawSurface;

// A render command that notes the current drawing surface of each run and
// then does what the case gives it.
struct CRecordingRender final : Orvex::Core::ICommand
{
    void Execute() override
    {
        // Noted before the body runs, so a body that draws another canvas cannot alter this entry.
        current.push_back(Orvex::Graphics::GetCurrentDrawSurface());
        // Calling an empty std::function throws, so a command without a body just records its run.
        if (body)
            body();
    }
    std::vector<IDrawSurface*> current;
    std::function<void()> body;
};

// An ARGB image with a drawing surface over it.
class CImage
{
public:
    CImage(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          m_draw(Orvex::Graphics::CreateCairoDrawSurface(m_surface))
    {
    }
    // The drawing surface goes first because it works on the cairo surface. Left to the member's
    // own destructor, it would be released after cairo_surface_destroy.
    ~CImage()
    {
        m_draw.reset();
        cairo_surface_destroy(m_surface);
    }
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    IDrawSurface& Draw() { return *m_draw; }
    cairo_surface_t* Surface() { return m_surface; }
    std::vector<unsigned char> Pixels()
    {
        // The flush brings pending drawing into the image memory before it is read. The copy
        // covers whole rows by stride, so a 40 x 40 image gives 160 * 40 = 6400 bytes.
        cairo_surface_flush(m_surface);
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        return std::vector<unsigned char>(
            data, data + cairo_image_surface_get_stride(m_surface) * cairo_image_surface_get_height(m_surface));
    }

private:
    cairo_surface_t* m_surface;
    std::unique_ptr<IDrawSurface> m_draw;
};

// What bare cairo makes of a 10 x 10 fill at scale 2 in the colour.
std::vector<unsigned char> BareCairoFill(double red, double green, double blue)
{
    // At scale 2 the rectangle covers 20 x 20 of the 40 x 40 image. The rest stays clear, so a
    // fill that is too large shows up as well as one that is too small.
    CImage image(40, 40);
    cairo_t* context = cairo_create(image.Surface());
    cairo_scale(context, 2, 2);
    cairo_set_source_rgb(context, red, green, blue);
    cairo_rectangle(context, 0, 0, 10, 10);
    cairo_fill(context);
    cairo_destroy(context);
    return image.Pixels();
}

// The returned canvas goes on using render, which callers pass as the address of a local, so the
// command must be declared before the canvas in order to outlive it. The attributes live just for
// this call, and the canvas gets no font.
std::unique_ptr<CScriptCanvasGraphics> MakeCanvas(Orvex::Core::ICommand* render,
                                                  std::vector<std::pair<const char*, const char*>> attributes,
                                                  double scale = 1.0, Orvex::Core::CRGBColor color = {})
{
    Orvex::Containers::CNamedAttributes named;
    for (const auto& [name, value] : attributes)
        named.SetAttribute(name, value);
    return std::unique_ptr<CScriptCanvasGraphics>(
        CSkinUIElementsHandlerBase::MakeScriptCanvas(render, named, scale, color, nullptr));
}

TEST(ScriptCanvas, MouseSensitiveTakesHitsEverywhereOrNowhere)
{
    // A null value stands for a missing attribute, which counts as false. "true" and "1" switch
    // hits on, while "yes" does not.
    const struct
    {
        const char* value;
        bool hit;
    } rows[] = {{nullptr, false}, {"true", true}, {"1", true}, {"false", false}, {"yes", false}};
    CRecordingRender render;
    for (const auto& row : rows)
    {
        auto canvas = MakeCanvas(&render, row.value != nullptr ? std::vector<std::pair<const char*, const char*>>{
                                                                      {"mouse_sensitive", row.value}}
                                                                : std::vector<std::pair<const char*, const char*>>{});
        canvas->SetSize(Orvex::Core::C2DSize(30, 20));
        // Two opposite corners of the 30 x 20 canvas and a point inside it.
        for (const Orvex::Core::C2DPoint point : {Orvex::Core::C2DPoint(0, 0), Orvex::Core::C2DPoint(29, 19),
                                                  Orvex::Core::C2DPoint(15, 7)})
            EXPECT_EQ(canvas->HitTest(point), row.hit) << (row.value != nullptr ? row.value : "absent");
    }
}

TEST(ScriptCanvas, OpacityAndTransparencyAreTheElementsFlags)
{
    CRecordingRender render;
    // Without attributes the canvas declines the opacity and counts as transparent; the second
    // canvas turns both answers round.
    auto plain = MakeCanvas(&render, {});
    EXPECT_FALSE(plain->SetOpacity(0.5));
    EXPECT_TRUE(plain->IsTransparent());
    auto flagged = MakeCanvas(&render, {{"script_handles_opacity", "true"}, {"transparent", "false"}});
    EXPECT_TRUE(flagged->SetOpacity(0.5));
    EXPECT_FALSE(flagged->IsTransparent());
}

TEST(ScriptCanvas, AtScaleTwoATenByTenFillCoversWhatBareCairoDoesInTheTextColour)
{
    const Orvex::Core::CRGBColor colour{200, 40, 10};
    CImage image(40, 40);
    CRecordingRender render;
    // The body sets neither colour nor scale, so both must already be on the surface when the
    // command runs.
    render.body = [&] {
        IDrawSurface* surface = Orvex::Graphics::GetCurrentDrawSurface();
        // A failed assertion here leaves the lambda, not the test; the pixel comparison below
        // still runs.
        ASSERT_NE(surface, nullptr);
        surface->GetPath().Rectangle(0, 0, 10, 10);
        surface->FillPath();
    };
    auto canvas = MakeCanvas(&render, {}, 2.0, colour);
    canvas->Draw(image.Draw());
    // Cairo takes channels from 0 to 1, so 200 becomes 200 / 255, about 0.784.
    EXPECT_EQ(image.Pixels(), BareCairoFill(200 / 255.0, 40 / 255.0, 10 / 255.0));
}

TEST(ScriptCanvas, ThePreviousCurrentSurfaceReturnsAfterEachRunNestedToo)
{
    CImage outerImage(10, 10);
    CImage innerImage(10, 10);
    // A third surface that nothing draws on. Being neither null nor one of the canvases' targets,
    // it reveals a canvas that merely clears the current surface after its run.
    CImage sentinel(1, 1);
    CRecordingRender inner;
    auto innerCanvas = MakeCanvas(&inner, {});
    CRecordingRender outer;
    std::vector<IDrawSurface*> afterInner;
    // The inner canvas draws in the middle of the outer run, so the current surface should go from
    // the sentinel to outer, inner, outer and back to the sentinel.
    outer.body = [&] {
        innerCanvas->Draw(innerImage.Draw());
        afterInner.push_back(Orvex::Graphics::GetCurrentDrawSurface());
    };
    auto outerCanvas = MakeCanvas(&outer, {});

    IDrawSurface* const before = Orvex::Graphics::SetCurrentDrawSurface(&sentinel.Draw());
    outerCanvas->Draw(outerImage.Draw());
    EXPECT_EQ(Orvex::Graphics::GetCurrentDrawSurface(), &sentinel.Draw());
    // Undone before the sentinel goes out of scope, or the global would point to a destroyed
    // surface.
    Orvex::Graphics::SetCurrentDrawSurface(before);

    EXPECT_EQ(outer.current, std::vector<IDrawSurface*>{&outerImage.Draw()});
    EXPECT_EQ(inner.current, std::vector<IDrawSurface*>{&innerImage.Draw()});
    EXPECT_EQ(afterInner, std::vector<IDrawSurface*>{&outerImage.Draw()});
}

TEST(ScriptCanvas, AfterDisconnectNothingRunsAndTheSurfaceIsUntouched)
{
    CImage image(20, 20);
    CRecordingRender render;
    render.body = [&] {
        IDrawSurface* surface = Orvex::Graphics::GetCurrentDrawSurface();
        surface->GetPath().Rectangle(0, 0, 5, 5);
        surface->FillPath();
    };
    // White differs from cairo's default black source, so a colour set in spite of the disconnect
    // would show in the fill at the end.
    auto canvas = MakeCanvas(&render, {}, 1.0, {255, 255, 255});
    canvas->Disconnect();
    const std::vector<unsigned char> blank = image.Pixels();
    canvas->Draw(image.Draw());
    EXPECT_TRUE(render.current.empty());
    EXPECT_EQ(image.Pixels(), blank);
    // The surface's own state was left as it was: a fill now is unscaled and
    // in the source the surface had.
    image.Draw().GetPath().Rectangle(0, 0, 5, 5);
    image.Draw().FillPath();
    // The reference uses a fresh cairo context, with black source and no scaling.
    EXPECT_EQ(image.Pixels(), [] {
        CImage reference(20, 20);
        cairo_t* context = cairo_create(reference.Surface());
        cairo_rectangle(context, 0, 0, 5, 5);
        cairo_fill(context);
        cairo_destroy(context);
        return reference.Pixels();
    }());
}

TEST(ScriptCanvas, TheScriptWritesInTheElementsFontWhichGoesAfterTheRun)
{
    CImage image(200, 80);
    // The width in the surface's own font, measured before any canvas has touched it.
    const double before = image.Draw().GetFont().GetTextSize("WWW", 0).x;
    std::vector<double> widths;
    CRecordingRender render;
    render.body = [&] {
        widths.push_back(Orvex::Graphics::GetCurrentDrawSurface()->GetFont().GetTextSize("WWW", 0).x);
    };
    for (const int size : {10, 40})
    {
        Orvex::Graphics::CFontDescription description;
        description.SetFace("DejaVu Sans");
        description.SetSize(size, 1);
        // Declared ahead of the canvas in each round, so the canvas is destroyed before the font
        // it was given.
        const Orvex::Graphics::CFont font(description);
        Orvex::Containers::CNamedAttributes none;
        std::unique_ptr<CScriptCanvasGraphics> canvas(
            CSkinUIElementsHandlerBase::MakeScriptCanvas(&render, none, 1.0, {}, &font));
        canvas->Draw(image.Draw());
    }
    ASSERT_EQ(widths.size(), 2u);
    // Four times the size should give about four times the width; asking for more than three
    // leaves room for rounding of the glyph widths.
    EXPECT_GT(widths[1], 3 * widths[0]);
    EXPECT_DOUBLE_EQ(image.Draw().GetFont().GetTextSize("WWW", 0).x, before);
}

TEST(ScriptCanvas, TheTextColourAndFontAskForARedraw)
{
    CRecordingRender render;
    auto canvas = MakeCanvas(&render, {});
    canvas->SetSize(Orvex::Core::C2DSize(12, 8));
    int redraws = 0;
    struct CRedrawCount final : Orvex::Core::TIArgCommand<const Orvex::Core::C2DRectangle&>
    {
        explicit CRedrawCount(int& count) : m_count(count) {}
        void Execute(const Orvex::Core::C2DRectangle&) override { ++m_count; }
        int& m_count;
    } counter(redraws);
    canvas->GetRedrawEvent().Connect(&counter);
    canvas->SetTextColor({1, 2, 3});
    // A null font asks for a redraw too, even though the canvas was built without one, which makes
    // two requests in all.
    canvas->SetFont(nullptr);
    // The counter is destroyed before the canvas, so it has to leave the event first.
    canvas->GetRedrawEvent().DisconnectAll(&counter);
    EXPECT_EQ(redraws, 2);
}

TEST(Script3DObject, RendersOnlyWhileItHasItsCommand)
{
    OrvexTest::GLCallLog log;
    OrvexTest::ScopedGLRecording recording(log);
    CRecordingRender render;
    int drawnInside = 0;
    // Counts the pushes logged so far at the moment the script runs. One means the matrix was
    // pushed before the command was called.
    render.body = [&] { drawnInside = static_cast<int>(log.Count("PushMatrix")); };
    C3DGLScriptObject object(&render);
    object.Draw();
    EXPECT_EQ(render.current.size(), 1u);
    EXPECT_EQ(drawnInside, 1) << "the script runs inside the object's own transform";
    object.Disconnect();
    object.Draw();
    EXPECT_EQ(render.current.size(), 1u);
}

TEST(Script3DObject, InvalidateRendersAgainOnlyWhileVisible)
{
    // No render command is needed, since the case watches the changed event and does not draw.
    C3DGLScriptObject object(nullptr);
    int changes = 0;
    struct CCount final : Orvex::Core::ICommand
    {
        explicit CCount(int& count) : m_count(count) {}
        void Execute() override { ++m_count; }
        int& m_count;
    } counter(changes);
    object.GetChangedEvent().Connect(&counter);
    object.Invalidate();
    // Hiding raises the event itself, which brings the count from 1 to 2. The Invalidate that
    // follows must leave it at 2.
    object.SetVisible(false);
    const int beforeHidden = changes;
    object.Invalidate();
    object.GetChangedEvent().DisconnectAll(&counter);
    EXPECT_EQ(beforeHidden, 2) << "the invalidation and the visibility change";
    EXPECT_EQ(changes, beforeHidden);
}

// A light widget that counts its whole repaints.
class CInvalidateCounter final : public SkinBindingsTest::CEmptyLightWidget
{
public:
    void InvalidateAll() override
    {
        ++invalidations;
        CEmptyLightWidget::InvalidateAll();
    }
    int invalidations = 0;
};

// CANVAS: a canvas over the element's compiled render script, and its
// widget's "<id>.Invalidate"; OBJECT_3D: a 3D script object's.
class CCanvasHandler final : public SkinBindingsTest::CElementsTestHandlerBase
{
public:
    using CElementsTestHandlerBase::CElementsTestHandlerBase;
    std::vector<std::unique_ptr<CScriptCanvasGraphics>> canvases;
    std::vector<bool> compiled;
    CInvalidateCounter widget;
    // Has no render command because the skin cases use it just for its Invalidate and changed
    // event.
    C3DGLScriptObject object{nullptr};

protected:
    void RegisterElements(Orvex::AppEngine::CSkinParser& parser) override
    {
        parser.RegisterStartElementHandler("CANVAS", this, &CCanvasHandler::StartCanvas);
        parser.RegisterStartElementHandler("OBJECT_3D", this, &CCanvasHandler::StartObject);
    }

private:
    bool StartCanvas(const SkinBindingsTest::IConstNamedAttributes& attributes)
    {
        bool noEngine = false;
        Orvex::Core::ICommand* render = CompileRenderScript(attributes, "Ov::Graphics", noEngine);
        // Recorded before the early return, so an element whose script fails still leaves a false
        // entry.
        compiled.push_back(render != nullptr);
        // Without a script the element fails, unless noEngine was set, in which case loading goes
        // on with no canvas made.
        if (render == nullptr)
            return noEngine;
        canvases.emplace_back(MakeScriptCanvas(render, attributes, 2.0, {}, nullptr));
        // The action repaints the handler's one widget, which stands for the canvas's widget
        // whichever element is being read.
        return ExposeInvalidate(widget, attributes);
    }
    bool StartObject(const SkinBindingsTest::IConstNamedAttributes& attributes)
    {
        return ExposeInvalidate(object, attributes);
    }
};

TEST(ScriptCanvas, ARealRenderScriptFillsThroughTheCurrentContextAtScaleTwo)
{
    SkinBindingsTest::TBindingsFixture<CCanvasHandler> f;
    // The load fails because of the second canvas, whose render_script is empty. The first has
    // been built by then and is still drawn below.
    EXPECT_FALSE(f.handler.Load("ScriptCanvas.xml"));
    EXPECT_EQ(f.handler.compiled, (std::vector<bool>{true, false}));
    const std::vector<std::string> errors = f.Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "E: render_script attribute is empty"), errors.end());
    EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(AppEngineTest::Messages(f.log));
    ASSERT_EQ(f.handler.canvases.size(), 1u);
    CImage image(40, 40);
    f.handler.canvases[0]->Draw(image.Draw());
    // Black, because the handler passes a default colour, and scaled because it passes 2.0.
    EXPECT_EQ(image.Pixels(), BareCairoFill(0, 0, 0));
}

TEST(ScriptCanvas, InvalidateRepaintsTheCanvasWidgetAndRendersTheObjectAgain)
{
    SkinBindingsTest::TBindingsFixture<CCanvasHandler> f;
    // The result is not checked: this skin reports failure, as the case above expects, but its
    // actions are still there to be found.
    f.handler.Load("ScriptCanvas.xml");
    int changes = 0;
    struct CCount final : Orvex::Core::ICommand
    {
        explicit CCount(int& count) : m_count(count) {}
        void Execute() override { ++m_count; }
        int& m_count;
    } counter(changes);
    f.handler.object.GetChangedEvent().Connect(&counter);
    for (const char* id : {"box.Invalidate", "cube.Invalidate"})
    {
        auto* action = f.Find<Orvex::DataModel::Objects::IConstAction>(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_STREQ(action->GetInfo().GetName(), "Invalidate");
        action->Execute();
    }
    f.handler.object.GetChangedEvent().DisconnectAll(&counter);
    // Each action ran once and must reach its own target alone: one repaint of the widget from
    // "box" and one change of the object from "cube".
    EXPECT_EQ(f.handler.widget.invalidations, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.Find<Orvex::DataModel::Objects::IConstAction>("unreferenced.Invalidate"), nullptr);
}

} // namespace
