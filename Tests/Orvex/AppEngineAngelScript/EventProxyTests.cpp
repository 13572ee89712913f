/*
 * Runs scripts that add and remove handlers on the event of a parameter p, and reads which
 * handlers ran, and in what order, from a string they append to. BuildWith ties the model's event
 * to the parameter's value-changed event, so a script write such as p = 1 notifies the proxy,
 * which runs its handlers. It must come first in a test, since it sets param and builds the module
 * that the later snippets use.
 */
#include "AppScriptFixture.h"

#include "Orvex/AppEngineAngelScript/CASEventProviderProxy.h"

namespace OrvexTest
{
namespace
{

using Orvex::AppEngineAngelScript::CASEventProviderProxy;

// One parameter p whose value-changed event is the model's event p.changed,
// and the script's own log of handler runs.
class EventProxyTest : public AppScriptTest
{
protected:
    void BuildWith(const char* handlers)
    {
        param = &model.AddParam("p");
        model.AddEvent("changed", param->GetValueChangedEvent());
        // The engine travels as the auxiliary pointer, which is how the static callback finds it
        // again. The function is registered before the module is built so that handlers in the
        // module can call it.
        engine->GetScriptEngine()->RegisterGlobalFunction("void disconnectModel()",
                                                          AngelScript::asFunctionPtr(DisconnectModel),
                                                          AngelScript::asCALL_GENERIC, engine.get());
        const std::string section = std::string("string runs;\n") + handlers;
        BuildModel(section.c_str());
    }

    std::string Runs() { return Text("return runs;"); }

    static void DisconnectModel(AngelScript::asIScriptGeneric* generic)
    {
        static_cast<Orvex::AppEngineAngelScript::CASAppScriptEngine*>(generic->GetAuxiliary())->Disconnect();
    }

    CASEventProviderProxy& Proxy()
    {
        // The handle is released on return, so the reference relies on the proxy being held
        // elsewhere too.
        AngelScript::CScriptHandle handle = engine->GetObjectById("changed");
        return *static_cast<CASEventProviderProxy*>(handle.GetRef());
    }

    Orvex::DataModel::Objects::CCaptureParam* param = nullptr;
};

constexpr char kHandlers[] = R"(
void A() { runs += "A"; }
void B() { runs += "B"; }
class Watcher { string tag; Watcher(const string &in t) { tag = t; } void Run() { runs += tag; } }
Watcher w1("1");
Watcher w2("2");
)";

TEST_P(EventProxyTest, AddedTwiceRunsTwiceAndOneRemovalRemovesOne)
{
    BuildWith(kHandlers);
    ASSERT_TRUE(Run("changed += A; changed += A; changed += B; p = 1;"));
    EXPECT_EQ(Runs(), "AAB");
    // The list is A, A, B at this point. One removal takes out a single A, so the next write logs
    // AB.
    ASSERT_TRUE(Run("runs = \"\"; changed -= A; p = 2;"));
    EXPECT_EQ(Runs(), "AB");
}

TEST_P(EventProxyTest, DelegateRemovalIsSpecificToItsObject)
{
    BuildWith(kHandlers);
    ASSERT_TRUE(Run("changed += Ov::CallbackFunc(w1.Run); changed += Ov::CallbackFunc(w2.Run); p = 1;"));
    EXPECT_EQ(Runs(), "12");
    // Both delegates name the same method, so a match on the method alone could remove the wrong
    // one; the object has to match as well.
    ASSERT_TRUE(Run("runs = \"\"; changed -= Ov::CallbackFunc(w2.Run); p = 2;"));
    EXPECT_EQ(Runs(), "1");
}

TEST_P(EventProxyTest, ConnectedOnlyWhileItHasHandlers)
{
    BuildWith(kHandlers);
    auto& event = dynamic_cast<Orvex::Core::CEventProvider&>(param->GetValueChangedEvent());
    // The count is compared with a starting value because the event may have connections that do
    // not come from the proxy.
    const std::size_t before = event.GetConnectionCount();
    ASSERT_TRUE(Run("changed += A;"));
    EXPECT_EQ(event.GetConnectionCount(), before + 1);
    ASSERT_TRUE(Run("changed -= A;"));
    EXPECT_EQ(event.GetConnectionCount(), before);
    // B was not in the list, so removing it changes nothing and A keeps the connection open.
    ASSERT_TRUE(Run("changed += A; changed -= B;"));
    EXPECT_EQ(event.GetConnectionCount(), before + 1);
    // A second handler shares the connection of the first: the proxy connects once, not once per
    // handler.
    ASSERT_TRUE(Run("changed += B;"));
    EXPECT_EQ(event.GetConnectionCount(), before + 1);
}

TEST_P(EventProxyTest, ScriptWritesRunHandlersButWritesOutsideScriptsDoNot)
{
    BuildWith(kHandlers);
    ASSERT_TRUE(Run("changed += A;"));
    // The log already holds A when the next statement of the same script reads it, so handlers run
    // during the write and not after the script ends.
    EXPECT_EQ(Text("p = 5; return runs;"), "A");
    param->SetValue(6.0); // a knob in the GUI: no script is running
    EXPECT_EQ(Runs(), "A");
}

struct MutationCase
{
    const char* name;
    const char* setup;
    const char* firstRun;
    const char* secondRun;
};

TEST_P(EventProxyTest, HandlersChangingTheListMidNotification)
{
    // firstRun is the log after p = 1, secondRun the log after p = 2. A handler removed before its
    // turn is skipped in the same pass, so KillB logs K without B. A handler added during a pass
    // waits for the next one: Adder gives +B, then +BA.
    const MutationCase cases[] = {
        {"removes itself", "changed += Self; changed += B;", "SB", "B"},
        {"removes the next", "changed += KillB; changed += B;", "K", "K"},
        {"adds one", "changed += Adder; changed += B;", "+B", "+BA"},
        {"removes its item", "changed += Disconnect; changed += B;", "D", ""},
    };
    constexpr char kMutators[] = R"(
void Self() { runs += "S"; changed -= Self; }
void KillB() { runs += "K"; changed -= B; }
bool added = false;
void Adder() { runs += "+"; if (!added) { added = true; changed += A; } }
)";
    for (const MutationCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one test, so the fixture is restarted by hand for each. The dictionary
        // is cleared in between, as BuildWith adds p and changed to the same model again.
        TearDown();
        model.dictionary.Clear();
        SetUp();
        BuildWith(
            (std::string(kHandlers) + kMutators + "void Disconnect() { runs += \"D\"; disconnectModel(); }").c_str());
        ASSERT_TRUE(Run(c.setup));
        ASSERT_TRUE(Run("p = 1;"));
        EXPECT_EQ(Runs(), c.firstRun);
        // After its item went, the write itself raises: no handler runs.
        Run("runs = \"\"; p = 2;");
        EXPECT_EQ(Runs(), c.secondRun);
    }
}

TEST_P(EventProxyTest, AddingToADeadEventRaises)
{
    BuildWith(kHandlers);
    engine->Disconnect();
    EXPECT_EQ(Text("try { changed += A; } catch { return getExceptionInfo(); } return \"none\";"),
              "Dead object access");
}

TEST_P(EventProxyTest, NotificationsOffTheScriptThreadLeaveTheListAlone)
{
    BuildWith(kHandlers);
    ASSERT_TRUE(Run("changed += A;"));
    // No script runs here: the proxy is notified but runs nothing.
    Proxy().NotifyHandlers();
    // An empty log together with a count of 1 shows that the handler was neither run nor dropped.
    EXPECT_EQ(Runs(), "");
    EXPECT_EQ(Proxy().GetHandlerCount(), 1u);
}

HALVANE_APP_SCRIPT_CONVENTIONS(EventProxyTest);

} // namespace
} // namespace OrvexTest
