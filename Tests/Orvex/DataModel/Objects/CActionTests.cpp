/*
 * Checks how an action runs its command: when events fire, when a run is refused and who deletes
 * the command. Probes placed in the command or in an event watcher look at the action, or call it
 * again, while it is running. The executing event fires once before and once after the outermost
 * run, and nested runs add none. The later tests cut off or delete the action from inside its own
 * command, where the order of release matters.
 */
#include "Orvex/DataModel/Objects/CAction.h"

#include "Orvex/DataModel/InfoTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace CActionTests
{

using namespace Orvex::DataModel::Objects;
using OrvexTest::InfoTest::CCountingCommand;
using OrvexTest::InfoTest::CEventWatcher;

// Reports its destruction into a counter owned by the test, which stays readable after the command
// is gone.
class CDeletionCounted : public CCountingCommand
{
public:
    explicit CDeletionCounted(int& deletions) : m_deletions(deletions) {}
    ~CDeletionCounted() override { ++m_deletions; }

private:
    int& m_deletions;
};

TEST(CAction, ExecuteFiresStartAndEndAroundOneRun)
{
    CCountingCommand command;
    // False means borrowed: the action is destroyed before the command and must not delete it.
    CAction action(&command, false);
    EXPECT_TRUE(action.IsEnabled());
    EXPECT_FALSE(action.IsExecuting());

    std::vector<bool> seen;
    CEventWatcher watcher(action.GetExecutingEvent());
    // The probe gets no arguments and asks the action instead. Seeing true and then false shows
    // that the state changes before each of the two events is sent.
    watcher.SetProbe([&] { seen.push_back(action.IsExecuting()); });
    command.probe = [&] { EXPECT_TRUE(action.IsExecuting()); };
    action.Execute();
    EXPECT_EQ(1, command.count);
    EXPECT_EQ((std::vector<bool>{true, false}), seen);
    EXPECT_FALSE(action.IsExecuting());
}

TEST(CAction, DisabledOrDisconnectedActionRunsNothing)
{
    CCountingCommand command;
    CAction action(&command, false);
    CEventWatcher executing(action.GetExecutingEvent());

    action.SetEnabled(false);
    action.Execute();
    EXPECT_EQ(0, command.count);
    EXPECT_EQ(0, executing.Count());

    // Enabled again first, so that the refusal below can come only from the missing command.
    action.SetEnabled(true);
    action.Disconnect();
    action.Execute();
    EXPECT_EQ(0, command.count);
    EXPECT_EQ(0, executing.Count());

    CAction empty;
    empty.Execute();
    EXPECT_FALSE(empty.IsExecuting());
}

TEST(CAction, EnabledChangedFiresOnlyOnChange)
{
    CAction action;
    CEventWatcher watcher(action.GetEnabledChangedEvent());
    // A new action is already enabled, so this is no change; of the two writes of false below,
    // only the first counts.
    action.SetEnabled(true);
    EXPECT_EQ(0, watcher.Count());
    action.SetEnabled(false);
    action.SetEnabled(false);
    EXPECT_EQ(1, watcher.Count());
    EXPECT_FALSE(action.IsEnabled());
}

TEST(CAction, ReentrantExecutionNotifiesOnlyTheOutermost)
{
    CCountingCommand command;
    CAction action(&command, false);
    CEventWatcher watcher(action.GetExecutingEvent());
    command.probe = [&] {
        // The count is already 1 in the first run, so the action is re-entered once and the inner
        // run, seeing 2, stops. Two runs with two events mean start and end of the outer run; four
        // would mean that the inner one notified too.
        if (command.count == 1)
            action.Execute();
    };
    action.Execute();
    EXPECT_EQ(2, command.count);
    EXPECT_EQ(2, watcher.Count());
    EXPECT_FALSE(action.IsExecuting());
}

TEST(CAction, DisablingDuringExecutionStopsOnlyLaterCalls)
{
    CCountingCommand command;
    CAction action(&command, false);
    command.probe = [&] {
        // The run in progress goes on, but the nested Execute is refused, so the count stays at 1.
        action.SetEnabled(false);
        action.Execute();
    };
    action.Execute();
    EXPECT_EQ(1, command.count);
    action.Execute();
    EXPECT_EQ(1, command.count);
}

TEST(CAction, OwnershipOfTheCommand)
{
    int deletions = 0;
    // The action releases only commands handed over with true. Cutting off the borrowed one
    // deletes nothing, replacing the first owned one makes the count 1, and destroying the action
    // with the second makes it 2. The test deletes the borrowed one itself.
    auto* borrowed = new CDeletionCounted(deletions);
    {
        CAction action(borrowed, false);
        action.Disconnect();
        EXPECT_EQ(0, deletions);

        action.SetCommand(new CDeletionCounted(deletions), true);
        action.SetCommand(borrowed, false);
        EXPECT_EQ(1, deletions);
        action.SetCommand(new CDeletionCounted(deletions), true);
    }
    EXPECT_EQ(2, deletions);
    delete borrowed;
}

TEST(CAction, CommandThatCutsItselfFinishesBeforeItIsDeleted)
{
    int deletions = 0;
    auto* command = new CDeletionCounted(deletions);
    CAction action(command, true);
    CEventWatcher watcher(action.GetExecutingEvent());
    command->probe = [&] {
        // The action owns the running command, so it must put off the deletion until the command
        // returns: the count is 0 here and 1 after Execute. The end event is still sent, which
        // makes two; the later Execute has no command and sends none.
        action.Disconnect();
        // Still alive: ASan would flag this write otherwise.
        command->count += 10;
        EXPECT_EQ(0, deletions);
    };
    action.Execute();
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(2, watcher.Count());
    action.Execute();
    EXPECT_EQ(2, watcher.Count());
}

TEST(CAction, InfoHasNoNameAndReportsTypeInfo)
{
    const CAction action;
    EXPECT_STREQ("", action.GetInfo().GetName());
    EXPECT_EQ(nullptr, action.GetInfo().GetGraphics());
    EXPECT_STREQ("IConstAction", IConstAction::GetStaticTypeName());
    EXPECT_STREQ("{4C631B07-8FDD-4987-9124-736B79C0F3E0}", IConstAction::GetStaticTypeGUID());
}

// A command that unloads what owns the action (a menu choice that replaces
// the skin) deletes the action inside its own execution, also nested.
TEST(CAction, ACommandThatDeletesItsActionLeavesItUntouched)
{
    // At depth 1 the first run deletes the action. At depth 3 the innermost run does, while three
    // calls of the action's Execute have yet to return, and none of them may touch a member
    // afterwards. The command is borrowed, so it survives the action.
    for (const int depth : {1, 3})
    {
        SCOPED_TRACE(depth);
        CCountingCommand command;
        auto* action = new CAction(&command, false);
        command.probe = [&] {
            if (command.count < depth)
                action->Execute();
            else
                delete action;
        };
        action->Execute();
        EXPECT_EQ(command.count, depth);
    }
}

} // namespace CActionTests
