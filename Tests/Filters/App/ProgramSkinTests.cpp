// The program's own skin, Resources/Skins/default.xml, built over a model
// that holds the plug-in objects it names, with the program's actions.
#include "Filters/App/HalvanePluginDefinition.h"

#include "AppActionTest.h"
#include "Orvex/AppEngine/SkinUI/ShownSkinSupport.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/PendingMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;

// The messages other than information.
std::string Complaints(const SkinUITest::CSkinUIFixture& fixture)
{
    std::string text;
    for (const std::string& message : fixture.Messages())
        if (message.rfind("I: ", 0) != 0)
            text += message + "\n";
    return text;
}

class ProgramSkinTest : public Halvane::Testing::AppActionTest
{
protected:
    // The plug-in's objects the skin names: the script file, the first eight
    // script parameters with their name and unit texts, status and log.
    void AddPluginObjects()
    {
        auto& model = fixture.host.model;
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
        params.back().GetEditableInfo().SetMax(1.0);
        engineRunning = &params.back();
        model.AddObject("dsp.running", static_cast<Orvex::DataModel::ICaptureParam*>(engineRunning), nullptr, 0);
        // "In Params Count": as a script without parameters leaves it.
        params.emplace_back();
        params.back().GetEditableInfo().SetMax(64.0);
        paramsCount = &params.back();
        model.AddObject("dsp.private_output1", static_cast<Orvex::DataModel::ICaptureParam*>(paramsCount), nullptr, 0);
        for (int i = 0; i < 8; ++i)
        {
            addString("dsp.output_string" + std::to_string(8 + 4 * i));
            names.push_back(&strings.back());
            addString("dsp.output_string" + std::to_string(9 + 4 * i));
            params.emplace_back();
            params.back().GetEditableInfo().SetMax(100.0);
            model.AddObject(("dsp.input" + std::to_string(8 + i)).c_str(),
                            static_cast<Orvex::DataModel::ICaptureParam*>(&params.back()), nullptr, 0);
            for (int k = 3; k < 6; ++k)
            {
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
        auto* widget = new Orvex::Runtime::CDynamicObject(1);
        widget->AddInterface(static_cast<Orvex::GUI::IWidget*>(&skinWidget), 0, Orvex::GUI::IWidget::kInterfaceId);
        model.AddEntry("orvexUI.widget", widget);
    }

    Orvex::DataModel::ICaptureParam* Param(const char* id)
    {
        auto* object = fixture.host.model.GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<Orvex::DataModel::ICaptureParam*>(object->GetObject(
                                       Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()))
                                 : nullptr;
    }

    void Build()
    {
        AddPluginObjects();
        PluginsFilters::PrepareHalvaneSkinGUI(fixture.Handler().GetModelFactory(), temp.Text().c_str());
        ASSERT_TRUE(SkinUITest::ShowSkin(fixture, Halvane::Testing::ReadText(HALVANE_SKIN_FILE))) << Complaints(fixture);
    }

    // The skin's window as it shows now.
    Platform::Windowing::CapturedImage Picture()
    {
        Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
        HalvaneTests::DispatchPendingMessages();
        system.UpdateWindow(fixture.host.window.GetNativeHandle());
        HalvaneTests::DispatchPendingMessages();
        Platform::Windowing::CapturedImage image;
        EXPECT_TRUE(system.CaptureWindow(fixture.host.window.GetNativeHandle(), image));
        return image;
    }

    std::deque<CCaptureString> strings;
    std::deque<CCaptureParam> params;
    std::vector<CCaptureString*> names;
    CCaptureParam* paramsCount = nullptr;
    CCaptureString* filterStatus = nullptr;
    CCaptureString* engineStatus = nullptr;
    CCaptureParam* engineRunning = nullptr;
    std::deque<Orvex::DataModel::Objects::CAction> actions;
    Orvex::GUI::CWidget skinWidget;
    SkinUITest::CSkinUIFixture fixture;
};

TEST_F(ProgramSkinTest, SkinBuildsWithTheProgramsActionsAndNoComplaint)
{
    AddPluginObjects();
    PluginsFilters::PrepareHalvaneSkinGUI(fixture.Handler().GetModelFactory(), temp.Text().c_str());
    const std::string skin = Halvane::Testing::ReadText(HALVANE_SKIN_FILE);
    ASSERT_FALSE(skin.empty());
    ASSERT_TRUE(SkinUITest::ShowSkin(fixture, skin)) << Complaints(fixture);
    EXPECT_EQ(Complaints(fixture), "");
    for (const char* id : {"script_menu", "export.run", "export.generate_guid", "export_window.visible"})
        EXPECT_TRUE(fixture.Has(id)) << id;
}

TEST_F(ProgramSkinTest, ScriptParametersShowInTheScriptsOwnRange)
{
    AddPluginObjects();
    PluginsFilters::PrepareHalvaneSkinGUI(fixture.Handler().GetModelFactory(), temp.Text().c_str());
    ASSERT_TRUE(SkinUITest::ShowSkin(fixture, Halvane::Testing::ReadText(HALVANE_SKIN_FILE))) << Complaints(fixture);
    auto param = [this](const char* id) { return fixture.host.model.GetObjectsDictionary().GetObject(id); };
    auto* shown = static_cast<Orvex::DataModel::ICaptureParam*>(
        param("script_param0")->GetObject(Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()));
    auto* percent = static_cast<Orvex::DataModel::ICaptureParam*>(
        param("dsp.input8")->GetObject(Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()));
    auto* low = static_cast<Orvex::DataModel::ICaptureParam*>(
        param("dsp.private_output3")->GetObject(Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()));
    auto* high = static_cast<Orvex::DataModel::ICaptureParam*>(
        param("dsp.private_output4")->GetObject(Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()));
    ASSERT_TRUE(shown != nullptr && percent != nullptr && low != nullptr && high != nullptr);
    // A script declaring 0 .. 2, as gain.cxx does.
    low->SetValue(0.0);
    high->SetValue(2.0);
    shown->SetValue(0.25);
    EXPECT_NEAR(percent->GetValue(), 12.5, 1e-9);
    percent->SetValue(50.0);
    EXPECT_NEAR(shown->GetValue(), 1.0, 1e-9);
    EXPECT_EQ(Complaints(fixture), "");
}

// The script parameters' edit boxes fill with this colour.
constexpr std::uint32_t kEditBoxColour = 0x15181E;

std::uint32_t Rgb(std::uint32_t pixel)
{
    return pixel & 0xFFFFFFu;
}

// The rows of the image, top first, in which a pixel of the colour starts a
// run down the column: one per edit box the column crosses.
std::vector<int> RunsDown(const Platform::Windowing::CapturedImage& image, int x, std::uint32_t colour)
{
    std::vector<int> starts;
    bool inside = false;
    for (int y = 0; y < image.height; ++y)
    {
        const bool hit = Rgb(image.At(x, y)) == colour;
        if (hit && !inside)
            starts.push_back(y);
        inside = hit;
    }
    return starts;
}

// The first column at which the row band holds a pixel other than the
// background's.
int FirstMarkedColumn(const Platform::Windowing::CapturedImage& image, int top, int bottom, std::uint32_t background)
{
    for (int x = 0; x < image.width; ++x)
        for (int y = top; y < bottom && y < image.height; ++y)
            if (Rgb(image.At(x, y)) != background)
                return x;
    return -1;
}

// The first column holding the colour in the row, or -1.
int FirstColumnOf(const Platform::Windowing::CapturedImage& image, int y, std::uint32_t colour)
{
    for (int x = 0; x < image.width; ++x)
        if (Rgb(image.At(x, y)) == colour)
            return x;
    return -1;
}

TEST_F(ProgramSkinTest, OnlyTheParametersTheScriptDeclaresHaveRowsAndTheirNamesStartAtTheLeftMargin)
{
    Build();
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i]->SetValue(("Param " + std::to_string(i)).c_str());
    const Platform::Windowing::CapturedImage none = Picture();
    ASSERT_GT(none.width, 0);
    const std::uint32_t background = Rgb(none.At(1, 1));

    // Where three are declared: three rows, and the names beside the boxes
    // sit at the skin's margin, as the other labels do.
    paramsCount->SetValue(3.0);
    const Platform::Windowing::CapturedImage three = Picture();
    int boxRow = -1;
    for (int y = 0; y < three.height && boxRow < 0; ++y)
        if (FirstColumnOf(three, y, kEditBoxColour) >= 0)
            boxRow = y;
    ASSERT_GE(boxRow, 0) << "no edit box shows";
    // A column near the box's right end, past the value's text.
    int boxColumn = FirstColumnOf(three, boxRow, kEditBoxColour);
    while (boxColumn + 1 < three.width && Rgb(three.At(boxColumn + 1, boxRow)) == kEditBoxColour)
        ++boxColumn;
    boxColumn -= 3;
    EXPECT_EQ(RunsDown(three, boxColumn, kEditBoxColour).size(), 3u);
    const int nameColumn = FirstMarkedColumn(three, boxRow, boxRow + 12, background);
    EXPECT_GE(nameColumn, 10);
    EXPECT_LT(nameColumn, 20);
    EXPECT_EQ(Complaints(fixture), "");

    // None declared: no row at all.
    paramsCount->SetValue(0.0);
    const Platform::Windowing::CapturedImage empty = Picture();
    EXPECT_EQ(RunsDown(empty, boxColumn, kEditBoxColour).size(), 0u);
    paramsCount->SetValue(8.0);
    EXPECT_EQ(RunsDown(Picture(), boxColumn, kEditBoxColour).size(), 8u);
}

// The status line shows the script's status while the engine runs, and why
// the engine does not run otherwise.
TEST_F(ProgramSkinTest, TheStatusLineSaysWhyTheEngineDoesNotRun)
{
    Build();
    filterStatus->SetValue("");
    engineStatus->SetValue("");
    engineRunning->SetValue(1.0);
    const Platform::Windowing::CapturedImage blank = Picture();
    ASSERT_GT(blank.width, 0);

    engineStatus->SetValue("The audio device \"system\" does not run at 44100 Hz (it runs at 48000 Hz).");
    EXPECT_EQ(Picture().pixels, blank.pixels) << "the engine's reason shows while it runs";
    engineRunning->SetValue(0.0);
    EXPECT_NE(Picture().pixels, blank.pixels) << "the engine's reason does not show while it does not run";

    // Not running, the reason stands over the script's stale status.
    engineStatus->SetValue("");
    filterStatus->SetValue("Loading script file");
    EXPECT_EQ(Picture().pixels, blank.pixels) << "the script's status shows while the engine does not run";
    engineRunning->SetValue(1.0);
    EXPECT_NE(Picture().pixels, blank.pixels) << "the script's status does not show while the engine runs";
    EXPECT_EQ(Complaints(fixture), "");
}

TEST_F(ProgramSkinTest, TheExportResultReadsAsTheExportsOutcome)
{
    Build();
    Orvex::DataModel::ICaptureParam* result = Param("export.result");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetValue(), 0.0);
    for (const auto& [value, expected] : {std::pair<double, const char*>{0, ""},
                                          {1, "Failed"},
                                          {2, "Succeeded with warnings"},
                                          {3, "Succeeded"}})
    {
        char* text = nullptr;
        result->GetInfo().GetValueToText().ValueToText(value, &text);
        EXPECT_STREQ(text, expected) << value;
        delete[] text;
    }
}

} // namespace
