/*
 * Checks how custom actions are created from attributes, wrapped, connected to model objects and
 * destroyed. An action type turns attributes into an action, registers its wrapper in the skin
 * model under the id and queues a connect, which runs later and looks up the objects the action
 * needs. Failures show up as return values and as messages in the build context's log, so the
 * tests compare both. Two recording actions stand in for real ones and write their calls to a
 * record that can outlive them.
 */
#include "ModelBuildContextDouble.h"

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/AppEngine/SkinModel/CCustomActionConnect.h"
#include "Orvex/AppEngine/SkinModel/CCustomActionType.h"
#include "Orvex/AppEngine/SkinModel/CCustomActionWrapper.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionFactories.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include <gtest/gtest.h>

namespace
{

using namespace Orvex;
using namespace Orvex::AppEngine;
using OrvexTest::CModelBuildContextDouble;
using OrvexTest::LogTexts;
using OrvexTest::MakeAttributes;

// Kept outside the action where a test needs it, because the destroyed count can only be read once
// the action is gone.
struct SActionRecord
{
    int executes = 0;
    int disconnects = 0;
    int destroyed = 0;
    Core::IMessageLog* listenerAtConnect = nullptr;
};

// Asks the model for the ids of its "needs" attribute and reports what is
// missing; connected when all were found.
class CRecordingAction : public CBaseCustomAction
{
public:
    // The signature TCustomActionFactory needs. No record can be passed this way, so an action
    // made by the factory counts in its own.
    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
    {
        return new CRecordingAction(attributes.GetAttribute("needs"));
    }
    // A missing "needs" attribute arrives as null and becomes the empty string, which Connect
    // treats as needing nothing. Without an outside record, m_record points at the member
    // m_ownRecord, so the counting code needs no null checks.
    explicit CRecordingAction(const char* needs, SActionRecord* record = nullptr)
        : m_needs(needs != nullptr ? needs : ""), m_record(record != nullptr ? record : &m_ownRecord)
    {
    }
    ~CRecordingAction() override { ++m_record->destroyed; }

    void Execute() override { ++m_record->executes; }
    bool Connect(IAppModelConnect& model) override
    {
        // Noted before the lookup, so a test sees which log was in place during the connect even
        // when the connect fails.
        m_record->listenerAtConnect = GetListener();
        if (m_needs.empty() || model.GetObject(m_needs.c_str()) != nullptr)
            return true;
        ReportMissingModelObject(GetListener(), m_needs.c_str());
        return false;
    }
    void Disconnect() override { ++m_record->disconnects; }

private:
    std::string m_needs;
    SActionRecord m_ownRecord;
    SActionRecord* m_record;
};

using CRecordingActionFactory = TCustomActionFactory<CRecordingAction>;

TEST(CCustomActionWrapper, RunsTheActionWhenEnabledAndOwnsIt)
{
    SActionRecord record;
    {
        CCustomActionWrapper wrapper(new CRecordingAction(nullptr, &record));
        int executingEvents = 0;
        struct CCounter : Core::ICommand
        {
            int* count;
            explicit CCounter(int* c) : count(c) {}
            void Execute() override { ++*count; }
        } counter(&executingEvents);
        wrapper.GetExecutingEvent().Connect(counter);

        // One run of the action raises the executing event twice, so the counter reaches 2 while
        // executes is 1.
        wrapper.Execute();
        EXPECT_EQ(record.executes, 1);
        EXPECT_EQ(executingEvents, 2);

        wrapper.SetEnabled(false);
        wrapper.Execute();
        EXPECT_EQ(record.executes, 1) << "a disabled wrapper runs nothing";
        EXPECT_EQ(executingEvents, 2) << "and raises no nesting event";

        wrapper.SetEnabled(true);
        wrapper.Disconnect();
        EXPECT_EQ(record.disconnects, 1);
        wrapper.Execute();
        EXPECT_EQ(record.executes, 2) << "disconnecting drops the model objects, not the action";
        EXPECT_EQ(record.destroyed, 0);
    }
    // The inner scope has ended and taken the wrapper with it; a count of 1 shows that the wrapper
    // deleted its action exactly once.
    EXPECT_EQ(record.destroyed, 1);
}

// Its Execute runs itself once more through the wrapper, then the innermost
// run destroys the wrapper, as a menu's modal loop running a posted skin
// reload does; it records whether it was destroyed before Execute returned.
class CSelfUnloadingAction : public CBaseCustomAction
{
public:
    // The wrapper is taken as a reference to the caller's pointer because the action has to exist
    // before the wrapper that will own it. The pointer is read only in Execute, when it has been
    // filled in.
    CSelfUnloadingAction(CCustomActionWrapper*& wrapper, int depth, SActionRecord& record, bool& destroyedInside)
        : m_wrapper(wrapper), m_depth(depth), m_record(record), m_destroyedInside(destroyedInside)
    {
    }
    ~CSelfUnloadingAction() override { ++m_record.destroyed; }
    // With a depth of 2, the first run counts 1 and calls the wrapper again; the second counts 2,
    // deletes the wrapper and nulls the caller's pointer. Both runs then check the destroyed count
    // on their way out, so a deletion that came too early is noticed at each level of nesting.
    void Execute() override
    {
        const int executes = ++m_record.executes;
        if (executes < m_depth)
            m_wrapper->Execute();
        else
        {
            delete m_wrapper;
            m_wrapper = nullptr;
        }
        // Still inside: members are read after the wrapper went.
        if (m_record.destroyed != 0)
            m_destroyedInside = true;
    }
    bool Connect(IAppModelConnect&) override { return true; }
    void Disconnect() override { ++m_record.disconnects; }

private:
    CCustomActionWrapper*& m_wrapper;
    int m_depth;
    SActionRecord& m_record;
    bool& m_destroyedInside;
};

TEST(CCustomActionWrapper, DestroyedInsideTheActionsExecuteDeletesItOnlyAfterTheOutermostReturned)
{
    // A depth of 1 destroys the wrapper from the only run; 2 and 3 destroy it from a nested one,
    // while outer runs of the same action are still on the stack.
    for (const int depth : {1, 2, 3})
    {
        SCOPED_TRACE(depth);
        SActionRecord record;
        bool destroyedInside = false;
        CCustomActionWrapper* wrapper = nullptr;
        // The action binds to the variable wrapper while it is still null; the assignment then
        // gives it the finished wrapper.
        wrapper = new CCustomActionWrapper(new CSelfUnloadingAction(wrapper, depth, record, destroyedInside));
        wrapper->Execute();
        EXPECT_EQ(wrapper, nullptr);
        EXPECT_EQ(record.executes, depth);
        EXPECT_FALSE(destroyedInside);
        EXPECT_EQ(record.destroyed, 1);
    }
}

TEST(ModelObjectLookup, ReportsMissingAndWronglyTypedObjects)
{
    OrvexTest::CFakeAppModel model;
    DataModel::Objects::CCaptureParam param;
    model.Add("gain", param);
    CoreUtilities::CMemMessageLog log;

    // The same id "gain" fails as an action and succeeds as a parameter, so the requested type
    // decides, not just the name. The last lookup passes no log: it still returns null, and the
    // log keeps only the two errors from the first two calls.
    EXPECT_EQ(GetModelObject<DataModel::Objects::IConstAction>(model, "nothing", &log, "action"), nullptr);
    EXPECT_EQ(GetModelObject<DataModel::Objects::IConstAction>(model, "gain", &log, "action"), nullptr);
    EXPECT_NE(GetModelObject<DataModel::IConstCaptureParam>(model, "gain", &log, "param"), nullptr);
    EXPECT_EQ(GetModelObject<DataModel::IConstCaptureParam>(model, "gain2", nullptr, "param"), nullptr);

    const std::vector<std::string> expected = {"nothing: Unknown identifier (object does not exist).",
                                               "gain: Unknown action identifier (wrong object type)."};
    EXPECT_EQ(LogTexts(log), expected);
    EXPECT_EQ(log.CountMessages(Core::IMessageLog::kError), 2);
}

TEST(CCustomActionConnect, ConnectsWithTheFactoryLogAndRestoresTheListener)
{
    CModelBuildContextDouble context;
    CoreUtilities::CMemMessageLog ownLog;
    SActionRecord record;
    CRecordingAction action("missing", &record);
    action.SetListener(&ownLog);

    // The action comes with a listener of its own, and the connect swaps in the context's log only
    // for the duration of the call. The missing object is therefore reported to the build, and
    // ownLog stays empty.
    CCustomActionConnect connect(context, action);
    EXPECT_FALSE(connect.Execute());
    EXPECT_EQ(record.listenerAtConnect, &context.log);
    // SetListener returns the listener it replaces, which is how the restored one is read here.
    EXPECT_EQ(action.SetListener(nullptr), &ownLog);
    EXPECT_EQ(context.log.CountMessages(Core::IMessageLog::kError), 1);
    EXPECT_EQ(ownLog.GetMessageCount(), 0);
}

// The result and the registration are separate expectations, because an action the filter leaves
// out counts as success although nothing is registered. An empty acceptedIds lets every id
// through, as the "Registered" case shows.
struct SCreateCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> attributes;
    std::set<std::string> acceptedIds;
    bool result;
    bool registered;
    std::vector<std::string> messages;
};

class CreateCustomAction : public ::testing::TestWithParam<SCreateCase>
{
};

TEST_P(CreateCustomAction, RegistersQueuesOrRefuses)
{
    const SCreateCase& test = GetParam();
    CModelBuildContextDouble context;
    context.filter.ids.assign(test.acceptedIds.begin(), test.acceptedIds.end());
    CCustomActionType type("Recorder", new CRecordingActionFactory(), true, &context);

    Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : test.attributes)
        attributes.SetAttribute(name, value);
    EXPECT_EQ(type.CreateCustomAction(attributes), test.result);
    EXPECT_EQ(context.skinModel.actions.count("act") != 0, test.registered);
    // A connect is queued only for a registered action; a refused or filtered one must leave
    // nothing behind to run later.
    EXPECT_EQ(context.connects.size(), test.registered ? 1u : 0u);
    EXPECT_EQ(LogTexts(context.log), test.messages);
}

// The name of each case becomes the suffix of its test name, so it has to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateCustomAction,
    ::testing::Values(
        SCreateCase{"Registered", {{"id", "act"}}, {}, true, true, {}},
        SCreateCase{"NoId", {}, {}, false, false, {"Cannot create action of type Recorder: id field is empty."}},
        SCreateCase{
            "EmptyId", {{"id", ""}}, {}, false, false, {"Cannot create action of type Recorder: id field is empty."}},
        SCreateCase{"FilteredOut", {{"id", "act"}}, {"other"}, true, false, {}}),
    [](const auto& info) { return info.param.name; });

TEST(CCustomActionType, AppliesTheElementAttributesAndConnectsLater)
{
    CModelBuildContextDouble context;
    CCustomActionType type("Recorder", new CRecordingActionFactory(), true, &context);
    // Creation succeeds although "missing" does not exist, because objects are looked up only when
    // the queued connects run. That lets an action name objects that are created after it.
    ASSERT_TRUE(type.CreateCustomAction(
        MakeAttributes({{"id", "act"}, {"enabled", "false"}, {"name", "Act"}, {"needs", "missing"}})));
    DataModel::Objects::CAction& wrapper = *context.skinModel.actions.at("act");
    EXPECT_FALSE(wrapper.IsEnabled());
    EXPECT_STREQ(wrapper.GetActionInfo().GetName(), "Act");

    EXPECT_FALSE(context.RunConnects());
    EXPECT_EQ(LogTexts(context.log), std::vector<std::string>{"missing: Unknown identifier (object does not exist)."});
}

TEST(CCustomActionType, WithoutBuildOrWithAFailingFactoryTheElementFails)
{
    // With a null build context both passes return false.
    CCustomActionType orphan("Recorder", new CRecordingActionFactory(), true, nullptr);
    EXPECT_FALSE(orphan.CreateCustomAction(MakeAttributes({{"id", "a"}})));
    EXPECT_FALSE(orphan.PreParseCustomAction(MakeAttributes({{"id", "a"}})));

    CModelBuildContextDouble context;
    CCustomActionType sequence("Sequence", new ModelActions::CSequenceActionFactory(), true, &context);
    EXPECT_FALSE(sequence.CreateCustomAction(MakeAttributes({{"id", "s"}})));
    EXPECT_FALSE(sequence.PreParseCustomAction(MakeAttributes({{"id", "s"}})));
    EXPECT_TRUE(context.skinModel.actions.empty());
    // The sequence has an id but no action_ids, and its factory reports that once in each of the
    // two passes, hence the same message twice.
    EXPECT_EQ(LogTexts(context.log),
              std::vector<std::string>(
                  2, "cannot create action: action_ids attribute should be a valid list of actions identifiers"));
}

TEST(CCustomActionType, PreParseMarksEveryObjectAnActionWouldAskFor)
{
    CModelBuildContextDouble context;
    CCustomActionType scan("ScanDirectory", new ModelActions::CScanDirectoryActionFactory(), true, &context);
    ASSERT_TRUE(scan.PreParseCustomAction(
        MakeAttributes({{"id", "scan"}, {"files_collection_id", "files"}, {"directory_string_id", "dir"}})));

    // The directory comes first, then the collection, then the four fields under the empty index,
    // which stands for the collection's item prototype.
    const std::vector<std::string> expected = {
        "dir", "files", "files[].name", "files[].path", "files[].relative_path", "files[].absolute_path"};
    EXPECT_EQ(context.required, expected);
    EXPECT_EQ(context.log.GetMessageCount(), 0) << "the pre-parse pass reports nothing";
    EXPECT_TRUE(context.skinModel.actions.empty());
    EXPECT_TRUE(context.connects.empty());
}

TEST(ModelActionFactories, CreateTheFiveModelActionsByName)
{
    auto factories = ModelActions::CreateModelActionFactories();
    std::vector<std::string> names;
    for (auto& [name, factory] : factories)
    {
        names.push_back(name);
        std::unique_ptr<ICustomActionFactory> clone(factory->Clone());
        // Every factory gets the same attributes. The action_ids entry is there for Sequence,
        // which refuses to create an action without it, as the test above shows.
        std::unique_ptr<ICustomAction> action(clone->CreateAction(MakeAttributes({{"id", "a"}, {"action_ids", "b"}})));
        EXPECT_NE(action, nullptr) << name;
    }
    const std::vector<std::string> expected = {"PCAnalyze", "PCSynthesize", "PCProject", "ScanDirectory", "Sequence"};
    EXPECT_EQ(names, expected);
}

} // namespace
