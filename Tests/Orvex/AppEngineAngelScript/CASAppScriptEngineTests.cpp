/*
 * Checks the path from dotted model ids to script globals and back: which ids become names, which
 * classes they get, and what scripts see once objects disappear. A typical test adds objects to
 * the model, builds, and then compares script results with values held in C++. Script exceptions
 * are turned into text, so dead handles and bad indexes can be compared like any other result.
 * CollectionTest adds an indexed list whose items come and go while the engine is running.
 */
#include "AppScriptFixture.h"

#include "Orvex/AppEngineAngelScript/ASProxyRegistration.h"
#include "Orvex/AppEngineAngelScript/CASAppScriptEngineFactory.h"

#include <memory>

namespace OrvexTest
{
namespace
{

using Orvex::AppEngineAngelScript::CASAppScriptEngine;

class AppScriptEngineTest : public AppScriptTest
{
protected:
    // "namespace::name" of a global's type, "" when there is no such global.
    std::string GlobalType(const char* name) const
    {
        // Looks among the globals registered with the engine, not among variables declared in
        // script code. AngelScript returns a negative index for an unknown name.
        AngelScript::asIScriptEngine* script = engine->GetScriptEngine();
        const int index = script->GetGlobalPropertyIndexByName(name);
        int typeId = 0;
        if (index < 0 ||
            script->GetGlobalPropertyByIndex(static_cast<AngelScript::asUINT>(index), nullptr, nullptr, &typeId) < 0)
            return "";
        return TypeName(script->GetTypeInfoById(typeId));
    }

    static std::string TypeName(const AngelScript::asITypeInfo* type)
    {
        // AngelScript has no type info for primitive types, so a global of such a type also ends
        // up as "".
        if (type == nullptr)
            return "";
        const std::string space = type->GetNamespace() != nullptr ? type->GetNamespace() : "";
        return (space.empty() ? "" : space + "::") + type->GetName();
    }

    std::string Exception(const std::string& statement)
    {
        // Gives "none" when the statement completes. Code that does not compile yields the
        // "<failed>" text instead, which matches neither outcome.
        return Text("try { " + statement + " } catch { return getExceptionInfo(); } return \"none\";");
    }
};

TEST_P(AppScriptEngineTest, IdsBecomeGlobalsOfGeneratedClasses)
{
    // The two ids share the prefix a, so they become members of one global; b has no dot and is
    // exposed directly as a string, without a generated class.
    model.AddParam("a.x", 1.0);
    model.AddParam("a.y", 2.0);
    model.AddString("b", "text");
    BuildModel();
    const std::string aType = GlobalType("a");
    // Searching with rfind at position 0 tests for a prefix; the rest of the generated name is
    // left open.
    EXPECT_EQ(aType.rfind("Ov::_ObjectClass", 0), 0u) << aType;
    EXPECT_EQ(GlobalType("b"), "Ov::String");
    AngelScript::asITypeInfo* type =
        engine->GetScriptEngine()->GetTypeInfoById(engine->GetScriptEngine()->GetTypeIdByDecl(aType.c_str()));
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->GetPropertyCount(), 2u);
    for (AngelScript::asUINT i = 0; i < 2; ++i)
    {
        const char* name = nullptr;
        int typeId = 0;
        type->GetProperty(i, &name, &typeId);
        EXPECT_EQ(TypeName(engine->GetScriptEngine()->GetTypeInfoById(typeId)), "Ov::Param") << name;
    }
    EXPECT_DOUBLE_EQ(Number("return a.x + a.y;"), 3.0);
    EXPECT_EQ(Text("return b + \"!\";"), "text!");
}

TEST_P(AppScriptEngineTest, IdsScriptsCannotNameStayOutAndTheRestStillBuilds)
{
    model.AddParam("gain", 2.0);
    // Reserved words, a leading digit and a hyphen are all unusable as script names. A reserved
    // word is refused in a later part of a path too, as in a.in, yet a.ok beside it survives.
    for (const char* id : {"out", "int", "a.in", "a.ok", "1x", "my-param", "b.while.x"})
        model.AddParam(id, 1.0);
    // The word default is reserved as well, but this member is renamed: scripts see
    // c.defaultValue. The sum below is 2 + 1 + 3.
    model.AddParam("c.default", 3.0);
    BuildModel();
    EXPECT_DOUBLE_EQ(Number("return gain + a.ok + c.defaultValue;"), 6.0);
    for (const char* name : {"out", "int", "1x", "my-param"})
        EXPECT_EQ(GlobalType(name), "") << name;
}

TEST_P(AppScriptEngineTest, EqualShapesShareOneClass)
{
    model.AddParam("a.x");
    model.AddParam("b.x");
    model.AddParam("c.y");
    BuildModel();
    // The shape depends on the members: a and b both hold one parameter x, while c holds y.
    EXPECT_EQ(GlobalType("a"), GlobalType("b"));
    EXPECT_NE(GlobalType("a"), GlobalType("c"));
}

TEST_P(AppScriptEngineTest, UserClassesApplyToTheirShapeAndWarnOtherwise)
{
    model.AddParam("k1.x");
    model.AddParam("k2.x");
    model.AddParam("k3.z");
    // The first id fixes Knob as a class with x. The second fits; k3 has z, so it falls back to a
    // generated class and logs a warning, while the build still succeeds.
    EXPECT_TRUE(engine->SetObjectClass("k1", "Knob"));
    EXPECT_TRUE(engine->SetObjectClass("k2", "Knob"));
    EXPECT_TRUE(engine->SetObjectClass("k3", "Knob"));
    // An id that already has a class refuses a second one.
    EXPECT_FALSE(engine->SetObjectClass("k3", "Other"));
    BuildModel();
    EXPECT_EQ(GlobalType("k1"), "Knob");
    EXPECT_EQ(GlobalType("k2"), "Knob");
    EXPECT_EQ(GlobalType("k3").rfind("Ov::_ObjectClass", 0), 0u);
    ASSERT_GE(log.GetMessageCount(), 1);
    EXPECT_EQ(log.GetMessageType(0), 1);
    EXPECT_NE(std::string(log.GetMessageText(0)).find("k3 is incompatible with previous definition of Knob:\n"),
              std::string::npos)
        << log.GetMessageText(0);
    EXPECT_TRUE(Check("Knob@ k = k1; return k.x is k1.x;"));
}

// The replacement works on plain text, so it also happens inside string literals and comments.
// Letters, digits and the underscore count as parts of a word, which is why thisValue, this1 and
// _this stay.
TEST(AppScriptEngineText, ThisIsReplacedAsAWholeWordOnly)
{
    const struct
    {
        const char* snippet;
        const char* result;
    } cases[] = {
        {"this.value = 1; thisValue = 2;", "gui.knob.value = 1; thisValue = 2;"},
        {"this", "gui.knob"},
        {"x=this+this_;", "x=gui.knob+this_;"},
        {"\"this\" // this", "\"gui.knob\" // gui.knob"},
        {"athis this1 _this", "athis this1 _this"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CASAppScriptEngine::ReplaceThis(c.snippet, "gui.knob"), c.result) << c.snippet;
}

TEST_P(AppScriptEngineTest, SnippetsRunOnceBuiltAndLaterBuildsCompileOnlyNewOnes)
{
    auto& value = model.AddParam("gui.knob.value");
    ASSERT_TRUE(engine->PreCompile(model.dictionary, &log));
    ASSERT_TRUE(engine->BuildScriptModel(model.dictionary));
    // The first snippet names thisValue, so it has to exist; builds is there to reveal a second
    // build of the module.
    ASSERT_TRUE(engine->AddSectionFromMemory("model", "double thisValue;\nint builds = 0;", &log, 0));
    Orvex::Core::ICommand* first = engine->AddScriptFunction("this.value = 1; thisValue = 2;", "gui.knob", "s", 0);
    // Fails to compile on purpose. It must make Build report false without taking the other
    // snippet with it.
    Orvex::Core::ICommand* broken = engine->AddScriptFunction("this.value = ;", "gui.knob", "s", 1);
    first->Execute(); // not built yet: nothing
    EXPECT_DOUBLE_EQ(value.GetValue(), 0.0);
    EXPECT_FALSE(engine->Build(&log));
    first->Execute();
    // A snippet that failed to compile can still be executed and does nothing.
    broken->Execute();
    EXPECT_DOUBLE_EQ(value.GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(Number("return thisValue;"), 2.0);
    // Removes the errors of the broken snippet, which ErrorCount would otherwise count after the
    // next build.
    log.Clear();
    // Differs from the initial 0, so a rebuilt module would show itself by resetting it.
    ASSERT_TRUE(Run("builds = 5;"));
    // The owner id may be empty here because the snippet does not use this. Running it adds 5 to
    // the 1 stored earlier, hence 6.
    Orvex::Core::ICommand* second = engine->AddScriptFunction("gui.knob.value += 5;", "", "s", 2);
    // Succeeds although the broken snippet was not corrected, so that one is not compiled again.
    EXPECT_TRUE(engine->Build(&log)) << AllMessages();
    EXPECT_EQ(ErrorCount(), 0);
    second->Execute();
    EXPECT_DOUBLE_EQ(value.GetValue(), 6.0);
    // The module was not built again: its globals kept their values.
    EXPECT_DOUBLE_EQ(Number("return builds;"), 5.0);
}

TEST_P(AppScriptEngineTest, ObjectsAreFoundById)
{
    model.AddParam("a.x", 4.0);
    model.AddParam("p.default", 7.0);
    BuildModel();
    // The operator compares identity, so the lookup must return the very object that the path a.x
    // names, not a copy.
    EXPECT_TRUE(Check("return getObjectById(\"a.x\") is a.x;"));
    EXPECT_TRUE(Check("return getObjectById(\"a.nothing\") is null;"));
    EXPECT_TRUE(Check("return getObjectById(\"none\") is null;"));
    EXPECT_DOUBLE_EQ(Number("return p.defaultValue + 0;"), 7.0);
    // Lookup goes by the names scripts use, so the renamed member is not found under its model id.
    EXPECT_TRUE(Check("return getObjectById(\"p.defaultValue\") is p.defaultValue;"));
    EXPECT_TRUE(Check("return getObjectById(\"p.default\") is null;"));
}

TEST_P(AppScriptEngineTest, DisconnectedModelLeavesDeadHandles)
{
    model.AddParam("a.x", 4.0);
    BuildModel("Ov::Param@ held;");
    ASSERT_TRUE(Run("@held = a.x;"));
    // Disconnect comes before the objects go away. Both a held handle and the global path then
    // throw a script exception instead of reaching into removed objects.
    engine->Disconnect();
    model.dictionary.Clear();
    EXPECT_EQ(Exception("double v = held + 1;"), "Dead object access");
    EXPECT_EQ(Exception("a.x = 2;"), "Dead object access");
}

TEST_P(AppScriptEngineTest, GroupsListAddAndFindMembers)
{
    model.AddParam("p", 3.0);
    model.AddGroup("grp");
    BuildModel();
    // A group without members gives an empty array, not null.
    EXPECT_TRUE(Check("array<string>@ keys = grp.getKeys(); return keys !is null && keys.length() == 0;"));
    // With an empty alias the id serves as the key, as keys[0] shows below. Unknown and empty ids
    // are refused.
    EXPECT_TRUE(Check("return grp.add(\"p\", \"\");"));
    EXPECT_FALSE(Check("return grp.add(\"unknown\", \"u\");"));
    EXPECT_FALSE(Check("return grp.add(\"\", \"u\");"));
    EXPECT_EQ(Text("array<string>@ keys = grp.getKeys(); return keys[0];"), "p");
    EXPECT_TRUE(Check("Ov::Param@ member = cast<Ov::Param>(grp[\"p\"]); return member is p;"));
    EXPECT_TRUE(Check("grp.remove(\"p\"); return grp.getKeys().length() == 0;"));
}

TEST_P(AppScriptEngineTest, GroupsCopyTheirValuesByAlias)
{
    auto& one = model.AddParam("one", 3.0);
    auto& two = model.AddParam("two", 0.0);
    auto& first = model.AddGroup("g1");
    auto& second = model.AddGroup("g2");
    // Values are matched by alias: both groups call their member x, so copying g1 to g2 writes the
    // value of one into two.
    first.AddObject("x", model.dictionary.GetObject("one"));
    second.AddObject("x", model.dictionary.GetObject("two"));
    BuildModel();
    EXPECT_TRUE(Run("g2 = g1;")) << AllMessages();
    EXPECT_DOUBLE_EQ(two.GetValue(), 3.0);
    one.SetValue(5.0);
    // The second route goes through a script dictionary; the 5 shows that it read the value of one
    // afresh.
    EXPECT_TRUE(Check("dictionary d; return g1.SaveTo(d) && g2.LoadFrom(d);")) << AllMessages();
    EXPECT_DOUBLE_EQ(two.GetValue(), 5.0);
    // Groups never own their members; these go before the groups do.
    first.RemoveObject("x");
    second.RemoveObject("x");
}

class CollectionTest : public AppScriptEngineTest
{
protected:
    // The value is ten times the index, so a number read by a script tells which item it came
    // from.
    void AddItem(int index) { model.AddParam("list[" + std::to_string(index) + "].v", index * 10.0); }

    // Collection and items must both be in the model before the build, which lays out the list
    // from them. The script variable held lets a handle outlive the Run that filled it.
    void BuildList(int count)
    {
        list = &model.AddCollection("list", count);
        for (int index = 0; index < count; ++index)
            AddItem(index);
        BuildModel("Ov::Param@ held;");
    }

    // Removes only the dictionary entry; the parameter object stays with the model, so C++
    // references to it remain valid.
    void RemoveItem(int index) { model.dictionary.RemoveObject(("list[" + std::to_string(index) + "].v").c_str()); }

    CTestCollection* list = nullptr;
};

TEST_P(CollectionTest, ShrinkingKillsRemovedItemsBeforeTheChangeCompletes)
{
    BuildList(3);
    EXPECT_DOUBLE_EQ(Number("return list[2].v + 0;"), 20.0);
    ASSERT_TRUE(Run("@held = list[2].v;"));
    // The count event comes before the callback, and that is when the engine must cut off items 1
    // and 2.
    list->Resize(1, [&] {
        // Items 1 and 2 are already dead while the model changes.
        EXPECT_EQ(Exception("double v = held + 0;"), "Dead object access");
        RemoveItem(1);
        RemoveItem(2);
    });
    // Two failures are told apart: the index is refused because the list now has one item, whereas
    // the old handle refers to an item that is dead.
    EXPECT_EQ(Exception("double v = list[1].v;"), "Index out of bounds");
    EXPECT_EQ(Exception("double v = held + 0;"), "Dead object access");
    EXPECT_DOUBLE_EQ(Number("return list[0].v + 0;"), 0.0);
    // The held handle keeps the dead item until it is released.
    EXPECT_TRUE(Run("@held = null;"));
}

TEST_P(CollectionTest, GrowingMakesItemsAvailableAfterTheRebuild)
{
    BuildList(1);
    list->Resize(3, [&] {
        // The collection already counts 3 here, but scripts see the old length until the items
        // event arrives.
        EXPECT_EQ(Exception("double v = list[2].v;"), "Index out of bounds");
        AddItem(2); // item 1 gets no objects: its slot stays unbuilt
    });
    EXPECT_DOUBLE_EQ(Number("return list[2].v + 0;"), 20.0);
    // The index lies within the new length, so the error concerns the empty slot and not the
    // bounds.
    EXPECT_EQ(Exception("double v = list[1].v;"), "Uninitialized element at Index");
    EXPECT_DOUBLE_EQ(Number("return list[0].v + 0;"), 0.0);
}

TEST_P(CollectionTest, EventsOfRemovedItemsAreDead)
{
    list = &model.AddCollection("list", 2);
    for (int index = 0; index < 2; ++index)
    {
        const std::string item = "list[" + std::to_string(index) + "]";
        auto& param = model.AddParam(item + ".v");
        // The event belongs to the parameter, which the model keeps, so it outlives its dictionary
        // entry.
        model.AddEvent(item + ".ev", param.GetValueChangedEvent());
    }
    BuildModel("Ov::Event@ held;\nvoid Handler() {}");
    // The handler is still attached when the item goes, so the removal also has to cope with a
    // live connection.
    ASSERT_TRUE(Run("@held = list[1].ev; held += Handler;"));
    list->Resize(1, [&] {
        model.dictionary.RemoveObject("list[1].v");
        model.dictionary.RemoveObject("list[1].ev");
    });
    EXPECT_EQ(Exception("held += Handler;"), "Dead object access");
    EXPECT_EQ(Exception("list[0].ev += Handler;"), "none");
}

TEST_P(CollectionTest, ItemIndexesBeyondTheCollectionAreLeftOut)
{
    list = &model.AddCollection("list", 2);
    AddItem(0);
    AddItem(1);
    // This index is too large for a 32-bit integer; 7 is a proper number but beyond the count of
    // 2, and x is no number at all. None of them may disturb items 0 and 1 or the build.
    model.AddParam("list[99999999999].v");
    model.AddParam("list[7].v");
    model.AddParam("list[x].v");
    BuildModel();
    EXPECT_DOUBLE_EQ(Number("return list[1].v + 0;"), 10.0);
    EXPECT_EQ(Exception("double v = list[2].v;"), "Index out of bounds");
}

// Scripts read an item at the offsets of the declared item class, so an item
// laid out otherwise, or a second spelling of an index, must stay out.
TEST_P(CollectionTest, ItemsThatDoNotFitTheItemClassOrRepeatAnIndexAreLeftOut)
{
    list = &model.AddCollection("list", 3);
    AddItem(0);
    AddItem(1);
    // Has w where the item class has v. The list therefore ends after item 1, although the
    // collection reports 3.
    model.AddParam("list[2].w", 20.0);
    // If this were taken for item 1, its 99 would replace the 10 in the sum below.
    model.AddParam("list[01].v", 99.0);
    model.AddParam("list[00]");
    BuildModel();
    EXPECT_DOUBLE_EQ(Number("return list[0].v + list[1].v;"), 10.0);
    EXPECT_EQ(Exception("double v = list[2].v;"), "Index out of bounds");
}

// The blocks were laid out from the tree of the build: a model that gained a
// top-level object since is not walked over them.
TEST_P(CollectionTest, AnUpdateAfterTheLayoutChangedLeavesTheBuiltItems)
{
    BuildList(2);
    // Comes after the build, so the model no longer matches the layout. The resize that follows
    // adds nothing for scripts, while items 0 and 1 can still be read.
    model.AddParam("late", 1.0);
    list->Resize(3, [&] { AddItem(2); });
    EXPECT_DOUBLE_EQ(Number("return list[0].v + list[1].v;"), 10.0);
    EXPECT_EQ(Exception("double v = list[2].v;"), "Index out of bounds");
}

TEST(AppScriptEngineFactory, MakesStartedEnginesWithTheGUIAPI)
{
    Orvex::AppEngineAngelScript::CASAppScriptEngineFactory factory;
    // The caller owns the engine. No Init is needed here, because the factory returns one that
    // already runs scripts.
    std::unique_ptr<Orvex::AppEngine::IAppScriptEngine> made(factory.CreateScriptEngine());
    ASSERT_NE(made, nullptr);
    auto* engine = dynamic_cast<CASAppScriptEngine*>(made.get());
    ASSERT_NE(engine, nullptr);
    Orvex::CoreUtilities::CMemMessageLog log;
    // Starts as true, so the false expected below has to come from the script.
    bool result = true;
    EXPECT_TRUE(engine->GetEngine().ExecuteTyped("return Ov::Mouse::IsButtonDown(0);", &result,
                                                 AngelScript::asTYPEID_BOOL, &log));
    EXPECT_FALSE(result);
}

TEST_P(AppScriptEngineTest, EveryProxyTypeRegistersCleanly)
{
    // Init would have failed, and the engine refused every later build, on
    // any registration error; a named type of every kind registers too.
    Orvex::CoreUtilities::CMemMessageLog registration;
    AngelScript::asIScriptEngine* script = engine->GetScriptEngine();
    // Each kind gets a name of its own, since registering one name twice would be an error in
    // itself.
    for (std::int32_t kind = 0; kind <= 15; ++kind)
    {
        const std::string name = "Named" + std::to_string(kind);
        Orvex::AppEngineAngelScript::RegisterASProxyType(script, kind, name.c_str(), "Ov::Param", "Ov");
    }
    EXPECT_TRUE(engine->GetEngine().Execute("Ov::Object@ o = null;", &registration));
    EXPECT_EQ(registration.GetMessageCount(), 0) << registration.GetMessageText(0);
}

HALVANE_APP_SCRIPT_CONVENTIONS(AppScriptEngineTest);
HALVANE_APP_SCRIPT_CONVENTIONS(CollectionTest);

} // namespace
} // namespace OrvexTest
