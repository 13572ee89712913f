/*
 * Checks commands that look up an object by id in a dictionary and hand it to a member function of
 * another object, first by pointer to capture links and then by reference to small recording
 * classes. The fixture supplies the dictionary, the queue and the log. Queued commands do their
 * lookup when the queue runs, so objects may be registered after the commands that name them. A
 * failed lookup shows both as a false result and as a line in the log. The by-reference commands
 * skip the queue and are executed directly.
 */
#include "Orvex/AppEngine/TConnectByRefCommand.h"
#include "Orvex/AppEngine/TConnectByRefWithNameCommand.h"
#include "Orvex/AppEngine/TConnectCommand.h"

#include "LinkPhaseTestSupport.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureParamLink.h"
#include "Orvex/Runtime/AppEngine/CAppObjectsDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvex::AppEngine::CAppObjectsDictionary;
using Orvex::AppEngine::TConnectByRefCommand;
using Orvex::AppEngine::TConnectByRefWithNameCommand;
using Orvex::AppEngine::TConnectCommand;
using Orvex::Core::TIReturnCommand;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::IConstCaptureParam;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureParamLink;

using LinkCommand = TConnectCommand<CCaptureParamLink, IConstCaptureParam>;
using LinkTargetCommand = TConnectCommand<CCaptureParamLink, ICaptureParam>;

// Records what the by-reference commands hand over.
struct CBinder
{
    // The empty name marks entries of the unnamed command, so both kinds can share one list and be
    // compared in the order they ran.
    void Bind(IConstCaptureParam& param) { bound.emplace_back("", &param); }
    void BindNamed(const char* name, IConstCaptureParam& param) { bound.emplace_back(name, &param); }
    std::vector<std::pair<std::string, IConstCaptureParam*>> bound;
};

class ConnectCommandTest : public OrvexTest::CLinkPhaseFixture
{
};

TEST_F(ConnectCommandTest, LinksToObjectsRegisteredAfterThemConnectWhenTheQueueRuns)
{
    CCaptureParamLink first;
    CCaptureParamLink second;
    first.SetEnabled(true);
    second.SetEnabled(true);
    // Nothing is registered yet, so a lookup at this point would find none of the three ids. The
    // two links form a chain, a to b and then b to c.
    Queue(new LinkCommand(&m_dictionary, &first, &CCaptureParamLink::ConnectFrom, "a"));
    Queue(new LinkTargetCommand(&m_dictionary, &first, &CCaptureParamLink::ConnectTo, "b"));
    Queue(new LinkCommand(&m_dictionary, &second, &CCaptureParamLink::ConnectFrom, "b"));
    Queue(new LinkTargetCommand(&m_dictionary, &second, &CCaptureParamLink::ConnectTo, "c"));

    // The ids are only copied when queued; the objects come later.
    CCaptureParam& a = AddParam("a");
    CCaptureParam& b = AddParam("b");
    CCaptureParam& c = AddParam("c");
    EXPECT_TRUE(RunQueue());
    EXPECT_TRUE(Lines().empty());

    EXPECT_EQ(first.GetTarget(), static_cast<ICaptureParam*>(&b));
    // One write travels the whole chain: b is the target of the first link and the source of the
    // second, so 0.75 set on a reaches c as well.
    a.SetValue(0.75);
    EXPECT_DOUBLE_EQ(b.GetValue(), 0.75);
    EXPECT_DOUBLE_EQ(c.GetValue(), 0.75);
}

TEST_F(ConnectCommandTest, AMissingTargetFailsTheRunWhileTheOtherLinksConnect)
{
    CCaptureParamLink broken;
    CCaptureParamLink whole;
    broken.SetEnabled(true);
    whole.SetEnabled(true);
    CCaptureParam& a = AddParam("a");
    CCaptureParam& b = AddParam("b");
    Queue(new LinkCommand(&m_dictionary, &broken, &CCaptureParamLink::ConnectFrom, "a"));
    // Only this lookup fails. The two commands queued after it must still run, so the queue may
    // not stop at the first failure.
    Queue(new LinkTargetCommand(&m_dictionary, &broken, &CCaptureParamLink::ConnectTo, "nowhere"));
    Queue(new LinkCommand(&m_dictionary, &whole, &CCaptureParamLink::ConnectFrom, "a"));
    Queue(new LinkTargetCommand(&m_dictionary, &whole, &CCaptureParamLink::ConnectTo, "b"));

    EXPECT_FALSE(RunQueue());
    EXPECT_EQ(Lines(), std::vector<std::string>{"nowhere: Unknown identifier (object does not exist)."});
    // Each end of a link is connected by its own command, so the broken link keeps its source
    // although its target id is unknown.
    EXPECT_EQ(broken.GetSource(), static_cast<IConstCaptureParam*>(&a));
    a.SetValue(0.5);
    EXPECT_DOUBLE_EQ(b.GetValue(), 0.5);
}

TEST_F(ConnectCommandTest, ReferencesAreTypedAndNullIdsFailAsEmptyOnes)
{
    CBinder binder;
    CCaptureParam& p = AddParam("p");
    using ByRef = TConnectByRefCommand<CBinder, IConstCaptureParam>;
    using Named = TConnectByRefWithNameCommand<CBinder, IConstCaptureParam>;
    struct SCase
    {
        TIReturnCommand<bool>* command;
        bool result;
        // Null when the command must log nothing.
        const char* line;
    };
    // The id is looked up, while the name is merely passed on. With a null name the id takes its
    // place, so the third row records "p". A null id is reported like an empty one, which is why
    // both failure lines begin with the colon.
    const SCase cases[] = {
        {new ByRef(&m_dictionary, &binder, &CBinder::Bind, "p"), true, nullptr},
        {new Named(&m_dictionary, &binder, &CBinder::BindNamed, "p", "alias"), true, nullptr},
        {new Named(&m_dictionary, &binder, &CBinder::BindNamed, "p", nullptr), true, nullptr},
        {new ByRef(&m_dictionary, &binder, &CBinder::Bind, nullptr), false,
         ": Unknown identifier (object does not exist)."},
        {new Named(&m_dictionary, &binder, &CBinder::BindNamed, "", "alias"), false,
         ": Unknown identifier (object does not exist)."},
    };
    for (const SCase& c : cases)
    {
        m_log.Clear();
        // The table holds raw pointers from new. Ownership passes here, so each command runs once
        // and is freed at the end of its pass.
        std::unique_ptr<TIReturnCommand<bool>> command(c.command);
        EXPECT_EQ(command->Execute(), c.result);
        EXPECT_EQ(Lines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
    IConstCaptureParam* asRead = &p;
    // Five commands ran but three entries are expected: the two that failed must not call the
    // binder.
    EXPECT_EQ(binder.bound, (std::vector<std::pair<std::string, IConstCaptureParam*>>{
                                {"", asRead}, {"alias", asRead}, {"p", asRead}}));

    struct CEventBinder
    {
        void Bind(Orvex::Core::IEventProvider&) { ++calls; }
        int calls = 0;
    } events;
    m_log.Clear();
    // An object is registered as "p", but it is a capture parameter and not an event provider. The
    // message therefore speaks of the wrong type, not of a missing object.
    TConnectByRefCommand<CEventBinder, Orvex::Core::IEventProvider> wrongKind(&m_dictionary, &events,
                                                                              &CEventBinder::Bind, "p");
    EXPECT_FALSE(wrongKind.Execute());
    EXPECT_EQ(events.calls, 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"p: Unknown event identifier (wrong object type)."});
}

TEST_F(ConnectCommandTest, QueuedCommandsDestroyedUnrunLogNothingAndTouchNothing)
{
    CCaptureParamLink link;
    Queue(new LinkCommand(&m_dictionary, &link, &CCaptureParamLink::ConnectFrom, "missing"));
    Queue(new LinkTargetCommand(&m_dictionary, &link, &CCaptureParamLink::ConnectTo, "missing"));
    // Destroys the commands without running them. Had either looked up its id, the log would hold
    // an unknown identifier line.
    m_queue.clear();
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(link.GetSource(), nullptr);
}

} // namespace
