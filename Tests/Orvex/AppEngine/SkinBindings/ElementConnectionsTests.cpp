/*
 * Loads skins whose elements name model objects in their attributes, and checks the links between
 * the resulting controls and those objects. The handler keeps the controls and a journal of their
 * events, while the recording skin UI holds one auxiliary command per link, which it runs and
 * deletes on disconnection. The tests cover making the links, undoing them in order, and carrying
 * on after a link that fails.
 */
#include "SkinBindingsTestSupport.h"

#include "Orvex/DataModel/StringCaptureKind.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace SkinBindingsTest;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::IConstCaptureString;
using Orvex::DataModel::Objects::IConstAction;

// Controls are compared with the object found in the model by id, so a link to another object of
// the same type would fail too.
TEST(ElementConnections, LinksEachControlToTheObjectItsAttributeNames)
{
    CBindingsFixture fixture;
    ASSERT_TRUE(fixture.handler.Load("Connections.xml"));
    EXPECT_TRUE(fixture.Errors().empty()) << fixture.Errors().front();

    CTestElementsHandler& handler = fixture.handler;
    ASSERT_EQ(handler.actionControls.size(), 2u);
    EXPECT_EQ(handler.actionControls[0]->connected, fixture.Find<IConstAction>("first")) << "\"action\" wins";
    EXPECT_EQ(handler.actionControls[1]->connected, fixture.Find<IConstAction>("third")) << "\"x_action\" wins";
    ASSERT_NE(fixture.Find<ICaptureParam>("late"), nullptr);
    for (const auto& control : handler.paramControls)
        EXPECT_EQ(control->connected, fixture.Find<ICaptureParam>("late")) << "declared after the controls";
    EXPECT_EQ(handler.stringViews[0]->GetString(), fixture.Find<IConstCaptureString>("s"));
    EXPECT_NE(handler.stringViews[0]->GetString(), nullptr);
}

TEST(ElementConnections, EachConnectionIsUndoneOnceInOrderWhenTheSkinDisconnects)
{
    CBindingsFixture fixture;
    ASSERT_TRUE(fixture.handler.Load("Connections.xml"));
    CTestElementsHandler& handler = fixture.handler;
    EXPECT_EQ(fixture.skinUI.auxiliaryObjects.size(), 5u) << "one disconnect command per control";
    // Drops what loading wrote, so that the journal holds only the disconnections.
    handler.journal.clear();

    fixture.skinUI.Disconnect();
    // Four lines for five commands: the string view writes none, so its disconnection is checked
    // below through its null string.
    const std::vector<std::string> expected = {"button disconnected", "x_button disconnected", "control 0 disconnected",
                                               "control 1 disconnected"};
    EXPECT_EQ(handler.journal, expected);
    EXPECT_EQ(fixture.skinUI.auxiliaryRuns, 5);
    EXPECT_TRUE(fixture.skinUI.auxiliaryObjects.empty()) << "the commands were deleted";
    for (const auto& control : handler.paramControls)
        EXPECT_EQ(control->connected, nullptr);
    EXPECT_EQ(handler.stringViews[0]->GetString(), nullptr);
    fixture.skinUI.Disconnect();
    EXPECT_EQ(handler.journal, expected) << "a second disconnection runs nothing";
}

TEST(ElementConnections, AFailedLinkIsReportedAndTheOthersAreMade)
{
    CBindingsFixture fixture;
    EXPECT_FALSE(fixture.handler.Load("FailedConnections.xml"));
    const std::vector<std::string> expected = {
        "E: p9: Unknown identifier (object does not exist).",
        "E: s: Unknown parameter identifier (wrong object type).",
        "E: : Unknown identifier (object does not exist).",
    };
    std::vector<std::string> errors = fixture.Errors();
    // The build's own summary, if any, follows the lookups.
    errors.resize(std::min(errors.size(), expected.size()));
    EXPECT_EQ(errors, expected);
    const auto& controls = fixture.handler.paramControls;
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[0]->connected, nullptr);
    EXPECT_EQ(controls[1]->connected, nullptr);
    EXPECT_EQ(controls[2]->connected, nullptr);
    EXPECT_EQ(controls[3]->connected, fixture.Find<ICaptureParam>("p"));
    // Four commands for four controls, although three of the links failed.
    EXPECT_EQ(fixture.skinUI.auxiliaryObjects.size(), 4u) << "a failed link is still undone with the skin";
}

} // namespace
