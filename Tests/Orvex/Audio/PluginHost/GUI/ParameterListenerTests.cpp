// The hosted parameter listener on its own: its posts against invokers that
// run their own thread's commands at once, refuse commands or drop them.
#include "Orvex/Audio/PluginHost/GUI/CParameterListener.h"

#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/System/IThreadInvoker.h"

#include "Support/CQueueInvoker.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace DMO = Orvex::DataModel::Objects;
using Orvex::Audio::PluginHost::CParameterListener;

// Runs a command at once on its own thread and queues those of other
// threads, as some invokers do; refuses everything while `refusing`.
class CInlineOwnThreadInvoker : public Orvex::System::IThreadInvoker
{
public:
    bool Invoke(Orvex::Core::ICommand* command, bool deleteAfter) override { return InvokeAsync(command, deleteAfter); }
    bool InvokeAsync(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        if (refusing)
        {
            if (deleteAfter)
                delete command;
            return false;
        }
        if (IsCurrentThread())
        {
            command->Execute();
            if (deleteAfter)
                delete command;
            return true;
        }
        m_queue.emplace_back(command, deleteAfter);
        return true;
    }
    bool IsCurrentThread() override { return std::this_thread::get_id() == m_thread; }

    std::size_t GetQueued() const { return m_queue.size(); }
    void RunQueued()
    {
        while (!m_queue.empty())
        {
            const auto [command, deleteAfter] = m_queue.front();
            m_queue.pop_front();
            command->Execute();
            if (deleteAfter)
                delete command;
        }
    }

    bool refusing = false;

private:
    std::thread::id m_thread = std::this_thread::get_id();
    // Filled by one other thread at a time, joined before it is read.
    std::deque<std::pair<Orvex::Core::ICommand*, bool>> m_queue;
};

// Journals its handlers and its deletion.
class CJournalListener : public CParameterListener
{
public:
    CJournalListener(Orvex::System::IThreadInvoker* invoker, DMO::CMTCaptureParam& watched,
                     std::vector<std::string>& journal)
        : CParameterListener(invoker, &watched), m_journal(journal)
    {
    }
    ~CJournalListener() override { m_journal.push_back("deleted"); }

protected:
    void OnBeginCapture() override { m_journal.push_back("begin"); }
    void OnValueChanged() override { m_journal.push_back("value"); }
    void OnEndCapture() override { m_journal.push_back("end"); }

private:
    std::vector<std::string>& m_journal;
};

struct ParameterListenerTest : public ::testing::Test
{
    ParameterListenerTest() { hosted.GetEditableInfo() = DMO::CParamInfo(DMO::kParamReal, 0.0, 1.0, 0.0); }

    void GestureFromPluginThread()
    {
        std::thread([this] {
            hosted.BeginCapture();
            hosted.SetValue(0.25);
            hosted.SetValue(0.5);
            hosted.EndCapture();
        }).join();
    }

    CInlineOwnThreadInvoker invoker;
    DMO::CMTCaptureParam hosted;
    std::vector<std::string> journal;
};

// Handed to PostDelete on the model's thread, whose invoker runs the
// deletion's post at once there, the listener still waits for the posts
// queued before.
TEST_F(ParameterListenerTest, ADeletionRunAtOnceWaitsForThePostsQueuedBefore)
{
    auto* listener = new CJournalListener(&invoker, hosted, journal);
    GestureFromPluginThread();
    ASSERT_EQ(invoker.GetQueued(), 3u);
    CParameterListener::PostDelete(listener);
    EXPECT_TRUE(journal.empty());
    invoker.RunQueued();
    EXPECT_EQ(journal, (std::vector<std::string>{"begin", "value", "end", "deleted"}));
}

TEST_F(ParameterListenerTest, WithNothingQueuedTheDeletionIsAtOnceAndLaterChangesPostNothing)
{
    auto* listener = new CJournalListener(&invoker, hosted, journal);
    CParameterListener::PostDelete(listener);
    EXPECT_EQ(journal, std::vector<std::string>{"deleted"});
    GestureFromPluginThread();
    EXPECT_EQ(invoker.GetQueued(), 0u);
}

// A refused value post is not left pending, so the next change posts again.
TEST_F(ParameterListenerTest, AChangeRefusedByTheInvokerDoesNotSilenceLaterChanges)
{
    auto* listener = new CJournalListener(&invoker, hosted, journal);
    invoker.refusing = true;
    GestureFromPluginThread();
    invoker.refusing = false;
    std::thread([this] { hosted.SetValue(0.75); }).join();
    ASSERT_EQ(invoker.GetQueued(), 1u);
    invoker.RunQueued();
    EXPECT_EQ(journal, std::vector<std::string>{"value"});
    CParameterListener::PostDelete(listener);
    EXPECT_EQ(journal.back(), "deleted");
}

// An invoker whose window went away drops what is pending, unrun: a dropped
// value post lets the next change post again, and a listener whose posts
// and deletion were dropped is deleted all the same.
TEST_F(ParameterListenerTest, DroppedPostsNeitherSilenceTheListenerNorKeepItAlive)
{
    OrvexTest::CQueueInvoker queue(false);
    auto* listener = new CJournalListener(&queue, hosted, journal);
    hosted.SetValue(0.5);
    queue.DropAll();
    hosted.SetValue(0.25);
    ASSERT_EQ(queue.GetQueued(), 1u);
    CParameterListener::PostDelete(listener);
    EXPECT_TRUE(journal.empty());
    queue.DropAll();
    EXPECT_EQ(journal, std::vector<std::string>{"deleted"});
}

} // namespace
