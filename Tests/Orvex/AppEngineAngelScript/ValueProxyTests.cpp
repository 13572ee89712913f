/*
 * Exercises the script proxies of parameters, strings, curves, surfaces, properties and actions by
 * running short snippets. A test adds objects to the model, calls BuildModel so that scripts can
 * name them, and then runs code through helpers such as Number, Text, Check and Run. References
 * kept from the Add calls let it compare the script's result with what the model holds afterwards.
 * Two tests go past the normal path: one saves a value with no script running, another uses
 * proxies after the engine was disconnected.
 */
#include "AppScriptFixture.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AppEngineAngelScript/ASProxyKinds.h"
#include "Orvex/AppEngineAngelScript/ASValueForm.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/DataModel/Objects/GenericPropertyValueWrapper.h"

namespace OrvexTest
{
namespace
{

using Orvex::DataModel::Objects::GenericPropertyValueWrapper;

class ValueProxyTest : public AppScriptTest
{
};

// One snippet run with p at 0.25: result is what it returns, stored is what the model holds
// afterwards.
struct ParamCase
{
    const char* name;
    const char* code;
    double result;
    double stored;
};

TEST_P(ValueProxyTest, ParamOperatorsReadThenWriteTheModel)
{
    // Plain operators leave the model at 0.25, while assigning ones write through: p / 0.5 returns
    // 0.5 and stores nothing, p /= 0.5 stores 0.5. Writes are not held to the range 0 to 1, as p =
    // 3 stores 3 and p-- stores -0.75. A bool is stored as 1 or 0.
    const ParamCase cases[] = {
        {"add", "return p + 1.0;", 1.25, 0.25},
        {"sub", "return p - 1.0;", -0.75, 0.25},
        {"mul", "return p * 4;", 1.0, 0.25},
        {"div", "return p / 0.5;", 0.5, 0.25},
        {"conv", "double v = p; return v;", 0.25, 0.25},
        {"assign true", "p = true; return p;", 1.0, 1.0},
        {"assign false", "p = false; return p;", 0.0, 0.0},
        {"assign", "p = 3; return p;", 3.0, 3.0},
        {"mul assign", "p *= 2; return p;", 0.5, 0.5},
        {"add assign", "p += 0.5; return p;", 0.75, 0.75},
        {"sub assign", "p -= 0.5; return p;", -0.25, -0.25},
        {"div assign", "p /= 0.5; return p;", 0.5, 0.5},
        {"post inc", "p++; return p;", 1.25, 1.25},
        {"post dec", "p--; return p;", -0.75, -0.75},
    };
    auto& param = model.AddParam("p");
    BuildModel();
    for (const ParamCase& c : cases)
    {
        // The rows share one parameter, so each starts by undoing the write of the row before.
        param.SetValue(0.25);
        EXPECT_DOUBLE_EQ(Number(c.code), c.result) << c.name;
        EXPECT_DOUBLE_EQ(param.GetValue(), c.stored) << c.name;
    }
}

TEST_P(ValueProxyTest, AssignmentYieldsTheSameProxy)
{
    model.AddParam("p", 0.25);
    BuildModel();
    // The is operator compares identity, so this fails if the assignment yields a new proxy, even
    // one with an equal value.
    EXPECT_TRUE(Check("Ov::Param@ h = (p = true); return h is p;"));
}

TEST_P(ValueProxyTest, ReadOnlyParamHasNoWriters)
{
    model.AddConstParam("c", 2.0);
    BuildModel();
    EXPECT_DOUBLE_EQ(Number("return c * 2;"), 4.0);
    EXPECT_FALSE(engine->GetEngine().Execute("c = 1;", nullptr));
}

TEST_P(ValueProxyTest, StringsConcatenateAndAppendToTheModel)
{
    model.AddString("s", "ab");
    auto& t = model.AddString("t", "cd");
    BuildModel();
    EXPECT_EQ(Text("return s + t;"), "abcd");
    // s still reads ab after s + t, so concatenation builds a new string and leaves its operands
    // alone.
    EXPECT_EQ(Text("return s + \"!\";"), "ab!");
    EXPECT_TRUE(Run("t += \"x\";"));
    EXPECT_STREQ(t.GetValue(), "cdx");
    EXPECT_TRUE(Run("t = s;"));
    EXPECT_STREQ(t.GetValue(), "ab");
    EXPECT_TRUE(Run("t = \"new\"; t += s;"));
    EXPECT_STREQ(t.GetValue(), "newab");
}

TEST_P(ValueProxyTest, ImplicitCastsReachTheBaseTypes)
{
    model.AddParam("p", 0.5);
    model.AddParam("g.x", 1.0);
    // g.x is now both a parameter and the parent of g.x.y, which is the case the later check on
    // g.x needs.
    model.AddParam("g.x.y", 2.0);
    BuildModel();
    EXPECT_TRUE(Check("Ov::ConstParam@ c = p; Ov::Object@ o = p; return c is p && o !is null;"));
    // g.x has a sub-object, so it has a class of its own, still a parameter.
    EXPECT_TRUE(Check("Ov::Param@ x = g.x; return x is g.x && x == 1.0;"));
    EXPECT_DOUBLE_EQ(Number("return g.x.y + 0;"), 2.0);
}

TEST_P(ValueProxyTest, CurvesAndSurfacesEvaluateAndCopy)
{
    model.AddCurve("c", 3.0);
    auto& d = model.AddCurve("d", 5.0);
    model.AddSurface("s", 7.0);
    BuildModel();
    EXPECT_DOUBLE_EQ(Number("return c(0.5);"), 3.0);
    EXPECT_DOUBLE_EQ(Number("return s(0.5, 0.25);"), 7.0);
    EXPECT_TRUE(Run("d = c;"));
    // d started at 5, so a 3 can only have come from c.
    EXPECT_DOUBLE_EQ(d.GetValue().Evaluate(0.0), 3.0);
}

TEST_P(ValueProxyTest, PropertyKeepsACloneOfTheAssignedCurve)
{
    auto& curve = model.AddCurve("c", 3.0);
    auto& property = model.AddProperty("prop");
    BuildModel();
    EXPECT_TRUE(Run("prop = c;"));
    // The source changes after the assignment. A property that merely referred to the curve would
    // now evaluate to 9 instead of 3.
    curve.SetValue(Orvex::Math::CConstantFunction(9.0));
    // The cast is unchecked, so the type it names has to agree with the interface GUID that is
    // asked for.
    const auto* held = static_cast<const Orvex::Math::IFunction*>(
        property.GetValue().GetObject(Orvex::Runtime::GUIDs::Interface::IFunction));
    ASSERT_NE(held, nullptr);
    EXPECT_DOUBLE_EQ(held->Evaluate(0.0), 3.0);
}

TEST_P(ValueProxyTest, PropertyValueFormRoundTripsThroughADictionary)
{
    auto& source = model.AddProperty("a");
    auto& target = model.AddProperty("b");
    BuildModel();
    const Orvex::Math::CConstantFunction four(4.0);
    const GenericPropertyValueWrapper<Orvex::Math::IFunction> value(&four);
    source.SetValue(value);
    // The snippet stops when the save fails, so b is not loaded from a dictionary that was never
    // properly filled.
    EXPECT_TRUE(Check("dictionary d; if (!a.SaveTo(d)) return false; return b.LoadFrom(d);")) << AllMessages();
    const auto* held = static_cast<const Orvex::Math::IFunction*>(
        target.GetValue().GetObject(Orvex::Runtime::GUIDs::Interface::IFunction));
    ASSERT_NE(held, nullptr);
    EXPECT_DOUBLE_EQ(held->Evaluate(1.0), 4.0);
    // A plain assignment takes the other property's value as it is.
    target.SetValue(Orvex::DataModel::Objects::CEmptyDynamicPropertyValue());
    EXPECT_TRUE(Run("b = a;"));
    EXPECT_TRUE(target.GetValue().IsEqual(source.GetValue()));
}

TEST_P(ValueProxyTest, ValueFormNeedsAScriptContext)
{
    model.AddProperty("a");
    BuildModel();
    // Create hands the test a reference of its own, which the Release at the end gives back.
    AngelScript::CScriptDictionary* dictionary = AngelScript::CScriptDictionary::Create(engine->GetScriptEngine());
    // The handle keeps the proxy alive for as long as the raw pointer below is used.
    AngelScript::CScriptHandle handle = engine->GetObjectById("a");
    ASSERT_NE(handle.GetRef(), nullptr);
    using Proxy = Orvex::AppEngineAngelScript::CASConstCaptureCustomPropertyProxy;
    auto* proxy = static_cast<Proxy*>(handle.GetRef());
    // Outside any script run the save has no engine to write into.
    EXPECT_NE(proxy->Read(), nullptr);
    // The value itself can be read without a script, as the line above shows; only turning it into
    // dictionary entries needs a running one, and the save reports that by returning false.
    EXPECT_FALSE(Orvex::AppEngineAngelScript::SaveValueForm(*proxy->Read(), *dictionary));
    dictionary->Release();
}

TEST_P(ValueProxyTest, ActionsRunFromScripts)
{
    struct CCounter : Orvex::Core::ICommand
    {
        void Execute() override { ++count; }
        int count = 0;
    } counter;
    model.AddAction("act", &counter);
    BuildModel();
    EXPECT_TRUE(Run("act(); act();"));
    EXPECT_EQ(counter.count, 2);
}

TEST_P(ValueProxyTest, DisconnectedProxiesRaiseDeadObjectAccessWithNeutralResults)
{
    model.AddParam("p", 0.25);
    model.AddString("s", "ab");
    model.AddCurve("c", 3.0);
    model.AddProperty("prop");
    struct CNothing : Orvex::Core::ICommand
    {
        void Execute() override {}
    } nothing;
    model.AddAction("act", &nothing);
    BuildModel();
    // Disconnecting comes after the build, so the names still resolve and the snippets compile.
    // The failure appears only when a statement touches its proxy.
    engine->Disconnect();
    // The exception ends the statement: the script sees no result at all.
    const char* const statements[] = {
        "double v = p + 1;",
        "string v = s;",
        "double v = c(1);",
        "dictionary d; bool saved = prop.SaveTo(d);",
        "act();",
        "p = 2;",
        "p *= 2;",
        "s += \"x\";",
    };
    for (const char* statement : statements)
    {
        // r is returned as ran only if the statement goes through, so a statement that silently
        // does nothing fails the comparison just as a wrong message does.
        const std::string code =
            std::string("string r = \"ran\"; try { ") + statement + " } catch { return getExceptionInfo(); } return r;";
        EXPECT_EQ(Text(code), "Dead object access") << statement;
    }
}

HALVANE_APP_SCRIPT_CONVENTIONS(ValueProxyTest);

} // namespace
} // namespace OrvexTest
