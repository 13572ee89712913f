/*
 * Checks that layout options raise their change event for real changes and that a copy is
 * independent of the original. A counting command is connected to the event, setters are called
 * and the count is compared. New options have both alignments at 1, relative sizes at -1 and no
 * position set.
 */
#include "Orvex/Layout/CLayoutOptions.h"

#include "Orvex/Core/ICommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Orvex::Layout
{
namespace
{

class CountingOptionsCommand final : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

TEST(LayoutOptionsTest, SettersNotifyOnlyRealChanges)
{
    struct Case
    {
        const char* name;
        // Runs on fresh options each time, so the expected count starts from the defaults: setting
        // alignment 1 counts 0, while setting the flex to 2 twice counts 1.
        std::function<void(CLayoutOptions&)> change;
        int notifications;
    };
    const std::vector<Case> cases = {
        {"same h-align", [](CLayoutOptions& o) { o.SetHAlign(1); }, 0},
        {"new v-align", [](CLayoutOptions& o) { o.SetVAlign(2); }, 1},
        // Setting a position makes it apply, even at its stored value.
        {"first x at 0", [](CLayoutOptions& o) { o.SetHPosition(0); }, 1},
        {"x twice", [](CLayoutOptions& o) { o.SetHPosition(5); o.SetHPosition(5); }, 1},
        {"y twice", [](CLayoutOptions& o) { o.SetVPosition(0); o.SetVPosition(0); }, 1},
        {"same ratio", [](CLayoutOptions& o) { o.SetRelativeWidth(-1.0f); }, 0},
        {"new ratio", [](CLayoutOptions& o) { o.SetRelativeHeight(0.25f); }, 1},
        {"flex", [](CLayoutOptions& o) { o.SetFlex(2.0f); o.SetFlex(2.0f); }, 1},
    };
    for (const Case& testCase : cases)
    {
        CLayoutOptions options;
        CountingOptionsCommand listener;
        options.GetChangeEvent().Connect(listener);
        testCase.change(options);
        EXPECT_EQ(listener.count, testCase.notifications) << testCase.name;
    }
}

// The four setters each change something, hence four notifications. The copy carries the values
// along with which positions are set, and leaves unset ones unset.
TEST(LayoutOptionsTest, CopyTakesTheValuesButNotTheListeners)
{
    CLayoutOptions original;
    CountingOptionsCommand listener;
    original.GetChangeEvent().Connect(listener);
    original.SetHAlign(2);
    original.SetVPosition(7);
    original.SetRelativeWidth(0.5f);
    original.SetFlex(3.0f);
    ASSERT_EQ(listener.count, 4);

    CLayoutOptions copy(original);
    EXPECT_EQ(copy.GetHAlign(), 2);
    EXPECT_EQ(copy.GetVAlign(), 1);
    EXPECT_TRUE(copy.IsVPositionSet());
    EXPECT_FALSE(copy.IsHPositionSet());
    EXPECT_EQ(copy.GetVPosition(), 7);
    EXPECT_DOUBLE_EQ(copy.GetRelativeWidth(), 0.5);
    EXPECT_DOUBLE_EQ(copy.GetRelativeHeight(), -1.0);
    EXPECT_DOUBLE_EQ(copy.GetFlex(), 3.0);
    // Changes the copy alone, so the original's listener stays at 4.
    copy.SetFlex(4.0f);
    EXPECT_EQ(listener.count, 4);
}

} // namespace
} // namespace Orvex::Layout
