/*
 * Checks how the connector turns a link element's attributes into queued connect commands, and how
 * the link behaves once they have run. A test adds parameters, calls Connect with the attributes,
 * then runs the queue, which is when names are looked up and sources and targets attach. So a bad
 * attribute shows in the result of Connect, while an unknown name shows when the queue runs. The
 * context double and the fixture share one queue, which lets a test stop between commands or drop
 * them unrun.
 */
#include "Orvex/AppEngine/CMultipleLinkConnector.h"

#include "LinkPhaseTestSupport.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CMultipleCaptureParamLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvex::AppEngine::CModelAttributeReaders;
using Orvex::AppEngine::CMultipleLinkConnector;
using Orvex::Containers::CNamedAttributes;
using Orvex::Core::TIReturnCommand;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CMultipleCaptureParamLink;

// The build as the connector sees it: connect commands wait in a queue that
// the test runs, enabling follows the "enabled" attribute.
class CQueueingBuildContext : public Orvex::AppEngine::IModelBuildContext
{
public:
    using Queue = std::vector<std::unique_ptr<TIReturnCommand<bool>>>;
    explicit CQueueingBuildContext(Queue& queue) : m_queue(queue) {}

    // There is no model to return a reference to, so a connector that asked for one would end the
    // test run at once.
    Orvex::AppEngine::ISkinModel& GetModel() override { std::abort(); }
    Orvex::Core::IMessageLog* GetMessageLog() override { return nullptr; }
    Orvex::Runtime::IDynamicObject* FindObject(const char*) override { return nullptr; }
    void AddRequiredId(const char*) override {}
    Orvex::AppEngine::ISkinModelExposure* GetObjectFilter() override { return nullptr; }
    // The queue takes ownership of the raw pointer, so clearing it deletes commands that never
    // ran.
    void AddConnectCommand(TIReturnCommand<bool>* command) override { m_queue.emplace_back(command); }
    bool SetupEnable(const Orvex::Containers::IConstNamedAttributes& attributes, Orvex::Core::IEnable& object) override
    {
        // The state is applied before the configured result is returned, so a test can report a
        // failure and still have a link that is switched on.
        object.SetEnabled(!attributes.IsFalse("enabled"));
        return enableSetupResult;
    }
    void SetupObjectInfo(const Orvex::Containers::IConstNamedAttributes&, Orvex::DataModel::IObjectInfo&,
                         const char*) override
    {
    }

    // What setting the enabled state up answers (its <id>.enabled parameter).
    bool enableSetupResult = true;

private:
    // Refers to the fixture's queue, which has to outlive the context.
    Queue& m_queue;
};

// The base fixture is constructed before these members, so m_queue exists when m_context binds to
// it. In turn the link and the context are destroyed before anything the base holds.
class MultipleLinkConnectorTest : public OrvexTest::CLinkPhaseFixture
{
protected:
    MultipleLinkConnectorTest() { m_readers.SetReaderLog(&m_log); }

    // Adds to m_attributes without clearing it, so attributes that a test set beforehand, such as
    // mux_function, reach the connector too.
    bool Connect(std::initializer_list<std::pair<const char*, const char*>> attributes)
    {
        for (const auto& attribute : attributes)
            m_attributes.SetAttribute(attribute.first, attribute.second);
        return CMultipleLinkConnector::Connect(m_readers, m_context, &m_dictionary, m_attributes, link);
    }

    CModelAttributeReaders m_readers;
    CQueueingBuildContext m_context{m_queue};
    CNamedAttributes m_attributes;
    CMultipleCaptureParamLink link;
};

TEST_F(MultipleLinkConnectorTest, AllSourcesAttachBeforeTheFirstTargetInListOrder)
{
    CCaptureParam& a = AddParam("a", 0.1);
    CCaptureParam& b = AddParam("b", 0.2);
    CCaptureParam& e = AddParam("e", 0.9);
    CCaptureParam& c = AddParam("c", 0.0);
    CCaptureParam& d = AddParam("d", 0.0);
    m_attributes.SetAttribute("mux_function", "median");
    link.SetCombination(CModelAttributeReaders::GetParamMuxFunction(m_attributes));
    ASSERT_TRUE(Connect({{"from", "a;b;e"}, {"to", "c;d"}}));
    // One command for each name: three sources and two targets make five.
    ASSERT_EQ(m_queue.size(), 5U);

    // Stops after the three source commands. If a target attached earlier, it would be written
    // from an incomplete set of sources.
    ASSERT_TRUE(RunQueue(3));
    ASSERT_EQ(link.GetSources().size(), 3U);
    EXPECT_EQ(link.GetSources()[0]->source, &a);
    EXPECT_EQ(link.GetSources()[1]->source, &b);
    EXPECT_EQ(link.GetSources()[2]->source, &e);
    EXPECT_TRUE(link.GetTargets().empty());

    // The two commands left attach c and then d, and each receives (0.1 + 0.2 + 0.9) / 3 = 0.4.
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(link.GetTargets(), (std::vector<ICaptureParam*>{&c, &d}));
    // "median" is the mean: 0.4, not the middle value 0.2.
    EXPECT_DOUBLE_EQ(c.GetValue(), 0.4);
    EXPECT_DOUBLE_EQ(d.GetValue(), 0.4);
}

TEST_F(MultipleLinkConnectorTest, MissingEndsAreLoggedOnceAndQueueNothing)
{
    struct SCase
    {
        const char* from;
        const char* to;
        const char* line;
    };
    // With both ends missing, the one line names the to attribute, so that end is checked first.
    // An empty from counts as missing, just like an absent one.
    const SCase cases[] = {
        {"a", nullptr, ": invalid link, missing to attribute."},
        {"", "c", ": invalid link, missing from attribute."},
        {nullptr, nullptr, ": invalid link, missing to attribute."},
        {nullptr, "c", ": invalid link, missing from attribute."},
    };
    for (const SCase& c : cases)
    {
        CNamedAttributes attributes;
        if (c.from != nullptr)
            attributes.SetAttribute("from", c.from);
        if (c.to != nullptr)
            attributes.SetAttribute("to", c.to);
        // Drops the previous case's line, so the comparison below sees what this call logged.
        m_log.Clear();
        EXPECT_FALSE(CMultipleLinkConnector::Connect(m_readers, m_context, &m_dictionary, attributes, link));
        EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
        EXPECT_TRUE(m_queue.empty());
    }
}

TEST_F(MultipleLinkConnectorTest, TrailingSeparatorQueuesOneFailingLookUp)
{
    AddParam("a", 0.5);
    AddParam("c", 0.0);
    ASSERT_TRUE(Connect({{"from", "a"}, {"to", "c;"}}));
    // "c;" splits into "c" and an empty name, which makes two target commands after the one for
    // the source.
    EXPECT_EQ(m_queue.size(), 3U);
    EXPECT_FALSE(RunQueue());
    EXPECT_EQ(Lines(), std::vector<std::string>{": Unknown identifier (object does not exist)."});
    // The target c attached before the empty name failed, and the failure does not undo it.
    EXPECT_EQ(link.GetTargets().size(), 1U);
}

TEST_F(MultipleLinkConnectorTest, ModifyKeepsTargetsUntilASourceChanges)
{
    struct SCase
    {
        const char* triggerCondition;
        double targetAfterLinking;
    };
    // The match is exact: "modify" leaves the target at 0.9 when the link connects, while
    // "Modify", an empty text and no attribute at all push the source's 0.3 at once.
    const SCase cases[] = {{"modify", 0.9}, {"Modify", 0.3}, {"", 0.3}, {nullptr, 0.3}};
    int index = 0;
    for (const SCase& c : cases)
    {
        // Each pass uses new names (s0 and t0, then s1 and t1), because all passes share one
        // dictionary.
        const std::string source = "s" + std::to_string(index);
        const std::string target = "t" + std::to_string(index++);
        CCaptureParam& from = AddParam(source.c_str(), 0.3);
        CCaptureParam& to = AddParam(target.c_str(), 0.9);
        CNamedAttributes attributes;
        attributes.SetAttribute("from", source.c_str());
        attributes.SetAttribute("to", target.c_str());
        if (c.triggerCondition != nullptr)
            attributes.SetAttribute("trigger_condition", c.triggerCondition);
        CMultipleCaptureParamLink subject;
        ASSERT_TRUE(CMultipleLinkConnector::Connect(m_readers, m_context, &m_dictionary, attributes, subject));
        ASSERT_TRUE(RunQueue());
        EXPECT_DOUBLE_EQ(to.GetValue(), c.targetAfterLinking) << (c.triggerCondition ? c.triggerCondition : "-");
        // From here the cases agree: a changed source reaches the target whatever the trigger
        // condition was.
        from.SetValue(0.5);
        EXPECT_DOUBLE_EQ(to.GetValue(), 0.5);
        // The link is local to this pass, so it lets go of both parameters before it is destroyed.
        subject.Disconnect();
    }
}

TEST_F(MultipleLinkConnectorTest, OnlyFalseOrZeroSwitchesCaptureForwardingOff)
{
    // Forwarding is on unless told otherwise: a missing attribute and an unrecognised word such as
    // "no" both leave it on.
    const std::pair<const char*, bool> cases[] = {
        {nullptr, true}, {"no", true}, {"true", true}, {"false", false}, {"0", false}};
    for (const auto& c : cases)
    {
        CNamedAttributes attributes;
        attributes.SetAttribute("from", "x");
        attributes.SetAttribute("to", "y");
        if (c.first != nullptr)
            attributes.SetAttribute("capture_enabled", c.first);
        CMultipleCaptureParamLink subject;
        ASSERT_TRUE(CMultipleLinkConnector::Connect(m_readers, m_context, &m_dictionary, attributes, subject));
        EXPECT_EQ(subject.GetCaptureForwarding(), c.second) << (c.first ? c.first : "-");
        // Forwarding is already set when Connect returns, so the commands are dropped unrun. They
        // would look for x and y, which were never added, and the link they were made for ends
        // with this pass.
        m_queue.clear();
    }
}

TEST_F(MultipleLinkConnectorTest, DisabledLinkWaitsWithItsTargets)
{
    AddParam("a", 0.7);
    CCaptureParam& c = AddParam("c", 0.1);
    ASSERT_TRUE(Connect({{"from", "a"}, {"to", "c"}, {"enabled", "false"}}));
    ASSERT_TRUE(RunQueue());
    EXPECT_FALSE(link.IsEnabled());
    // Both ends are attached by now, but the target keeps its own 0.1 until the link is enabled.
    // Enabling then delivers 0.7 without any change of the source.
    EXPECT_DOUBLE_EQ(c.GetValue(), 0.1);
    link.SetEnabled(true);
    EXPECT_DOUBLE_EQ(c.GetValue(), 0.7);
}

TEST_F(MultipleLinkConnectorTest, AFailedEnabledParameterFailsTheElementButTheLinkStillConnects)
{
    AddParam("a", 0.7);
    CCaptureParam& c = AddParam("c", 0.1);
    m_context.enableSetupResult = false;
    // The false result comes from setting up the enabled state. The connect commands are queued
    // all the same, so a still receives its link to c.
    EXPECT_FALSE(Connect({{"id", "m"}, {"from", "a"}, {"to", "c"}}));
    ASSERT_TRUE(RunQueue());
    EXPECT_DOUBLE_EQ(c.GetValue(), 0.7);
}

TEST_F(MultipleLinkConnectorTest, LowerThresholdAloneLeavesTheUpperOneOff)
{
    CCaptureParam& a = AddParam("a", 0.0);
    CCaptureParam& c = AddParam("c", 0.0);
    m_attributes.SetAttribute("trigger_min", "0.5");
    m_attributes.SetAttribute("mux_function", "median");
    CMultipleLinkConnector::SetupParamThresholds(m_attributes, link);
    link.SetCombination(CModelAttributeReaders::GetParamMuxFunction(m_attributes));
    // With "modify" nothing is written on connecting, so the values below come from the SetValue
    // calls alone.
    ASSERT_TRUE(Connect({{"from", "a"}, {"to", "c"}, {"trigger_condition", "modify"}}));
    ASSERT_TRUE(RunQueue());

    a.SetValue(0.8); // an upper threshold at its default 0 would hold this back
    EXPECT_DOUBLE_EQ(c.GetValue(), 0.8);
    // 0.2 is under the lower threshold of 0.5, so it is held back and the target stays at 0.8.
    a.SetValue(0.2);
    EXPECT_DOUBLE_EQ(c.GetValue(), 0.8);
}

} // namespace
