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

#include <gtest/gtest.h>

#include <deque>
#include <string>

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
        addString("dsp.output_string5");
        for (int i = 0; i < 8; ++i)
        {
            addString("dsp.output_string" + std::to_string(8 + 4 * i));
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

    std::deque<CCaptureString> strings;
    std::deque<CCaptureParam> params;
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

} // namespace
