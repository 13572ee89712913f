/*
 * Checks how a CStringViewer mirrors a CCaptureString: which text and info it shows, and when it
 * fires its value event. Connecting compares the new text with the one shown before, later changes
 * of the string are passed on, and disconnecting or destroying the viewer ends that link. The
 * strings are declared before the viewers that follow them, so they outlive them.
 */
#include "Orvex/DataModel/Controls/CStringViewer.h"

#include "Orvex/DataModel/Objects/CCaptureString.h"

#include "Orvex/DataModel/InfoTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Orvex::DataModel::Controls::CStringViewer;
using Orvex::DataModel::Objects::CCaptureString;
using OrvexTest::InfoTest::CEventWatcher;

// No string counts as the empty text, so connecting "" to a fresh viewer is silent while "abc"
// fires once.
TEST(CStringViewer, ConnectingNotifiesOnlyForAnotherText)
{
    struct Case
    {
        const char* shown; // null: no string connected before
        const char* connected;
        int events;
    };
    const Case cases[] = {
        {nullptr, "", 0}, {nullptr, "abc", 1}, {"abc", "abc", 0}, {"abc", "abd", 1}, {"abc", "", 1}, {"", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.shown != nullptr ? c.shown : "(none)") << " -> " << c.connected);
        CCaptureString before(c.shown);
        CCaptureString after(c.connected);
        // A null row gives the viewer no string at all, although `before` exists either way.
        CStringViewer viewer(c.shown != nullptr ? &before : nullptr);
        CEventWatcher changed(viewer.GetValueChangedEvent());
        viewer.Connect(after);
        EXPECT_EQ(changed.Count(), c.events);
        EXPECT_STREQ(viewer.GetValue(), c.connected);
        // The addresses are compared because the viewer hands out the info of the connected string
        // itself, not a copy.
        EXPECT_EQ(&viewer.GetInfo(), &after.GetInfo());
    }
}

TEST(CStringViewer, PassesEveryChangeOfItsString)
{
    CCaptureString string("a");
    CStringViewer viewer(&string);
    CEventWatcher changed(viewer.GetValueChangedEvent());
    string.SetValue("b");
    string.SetValue("c");
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_STREQ(viewer.GetValue(), "c");
    // GetValueAsString returns an array that the caller owns and frees with delete[], hence the
    // unique_ptr<char[]>.
    std::unique_ptr<char[]> text(viewer.GetValueAsString());
    EXPECT_STREQ(text.get(), "c");
}

TEST(CStringViewer, DisconnectedItShowsNothing)
{
    CCaptureString string("text");
    string.GetEditableInfo().SetDefault("fallback");
    CStringViewer viewer(&string);
    EXPECT_STREQ(viewer.GetInfo().GetDefault(), "fallback");

    CEventWatcher changed(viewer.GetValueChangedEvent());
    viewer.Disconnect();
    // The two getters differ here: GetValue gives null, while GetValueAsString still gives an
    // owned, empty text.
    EXPECT_EQ(viewer.GetValue(), nullptr);
    // GetInfo returns a reference, so it needs something to refer to even now: an info whose
    // default is empty.
    EXPECT_STREQ(viewer.GetInfo().GetDefault(), "");
    EXPECT_FALSE(viewer.IsCaptured());
    std::unique_ptr<char[]> text(viewer.GetValueAsString());
    EXPECT_STREQ(text.get(), "");
    string.SetValue("later");
    EXPECT_EQ(changed.Count(), 0);

    // Reconnecting compares with the empty text.
    viewer.Connect(string);
    // The string holds "later" by now, which differs from the empty text, so this connect is the
    // first to fire.
    EXPECT_EQ(changed.Count(), 1);
}

TEST(CStringViewer, NeverCapturesItself)
{
    CCaptureString string("x");
    CStringViewer viewer(&string);
    CEventWatcher begin(viewer.GetBeginCaptureEvent());
    // The string's capture stays its own: the viewer neither takes over the state nor passes the
    // begin event on.
    string.BeginCapture();
    EXPECT_FALSE(viewer.IsCaptured());
    EXPECT_EQ(begin.Count(), 0);
}

TEST(CStringViewer, DestroyedViewerLeavesTheStringQuiet)
{
    CCaptureString string("x");
    {
        CStringViewer first(&string);
        CStringViewer second(&string);
    }
    string.SetValue("y"); // would run freed commands under ASan
    EXPECT_STREQ(string.GetValue(), "y");
}

} // namespace
