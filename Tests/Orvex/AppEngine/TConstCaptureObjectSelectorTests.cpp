/*
 * Checks the selectors that stand in for one object out of a list of candidates, passing on its
 * value, info and capture state. In the fixture, three named strings are registered with a
 * selector and a command on each of its events appends a word to a shared trace. A case selects or
 * changes a candidate, then compares the trace, so both the number and the order of events are
 * checked. The trace is cleared after the setup steps, because those fire events too. Index -1
 * means no selection, and the cases depend on it giving an empty value and forwarding nothing.
 */
#include "Orvex/AppEngine/TConstCaptureObjectSelector.h"

#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex::DataModel
{
namespace
{

using Objects::CCaptureString;

// Appends its word to a shared trace each time it runs.
class CTraceCommand : public Core::ICommand
{
public:
    // The trace is kept by reference, so it must outlive the command.
    CTraceCommand(std::vector<std::string>& trace, const char* word) : m_trace(trace), m_word(word) {}
    void Execute() override { m_trace.push_back(m_word); }

private:
    std::vector<std::string>& m_trace;
    std::string m_word;
};

// Three named texts a, b and c under a selector, with a listener on each of
// the selector's three events.
class SelectorTest : public ::testing::Test
{
protected:
    SelectorTest()
    {
        const char* names[] = {"a", "b", "c"};
        for (const char* name : names)
        {
            // Value and name differ ("text a" against "a"), so a mix-up of the two getters would
            // show.
            auto candidate = std::make_unique<CCaptureString>((std::string("text ") + name).c_str());
            candidate->GetEditableInfo().SetName(name);
            // The selector gets the raw pointer before ownership moves to the vector. Moving the
            // unique_ptr leaves the string where it is, so the pointer stays valid as the vector
            // grows.
            selector.AddObject(candidate.get());
            candidates.push_back(std::move(candidate));
        }
        selector.GetValueChangedEvent().Connect(valueChanged);
        selector.GetBeginCaptureEvent().Connect(beginCapture);
        selector.GetEndCaptureEvent().Connect(endCapture);
    }

    std::string Value() const { return selector.GetValue(); }
    std::string InfoName() const { return selector.GetInfo().GetName(); }

    // Declared before the selector and so destroyed after it, which keeps the candidates alive for
    // as long as the selector may refer to them.
    std::vector<std::unique_ptr<CCaptureString>> candidates;
    CConstStringSelector selector;
    std::vector<std::string> trace;
    CTraceCommand valueChanged{trace, "value"};
    CTraceCommand beginCapture{trace, "begin"};
    CTraceCommand endCapture{trace, "end"};
};

TEST_F(SelectorTest, RequestedIndexIsClampedToTheCandidates)
{
    struct Case
    {
        int request;
        int expected;
        const char* value;
        const char* name;
    };
    // The rows run on one selector, each starting from the index the last one left: 1, 2, 0, -1,
    // 2, -1. Each row must move the index, or its single "value" event would not come. With three
    // candidates 7 is cut to 2, and -5 is raised to -1.
    const Case cases[] = {
        {1, 1, "text b", "b"}, {7, 2, "text c", "c"}, {0, 0, "text a", "a"},
        {-5, -1, "", ""},      {2, 2, "text c", "c"}, {-1, -1, "", ""},
    };
    EXPECT_EQ(selector.GetSelectedIndex(), -1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        trace.clear();
        selector.SetSelectedIndex(c.request);
        EXPECT_EQ(selector.GetSelectedIndex(), c.expected);
        EXPECT_EQ(Value(), c.value);
        EXPECT_EQ(InfoName(), c.name);
        EXPECT_EQ(trace, std::vector<std::string>{"value"});
    }
}

TEST_F(SelectorTest, SelectingThePresentIndexFiresNothing)
{
    selector.SetSelectedIndex(1);
    trace.clear();
    selector.SetSelectedIndex(1);
    EXPECT_TRUE(trace.empty());
    // A request clamped onto the present index is the same index.
    selector.SetSelectedIndex(2);
    trace.clear();
    selector.SetSelectedIndex(9);
    EXPECT_TRUE(trace.empty());
}

TEST(SelectorEmptyTest, AnEmptyListAlwaysGivesNoSelection)
{
    CConstStringSelector selector;
    // With no candidates the highest index is -1, so a request for 3 ends there. The value is then
    // an empty string and not null, which EXPECT_STREQ tells apart.
    selector.SetSelectedIndex(3);
    EXPECT_EQ(selector.GetSelectedIndex(), -1);
    EXPECT_STREQ(selector.GetValue(), "");
    EXPECT_FALSE(selector.IsCaptured());
}

TEST_F(SelectorTest, ListenerFollowsWhicheverCandidateIsSelected)
{
    // Nothing is selected yet, so the selector passes no change on.
    candidates[0]->SetValue("before selection");
    EXPECT_TRUE(trace.empty());

    selector.SetSelectedIndex(0);
    trace.clear();
    candidates[0]->SetValue("a2");
    candidates[1]->SetValue("b2");
    EXPECT_EQ(trace, std::vector<std::string>{"value"});
    EXPECT_EQ(Value(), "a2");

    selector.SetSelectedIndex(1);
    trace.clear();
    candidates[0]->SetValue("a3");
    EXPECT_TRUE(trace.empty());
    candidates[1]->SetValue("b3");
    EXPECT_EQ(trace, std::vector<std::string>{"value"});
    EXPECT_EQ(Value(), "b3");

    candidates[1]->BeginCapture();
    candidates[0]->BeginCapture();
    candidates[1]->EndCapture();
    // The trace still holds "value" from the last SetValue. Candidate 0 begins a capture in
    // between but is not selected, so it adds no second "begin".
    EXPECT_EQ(trace, (std::vector<std::string>{"value", "begin", "end"}));
}

TEST_F(SelectorTest, CaptureEventsSurroundTheValueChangeInBothDirections)
{
    candidates[1]->BeginCapture();
    selector.SetSelectedIndex(0);
    trace.clear();

    selector.SetSelectedIndex(1);
    // Begin comes before the value on the way in, and end after it on the way out, so a listener
    // sees the change happen inside the capture.
    EXPECT_EQ(trace, (std::vector<std::string>{"begin", "value"}));
    EXPECT_TRUE(selector.IsCaptured());

    trace.clear();
    selector.SetSelectedIndex(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"value", "end"}));
    EXPECT_FALSE(selector.IsCaptured());

    // Captured to captured: no capture event, the selector stays captured.
    candidates[2]->BeginCapture();
    trace.clear();
    // Candidate 1 has been captured since the start of the case.
    selector.SetSelectedIndex(1);
    EXPECT_EQ(trace, std::vector<std::string>{"value"});
}

TEST_F(SelectorTest, InfoFollowsTheSelectedCandidateOnly)
{
    selector.SetSelectedIndex(0);
    candidates[0]->GetEditableInfo().SetName("renamed");
    EXPECT_EQ(InfoName(), "renamed");

    selector.SetSelectedIndex(1);
    candidates[0]->GetEditableInfo().SetName("again");
    EXPECT_EQ(InfoName(), "b");
}

TEST_F(SelectorTest, DisconnectDropsCandidatesAndForwardsNothing)
{
    selector.SetSelectedIndex(1);
    candidates[1]->BeginCapture();
    trace.clear();

    // Disconnecting during a capture drops the selection without "value" or "end", so a listener
    // must not wait for a closing event.
    selector.Disconnect();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(selector.GetSelectedIndex(), -1);
    EXPECT_FALSE(selector.IsCaptured());
    candidates[1]->SetValue("after");
    candidates[1]->GetEditableInfo().SetName("after");
    candidates[1]->EndCapture();
    EXPECT_TRUE(trace.empty());
    // The list is now empty, so index 0 is cut to -1. The second Disconnect shows that repeating
    // the call is accepted.
    selector.SetSelectedIndex(0);
    EXPECT_EQ(selector.GetSelectedIndex(), -1);
    selector.Disconnect();
}

TEST_F(SelectorTest, CandidatesMayDieAfterTheSelectorIsDestroyed)
{
    // The selector unbinds from its candidate's events when it goes first.
    auto early = std::make_unique<CConstStringSelector>();
    early->AddObject(candidates[0].get());
    early->SetSelectedIndex(0);
    early.reset();
    candidates[0]->SetValue("still fine");
    candidates[0]->GetEditableInfo().SetName("still fine");
}

TEST(PropertySelectorTest, ShowsTheSelectedPropertyAndItsInfo)
{
    Objects::CCaptureCustomProperty first;
    Objects::CCaptureCustomProperty second;
    second.GetEditableInfo().SetName("second");
    CConstPropertySelector selector;
    selector.AddObject(&first);
    selector.AddObject(&second);
    selector.SetSelectedIndex(1);
    // The addresses are compared, so the selector must hand out the candidate's own value and not
    // a copy.
    EXPECT_EQ(&selector.GetValue(), &second.GetValue());
    EXPECT_STREQ(selector.GetInfo().GetName(), "second");
    selector.SetSelectedIndex(-1);
    // Without a selection the value is the default held by the info that GetInfo returns in that
    // state.
    EXPECT_EQ(&selector.GetValue(), &selector.GetInfo().GetDefaultValue());
}

} // namespace
} // namespace Orvex::DataModel
