/*
 * Checks how a message box arranges its buttons through the static LayoutFor, which needs only the
 * request, so no window is opened. Positions are compared with each other and with the box, not
 * with fixed numbers.
 */
#include "Platform/Windowing/X11/X11MessageBoxSink.h"

#include <gtest/gtest.h>

namespace Platform::Windowing::X11
{
namespace
{

TEST(X11MessageBoxLayout, ButtonsInCaptionOrderInsideTheBox)
{
    MessageBoxRequest request;
    request.text = "first line\nsecond line";
    request.buttons = {"Yes", "No", "Cancel"};
    const X11MessageBoxSink::Layout layout = X11MessageBoxSink::LayoutFor(request);
    ASSERT_EQ(layout.buttons.size(), 3u);
    EXPECT_EQ(layout.captions, request.buttons);
    for (std::size_t index = 0; index < layout.buttons.size(); ++index)
    {
        const auto& button = layout.buttons[index];
        EXPECT_GE(button.x, 0);
        EXPECT_LE(button.x + button.width, layout.width);
        EXPECT_LE(button.y + button.height, layout.height);
        if (index > 0)
        {
            // Buttons may touch but not overlap: after one at x 10 with width 30, the next may
            // start at 40.
            EXPECT_GT(button.x, layout.buttons[index - 1].x + layout.buttons[index - 1].width - 1);
        }
    }
}

TEST(X11MessageBoxLayout, NoCaptionsMeansOneOkButton)
{
    MessageBoxRequest request;
    request.text = "done";
    const X11MessageBoxSink::Layout layout = X11MessageBoxSink::LayoutFor(request);
    // The default caption is filled into the layout, so it is the layout's captions, not the
    // request's, that match the buttons.
    ASSERT_EQ(layout.captions, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(layout.buttons.size(), 1u);
}

} // namespace
} // namespace Platform::Windowing::X11
