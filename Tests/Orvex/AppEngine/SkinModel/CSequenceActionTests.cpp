/*
 * Runs sequences of actions named by id and reads the order off a shared trace string, to which
 * each command adds its name. The fixture registers a, b and c along with a parameter that is not
 * an action. A sequence resolves its ids in Connect, runs what it found in Execute and runs
 * nothing after Disconnect. The last tests register sequences in the model under ids of their own,
 * so that a list can lead back to itself.
 */
#include "ModelActionTestSupport.h"

#include "Orvex/AppEngine/SkinModel/CCustomActionWrapper.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CSequenceAction.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include <gtest/gtest.h>

namespace
{

using namespace Orvex;
using namespace Orvex::AppEngine;
using Orvex::AppEngine::ModelActions::CSequenceAction;
using OrvexTest::CTraceCommand;
using OrvexTest::LogTexts;
using OrvexTest::MakeAttributes;

struct SequenceFixture : ::testing::Test
{
    SequenceFixture()
    {
        for (const char* name : {"a", "b", "c"})
        {
            actions.push_back(std::make_unique<DataModel::Objects::CAction>(new CTraceCommand(name, &trace), true));
            model.Add(name, *actions.back());
        }
        model.Add("gain", param);
    }

    // ids must not be empty, since Create would return null and SetListener is called on the
    // result. The log is passed twice: Create reports through its argument, Connect through the
    // listener.
    std::unique_ptr<ICustomAction> Make(const char* ids)
    {
        std::unique_ptr<ICustomAction> action(CSequenceAction::Create(MakeAttributes({{"action_ids", ids}}), &log));
        action->SetListener(&log);
        return action;
    }

    // The trace commands hold its address, so it is declared before actions and outlives them.
    std::string trace;
    std::vector<std::unique_ptr<DataModel::Objects::CAction>> actions;
    DataModel::Objects::CCaptureParam param;
    OrvexTest::CFakeAppModel model;
    CoreUtilities::CMemMessageLog log;
};

// connected and trace are independent: one bad id makes Connect return false, yet the ids that did
// resolve still run.
struct SSequenceCase
{
    const char* ids;
    bool connected;
    const char* trace;
    std::vector<std::string> messages;
};

class SequenceCases : public SequenceFixture, public ::testing::WithParamInterface<SSequenceCase>
{
};

TEST_P(SequenceCases, RunsTheResolvedActionsInOrder)
{
    const SSequenceCase& test = GetParam();
    auto sequence = Make(test.ids);
    EXPECT_EQ(sequence->Connect(model), test.connected);
    sequence->Execute();
    EXPECT_EQ(trace, test.trace);
    EXPECT_EQ(LogTexts(log), test.messages);

    sequence->Disconnect();
    trace.clear();
    sequence->Execute();
    EXPECT_EQ(trace, "") << "a disconnected sequence runs nothing";
}

// An id may repeat, and "b;a;b" runs b twice. An empty entry counts as an id that cannot be found,
// so its message has nothing before the colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceCases,
    ::testing::Values(SSequenceCase{"a;b", true, "ab", {}}, SSequenceCase{"b;a;b", true, "bab", {}},
                      SSequenceCase{
                          "a;missing;c", false, "ac", {"missing: Unknown identifier (object does not exist)."}},
                      SSequenceCase{"a;;b", false, "ab", {": Unknown identifier (object does not exist)."}},
                      SSequenceCase{"gain;c", false, "c", {"gain: Unknown action identifier (wrong object type)."}}));

TEST_F(SequenceFixture, WithoutActionIdsNothingIsCreated)
{
    for (const char* ids : {static_cast<const char*>(nullptr), ""})
    {
        Containers::CNamedAttributes attributes;
        if (ids != nullptr)
            attributes.SetAttribute("action_ids", ids);
        EXPECT_EQ(CSequenceAction::Create(attributes, &log), nullptr);
        // Without a log the failure is silent, so the two rounds, attribute absent and attribute
        // empty, leave two messages in total.
        EXPECT_EQ(CSequenceAction::Create(attributes, nullptr), nullptr);
    }
    EXPECT_EQ(LogTexts(log),
              std::vector<std::string>(
                  2, "cannot create action: action_ids attribute should be a valid list of actions identifiers"));
}

TEST_F(SequenceFixture, ASequenceInItsOwnListRunsTheOthersOnce)
{
    auto* custom = new CSequenceAction("a;self;b");
    CCustomActionWrapper self(custom);
    // Registered before Connect, because that is where the id self is looked up.
    model.Add("self", self);
    ASSERT_TRUE(custom->Connect(model));

    self.Execute();
    EXPECT_EQ(trace, "ab");
    custom->Execute();
    // The inner call to self does nothing while the sequence is running, which gives "ab" and not
    // endless recursion. A second full "ab" shows that the block ends with the run.
    EXPECT_EQ(trace, "abab");
}

TEST_F(SequenceFixture, TwoSequencesThatNameEachOtherEnd)
{
    auto* first = new CSequenceAction("a;second");
    auto* second = new CSequenceAction("b;first");
    CCustomActionWrapper firstWrapper(first);
    CCustomActionWrapper secondWrapper(second);
    model.Add("first", firstWrapper);
    model.Add("second", secondWrapper);
    // Both must be in the model before either connects, as each names the other. Executing first
    // then runs a, enters second, runs b and comes back to first, which is still running and is
    // passed over.
    ASSERT_TRUE(first->Connect(model));
    ASSERT_TRUE(second->Connect(model));

    firstWrapper.Execute();
    EXPECT_EQ(trace, "ab");
}

} // namespace
