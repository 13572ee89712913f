// The learn and assign toggles: a fake hosted plug-in whose parameters are
// touched from a thread of their own, the model's thread played by a queue.
#include "SkinActionTestSupport.h"

#include "Orvex/Audio/PluginHost/CParamsMappingTable.h"
#include "Orvex/Audio/PluginHost/GUI/CAssignPluginParametersAction.h"
#include "Orvex/Audio/PluginHost/GUI/CLearnPluginParameterAction.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CAction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace
{

using namespace OrvexTest::SkinActions;
using Orvex::Audio::PluginHost::CAssignPluginParametersAction;
using Orvex::Audio::PluginHost::CAssignPluginParametersActionFactory;
using Orvex::Audio::PluginHost::CLearnPluginParameterActionFactory;
using Orvex::Audio::PluginHost::CParamsMappingTable;
using Orvex::Audio::PluginHost::CPluginParamTouchAction;
using Target = CParamsMappingTable::PluginParamIndex;

// Appends a fixed line to the journal when run.
class CJournalCommand : public Orvex::Core::ICommand
{
public:
    // The journal is held by reference, so it must outlive the command; TouchFixture declares its
    // journal first for that reason.
    CJournalCommand(std::vector<std::string>& journal, std::string line) : m_journal(journal), m_line(std::move(line))
    {
    }
    void Execute() override { m_journal.push_back(m_line); }

private:
    std::vector<std::string>& m_journal;
    std::string m_line;
};

// A parameter that journals its value at the end of each capture.
class CJournalParam
{
public:
    CJournalParam(std::vector<std::string>& journal, const char* name) : m_journal(journal), m_name(name)
    {
        // With clamping off a value above the maximum of 1 is kept, which lines such as "param 7"
        // depend on.
        param.SetClamp(false);
        param.GetEditableInfo().SetMax(1.0);
        param.GetEndCaptureEvent().Connect(&m_onEnd);
    }
    // m_onEnd is declared after param and so is destroyed before it. Without this call param's
    // event would briefly hold a pointer to a dead command.
    ~CJournalParam() { param.GetEndCaptureEvent().DisconnectAll(&m_onEnd); }

    DMO::CCaptureParam param;

private:
    // The journal gets its line when a capture ends, not when the value changes, so a line proves
    // that the writer closed its gesture. The cast drops the fraction: 7.0 gives "param 7".
    void OnEnd() { m_journal.push_back(m_name + " " + std::to_string(static_cast<int>(param.GetValue()))); }

    std::vector<std::string>& m_journal;
    std::string m_name;
    Orvex::Core::TCommand<CJournalParam> m_onEnd{this, &CJournalParam::OnEnd};
};

// Everything the actions look up by id lives here. The journal comes first because the two skin
// commands and the three parameters write to it, and the single journal shows their order relative
// to one another.
struct TouchFixture : public ::testing::Test
{
    TouchFixture()
    {
        plugin = model.Load({"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"});
        model.model.AddAs<DMO::IConstAction>("gui.BeginCapture", &beginCapture, DMO::IConstAction::GetStaticTypeGUID());
        model.model.AddAs<DMO::IConstAction>("gui.EndCapture", &endCapture, DMO::IConstAction::GetStaticTypeGUID());
        model.model.AddParam("plugin_index", pluginIndex.param);
        model.model.AddParam("param_index", paramIndex.param);
        model.model.AddParam("status", status.param);
        model.model.AddProperty("map", mapping);
        // The table starts with one entry, so assigning to control 3 has to grow it to four.
        mapping.SetValue(CParamsMappingTable(1));
    }

    // A gesture of the plug-in's own, on its thread: begin, two changes, end.
    void TouchFromPluginThread(int index)
    {
        // The join makes the whole gesture finish before the test goes on, so the number of queued
        // posts can be compared exactly.
        std::thread([this, index] { plugin->processor.Gesture(index, 2); }).join();
    }

    const CParamsMappingTable& Table() const
    {
        // GetObject is asked for the table's own type GUID, which is what justifies the unchecked
        // cast. The reference points into the value the property holds now, so the tests fetch it
        // again after the queue has run.
        return *static_cast<const CParamsMappingTable*>(
            mapping.GetValue().GetObject(CParamsMappingTable::GetStaticTypeGUID()));
    }

    std::unique_ptr<Orvex::AppEngine::ICustomAction> MakeLearn(const Attributes& extra = {})
    {
        Attributes attributes{{"plugin_property_id", kPluginPropertyId},
                              {"plugin_index_param_id", "plugin_index"},
                              {"param_index_param_id", "param_index"},
                              {"learning_status_param_id", "status"}};
        attributes.insert(attributes.end(), extra.begin(), extra.end());
        return model.Make<CLearnPluginParameterActionFactory>(attributes);
    }

    // The index is passed as text, as a skin attribute would be, so that the factory's own parsing
    // takes part.
    std::unique_ptr<Orvex::AppEngine::ICustomAction> MakeAssign(const char* mapped)
    {
        return model.Make<CAssignPluginParametersActionFactory>({{"plugin_property_id", kPluginPropertyId},
                                                                 {"param_mapping_property_id", "map"},
                                                                 {"mapped_parameter_index", mapped}});
    }

    static CPluginParamTouchAction& Of(Orvex::AppEngine::ICustomAction& action)
    {
        // A cast to a reference throws std::bad_cast for an action of another type, so a wrong
        // factory fails the test instead of yielding a null pointer.
        return dynamic_cast<CPluginParamTouchAction&>(action);
    }

    std::vector<std::string> journal;
    DMO::CAction beginCapture{new CJournalCommand(journal, "begin"), true};
    DMO::CAction endCapture{new CJournalCommand(journal, "end"), true};
    CSkinActionModel model;
    CFakePlugin* plugin = nullptr;
    CJournalParam pluginIndex{journal, "plugin"};
    CJournalParam paramIndex{journal, "param"};
    CJournalParam status{journal, "status"};
    DMO::CCaptureCustomProperty mapping;
};

// Follows one full cycle: switching on creates a learner for each of the eight loaded parameters,
// a touch is queued from the plug-in's thread, the queue reports it on the model's side, and
// switching off removes the learners.
TEST_F(TouchFixture, LearningReportsPluginAndParameterBetweenTheSkinCapturesOncePerNotification)
{
    auto action = MakeLearn();
    ASSERT_TRUE(action->Connect(model.model));
    // This number is what later appears as "plugin 1" in the journal and as the first half of
    // Target(1, 7).
    EXPECT_EQ(Of(*action).GetInputPropertyIndex(), 1);
    action->Execute();
    EXPECT_TRUE(Of(*action).IsOn());
    EXPECT_EQ(Of(*action).GetLearnersCount(), 8u);
    EXPECT_EQ(journal, std::vector<std::string>{"status 1"});
    journal.clear();

    TouchFromPluginThread(7);
    EXPECT_TRUE(journal.empty()) << "nothing runs on the plug-in's thread";
    // Begin, the two changes merged into one post, end.
    EXPECT_EQ(model.invoker.GetQueued(), 3u);
    // Three posts each write begin, plugin, param and end, which makes twelve lines. The indices
    // must lie between the two skin captures.
    model.invoker.RunAll();
    std::vector<std::string> once{"begin", "plugin 1", "param 7", "end"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(journal, expected);

    journal.clear();
    action->Execute();
    EXPECT_EQ(journal, std::vector<std::string>{"status 0"});
    EXPECT_EQ(Of(*action).GetLearnersCount(), 0u);
    // Runs what switching off left in the queue, so that the zero below can only mean that the
    // touch of parameter 3 posted nothing.
    model.invoker.RunAll();
    TouchFromPluginThread(3);
    EXPECT_EQ(model.invoker.GetQueued(), 0u);
}

TEST_F(TouchFixture, WithoutPluginIndexParamTheParameterIsStillReported)
{
    // Neither the plug-in index nor the status parameter is named. Both are optional: Connect
    // succeeds, logs nothing, and the journal simply lacks their lines.
    auto action = model.Make<CLearnPluginParameterActionFactory>(
        {{"plugin_property_id", kPluginPropertyId}, {"param_index_param_id", "param_index"}});
    ASSERT_TRUE(action->Connect(model.model));
    EXPECT_EQ(model.log.lines, std::vector<std::string>{});
    action->Execute();
    // A gesture without changes leaves just its begin and its end, so two notifications of three
    // lines each are expected. It is queued although it comes from the test's own thread.
    plugin->processor.Gesture(5, 0);
    model.invoker.RunAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"begin", "param 5", "end", "begin", "param 5", "end"}));
}

TEST_F(TouchFixture, WithoutEndCaptureActionConnectFailsAndReportsIt)
{
    // gui.BeginCapture stays registered, so the one line logged by each of the two actions names
    // the end action alone.
    model.model.Remove("gui.EndCapture");
    EXPECT_FALSE(MakeLearn()->Connect(model.model));
    EXPECT_FALSE(MakeAssign("0")->Connect(model.model));
    EXPECT_EQ(model.log.lines,
              (std::vector<std::string>{"gui.EndCapture: Unknown identifier (object does not exist).",
                                        "gui.EndCapture: Unknown identifier (object does not exist)."}));
}

TEST_F(TouchFixture, AnIdWithoutInputPropertyNumberTogglesButNeverListens)
{
    DMO::CCaptureCustomProperty output;
    // The output property holds the same loaded plug-in as the input one, so the missing learners
    // below come from the id and not from an absent plug-in.
    output.SetValue(model.property.GetValue());
    model.model.AddProperty("dsp.output_property2", output);
    auto action = model.Make<CLearnPluginParameterActionFactory>({{"plugin_property_id", "dsp.output_property2"},
                                                                  {"param_index_param_id", "param_index"},
                                                                  {"learning_status_param_id", "status"}});
    ASSERT_TRUE(action->Connect(model.model));
    EXPECT_EQ(Of(*action).GetInputPropertyIndex(), -1);
    action->Execute();
    EXPECT_TRUE(Of(*action).IsOn());
    EXPECT_EQ(journal, std::vector<std::string>{"status 1"});
    EXPECT_EQ(Of(*action).GetLearnersCount(), 0u);
}

// While learning is on, the learners follow the property: two parameters instead of eight give two
// learners without another Execute.
TEST_F(TouchFixture, AReplacedPluginRebuildsTheLearnersWhileOn)
{
    auto action = MakeLearn();
    ASSERT_TRUE(action->Connect(model.model));
    action->Execute();
    CFakePlugin* other = model.Load({"a", "b"});
    EXPECT_EQ(Of(*action).GetLearnersCount(), 2u);
    // Clears what the exchange queued before the journal is emptied, so the lines counted below
    // belong to the new plug-in's gesture: two notifications of four lines make eight.
    model.invoker.RunAll();
    journal.clear();
    other->processor.Gesture(1, 0);
    model.invoker.RunAll();
    EXPECT_EQ(journal.size(), 8u);
    // With no plug-in loaded behind the property there is nothing to listen to, and the learners
    // go as well.
    model.HoldMissing();
    EXPECT_EQ(Of(*action).GetLearnersCount(), 0u);
}

// One touch yields three notifications but a single table change, because the second and third
// find Target(1, 7) already recorded. Further parameters are appended in the order they were
// touched.
TEST_F(TouchFixture, AssigningAddsEachTouchedParameterOnceToTheMappedControl)
{
    auto action = MakeAssign("3");
    ASSERT_TRUE(action->Connect(model.model));
    action->Execute();
    CCounter tableChanges;
    mapping.GetValueChangedEvent().Connect(&tableChanges);

    TouchFromPluginThread(7);
    model.invoker.RunAll();
    // Growing from one entry to four leaves the entries in between empty; the target goes to entry
    // 3.
    ASSERT_EQ(Table().GetEntries().size(), 4u);
    EXPECT_EQ(Table().GetEntries()[3].records, std::vector<Target>{Target(1, 7)});
    EXPECT_TRUE(Table().GetEntries()[1].IsEmpty());
    EXPECT_EQ(tableChanges.runs, 1);
    EXPECT_EQ(journal.front(), "begin");
    EXPECT_EQ(journal.back(), "end");

    TouchFromPluginThread(7);
    model.invoker.RunAll();
    EXPECT_EQ(tableChanges.runs, 1);

    TouchFromPluginThread(2);
    model.invoker.RunAll();
    EXPECT_EQ(Table().GetEntries()[3].records, (std::vector<Target>{Target(1, 7), Target(1, 2)}));
    EXPECT_EQ(Table().GetEntries().size(), 4u);
    // The counter is a local while the property belongs to the fixture, so it must be disconnected
    // before it goes out of scope.
    mapping.GetValueChangedEvent().DisconnectAll(&tableChanges);
}

TEST_F(TouchFixture, MappedParameterIndexMustBeAWholeNumberWithinTheTable)
{
    struct Case
    {
        const char* text;
        bool accepted;
    };
    // 4095 is the last index accepted and 4096 the first refused. The blank, the plus sign and the
    // trailing "x" are forms that strtol would let through, and 99999999999 does not fit 32 bits.
    // A null text stands for leaving the attribute out.
    for (const Case& c : {Case{"2x", false}, Case{nullptr, false}, Case{"", false}, Case{"-1", false},
                          Case{" 3", false}, Case{"+3", false}, Case{"3.0", false}, Case{"4096", false},
                          Case{"99999999999", false}, Case{"0", true}, Case{"4095", true}})
    {
        model.log.lines.clear();
        Attributes attributes{{"plugin_property_id", kPluginPropertyId}, {"param_mapping_property_id", "map"}};
        if (c.text != nullptr)
            attributes.emplace_back("mapped_parameter_index", c.text);
        auto action = model.Make<CAssignPluginParametersActionFactory>(attributes);
        const char* shown = c.text != nullptr ? c.text : "(missing)";
        // A refused index gives no action at all, so the fault shows at creation and not at
        // Connect.
        EXPECT_EQ(action != nullptr, c.accepted) << shown;
        if (c.accepted)
            EXPECT_TRUE(model.log.lines.empty()) << shown;
        else
            EXPECT_EQ(model.log.lines, std::vector<std::string>{"cannot create action: mapped_parameter_index "
                                                                "attribute should be a valid positive integer value"})
                << shown;
    }
}

// A notification queued before listening stops still finds its learner (the
// deletion is queued behind it); once the action is gone it reaches nobody.
TEST_F(TouchFixture, LearnersAreDeletedOnlyAfterTheirQueuedNotifications)
{
    for (const bool destroy : {false, true})
    {
        journal.clear();
        auto action = MakeLearn();
        ASSERT_TRUE(action->Connect(model.model));
        action->Execute();
        // Queues one notification that still refers to learner 4 when listening stops.
        plugin->processor.parameterList.params[4]->BeginCapture();
        ASSERT_EQ(model.invoker.GetQueued(), 1u);
        if (destroy)
        {
            action->Disconnect();
            action.reset();
        }
        else
        {
            action->Execute();
        }
        // The pending notification plus eight learner deletions, whether the action was switched
        // off or destroyed. The deletions stand behind the notification, so it runs first.
        EXPECT_EQ(model.invoker.GetQueued(), 9u);
        journal.clear();
        model.invoker.RunAll();
        // Posts nothing, as no learner is left, and closes the capture opened above so that the
        // next round starts with a free parameter.
        plugin->processor.parameterList.params[4]->EndCapture();
        EXPECT_EQ(model.invoker.GetQueued(), 0u);
        const std::vector<std::string> expected =
            destroy ? std::vector<std::string>{} : std::vector<std::string>{"begin", "plugin 1", "param 4", "end"};
        EXPECT_EQ(journal, expected);
    }
}

// The model's queue when a plug-in thread posts into it for real.
class CLockedQueueInvoker : public Orvex::System::IThreadInvoker
{
public:
    // Runs what is still queued, so commands handed over with deleteAfter are not leaked.
    ~CLockedQueueInvoker() override { RunQueued(); }
    bool Invoke(Orvex::Core::ICommand*, bool) override { return false; }
    bool InvokeAsync(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        // The plug-in's thread posts while the model's thread swaps the queue out, so both take
        // this lock.
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.emplace_back(command, deleteAfter);
        return true;
    }
    bool IsCurrentThread() override { return false; }
    // Runs what is queued now, outside the lock (a run may post again).
    void RunQueued()
    {
        std::deque<std::pair<Orvex::Core::ICommand*, bool>> batch;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Swapping keeps the lock short. std::mutex is not recursive, so a command that posted
            // again under the lock could hang; its post now waits for the next batch. Commands run
            // in the order they came, which keeps deletions behind earlier notifications.
            batch.swap(m_queue);
        }
        for (const auto& [command, deleteAfter] : batch)
        {
            command->Execute();
            if (deleteAfter)
                delete command;
        }
    }

private:
    std::mutex m_lock;
    std::deque<std::pair<Orvex::Core::ICommand*, bool>> m_queue;
};

// The plug-in's thread keeps touching parameters while the model's thread
// switches learning on and off and runs what was posted: no learner is used
// after its deletion.
TEST_F(TouchFixture, TogglingWhileThePluginThreadTouchesParameters)
{
    // Declared before the action, so it is still there when the action is destroyed.
    CLockedQueueInvoker invoker;
    model.model.invoker = &invoker;
    auto action = MakeLearn();
    ASSERT_TRUE(action->Connect(model.model));
    std::atomic<bool> running{true};
    std::thread pluginThread([this, &running] {
        for (int i = 0; running.load(); i = (i + 1) % 8)
            plugin->processor.Gesture(i, 3);
    });
    // The number of rounds is even: round 0 switches learning on and round 199 switches it off,
    // which is why IsOn is false at the end.
    for (int round = 0; round < 200; ++round)
    {
        action->Execute();
        invoker.RunQueued();
    }
    running.store(false);
    // The thread must have ended before the action is disconnected and the queue run for the last
    // time; otherwise it could still post behind that run.
    pluginThread.join();
    action->Disconnect();
    invoker.RunQueued();
    EXPECT_FALSE(Of(*action).IsOn());
    EXPECT_EQ(Of(*action).GetLearnersCount(), 0u);
}

} // namespace
