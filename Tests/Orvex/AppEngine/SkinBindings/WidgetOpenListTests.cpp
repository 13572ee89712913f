/*
 * Checks how CWidgetOpenList asks its commands and child lists to run, and when it stops asking
 * them. Scripted commands append their names to a shared log, so a test runs the list and then
 * compares the drained log with the entries it expects, in order. An entry that answered true is
 * skipped until Reset, and a closed list answers false without asking. Commands are owned by the
 * list, child lists are not, and the last test changes a list while it is being walked.
 */
#include "Orvex/AppEngine/SkinBindings/CWidgetOpenList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CWidgetOpenList;

// Answers what it is told, writes its name into a shared log on each run and
// marks a flag when deleted.
class CScriptedCommand final : public Orvex::Core::TIReturnCommand<bool>
{
public:
    CScriptedCommand(std::string name, std::vector<std::string>& log, bool answer, bool* deleted = nullptr)
        : answer(answer), m_name(std::move(name)), m_log(log), m_deleted(deleted)
    {
    }
    ~CScriptedCommand() override
    {
        if (m_deleted != nullptr)
            *m_deleted = true;
    }
    bool Execute() override
    {
        // Logged before answering, so a command that answers false still shows as asked.
        m_log.push_back(m_name);
        return answer;
    }

    // Open to the tests, which flip it between runs to let a pending command succeed.
    bool answer;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    bool* m_deleted;
};

// A list under test and the log its commands write.
class WidgetOpenListTest : public ::testing::Test
{
protected:
    // The list owns the new command and deletes it on Clear or destruction, so the returned
    // pointer is valid only until then.
    CScriptedCommand* Add(CWidgetOpenList& list, const char* name, bool answer, bool* deleted = nullptr)
    {
        auto* command = new CScriptedCommand(name, m_log, answer, deleted);
        list.AddCommand(command);
        return command;
    }
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        // Swapping leaves m_log empty, so the next check sees only what ran since this call.
        log.swap(m_log);
        return log;
    }

    // Declared before m_list and so destroyed after it: the commands in the list hold a reference
    // to this log.
    std::vector<std::string> m_log;
    CWidgetOpenList m_list;
};

using Log = std::vector<std::string>;

TEST_F(WidgetOpenListTest, EmptyListIsDoneOnlyWhileOpen)
{
    EXPECT_TRUE(m_list.IsOpen());
    EXPECT_TRUE(m_list.Execute());
    EXPECT_TRUE(m_list.ExecuteNext());
    m_list.SetOpen(false);
    EXPECT_FALSE(m_list.Execute());
    EXPECT_FALSE(m_list.ExecuteNext());
}

TEST_F(WidgetOpenListTest, AddingACommandDoesNotRunIt)
{
    Add(m_list, "a", true);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(WidgetOpenListTest, PendingCommandsAreAskedUntilTheyAnswerTrueAndAgainAfterReset)
{
    CScriptedCommand* first = Add(m_list, "a", false);
    Add(m_list, "b", true);
    Add(m_list, "c", true);

    // The first answering false does not stop the others.
    EXPECT_FALSE(m_list.Execute());
    EXPECT_EQ(TakeLog(), (Log{"a", "b", "c"}));

    // b and c answered true in the first run, so only a is still pending.
    EXPECT_FALSE(m_list.Execute());
    EXPECT_EQ(TakeLog(), (Log{"a"}));

    first->answer = true;
    EXPECT_TRUE(m_list.Execute());
    EXPECT_EQ(TakeLog(), (Log{"a"}));
    EXPECT_TRUE(m_list.Execute());
    EXPECT_TRUE(TakeLog().empty());

    m_list.Reset();
    EXPECT_TRUE(m_list.Execute());
    EXPECT_EQ(TakeLog(), (Log{"a", "b", "c"}));
}

TEST_F(WidgetOpenListTest, ExecuteNextAsksOnlyTheFirstPendingEntry)
{
    CScriptedCommand* first = Add(m_list, "a", false);
    Add(m_list, "b", true);
    Add(m_list, "c", false);

    EXPECT_FALSE(m_list.ExecuteNext());
    EXPECT_EQ(TakeLog(), (Log{"a"}));
    first->answer = true;
    EXPECT_TRUE(m_list.ExecuteNext());
    // Each call reports the answer of the one entry it asked, not whether the list is finished:
    // this one gets true from b while c is still pending.
    EXPECT_TRUE(m_list.ExecuteNext());
    EXPECT_FALSE(m_list.ExecuteNext());
    EXPECT_EQ(TakeLog(), (Log{"a", "b", "c"}));
}

TEST_F(WidgetOpenListTest, AClosedListAsksNothingUntilReopened)
{
    Add(m_list, "a", true);
    m_list.SetOpen(false);
    EXPECT_FALSE(m_list.Execute());
    EXPECT_FALSE(m_list.ExecuteNext());
    EXPECT_TRUE(TakeLog().empty());
    m_list.SetOpen(true);
    EXPECT_TRUE(m_list.Execute());
    EXPECT_EQ(TakeLog(), (Log{"a"}));
}

TEST_F(WidgetOpenListTest, ChildListAddedToAnOpenListIsAskedAtOnceToAClosedOneLater)
{
    CWidgetOpenList openChild;
    Add(openChild, "open child", true);
    m_list.AddChildList(&openChild);
    // No Execute was called, so this entry comes from AddChildList itself.
    EXPECT_EQ(TakeLog(), (Log{"open child"}));

    CWidgetOpenList closedParent;
    closedParent.SetOpen(false);
    CWidgetOpenList child;
    Add(child, "child", true);
    closedParent.AddChildList(&child);
    EXPECT_TRUE(TakeLog().empty());
    closedParent.SetOpen(true);
    EXPECT_TRUE(closedParent.Execute());
    EXPECT_EQ(TakeLog(), (Log{"child"}));
    // Answered: not asked again.
    EXPECT_TRUE(closedParent.Execute());
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(WidgetOpenListTest, OpenAndResetReachNestedListsAtAnyDepth)
{
    CWidgetOpenList middle;
    CWidgetOpenList inner;
    Add(inner, "inner", true);
    middle.AddChildList(&inner);
    m_list.AddChildList(&middle);
    // Drops what the adds themselves logged, since adding to an open list runs the child at once.
    TakeLog();

    m_list.SetOpen(false);
    EXPECT_FALSE(middle.IsOpen());
    EXPECT_FALSE(inner.IsOpen());
    EXPECT_FALSE(m_list.Execute());
    EXPECT_FALSE(inner.Execute());
    EXPECT_TRUE(TakeLog().empty());

    m_list.SetOpen(true);
    EXPECT_TRUE(inner.IsOpen());
    // inner already answered true when it was added, so without the Reset the next Execute would
    // log nothing.
    m_list.Reset();
    EXPECT_TRUE(m_list.Execute());
    EXPECT_EQ(TakeLog(), (Log{"inner"}));
}

TEST_F(WidgetOpenListTest, RemovingAChildAddedTwiceRemovesOnlyTheFirstEntry)
{
    CWidgetOpenList child;
    CScriptedCommand* command = Add(child, "child", false);
    m_list.AddChildList(&child);
    m_list.AddChildList(&child);
    TakeLog();

    // Two entries point at the same child; with both left, the run below would log child twice.
    m_list.RemoveChildList(&child);
    EXPECT_FALSE(m_list.Execute());
    EXPECT_EQ(TakeLog(), (Log{"child"}));
    m_list.RemoveChildList(&child);
    command->answer = true;
    EXPECT_TRUE(m_list.Execute());
    EXPECT_TRUE(TakeLog().empty());
    // Removing an unknown child is harmless.
    m_list.RemoveChildList(&child);
}

TEST_F(WidgetOpenListTest, ClearDeletesOwnedCommandsButNeverAChildList)
{
    bool deleted = false;
    bool childCommandDeleted = false;
    auto* child = new CWidgetOpenList;
    Add(*child, "child", true, &childCommandDeleted);
    Add(m_list, "a", false, &deleted);
    m_list.AddChildList(child);

    m_list.Clear();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(childCommandDeleted);
    // a would have answered false, so true shows its entry is gone.
    EXPECT_TRUE(m_list.Execute());
    delete child;
    EXPECT_TRUE(childCommandDeleted);
}

TEST_F(WidgetOpenListTest, DestroyingTheListDeletesItsCommands)
{
    bool deleted = false;
    {
        CWidgetOpenList list;
        Add(list, "a", true, &deleted);
    }
    EXPECT_TRUE(deleted);
}

// A command that changes the list that runs it.
class CListChangingCommand final : public Orvex::Core::TIReturnCommand<bool>
{
public:
    CListChangingCommand(CWidgetOpenList& list, CWidgetOpenList* removeChild, std::vector<std::string>& log)
        : m_list(list), m_removeChild(removeChild), m_log(log)
    {
    }
    bool Execute() override
    {
        if (m_removeChild != nullptr)
            m_list.RemoveChildList(m_removeChild);
        else
            m_list.AddCommand(new CScriptedCommand("added", m_log, true));
        // Answering true keeps the command from being asked again, which would add or remove once
        // more on the next run.
        return true;
    }

private:
    CWidgetOpenList& m_list;
    CWidgetOpenList* m_removeChild;
    std::vector<std::string>& m_log;
};

TEST_F(WidgetOpenListTest, EntriesChangedWhileTheListRunsAreSafe)
{
    CWidgetOpenList child;
    Add(child, "child", false);
    // Closed while it is filled, because adding the child to an open list would run it at once and
    // put child in the log.
    m_list.SetOpen(false);
    m_list.AddCommand(new CListChangingCommand(m_list, &child, m_log));
    m_list.AddChildList(&child);
    m_list.AddCommand(new CListChangingCommand(m_list, nullptr, m_log));
    m_list.SetOpen(true);

    // The child removed by the first command is not asked; the command added
    // by the third runs in the same walk.
    EXPECT_TRUE(m_list.Execute());
    // Execute could not have answered true with the child still listed, as its command answers
    // false.
    EXPECT_EQ(TakeLog(), (Log{"added"}));
}

} // namespace
