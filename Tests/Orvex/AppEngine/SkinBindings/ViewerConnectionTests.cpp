#include "SkinBindingsTestSupport.h"

#include "Orvex/DataModel/Objects/IConstParamInfo.h"

#include <gtest/gtest.h>

namespace
{

using namespace SkinBindingsTest;
using Orvex::DataModel::IConstCaptureParam;

TEST(ViewerConnections, TextViewerAndDescriptionFollowAPlainParameterIdUntilTheSkinGoes)
{
    CBindingsFixture fixture;
    ASSERT_TRUE(fixture.handler.Load("Viewers.xml")) << ::testing::PrintToString(AppEngineTest::Messages(fixture.log));
    const IConstCaptureParam* gain = fixture.Find<IConstCaptureParam>("gain");
    ASSERT_NE(gain, nullptr);
    Orvex::DataModel::Controls::CParamTextViewer& text = *fixture.handler.textViewers.at(0);
    Orvex::DataModel::Controls::CParamViewerConfig& config = *fixture.handler.configs.at(0);
    EXPECT_EQ(text.GetParam(), gain);
    EXPECT_STREQ(text.GetValue(), "3.0");
    EXPECT_EQ(config.GetParamInfo(), &gain->GetInfo());

    fixture.skinUI.Disconnect();
    EXPECT_EQ(text.GetParam(), nullptr);
    EXPECT_EQ(config.GetParamInfo(), nullptr);
}

// The skin host's order: the skin's connections are undone, then the model
// releases its objects, then the handler and its controls, cells and widgets
// go. Everything referenced, nothing may outlive what it points to.
TEST(TearDown, EverythingReferencedGoesCleanly)
{
    auto fixture = std::make_unique<CBindingsFixture>();
    ASSERT_TRUE(fixture->handler.Load("Everything.xml"))
        << (fixture->Errors().empty() ? "" : fixture->Errors().front());
    for (const char* id : {"cell.h_margin", "cell.width", "cell.visible", "cell.flex", "axis.y_zoom", "window.loaded",
                           "cell.mouse_over", "cell.mouse_position.x", "cell.opacity", "win.visible", "win.opacity"})
        EXPECT_NE(fixture->Find<IConstCaptureParam>(id), nullptr) << id;
    fixture->handler.skinWidget.SetLoaded(true);
    fixture.reset();
}

} // namespace
