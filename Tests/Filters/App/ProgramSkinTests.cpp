// The program's own skin, Resources/Skins/default.xml, built over a model
// that holds the plug-in objects it names, with the program's actions.
#include "Filters/App/HalvanePluginDefinition.h"

#include "AppActionTest.h"
#include "Filters/HalvaneFolders.h"
#include "Orvex/AppEngine/SkinUI/ShownSkinSupport.h"
#include "Orvex/CoreUtilities/ModuleDataFolders.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/DefaultSkinEditor.h"
#include "Support/PendingMessages.h"

#include "Support/CairoPictureShapes.h"
#include "Support/CapturedPictureFixture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvex::DataModel::Objects::CCaptureParam;

// ---- The pictures of the default skin's controls ----
// Drawn here; written into Resources/Skins/default with
// HALVANE_REGENERATE_FIXTURES=1, and compared with the files otherwise.

constexpr int kKnobSide = 48;
// An odd number of frames gives the middle value a frame of its own: frame 32 of 0 to 64 has its
// pointer straight up. The strip is 48 * 65 = 3120 pixels high.
constexpr int kKnobFrames = 65;
constexpr int kSwitchWidth = 44;
constexpr int kSwitchHeight = 24;
constexpr int kMeterWidth = 10;
constexpr int kMeterHeight = 96;

using HalvaneTests::RoundedRectangle;
using HalvaneTests::SetColour;

// One file of the skin: its name, its size in pixels and the code that draws it. For a strip the
// height covers all the frames, so the drawing code places each frame itself.
struct SkinPicture
{
    const char* name;
    int width;
    int height;
    std::function<void(cairo_t*)> draw;
};

// The knob's strip, frames from the minimum to the maximum top to bottom: a
// value arc over a 270-degree track around a body with its pointer; the
// switch's off and on frames; the meter's ground and its lit bar, green to
// red upwards.
std::vector<SkinPicture> SkinPictures()
{
    return {
        {"knob.png", kKnobSide, kKnobSide * kKnobFrames,
         [](cairo_t* context) {
             const double centre = kKnobSide / 2.0;
             // Cairo's y axis points down, so angles grow clockwise. The track starts at the lower
             // left, at 0.75 pi, and ends 1.5 pi later at the lower right.
             const double start = 0.75 * M_PI;
             for (int frame = 0; frame < kKnobFrames; ++frame)
             {
                 // Dividing by one less than the number of frames puts the last frame exactly on
                 // the maximum: frame 0 gives 0.75 pi, frame 32 gives 1.5 pi and frame 64 gives
                 // 2.25 pi.
                 const double angle = start + 1.5 * M_PI * frame / (kKnobFrames - 1);
                 const double y = centre + frame * kKnobSide;
                 cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
                 cairo_set_line_width(context, 4.0);
                 SetColour(context, 0x151820);
                 cairo_arc(context, centre, y, 19.0, start, start + 1.5 * M_PI);
                 cairo_stroke(context);
                 SetColour(context, 0x4FB3FF);
                 // At frame 0 the angle equals the start and the arc would have no length. The
                 // minimum of 0.02 radians leaves a short lit mark there; frame 1 is already about
                 // 0.07 radians further on, so the other frames are not affected.
                 cairo_arc(context, centre, y, 19.0, start, std::max(angle, start + 0.02));
                 cairo_stroke(context);
                 // The gradient's coordinates are those of the whole strip, not of the frame, so
                 // it has to be made anew around the centre of each frame. It runs from the
                 // lighter grey at the top to the darker at the bottom.
                 cairo_pattern_t* body = cairo_pattern_create_linear(0, y - 14.0, 0, y + 14.0);
                 cairo_pattern_add_color_stop_rgb(body, 0, 0x5C / 255.0, 0x64 / 255.0, 0x74 / 255.0);
                 cairo_pattern_add_color_stop_rgb(body, 1, 0x34 / 255.0, 0x39 / 255.0, 0x44 / 255.0);
                 cairo_set_source(context, body);
                 cairo_arc(context, centre, y, 14.0, 0, 2 * M_PI);
                 cairo_fill(context);
                 // The context keeps its own reference to its source pattern, so this one can be
                 // given up as soon as the filling is done.
                 cairo_pattern_destroy(body);
                 SetColour(context, 0x1A1D24);
                 cairo_set_line_width(context, 1.0);
                 cairo_arc(context, centre, y, 14.0, 0, 2 * M_PI);
                 cairo_stroke(context);
                 SetColour(context, 0xF2F4F8);
                 cairo_set_line_width(context, 2.5);
                 // The pointer runs from radius 5 to radius 12 and so stays inside the body, whose
                 // radius is 14.
                 cairo_move_to(context, centre + 5.0 * std::cos(angle), y + 5.0 * std::sin(angle));
                 cairo_line_to(context, centre + 12.0 * std::cos(angle), y + 12.0 * std::sin(angle));
                 cairo_stroke(context);
             }
         }},
        {"switch.png", kSwitchWidth, kSwitchHeight * 2,
         [](cairo_t* context) {
             // Frame 0 is off, with a dark track and its thumb at x = 12. Frame 1, directly below
             // it in the strip, is on, with a lit track and its thumb at x = 44 - 12 = 32.
             for (const int frame : {0, 1})
             {
                 const double top = frame * kSwitchHeight;
                 SetColour(context, frame == 0 ? 0x151820 : 0x4FB3FF);
                 // The track is inset by 2 pixels on each side, which leaves it 20 high. A corner
                 // radius of half that, 10, makes its ends half circles.
                 RoundedRectangle(context, 2, top + 2, kSwitchWidth - 4, kSwitchHeight - 4, (kSwitchHeight - 4) / 2.0);
                 cairo_fill(context);
                 SetColour(context, frame == 0 ? 0x8A93A3 : 0xFFFFFF);
                 const double x = frame == 0 ? 12.0 : kSwitchWidth - 12.0;
                 cairo_arc(context, x, top + kSwitchHeight / 2.0, 7.0, 0, 2 * M_PI);
                 cairo_fill(context);
             }
         }},
        {"meter.png", kMeterWidth, kMeterHeight,
         [](cairo_t* context) {
             SetColour(context, 0x151820);
             RoundedRectangle(context, 0, 0, kMeterWidth, kMeterHeight, 2);
             cairo_fill(context);
         }},
        {"meter_selected.png", kMeterWidth, kMeterHeight,
         [](cairo_t* context) {
             // The gradient starts at the bottom edge, so offset 0 is the quiet end and offset 1
             // the top. The stop at 0.7, for example, lies at y = 96 * 0.3 = 28.8.
             cairo_pattern_t* bar = cairo_pattern_create_linear(0, kMeterHeight, 0, 0);
             cairo_pattern_add_color_stop_rgb(bar, 0.0, 0x46 / 255.0, 0xD1 / 255.0, 0x7A / 255.0);
             cairo_pattern_add_color_stop_rgb(bar, 0.7, 0x9A / 255.0, 0xD1 / 255.0, 0x46 / 255.0);
             cairo_pattern_add_color_stop_rgb(bar, 0.85, 0xE8 / 255.0, 0xC5 / 255.0, 0x47 / 255.0);
             cairo_pattern_add_color_stop_rgb(bar, 1.0, 0xE5 / 255.0, 0x53 / 255.0, 0x4B / 255.0);
             cairo_set_source(context, bar);
             // The bar is one pixel smaller than the ground picture on each side, though both
             // files have the same size.
             RoundedRectangle(context, 1, 1, kMeterWidth - 2, kMeterHeight - 2, 2);
             cairo_fill(context);
             cairo_pattern_destroy(bar);
         }},
    };
}

std::filesystem::path SkinPicturesFolder()
{
    // The pictures lie in a folder named default beside the skin file, so moving the skin file
    // moves the place they are looked for and written to.
    return std::filesystem::path(HALVANE_SKIN_FILE).parent_path() / "default";
}

// Draws each picture in memory and compares it with its file, pixel by pixel and channel by
// channel. When the fixtures are regenerated the file is written first and then read back through
// the same comparison, so a bad write fails as well.
TEST(ProgramSkinPictures, TheFilesAreThePicturesDrawnHere)
{
    for (const SkinPicture& picture : SkinPictures())
    {
        SCOPED_TRACE(picture.name);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
        cairo_t* context = cairo_create(surface);
        picture.draw(context);
        cairo_destroy(context);
        const std::string path = (SkinPicturesFolder() / picture.name).string();
        if (HalvaneTests::RegeneratingPictureFixtures())
        {
            std::filesystem::create_directories(SkinPicturesFolder());
            EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
        }
        cairo_surface_t* file = cairo_image_surface_create_from_png(path.c_str());
        // Cairo returns a surface in an error state, not a null pointer, when the file is missing
        // or unreadable. Its pixels must not be read, so the test stops here.
        ASSERT_EQ(cairo_surface_status(file), CAIRO_STATUS_SUCCESS) << path;
        EXPECT_EQ(cairo_image_surface_get_width(file), picture.width);
        ASSERT_EQ(cairo_image_surface_get_height(file), picture.height);
        // Cairo requires a flush before a surface's memory is read directly, so that pending
        // drawing has reached it.
        cairo_surface_flush(surface);
        cairo_surface_flush(file);
        int largest = 0;
        for (int y = 0; y < picture.height; ++y)
        {
            // The stride is in bytes and can be larger than four times the width, so it is added
            // to the byte pointer before the cast to whole pixels.
            const auto* drawn = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                                       y * cairo_image_surface_get_stride(surface));
            const auto* read = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(file) +
                                                                      y * cairo_image_surface_get_stride(file));
            // The shifts take the four 8-bit channels of a pixel in turn, alpha included. The
            // largest difference over the whole picture is kept, so one wrong pixel is enough to
            // fail.
            for (int x = 0; x < picture.width; ++x)
                for (const int shift : {0, 8, 16, 24})
                    largest = std::max(largest, std::abs(static_cast<int>((drawn[x] >> shift) & 0xFF) -
                                                         static_cast<int>((read[x] >> shift) & 0xFF)));
        }
        // PNG stores colours without the alpha multiplied in, while this surface format has it
        // multiplied in. Partly transparent edge pixels can therefore come back one level off
        // after rounding.
        EXPECT_LE(largest, 1);
        cairo_surface_destroy(file);
        cairo_surface_destroy(surface);
    }
}
using Orvex::DataModel::Objects::CCaptureString;

// The messages other than information.
std::string Complaints(const SkinUITest::CSkinUIFixture& fixture)
{
    std::string text;
    // Searching backwards from position 0 can match only at the start, so a message that merely
    // contains the prefix further on still counts. The result is empty when there is nothing but
    // information.
    for (const std::string& message : fixture.Messages())
        if (message.rfind("I: ", 0) != 0)
            text += message + "\n";
    return text;
}

// Shows the program's skin over a model filled by hand, without a running filter. A test first
// adds the objects and constants, then has the program register its own actions and constants, and
// then shows the skin; Build does the three in that order. After that it sets values through the
// kept pointers or by id, and checks the skin's own objects or a captured picture of the window.
class ProgramSkinTest : public Halvane::Testing::AppActionTest
{
protected:
    // The plug-in's objects the skin names: the script file, the first eight
    // script parameters with their texts, ranges and steps, the output
    // meters, status and log; and the plug-in's constants the program's
    // skin GUI defines (56 parameters with "Bypass", 358 private outputs,
    // 16 output channels).
    void AddPluginObjects()
    {
        auto& constants = fixture.Handler().GetModelFactory();
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"PLUGIN_INPUT_PARAMS_COUNT", "56"},
                                          {"PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT", "358"},
                                          {"PLUGIN_AUDIO_INPUTS_COUNT", "16"},
                                          {"PLUGIN_AUDIO_OUTPUTS_COUNT", "16"},
                                          {"PLUGIN_NAME", "Halvane"}})
            constants.SetConstant(name, value);
        auto& model = fixture.host.model;
        // The new string is always the last element, so a caller that needs it later takes the
        // address of the back right after this call, before another string is added.
        const auto addString = [&](const std::string& id) {
            strings.emplace_back();
            model.AddObject(id.c_str(), static_cast<Orvex::DataModel::ICaptureString*>(&strings.back()), nullptr, 0);
        };
        addString("dsp.input_string0");
        addString("dsp.output_string0");
        filterStatus = &strings.back();
        addString("dsp.output_string5");
        // The program's engine: its state and why it does not run.
        addString("dsp.engine_status");
        engineStatus = &strings.back();
        params.emplace_back();
        // The state goes from 0 to 1; the tests write 1 for running and 0 for stopped.
        params.back().GetEditableInfo().SetMax(1.0);
        engineRunning = &params.back();
        model.AddObject("dsp.running", static_cast<Orvex::DataModel::ICaptureParam*>(engineRunning), nullptr, 0);
        // "In Params Count": as a script without parameters leaves it.
        params.emplace_back();
        // The value is not set here. The cell test relies on this when it expects no cells before
        // it writes a count.
        params.back().GetEditableInfo().SetMax(64.0);
        paramsCount = &params.back();
        model.AddObject("dsp.private_output1", static_cast<Orvex::DataModel::ICaptureParam*>(paramsCount), nullptr, 0);
        const auto addParam = [&](const std::string& id, double min, double max) {
            params.emplace_back();
            params.back().GetEditableInfo().SetMin(min);
            params.back().GetEditableInfo().SetMax(max);
            model.AddObject(id.c_str(), static_cast<Orvex::DataModel::ICaptureParam*>(&params.back()), nullptr, 0);
        };
        // The two meter levels go from -60 up to 0.
        for (const int level : {323, 325})
            addParam("dsp.private_output" + std::to_string(level), -60.0, 0.0);
        // Each parameter takes one input, four output strings and four private outputs, counted
        // from different bases. Parameter 0 has input8, strings 8 to 11 and private outputs 3 to
        // 6; parameter 1 has input9, strings 12 to 15 and private outputs 7 to 10. Parameter 7
        // ends at input15, string 39 and private output 34.
        for (int i = 0; i < 8; ++i)
        {
            addString("dsp.output_string" + std::to_string(8 + 4 * i));
            // The first of the four strings is the parameter's name, kept so that a test can fill
            // it in.
            names.push_back(&strings.back());
            for (int k = 9; k < 12; ++k)
                addString("dsp.output_string" + std::to_string(k + 4 * i));
            params.emplace_back();
            // The plug-in's side of a parameter goes from 0 to 100 whatever range the script
            // declares; the skin converts between the two.
            params.back().GetEditableInfo().SetMax(100.0);
            model.AddObject(("dsp.input" + std::to_string(8 + i)).c_str(),
                            static_cast<Orvex::DataModel::ICaptureParam*>(&params.back()), nullptr, 0);
            addParam("dsp.private_output" + std::to_string(6 + 4 * i), -1.0, 999999999.0);
            for (int k = 3; k < 6; ++k)
            {
                // The first two of these three hold the script's minimum and maximum, so their own
                // range has to be far wider than what a script is likely to declare.
                params.emplace_back();
                params.back().GetEditableInfo().SetMin(-1e8);
                params.back().GetEditableInfo().SetMax(1e8);
                model.AddObject(("dsp.private_output" + std::to_string(k + 4 * i)).c_str(),
                                static_cast<Orvex::DataModel::ICaptureParam*>(&params.back()), nullptr, 0);
            }
        }
        for (const char* id : {"OpenMenu", "gui.BeginCapture", "gui.EndCapture"})
        {
            actions.emplace_back();
            model.AddObject(id, static_cast<const Orvex::DataModel::Objects::IConstAction*>(&actions.back()), nullptr,
                            0);
        }
        // The widget is entered as a dynamic object that offers the IWidget interface under its
        // id, not as a plain interface pointer like the objects above. The wrapper is handed over
        // with the entry and not deleted here, while the widget itself stays a member of the
        // fixture.
        auto* widget = new Orvex::Runtime::CDynamicObject(1);
        widget->AddInterface(static_cast<Orvex::GUI::IWidget*>(&skinWidget), 0, Orvex::GUI::IWidget::kInterfaceId);
        model.AddEntry("orvexUI.widget", widget);
    }

    Orvex::DataModel::ICaptureParam* Param(const char* id)
    {
        // The model holds dynamic objects, and the interface is asked for by its GUID. The cast is
        // right only because that GUID belongs to the same type. An unknown id gives null, as does
        // an object without the interface.
        auto* object = fixture.host.model.GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<Orvex::DataModel::ICaptureParam*>(object->GetObject(
                                       Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()))
                                 : nullptr;
    }

    // `references`: ids that count as named elsewhere, as a script would.
    void Build(std::initializer_list<const char*> references = {})
    {
        // The skin's text names these objects, constants and action types, so they are put in
        // place before it is shown.
        AddPluginObjects();
        PluginsFilters::PrepareHalvaneSkinGUI(fixture.Handler().GetModelFactory(), temp.Text().c_str());
        ASSERT_TRUE(SkinUITest::ShowSkin(fixture, Halvane::Testing::ReadText(HALVANE_SKIN_FILE), references))
            << Complaints(fixture);
    }

    Orvex::DataModel::ICaptureString* String(const char* id)
    {
        // Works as Param does, for the string interface.
        auto* object = fixture.host.model.GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<Orvex::DataModel::ICaptureString*>(object->GetObject(
                                       Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureString>::GetGUID()))
                                 : nullptr;
    }

    // The skin's window as it shows now.
    Platform::Windowing::CapturedImage Picture()
    {
        Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
        // The first dispatch lets queued changes reach the window before it is painted, and the
        // second handles what the painting itself has queued. Without them a capture could show
        // the state before the last SetValue.
        HalvaneTests::DispatchPendingMessages();
        system.UpdateWindow(fixture.host.window.GetNativeHandle());
        HalvaneTests::DispatchPendingMessages();
        Platform::Windowing::CapturedImage image;
        EXPECT_TRUE(system.CaptureWindow(fixture.host.window.GetNativeHandle(), image));
        return image;
    }

    // A deque leaves its elements where they are when it grows at the end. The model and the
    // pointers below refer to elements, which a growing vector would move.
    std::deque<CCaptureString> strings;
    std::deque<CCaptureParam> params;
    // These pointers and the four below refer to elements of the two deques and own nothing. They
    // are set by AddPluginObjects and are empty or null before it has run.
    std::vector<CCaptureString*> names;
    CCaptureParam* paramsCount = nullptr;
    CCaptureString* filterStatus = nullptr;
    CCaptureString* engineStatus = nullptr;
    CCaptureParam* engineRunning = nullptr;
    std::deque<Orvex::DataModel::Objects::CAction> actions;
    Orvex::GUI::CWidget skinWidget;
    // Declared last and therefore destroyed first, while the strings, parameters, actions and
    // widget its model refers to still exist.
    SkinUITest::CSkinUIFixture fixture;
};

TEST_F(ProgramSkinTest, SkinBuildsWithTheProgramsActionsAndNoComplaint)
{
    AddPluginObjects();
    PluginsFilters::PrepareHalvaneSkinGUI(fixture.Handler().GetModelFactory(), temp.Text().c_str());
    const std::string skin = Halvane::Testing::ReadText(HALVANE_SKIN_FILE);
    // An empty text means the skin file was not read, which is told apart here from a skin that
    // fails to build.
    ASSERT_FALSE(skin.empty());
    ASSERT_TRUE(SkinUITest::ShowSkin(fixture, skin)) << Complaints(fixture);
    EXPECT_EQ(Complaints(fixture), "");
    // These ids are not among the objects added by hand, so finding them shows that the skin made
    // them.
    for (const char* id : {"script_menu", "export.run", "export.generate_guid", "export_window.visible"})
        EXPECT_TRUE(fixture.Has(id)) << id;
}

TEST_F(ProgramSkinTest, ScriptParametersShowInTheScriptsOwnRange)
{
    AddPluginObjects();
    PluginsFilters::PrepareHalvaneSkinGUI(fixture.Handler().GetModelFactory(), temp.Text().c_str());
    ASSERT_TRUE(SkinUITest::ShowSkin(fixture, Halvane::Testing::ReadText(HALVANE_SKIN_FILE))) << Complaints(fixture);
    // Returns the dynamic object itself, unlike the fixture's Param; the interface is taken from
    // it in the lines below.
    auto param = [this](const char* id) { return fixture.host.model.GetObjectsDictionary().GetObject(id); };
    auto* shown = static_cast<Orvex::DataModel::ICaptureParam*>(
        param("script_param0")->GetObject(Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()));
    auto* percent = static_cast<Orvex::DataModel::ICaptureParam*>(
        param("dsp.input8")->GetObject(Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()));
    auto* low = static_cast<Orvex::DataModel::ICaptureParam*>(
        param("dsp.private_output3")
            ->GetObject(Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()));
    auto* high = static_cast<Orvex::DataModel::ICaptureParam*>(
        param("dsp.private_output4")
            ->GetObject(Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()));
    ASSERT_TRUE(shown != nullptr && percent != nullptr && low != nullptr && high != nullptr);
    // A script declaring 0 .. 2, as gain.cxx does.
    low->SetValue(0.0);
    high->SetValue(2.0);
    // With a range of 0 to 2, 0.25 is an eighth of the way, so the plug-in's parameter has to read
    // 100 * 0.25 / 2 = 12.5.
    shown->SetValue(0.25);
    EXPECT_NEAR(percent->GetValue(), 12.5, 1e-9);
    // The same link the other way round: half of 0 to 2 is 1.0.
    percent->SetValue(50.0);
    EXPECT_NEAR(shown->GetValue(), 1.0, 1e-9);
    EXPECT_EQ(Complaints(fixture), "");
}

// The script parameters' edit boxes fill with this colour.
constexpr std::uint32_t kEditBoxColour = 0x15181E;

std::uint32_t Rgb(std::uint32_t pixel)
{
    // Drops the top byte, so that two pixels differing only there compare as equal.
    return pixel & 0xFFFFFFu;
}

// The boxes of the colour in the image, by their top left corners (left to
// right in rows, top first): pixels of the colour with neither a left nor an
// upper neighbour of it, from which the colour runs 40 pixels right and 12
// down (a glyph's hole inside a box does not).
std::vector<std::pair<int, int>> Boxes(const Platform::Windowing::CapturedImage& image, std::uint32_t colour)
{
    std::vector<std::pair<int, int>> corners;
    const auto hit = [&](int x, int y) {
        // A point outside the image counts as not having the colour. A box touching the left or
        // top edge therefore still has a corner, and the probes to the right and below can run
        // past the image.
        return x >= 0 && y >= 0 && x < image.width && y < image.height && Rgb(image.At(x, y)) == colour;
    };
    // For a box filled from (30, 100) to (90, 120) only its corner passes: (31, 100) has a left
    // neighbour and (30, 101) an upper one, while the probes at (70, 100) and (30, 112) hit. A box
    // 40 pixels wide or less, or 12 high or less, is not found. Going row by row gives the order
    // the tests index by.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (hit(x, y) && !hit(x - 1, y) && !hit(x, y - 1) && hit(x + 40, y) && hit(x, y + 12))
                corners.emplace_back(x, y);
    return corners;
}

// A cell for each parameter the script declares (a knob, and the value's
// box), four to a row, the first at the panel's left margin; none for the
// others.
TEST_F(ProgramSkinTest, OnlyTheParametersTheScriptDeclaresHaveCellsAndTheFirstStartsAtTheLeftMargin)
{
    Build();
    // All eight names are filled in while the count is still untouched, so the empty result below
    // shows that a name alone does not bring up a cell.
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i]->SetValue(("Param " + std::to_string(i)).c_str());
    EXPECT_TRUE(Boxes(Picture(), kEditBoxColour).empty());

    paramsCount->SetValue(3.0);
    const std::vector<std::pair<int, int>> three = Boxes(Picture(), kEditBoxColour);
    // The elements are indexed below, so a wrong number has to end the test here.
    ASSERT_EQ(three.size(), 3u);
    EXPECT_GE(three[0].first, 20);
    EXPECT_LT(three[0].first, 60);
    EXPECT_EQ(three[1].second, three[0].second) << "one row";
    EXPECT_EQ(Complaints(fixture), "");

    // Going back to 0 checks that cells already shown disappear again, before the full set of
    // eight is tried.
    paramsCount->SetValue(0.0);
    EXPECT_TRUE(Boxes(Picture(), kEditBoxColour).empty());
    paramsCount->SetValue(8.0);
    const std::vector<std::pair<int, int>> eight = Boxes(Picture(), kEditBoxColour);
    ASSERT_EQ(eight.size(), 8u);
    // With four cells to a row, index 4 has the same left edge as index 0 and lies lower.
    EXPECT_EQ(eight[4].first, eight[0].first) << "the fifth starts the second row";
    EXPECT_GT(eight[4].second, eight[0].second);
}

// The status line shows the script's status while the engine runs, and why
// the engine does not run otherwise.
TEST_F(ProgramSkinTest, TheStatusLineSaysWhyTheEngineDoesNotRun)
{
    Build();
    // Both texts are emptied and the engine set running to get a reference picture with a blank
    // status line. The pictures below are compared with it as a whole, so nothing else in the
    // window may change between them.
    filterStatus->SetValue("");
    engineStatus->SetValue("");
    engineRunning->SetValue(1.0);
    const Platform::Windowing::CapturedImage blank = Picture();
    // Two captures without pixels would compare as equal, so the reference has to have a size.
    ASSERT_GT(blank.width, 0);

    engineStatus->SetValue("The audio device \"system\" does not run at 44100 Hz (it runs at 48000 Hz).");
    EXPECT_EQ(Picture().pixels, blank.pixels) << "the engine's reason shows while it runs";
    engineRunning->SetValue(0.0);
    EXPECT_NE(Picture().pixels, blank.pixels) << "the engine's reason does not show while it does not run";

    // Not running, the reason stands over the script's stale status.
    engineStatus->SetValue("");
    // With the engine stopped and its reason empty, the line has to stay blank instead of falling
    // back to the script's status.
    filterStatus->SetValue("Loading script file");
    EXPECT_EQ(Picture().pixels, blank.pixels) << "the script's status shows while the engine does not run";
    engineRunning->SetValue(1.0);
    EXPECT_NE(Picture().pixels, blank.pixels) << "the script's status does not show while the engine runs";
    EXPECT_EQ(Complaints(fixture), "");
}

TEST_F(ProgramSkinTest, TheExportResultReadsAsTheExportsOutcome)
{
    Build();
    // This parameter is not added by hand, so it exists only once the skin has been built.
    Orvex::DataModel::ICaptureParam* result = Param("export.result");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetValue(), 0.0);
    for (const auto& [value, expected] :
         {std::pair<double, const char*>{0, ""}, {1, "Failed"}, {2, "Succeeded with warnings"}, {3, "Succeeded"}})
    {
        // The conversion hands over an array allocated for the caller, which is why it is released
        // with delete[] on each pass. The pointer starts as null so that a conversion that sets
        // nothing fails the comparison.
        char* text = nullptr;
        result->GetInfo().GetValueToText().ValueToText(value, &text);
        EXPECT_STREQ(text, expected) << value;
        delete[] text;
    }
}

// The export window lists the I/O configurations of the program's data
// folder, and the export takes stereo until another is chosen.
TEST_F(ProgramSkinTest, TheExportWindowOffersTheShippedIOConfigurationsStereoUnlessChosen)
{
    Orvex::Core::CCharString programData;
    Orvex::CoreUtilities::GetModuleDataFolder(programData);
    // The folder is passed as a constant, which has to be there before Build shows the skin that
    // lists the files in it.
    fixture.Handler().GetModelFactory().SetConstant("PLUGIN_DATA_PATH", programData.GetString());
    Build({"export.io_configs.selected_file_index"});
    EXPECT_EQ(Complaints(fixture), "");
    Orvex::DataModel::ICaptureString* path = String("export.io_config");
    Orvex::DataModel::ICaptureString* name = String("export.io_config_name");
    Orvex::DataModel::ICaptureParam* chosen = Param("export.io_configs.selected_file_index");
    ASSERT_TRUE(path != nullptr && name != nullptr && chosen != nullptr);
    // Nothing has been chosen yet, so these are the export's initial values. The path is a bare
    // file name, without the folder.
    EXPECT_STREQ(path->GetValue(), "Stereo.xml");
    EXPECT_STREQ(name->GetValue(), "Stereo");
    // Hides the fixture's member of the same name, which holds the parameters' name strings.
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i)
    {
        // Writing the index has to change the name and the path together, so both are read after
        // each step.
        chosen->SetValue(i);
        names.emplace_back(name->GetValue());
        EXPECT_EQ(std::string(path->GetValue()), names.back() + ".xml");
    }
    // The order matters as well as the names, since the index is a position in this list: Stereo,
    // the initial choice, is index 2. A further configuration sorted in among these would move the
    // later ones.
    EXPECT_EQ(names, (std::vector<std::string>{"Mono", "Mono to Stereo", "Stereo", "Up to 8 channels"}));
}

// Beside the outcome the export window shows its reason.
TEST_F(ProgramSkinTest, TheExportWindowShowsTheExportsReason)
{
    Build();
    // The export window is opened by writing its visibility, and the messages that follow have to
    // be handled before it is looked for.
    Param("export_window.visible")->SetValue(1.0);
    HalvaneTests::DispatchPendingMessages();
    ASSERT_FALSE(fixture.host.skinUI->windows.empty());
    auto* window = dynamic_cast<Orvex::GUI::CGenericWindow*>(fixture.host.skinUI->windows.front().get());
    // The native handle is needed for the capture below and exists only for a window that has
    // really been created.
    ASSERT_TRUE(window != nullptr && window->HasNativeHandle());
    Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
    // Does for the export window what Picture does for the main one, with the same dispatch on
    // both sides of the update.
    const auto picture = [&]() {
        HalvaneTests::DispatchPendingMessages();
        system.UpdateWindow(window->GetNativeHandle());
        HalvaneTests::DispatchPendingMessages();
        Platform::Windowing::CapturedImage image;
        EXPECT_TRUE(system.CaptureWindow(window->GetNativeHandle(), image));
        return image;
    };
    const Platform::Windowing::CapturedImage before = picture();
    String("export.result_message")->SetValue("Invalid plug-in GUID");
    const Platform::Windowing::CapturedImage after = picture();
    // The loop below reads both images at the same positions, so their sizes have to agree first.
    ASSERT_EQ(before.width, after.width);
    ASSERT_EQ(before.height, after.height);
    int changed = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            changed += Rgb(before.At(x, y)) != Rgb(after.At(x, y)) ? 1 : 0;
    // The text has to change a fair number of pixels; a handful could come from something other
    // than a legible line.
    EXPECT_GT(changed, 20);
}

} // namespace

namespace
{

// The program's own editor: its scripting filter and its skin GUI over the
// program's skin, as the program makes them.
class ProgramEditorTest : public Halvane::Testing::AppActionTest
{
protected:
    // The base class is complete before the editor is made, so its temporary folder can be used
    // here. The filter is cast to its concrete class because the factory function returns the
    // general interface. The folder text returned by Adopt lives until the editor has been
    // constructed, so the pointer into it stays valid for the call.
    ProgramEditorTest()
        : editor(dynamic_cast<PluginsFilters::CHalvaneFilter*>(PluginsFilters::CreateHalvaneFilter()),
                 PluginsFilters::CreateHalvaneSkinGUI(Adopt(PluginsFilters::GetFactoryScriptsFolder()).c_str()),
                 temp.Path() / "bin" / "Halvane", "App")
    {
    }
    // Takes over an array allocated with new[]: copies it into a string and deletes it. A null
    // pointer gives an empty string. It is static because it runs while the fixture's members are
    // still being constructed.
    static std::string Adopt(char* text)
    {
        const std::string adopted = text != nullptr ? text : "";
        delete[] text;
        return adopted;
    }
    // Chooses a factory script as the script menu does.
    void Choose(const char* script)
    {
        auto* path = editor.Find<Orvex::DataModel::ICaptureString>("dsp.input_string0");
        ASSERT_NE(path, nullptr);
        // The path starts with a placeholder for the factory folder instead of the folder itself,
        // so the filter has to resolve it before it can load the script.
        path->SetValue((std::string("%FACTORY_SCRIPTS_PATH%/") + script).c_str());
    }

    Halvane::Testing::CDefaultSkinEditor editor;
};

TEST_F(ProgramEditorTest, ShowsTheScriptMenuAKnobPerParameterAndTheValueInTheScriptsFormat)
{
    // The filter's script is running before the editor opens, so the window starts on a filter
    // that is already at work.
    ASSERT_TRUE(editor.RunUntilTheScriptRuns());
    ASSERT_TRUE(editor.Open());
    EXPECT_EQ(editor.Boxes(), 0U) << editor.BoxTexts();
    EXPECT_STREQ(editor.GUI().GetSkinWidget().GetLoadedPath(), editor.skinPath.c_str());
    for (const char* id : {"script_menu", "export.run", "export_window.visible"})
        EXPECT_TRUE(editor.Has(id)) << id;

    Choose("gain.cxx");
    // The script is not loaded at the moment its path is written, so blocks are processed until
    // the count of its parameters arrives. This script declares one.
    ASSERT_TRUE(editor.BlocksUntil([&] { return editor.Value("dsp.private_output1") == 1.0; }));
    const auto knobs = editor.Knobs();
    // The skin makes its eight knobs whatever the script declares; the cells' display values below
    // decide which are seen.
    ASSERT_EQ(knobs.size(), 8U);
    auto* gain = editor.Find<Orvex::DataModel::ICaptureParam>("dsp.input8");
    ASSERT_NE(gain, nullptr);
    // The knob is bound to the plug-in's own parameter from 0 to 100, not to script_param0, which
    // has the script's range.
    EXPECT_EQ(knobs[0]->GetBinding().GetParam(), gain);
    EXPECT_EQ(editor.Value("script_param_cell0.display"), 1.0);
    EXPECT_EQ(editor.Value("script_param_cell1.display"), 0.0);

    // The value typed shows as the script declares it, two decimals.
    auto* shown = editor.Find<Orvex::DataModel::ICaptureParam>("script_param0");
    ASSERT_NE(shown, nullptr);
    // In the script's range of 0 to 2 this is 12.5 percent of the way, which the filter's own
    // parameter has to show.
    shown->SetValue(0.25);
    EXPECT_NEAR(gain->GetValue(), 12.5, 1e-9);
    EXPECT_EQ(editor.ValueText("script_param0"), "0.25");
    editor.Picture("program-skin.png");
    EXPECT_EQ(editor.Boxes(), 0U) << editor.BoxTexts();
}

// Each parameter by its kind: a switch for one of two steps, a knob
// otherwise; a parameter of named values shows its name.
TEST_F(ProgramEditorTest, ASwitchForAParameterOfTwoStepsAndTheNamesOfAnEnumeration)
{
    // The script has to lie in the user's Scripts folder before its path is chosen below, where
    // %USER_SCRIPTS_PATH% stands for this folder.
    const std::filesystem::path scripts = UserFolder() / "Scripts";
    std::filesystem::create_directories(scripts);
    // Three kinds in one script: Level from 0 to 10 with a step count of 0, On with two steps, and
    // Shape with three steps and a name for each of its values 0, 1 and 2.
    std::ofstream(scripts / "kinds.cxx") << "array<double> inputParameters(3);\n"
                                            "array<string> inputParametersNames = {\"Level\", \"On\", \"Shape\"};\n"
                                            "array<double> inputParametersMin = {0, 0, 0};\n"
                                            "array<double> inputParametersMax = {10, 1, 2};\n"
                                            "array<double> inputParametersDefault = {5, 1, 1};\n"
                                            "array<int> inputParametersSteps = {0, 2, 3};\n"
                                            "array<string> inputParametersEnums = {\"\", \"\", \"Sine;Square;Saw\"};\n"
                                            "void processBlock(BlockData& data) {}\n";
    ASSERT_TRUE(editor.RunUntilTheScriptRuns());
    ASSERT_TRUE(editor.Open());
    auto* path = editor.Find<Orvex::DataModel::ICaptureString>("dsp.input_string0");
    ASSERT_NE(path, nullptr);
    path->SetValue("%USER_SCRIPTS_PATH%/kinds.cxx");
    // The count can arrive before the parameters' texts and values, so the name shown is waited
    // for separately below.
    ASSERT_TRUE(editor.BlocksUntil([&] { return editor.Value("dsp.private_output1") == 3.0; }));
    // Written outside the menu's capture, the path loads the script without
    // its defaults: every parameter at its minimum.
    ASSERT_TRUE(editor.BlocksUntil([&] { return editor.ValueText("script_param2") == "Sine"; }))
        << editor.ValueText("script_param2");
    auto* shape = editor.Find<Orvex::DataModel::ICaptureParam>("script_param2");
    ASSERT_NE(shape, nullptr);
    // Shape goes from 0 to 2, so 2 is its third name, Saw, and the end of its range. The third
    // parameter's input is dsp.input10, which therefore has to read 100.
    shape->SetValue(2.0);
    EXPECT_EQ(editor.ValueText("script_param2"), "Saw");
    EXPECT_NEAR(editor.Value("dsp.input10"), 100.0, 1e-9);
    // What a parameter's cell should show: the display values of its knob and its switch, of which
    // one is 1 and the other 0.
    struct Kind
    {
        int index;
        double knob;
        double toggle;
    };
    // Shape has named values but three steps, so it keeps the knob; the switch is for On alone.
    for (const Kind& kind : {Kind{0, 1.0, 0.0}, Kind{1, 0.0, 1.0}, Kind{2, 1.0, 0.0}})
    {
        SCOPED_TRACE(kind.index);
        const std::string i = std::to_string(kind.index);
        EXPECT_EQ(editor.Value(("script_param_cell" + i + ".display").c_str()), 1.0);
        EXPECT_EQ(editor.Value(("script_param_knob" + i + ".display").c_str()), kind.knob);
        EXPECT_EQ(editor.Value(("script_param_switch" + i + ".display").c_str()), kind.toggle);
    }
    EXPECT_EQ(editor.Value("script_param_cell3.display"), 0.0);
    editor.Picture("program-skin-kinds.png");
    EXPECT_EQ(editor.Boxes(), 0U) << editor.BoxTexts();
}

// The window as the windowing layer knows it by its title; a null handle
// when no window has it.
Platform::Windowing::WindowHandle WindowTitled(const std::string& title)
{
    Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
    // Handles are tried by their number, from 1 up, until one belongs to a window with this title.
    // The first match wins, so the title has to be unique among the open windows. IsWindow comes
    // first because most of these numbers belong to no window.
    for (std::uint64_t value = 1; value < 100000; ++value)
    {
        const auto window = Platform::Windowing::WindowHandle::FromValue(value);
        if (system.IsWindow(window) && system.GetWindowText(window) == title)
            return window;
    }
    return Platform::Windowing::WindowHandle();
}

// The export window's labels read light on its dark ground, and, centred
// over the main window, it leaves the Script button free, with room for a
// row more.
TEST_F(ProgramEditorTest, TheExportWindowsLabelsAreLightAndItLeavesTheScriptButtonFree)
{
    ASSERT_TRUE(editor.RunUntilTheScriptRuns());
    ASSERT_TRUE(editor.Open());
    auto* visible = editor.Find<Orvex::DataModel::ICaptureParam>("export_window.visible");
    ASSERT_NE(visible, nullptr);
    visible->SetValue(1.0);
    // The window is searched for by its title, so the messages that create and show it have to be
    // handled first.
    HalvaneTests::DispatchPendingMessages();
    Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
    const Platform::Windowing::WindowHandle window = WindowTitled("Export Plug-ins");
    ASSERT_TRUE(window);
    system.UpdateWindow(window);
    HalvaneTests::DispatchPendingMessages();
    Platform::Windowing::CapturedImage image;
    ASSERT_TRUE(system.CaptureWindow(window, image));
    // The picture is written to the build folder for a person to look at; the checks below use the
    // image in memory.
    EXPECT_TRUE(HalvaneTests::WritePicture(image, std::string(HALVANE_TEST_BUILD_DIR) + "/export-window.png"));
    // The "Name" label, the first row's: its darkest and lightest pixels.
    int lightest = 0;
    // Both values start at the opposite end of the scale, so the first pixel sets them. An image
    // too small to reach the area leaves the lightest at 0 and fails the check.
    int darkest = 255;
    for (int y = 10; y < 30 && y < image.height; ++y)
        for (int x = 10; x < 60 && x < image.width; ++x)
        {
            // Green alone serves as the measure of brightness, which is enough to tell light text
            // from black.
            const int green = static_cast<int>((image.At(x, y) >> 8) & 0xFF);
            lightest = std::max(lightest, green);
            darkest = std::min(darkest, green);
        }
    EXPECT_GT(lightest, 0xC0) << "no light label text";
    // The darkest pixel also covers the ground, so the ground has to be at least this light too.
    // Black letters would pull the value below the limit even if light ones stood beside them.
    EXPECT_GE(darkest, 0x20) << "black text on the window's ground";

    Platform::Windowing::Rect exportArea{};
    ASSERT_TRUE(system.GetWindowRect(window, exportArea));
    Platform::Windowing::Point origin{0, 0};
    // The window's rectangle is in screen coordinates, so the main window's top left corner is
    // converted to them before the button is placed relative to it.
    system.ClientToScreen(editor.GUI().GetSkinWidget().GetNativeHandle(), origin);
    // The Script button: 12 + 96 + 8 from the left, 12 from the top.
    const Platform::Windowing::Rect button{origin.x + 116, origin.y + 12, origin.x + 206, origin.y + 34};
    // A centred window grows by half a row at each end, so a row of 30 pixels more would move its
    // top edge up by 15.
    const int rowMore = 30;
    // Two rectangles overlap when each starts before the other ends, both across and down; edges
    // that merely touch do not count. If they share columns, the export window's top has to be at
    // least 34 + 15 = 49 pixels below the main window's top edge, unless it lies wholly above the
    // button.
    const bool overlaps = exportArea.left < button.right && button.left < exportArea.right &&
                          exportArea.top - rowMore / 2 < button.bottom && button.top < exportArea.bottom;
    EXPECT_FALSE(overlaps) << "the export window covers the Script button: " << exportArea.left << "," << exportArea.top
                           << " " << exportArea.right << "," << exportArea.bottom << " button " << button.left << ","
                           << button.top;
    // Hides the export window and handles the messages this causes while the editor still exists.
    visible->SetValue(0.0);
    HalvaneTests::DispatchPendingMessages();
}

} // namespace
