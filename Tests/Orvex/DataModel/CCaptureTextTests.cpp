/*
 * Checks two event contracts. A write to a capture text raises the value-changed event even if the
 * text stays the same, and capture calls raise begin or end only when the captured state flips.
 * The second test is typed, so one body runs against both classes.
 */
#include "Orvex/DataModel/CCaptureText.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Core/CCapture.h"

#include <gtest/gtest.h>

#include <string>

using OrvexTest::CaptureTest::CCountingCommand;

namespace
{

TEST(CaptureText, EveryWriteNotifiesEvenWithTheSameText)
{
    Orvex::DataModel::CCaptureText text("start");
    EXPECT_STREQ(text.GetValue(), "start");
    CCountingCommand changed;
    text.GetValueChangedEvent().Connect(changed);

    text.SetValue("go");
    text.SetValue("go");
    // The argument may point into the object's own storage, so the setter must cope with being
    // handed its current text.
    text.SetValue(text.GetValue());
    EXPECT_EQ(changed.count, 3);
    EXPECT_STREQ(text.GetValue(), "go");

    text.SetValue(nullptr);
    EXPECT_STREQ(text.GetValue(), "");
}

// The capture protocol is the same for both classes.
template <typename T>
class CaptureProtocol : public ::testing::Test
{
};
using CaptureClasses = ::testing::Types<Orvex::Core::CCapture, Orvex::DataModel::CCaptureText>;
TYPED_TEST_SUITE(CaptureProtocol, CaptureClasses);

TYPED_TEST(CaptureProtocol, EventsAlternateStrictly)
{
    TypeParam object;
    std::vector<std::string> log;
    CCountingCommand begun(&log, "begin");
    CCountingCommand ended(&log, "end");
    object.GetBeginCaptureEvent().Connect(begun);
    object.GetEndCaptureEvent().Connect(ended);

    EXPECT_FALSE(object.IsCaptured());
    // Six calls give three events: the unmatched end, the repeated begin and the repeated end stay
    // silent.
    object.EndCapture();
    object.BeginCapture();
    object.BeginCapture();
    EXPECT_TRUE(object.IsCaptured());
    object.EndCapture();
    object.EndCapture();
    object.BeginCapture();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end", "begin"}));
}

} // namespace
