#include "Orvex/DataModel/GUIWidgets/CInactiveWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"

#include "Orvex/Core/C2DSize.h"
#include "Orvex/GUI/LightWidgetDoubles.h"

#include "HeadlessWidgetInput.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CInactiveWidgetState;
using Orvex::DataModel::GUIWidgets::CPushableWidgetState;
using OrvexTest::CFillWidget;
namespace Pushable = Orvex::DataModel::GUIWidgets::PushableWidget;
namespace Inactive = Orvex::DataModel::GUIWidgets::InactiveWidget;

static_assert(sizeof(Pushable::EStateValue) == 4, "state pictures are indexed by a 32-bit value");
static_assert(sizeof(Inactive::EStateValue) == 4, "state pictures are indexed by a 32-bit value");

// Counts the notifications of one event.
class CCounter final : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// A light widget in a headless host, moved in and out of the mouse and the
// focus as the input manager does it.
class WidgetStateTest : public ::testing::Test
{
protected:
    void Enter() { m_input.Enter(); }
    void Leave() { m_input.Leave(); }
    void Focus(bool focus) { m_input.Focus(focus); }

    CFillWidget m_widget{C2DSize(10, 10)};

private:
    OrvexTest::CHeadlessWidgetInput m_input{m_widget};
};

TEST_F(WidgetStateTest, PushableStateFollowsPriorityOfDisabledPushedHoveredFocused)
{
    CPushableWidgetState state(m_widget);
    EXPECT_EQ(Pushable::Normal, state.GetValue());

    Focus(true);
    EXPECT_EQ(Pushable::Focused, state.GetValue());
    Enter();
    EXPECT_EQ(Pushable::Hovered, state.GetValue());
    state.SetPushed(true);
    EXPECT_EQ(Pushable::Pushed, state.GetValue());

    // Disabled wins even while pushed; enabling again shows the pushed flag.
    m_widget.SetEnabled(false);
    EXPECT_EQ(Pushable::Disabled, state.GetValue());
    m_widget.SetEnabled(true);
    EXPECT_EQ(Pushable::Pushed, state.GetValue());

    // Release: hovered while the mouse stays, focused once it left, normal
    // without the focus.
    struct Row
    {
        bool mouseOver;
        bool focus;
        Pushable::EStateValue released;
    };
    const Row rows[] = {
        {true, true, Pushable::Hovered}, {false, true, Pushable::Focused}, {false, false, Pushable::Normal}};
    for (const Row& row : rows)
    {
        state.SetPushed(true);
        row.mouseOver ? Enter() : Leave();
        Focus(row.focus);
        EXPECT_EQ(Pushable::Pushed, state.GetValue());
        state.SetPushed(false);
        EXPECT_EQ(row.released, state.GetValue()) << row.mouseOver << row.focus;
    }
}

TEST_F(WidgetStateTest, PushableStateNotifiesOnlyRealChangesAndPushedAfterTheValue)
{
    CPushableWidgetState state(m_widget);
    CCounter valueEvents;
    CCounter pushedEvents;
    state.GetValueChangedEvent().Connect(valueEvents);
    state.GetPushedChangedEvent().Connect(pushedEvents);
    // The pushed-changed event sees the value already updated.
    Pushable::EStateValue seenByPushed = Pushable::Normal;
    OrvexTest::CCallCommand readValue([&] { seenByPushed = state.GetValue(); });
    state.GetPushedChangedEvent().Connect(readValue);

    state.SetPushed(true);
    state.SetPushed(true);
    EXPECT_EQ(1, pushedEvents.count);
    EXPECT_EQ(1, valueEvents.count);
    EXPECT_EQ(Pushable::Pushed, seenByPushed);

    // The widget's own state changes, the result does not.
    Enter();
    EXPECT_EQ(1, valueEvents.count);
    EXPECT_TRUE(state.IsPushed());

    state.GetPushedChangedEvent().DisconnectAll(&readValue);
    state.GetPushedChangedEvent().DisconnectAll(&pushedEvents);
    state.GetValueChangedEvent().DisconnectAll(&valueEvents);
}

TEST_F(WidgetStateTest, StatesOfAWidgetCreatedDisabledStartDisabled)
{
    m_widget.SetEnabled(false);
    CPushableWidgetState pushable(m_widget);
    CInactiveWidgetState inactive(m_widget);
    EXPECT_EQ(Pushable::Disabled, pushable.GetValue());
    EXPECT_EQ(Inactive::Disabled, inactive.GetValue());
    m_widget.SetEnabled(true);
    EXPECT_EQ(Pushable::Normal, pushable.GetValue());
    EXPECT_EQ(Inactive::Normal, inactive.GetValue());
}

TEST_F(WidgetStateTest, InactiveStateNotifiesOncePerEnabledChange)
{
    CInactiveWidgetState state(m_widget);
    EXPECT_EQ(Inactive::Normal, state.GetValue());
    CCounter events;
    state.GetValueChangedEvent().Connect(events);

    m_widget.SetEnabled(false);
    EXPECT_EQ(Inactive::Disabled, state.GetValue());
    m_widget.SetEnabled(false);
    // Hover and focus change the widget's state but not the inactive one.
    Enter();
    Focus(true);
    m_widget.SetEnabled(true);
    Leave();
    Focus(false);
    EXPECT_EQ(Inactive::Normal, state.GetValue());
    EXPECT_EQ(2, events.count);
    state.GetValueChangedEvent().DisconnectAll(&events);
}

TEST_F(WidgetStateTest, StatesLetGoOfTheWidgetWhenDestroyed)
{
    {
        CPushableWidgetState pushable(m_widget);
        CInactiveWidgetState inactive(m_widget);
    }
    // Under ASan a command left connected would run on freed memory here.
    m_widget.SetEnabled(false);
    Enter();
    SUCCEED();
}

} // namespace
