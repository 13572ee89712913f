/*
 * Takes model documents through the factory's pre-parse, main pass and build, and checks what each
 * stage leaves behind: the ids found to be required, the log messages in order, the objects in the
 * model's dictionary and the commands that ran. Some tests hand a file to PreParseModel and
 * ParseModel; others register the handlers on the parser themselves and parse a string, where the
 * end of the MODEL element sets off the build. Item models have no such element, so StartItemModel
 * and BuildModel are called directly. Small elements, actions and factories defined here record
 * what the model factory does with them. The last test runs two whole builds at once on separate
 * threads.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "ModelFactoryTestSupport.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/ICustomAppModel.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/AppEngine/SkinModel/ICustomAction.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Core/CCapture.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Support/ScopedTempFolder.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using AppEngineTest::Messages;
using Orvex::AppEngine::CSkinModel;
using Orvex::AppEngine::CSkinModelFactory;
using Orvex::AppEngine::CSkinParser;
using Orvex::Containers::IConstNamedAttributes;
using Orvex::CoreUtilities::CMemMessageLog;
using Strings = std::vector<std::string>;

using ModelFactoryTest::CFactoryFixture;
using ModelFactoryTest::kData;

TEST(ModelPreParse, RecordsTheIdsThatSomethingRefersTo)
{
    CFactoryFixture f;
    ASSERT_TRUE(f.factory.PreParseModel((kData + "preparse.velum").c_str()));
    EXPECT_TRUE(f.factory.IsPreParsed());
    EXPECT_STREQ(f.model.GetName(), "pre");

    // The false rows matter as much as the true ones, because a pass that required every id would
    // satisfy the true rows too. An index counts as part of the id: coll[0].level and
    // coll[7].level are required while coll.level is not. A quoted text is not taken for an id.
    const struct
    {
        const char* id;
        bool required;
    } cases[] = {
        {"a", false},
        {"b", true},
        {"c", true},
        {"m1", true},
        {"m2", true},
        {"m3", true},
        {"m4", true},
        {"'http://h'", false},
        {"u", true},
        {"v", false},
        {"gain", true},
        {"offset", true},
        {"x", false},
        {"fc", false},
        {"r1", true},
        {"r2", true},
        {"coll[0].level", true},
        {"coll[7].level", true},
        {"coll.level", false},
        {"each[].x", true},
        {"src[].y", true},
        {"idx0", true},
        {"z", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.IsRequired(c.id), c.required) << c.id;
}

TEST(ModelPreParse, LinkWithoutEndIsLoggedButDoesNotFailThePass)
{
    CFactoryFixture f;
    EXPECT_TRUE(f.factory.PreParseModel((kData + "missing_to.velum").c_str()));
    // The whole log is compared, so the bad link must give exactly one error and the pass must say
    // nothing else. Compare the next test, where an error found in the pre-parse does end the
    // parse.
    EXPECT_EQ(Messages(f.log),
              (Strings{"I: Pre-Parsing the model...", "E: PARAM_LINK: invalid link, missing to attribute."}));
}

TEST(ModelPreParse, UnknownActionTypeOrInvalidFormulaFailsTheWholeParse)
{
    const struct
    {
        const char* file;
        const char* error;
    } cases[] = {
        {"unknown_action.velum", "E: Nope: unkown action type"},
        {"invalid_formula.velum", "E: f: cannot create object (invalid formula)"},
    };
    for (const auto& c : cases)
    {
        CFactoryFixture f;
        EXPECT_FALSE(f.factory.ParseModel((kData + c.file).c_str(), true)) << c.file;
        const Strings messages = Messages(f.log);
        // Stops the test here on an empty log, since front and back below need at least one
        // message.
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front(), "I: Pre-Parsing the model...");
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.error), messages.end()) << c.file;
        EXPECT_EQ(messages.back(), "E: Fatal error: model parsing failed");
        // The main pass announces itself with this message, so its absence shows that a failed
        // pre-parse ends ParseModel before the main pass begins.
        EXPECT_EQ(std::find(messages.begin(), messages.end(), "I: Parsing the model..."), messages.end());
    }
}

TEST(ModelParse, WithoutPreParseEveryIdIsRequiredAndRequiredObjectsIsSkipped)
{
    CFactoryFixture f;
    EXPECT_TRUE(f.factory.ParseModel((kData + "required_main.velum").c_str(), false));
    // Without a pre-parse nothing is known about references, so every id has to count as required,
    // even one that occurs nowhere; otherwise objects that are needed could be left out.
    EXPECT_TRUE(f.IsRequired("anything"));
    EXPECT_TRUE(f.model.IsEnabled());
    const Strings messages = Messages(f.log);
    // Only the first two messages are pinned down; the size check guards the two index accesses,
    // and whatever the build logs after them is left open.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "I: Parsing the model...");
    EXPECT_EQ(messages[1], "I: Skipping 'REQUIRED_OBJECTS': unknown tag");
}

TEST(ModelParse, AfterAPreParseTheFileIsReadOnceMore)
{
    CFactoryFixture f;
    ASSERT_TRUE(f.factory.PreParseModel((kData + "required_main.velum").c_str()));
    // Passing true asks for a pre-parse, but one has already been done for this factory. The
    // counts below show that it is used and not repeated: one pre-parse message and one main pass
    // message in total.
    EXPECT_TRUE(f.factory.ParseModel((kData + "required_main.velum").c_str(), true));
    const Strings messages = Messages(f.log);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "I: Pre-Parsing the model..."), 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "I: Parsing the model..."), 1);
    EXPECT_TRUE(f.IsRequired("p"));
    // The result of the pre-parse is still in force after the build. Had the main pass fallen back
    // to requiring everything, this id would be required as well.
    EXPECT_FALSE(f.IsRequired("anything"));
    // The build cleans the flag, so the next reading pre-parses again.
    EXPECT_FALSE(f.factory.IsPreParsed());
}

TEST(ModelParse, TheMainPassReadsTheFileAsThePreParseScannedIt)
{
    // The file changes between the passes: the main pass still builds what
    // the pre-parse saw, with the same messages, so that the two passes
    // never disagree about the document.
    Halvane::Testing::ScopedTempFolder folder;
    const std::string path = folder.WriteFile(
        "m.velum", "<MODEL name='m'>\n<PARAM id='p'/>\n<ODD/>\n<PARAM id='q'/>\n<PARAM_LINK from='p' to='q'/>\n</MODEL>");
    CFactoryFixture f;
    ASSERT_TRUE(f.factory.PreParseModel(path.c_str()));
    // Replaces the whole document under the same path, so a main pass that opened the file again
    // would build other in place of p and q.
    folder.WriteFile("m.velum", "<MODEL name='m'><PARAM id='other'/></MODEL>");
    EXPECT_TRUE(f.factory.ParseModel(path.c_str(), true));
    const Orvex::Runtime::IConstDynamicObjectsDictionary& objects = f.model.GetObjectsDictionary();
    EXPECT_NE(objects.GetObject("p"), nullptr);
    EXPECT_NE(objects.GetObject("q"), nullptr);
    EXPECT_EQ(objects.GetObject("other"), nullptr);
    const Strings messages = Messages(f.log);
    // One message comes from each pass. A main pass over the new text would not meet ODD, and the
    // count would stay at 1.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "I: Skipping 'ODD': unknown tag"), 2);

    // The next reading scans the file as it is now.
    CFactoryFixture next;
    // Passing false leaves out the pre-parse, so every id counts as required and other is built
    // although nothing refers to it.
    EXPECT_TRUE(next.factory.ParseModel(path.c_str(), false));
    EXPECT_NE(next.model.GetObjectsDictionary().GetObject("other"), nullptr);
}

// A handler of a test element: records the values of VALUE elements, and
// queues through the factory what a QUEUE element asks for.
struct CTestElements
{
    CSkinModelFactory& factory;
    Strings values;
    Strings runs;
    // Starts as true, so that false afterwards proves both that a VALUE element was handled and
    // that the model was disabled at that moment.
    bool enabledWhileBuilt = true;

    struct CCommand : public Orvex::Core::TIReturnCommand<bool>
    {
        // Held by reference, so the elements must still exist when the command runs. A command
        // that is destroyed without running does not touch them.
        CTestElements& owner;
        std::string name;
        bool result;
        CCommand(CTestElements& o, std::string n, bool r) : owner(o), name(std::move(n)), result(r) {}
        bool Execute() override
        {
            // The name is recorded before the result is returned, so a failing command leaves its
            // trace too and the order of all runs can be compared.
            owner.runs.push_back(name);
            return result;
        }
    };

    bool Value(const IConstNamedAttributes& attributes)
    {
        // The element must carry a value attribute, because the string is built straight from the
        // returned pointer.
        values.emplace_back(attributes.GetAttribute("value"));
        enabledWhileBuilt = factory.GetModel().IsEnabled();
        return true;
    }
    bool Queue(const IConstNamedAttributes& attributes)
    {
        const std::string name = attributes.GetAttribute("name");
        // The presence of the attribute decides, not its value: failing='0' would make the command
        // fail just as failing='1' does.
        const bool result = attributes.GetAttribute("failing") == nullptr;
        if (attributes.GetAttribute("post") != nullptr)
            factory.AddPostBuildCommand(new CCommand(*this, name, result));
        else
            factory.AddConnectCommand(new CCommand(*this, name, result));
        // Queuing itself succeeds even for a command that is going to fail; its result shows only
        // when the build runs the queue.
        return true;
    }
    // In place of the build, to leave the queues filled.
    bool NoBuild() { return true; }
    // What the skin UI side does: the factory's handlers plus its own.
    void Register(CSkinParser& parser)
    {
        // The reset has to come first, because it would drop handlers registered before it. The
        // test's own elements are added next to those of the factory, so one document can mix
        // both.
        parser.ResetHandlers();
        parser.SetRootElementName("MODEL");
        factory.RegisterHandlers();
        parser.RegisterStartElementHandler("VALUE", this, &CTestElements::Value);
        parser.RegisterStartElementHandler("QUEUE", this, &CTestElements::Queue);
        factory.DefineConstants();
    }
};

TEST(ModelFactoryConstants, ExpandAsVariablesOfTheReading)
{
    CFactoryFixture f;
    f.factory.SetConstant("custom", "first");
    // Setting a name again replaces its value: the reading below expands $custom$ to the second
    // one.
    f.factory.SetConstant("custom", "second");
    CTestElements elements{f.factory, {}, {}, true};
    elements.Register(f.parser);
    ASSERT_TRUE(f.parser.ParseString("<MODEL><VALUE value='$_PARAM_MAX_INT_$'/><VALUE value='$_PARAM_MAX_$'/>"
                                     "<VALUE value='$custom$'/></MODEL>"));
    ASSERT_EQ(elements.values.size(), 3u);
    // This is 2 to the power of 53, the bound up to which a double holds every integer exactly.
    EXPECT_EQ(elements.values[0], "9007199254740992");
    // The largest double in fixed notation has 309 digits before the point; the point and six
    // decimals add 7 characters, 316 in all. Checking the length, the first digits and the tail
    // avoids spelling out the whole number.
    EXPECT_EQ(elements.values[1].size(), 309u + 7u);
    EXPECT_EQ(elements.values[1].substr(0, 5), "17976");
    EXPECT_EQ(elements.values[1].substr(309), ".000000");
    EXPECT_EQ(elements.values[2], "second");
}

TEST(ModelBuildPhases, AnnounceEveryPhaseAndRunLaterCommandsAfterAFailure)
{
    CFactoryFixture f;
    f.model.GetRequiredObjects().AddExposedPattern("*");
    CTestElements elements{f.factory, {}, {}, true};
    elements.Register(f.parser);
    const bool result =
        f.parser.ParseString("<MODEL id='m'><QUEUE name='post' post='1'/><QUEUE name='bad' failing='1'/>"
                             "<QUEUE name='good'/><VALUE value='v'/></MODEL>");
    // The failure of bad is remembered until the end of the build and becomes the result of the
    // whole parse, although the commands after it succeed.
    EXPECT_FALSE(result);
    // The phase decides the order before the document does: post stands first in the text but runs
    // last, after both connect commands. Within the connect queue the document's order holds, and
    // good still runs after bad has failed.
    EXPECT_EQ(elements.runs, (Strings{"bad", "good", "post"}));
    EXPECT_STREQ(f.model.GetName(), "m");
    EXPECT_FALSE(elements.enabledWhileBuilt);
    // The model is switched on at the end even though a command failed, so a false result from the
    // parse does not mean a disabled model.
    EXPECT_TRUE(f.model.IsEnabled());
    // No script phases appear here, because nothing has asked the factory for its script engine.
    // The test further down that does ask gets three more announcements.
    EXPECT_EQ(Messages(f.log), (Strings{
                                   "I: Pre-Linking objects (managing dynamic collections)...",
                                   "I: Pre-Compiling Collections...",
                                   "I: Storing objects information...",
                                   "I: Setting up collections count...",
                                   "I: Linking objects...",
                                   "I: Executing Post Build Commands",
                                   "I: Cleaning...",
                               }));
}

} // namespace

namespace
{

using Orvex::AppEngine::IAppModelConnect;
using Orvex::AppEngine::ICustomAction;
using Orvex::AppEngine::ICustomActionFactory;

// An action that looks up "p" and "q" when it connects.
class CAskingAction : public ICustomAction
{
public:
    void Execute() override {}
    Orvex::Core::IMessageLog* SetListener(Orvex::Core::IMessageLog* log) override
    {
        // After the swap the parameter holds the former listener, so the caller gets back the one
        // it replaced and can restore it later.
        std::swap(log, m_listener);
        return log;
    }
    bool Connect(IAppModelConnect& model) override
    {
        // The results are ignored on purpose: asking is what counts. The pre-parse test below
        // expects both ids to become required merely because they were looked up here.
        model.GetObject("p");
        model.GetObject("q");
        return true;
    }
    void Disconnect() override {}

private:
    Orvex::Core::IMessageLog* m_listener = nullptr;
};

// Counts its own destruction.
class CAskingFactory : public ICustomActionFactory
{
public:
    explicit CAskingFactory(int& destroyed) : m_destroyed(destroyed) {}
    ~CAskingFactory() override { ++m_destroyed; }
    // A clone shares the counter, so destroying it counts too. A factory that cloned what it was
    // given would therefore upset the exact numbers expected below.
    ICustomActionFactory* Clone() const override { return new CAskingFactory(m_destroyed); }
    Orvex::Core::IMessageLog* SetContext(Orvex::Core::IMessageLog* log) override
    {
        std::swap(log, m_context);
        return log;
    }
    ICustomAction* CreateAction(const IConstNamedAttributes&) override { return new CAskingAction; }

private:
    // Written to by the destructor, so the counter must outlive every factory that refers to it.
    // The tests declare it before the fixture for that reason.
    int& m_destroyed;
    Orvex::Core::IMessageLog* m_context = nullptr;
};

TEST(ModelFactoryActionTypes, ASecondFactoryOfANameIsRefusedAndAnOwnedNewcomerDestroyed)
{
    int destroyed = 0;
    {
        CFactoryFixture f;
        EXPECT_TRUE(f.factory.AddCustomActionFactory("Ask", new CAskingFactory(destroyed), true));
        EXPECT_FALSE(f.factory.AddCustomActionFactory("Ask", new CAskingFactory(destroyed), true));
        // The refused newcomer was handed over as owned, so it is destroyed at once; the caller
        // must not use or delete it after the call. The first factory stays registered.
        EXPECT_EQ(destroyed, 1);
        CAskingFactory borrowed(destroyed);
        EXPECT_FALSE(f.factory.AddCustomActionFactory("Ask", &borrowed, false));
        // Refused as well, but only lent: the model factory leaves it alone, and the count stays
        // at 1.
        EXPECT_EQ(destroyed, 1);
        // The built-in model actions are a table of their own, behind the application's.
        EXPECT_TRUE(f.factory.AddCustomActionFactory("Sequence", new CAskingFactory(destroyed), true));
        EXPECT_TRUE(f.factory.RemoveCustomActionFactory("Sequence"));
        // The first removal took out the application's entry. The second finds none and returns
        // false, although a built-in action has the same name.
        EXPECT_FALSE(f.factory.RemoveCustomActionFactory("Sequence"));
        EXPECT_EQ(destroyed, 2);
    }
    EXPECT_EQ(destroyed, 4); // the first "Ask" with the factory, the borrowed one on its own
}

// Names the factories handed on to it, in order, owning none.
class CHandedOnNames final : public Orvex::AppEngine::ICustomAppModel
{
public:
    bool AddCustomActionFactory(const char* name, ICustomActionFactory*, bool owned) override
    {
        EXPECT_FALSE(owned) << name;
        // The receiver is told that it does not own what it gets. The model factory handing the
        // types on keeps them, so an owning receiver would destroy them a second time.
        names.emplace_back(name);
        return true;
    }
    void SetConstant(const char*, const char*) override {}
    std::vector<std::string> names;
};

TEST(ModelFactoryActionTypes, TheApplicationsTypesAreHandedOnInRegistrationOrder)
{
    int destroyed = 0;
    CFactoryFixture f;
    for (const char* name : {"Zeta", "Alpha", "Mid", "Beta"})
        EXPECT_TRUE(f.factory.AddCustomActionFactory(name, new CAskingFactory(destroyed), true)) << name;
    EXPECT_FALSE(f.factory.AddCustomActionFactory("Alpha", new CAskingFactory(destroyed), true));
    // Taking a name out and adding it again moves it to the end: Zeta, Alpha, Mid, Beta becomes
    // Zeta, Alpha, Beta and then gains Mid. The refused second Alpha before this leaves the order
    // as it was.
    EXPECT_TRUE(f.factory.RemoveCustomActionFactory("Mid"));
    EXPECT_TRUE(f.factory.AddCustomActionFactory("Mid", new CAskingFactory(destroyed), true));
    CHandedOnNames target;
    f.factory.RegisterCustomActionFactories(target);
    EXPECT_EQ(target.names, (std::vector<std::string>{"Zeta", "Alpha", "Beta", "Mid"}));
}

TEST(ModelPreParse, ACustomActionRequiresWhatItLooksUpWhenItConnects)
{
    int destroyed = 0;
    CFactoryFixture f;
    f.factory.AddCustomActionFactory("Ask", new CAskingFactory(destroyed), true);
    CTestElements elements{f.factory, {}, {}, true};
    f.parser.ResetHandlers();
    f.parser.SetRootElementName("MODEL");
    // Only the handlers of the first pass are registered, so no model is built. The action is
    // connected during this pass just to learn which ids it looks up.
    f.factory.RegisterPreParseHandlers();
    EXPECT_TRUE(f.parser.ParseString("<MODEL><ACTION id='act' type='Ask'/><PARAM id='other'/></MODEL>"));
    EXPECT_TRUE(f.IsRequired("p"));
    EXPECT_TRUE(f.IsRequired("q"));
    // Declaring an id does not make it required. Neither the action nor the parameter is referred
    // to by anything, while p and q are required without being declared.
    EXPECT_FALSE(f.IsRequired("act"));
    EXPECT_FALSE(f.IsRequired("other"));
    // The lookups of p and q find nothing in this document, and still no error may be logged. The
    // usual announcement of the pass is missing because PreParseModel is not used here.
    EXPECT_TRUE(Messages(f.log).empty());
}

TEST(ModelBuildPhases, ClearBuildStateDestroysQueuedCommandsUnrunAndSilently)
{
    CFactoryFixture f;
    CTestElements elements{f.factory, {}, {}, true};
    elements.Register(f.parser);
    // Registered after the factory's own handlers so that it takes the place of the one that
    // builds at the end of MODEL. The parse then ends with the command still queued.
    f.parser.RegisterEndElementHandler("MODEL", &elements, &CTestElements::NoBuild);
    ASSERT_TRUE(f.parser.ParseString("<MODEL><QUEUE name='link'/></MODEL>"));
    const Strings before = Messages(f.log);
    f.factory.ClearBuildState();
    EXPECT_EQ(Messages(f.log), before);
    // A build after the clearing has to succeed and run nothing. This shows that the command is
    // really gone and not merely put off until the next build.
    EXPECT_TRUE(f.factory.BuildModel());
    EXPECT_TRUE(elements.runs.empty());
}

} // namespace

namespace
{

TEST(ModelBuildPhases, AnItemModelGivesItsObjectsToTheParentAndSkipsTheParentsPhases)
{
    // Switching the scripts off changes two phases and the final state: the collections are
    // pre-compiled, no objects information is stored, and the item stays disabled after the build.
    // With scripts on it is the other way round in all three.
    const struct
    {
        bool scriptsOff;
        Strings announcements;
        bool enabledAfter;
    } cases[] = {
        {false,
         {"I: Pre-Linking objects (managing dynamic collections)...", "I: Storing objects information...",
          "I: Setting up collections count...", "I: Linking objects...", "I: Executing Post Build Commands",
          "I: Cleaning..."},
         true},
        {true,
         {"I: Pre-Linking objects (managing dynamic collections)...", "I: Pre-Compiling Collections...",
          "I: Setting up collections count...", "I: Linking objects...", "I: Executing Post Build Commands",
          "I: Cleaning..."},
         false},
    };
    for (const auto& c : cases)
    {
        // Every case gets new models, so that an object given to the parent in one case cannot
        // satisfy the check of the next.
        CMemMessageLog log;
        CSkinParser parser(&log);
        CSkinModel parent(nullptr, nullptr);
        CSkinModel item(nullptr, nullptr);
        item.GetRequiredObjects().AddExposedPattern("*");
        ASSERT_TRUE(item.AddObject("c[2].level", new Orvex::DataModel::Objects::CCaptureParam, nullptr, 1));
        CSkinModelFactory factory(&log, &parser, &item, &parent);
        EXPECT_TRUE(factory.StartItemModel(c.scriptsOff));
        // Starting an item disables it, as reading a MODEL element does; whether the build enables
        // it again depends on the case.
        EXPECT_FALSE(item.IsEnabled());
        EXPECT_TRUE(factory.BuildModel());
        EXPECT_NE(parent.GetObjectsDictionary().GetObject("c[2].level"), nullptr);
        EXPECT_EQ(Messages(log), c.announcements) << c.scriptsOff;
        EXPECT_EQ(item.IsEnabled(), c.enabledAfter) << c.scriptsOff;
    }
}

} // namespace

namespace
{

using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::IConstCaptureParam;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

// Gives null when the id is unknown. The object is reached through a void pointer, so the compiler
// cannot check the cast: the guid passed in must be the one that belongs to T, or the result
// points to the wrong interface.
template <typename T>
T* Find(CSkinModel& model, const char* id, const char* guid)
{
    Orvex::Runtime::IDynamicObject* object = model.GetObjectsDictionary().GetObject(id);
    return object == nullptr ? nullptr : static_cast<T*>(const_cast<void*>(object->GetObject(guid)));
}

std::string TextOf(const ICaptureParam& param)
{
    // The returned text is an array that the caller has to free. The owning pointer does so after
    // the return value has been copied from it, which is why the function returns a string and not
    // the pointer.
    const std::unique_ptr<char[]> text(param.GetValueAsString());
    return text.get();
}

struct CCounter
{
    int count = 0;
    void Count() { ++count; }
};

// The GUI's capture outlives the model, whose objects listen to it.
struct CGUICapture
{
    // Sits in a base struct because members are destroyed before bases. Listed as the first base
    // of the fixture below, it is built before the model and destroyed after it; as a member of
    // that fixture it would go first.
    Orvex::Core::CCapture capture;
};

// The MODEL element read as the skin UI side does it, with a GUI capture.
struct CCapturedModelFixture : CGUICapture, CFactoryFixture
{
    bool Parse(const char* text)
    {
        parser.ResetHandlers();
        parser.SetRootElementName("MODEL");
        factory.RegisterHandlers();
        // Has to be set before the parse, since the capture objects are made while the MODEL
        // element is processed, and none are made without a capture.
        factory.SetGUICapture(&capture);
        return parser.ParseString(text);
    }
};

TEST(ModelElement, AliveFollowsTheEnabledStateBothWays)
{
    CCapturedModelFixture f;
    f.model.GetRequiredObjects().AddExposedPattern("*");
    ASSERT_TRUE(f.Parse("<MODEL/>"));
    auto* alive = Find<ICaptureParam>(f.model, "alive", TypeGUID::ICaptureParam);
    ASSERT_NE(alive, nullptr);
    EXPECT_EQ(alive->GetInfo().GetValueType(), Orvex::DataModel::Objects::kParamBoolean);
    EXPECT_EQ(alive->GetInfo().GetDefault(), 1.0);
    EXPECT_EQ(alive->GetValue(), 1.0);
    EXPECT_EQ(TextOf(*alive), "alive");

    CCounter changes;
    Orvex::Core::TCommand<CCounter> count(&changes, &CCounter::Count);
    alive->GetValueChangedEvent().Connect(count);
    // Writing the parameter switches the model off, and enabling the model below writes the
    // parameter back. The count of 2 means one notification for each direction, with no echo when
    // one side updates the other.
    alive->SetValue(0.0);
    EXPECT_FALSE(f.model.IsEnabled());
    EXPECT_EQ(TextOf(*alive), "asleep");
    f.model.SetEnabled(true);
    EXPECT_EQ(alive->GetValue(), 1.0);
    EXPECT_EQ(changes.count, 2);
    // The command was declared after the fixture and is destroyed before it, so it is taken off
    // the event while both still exist.
    alive->GetValueChangedEvent().DisconnectAll(&count);
}

TEST(ModelElement, CaptureActionsDriveTheGUICaptureAndCapturingNotifiesOncePerChange)
{
    CCapturedModelFixture f;
    f.model.GetRequiredObjects().AddExposedPattern("*");
    ASSERT_TRUE(f.Parse("<MODEL/>"));
    using Orvex::DataModel::Objects::IConstAction;
    auto* begin = Find<IConstAction>(f.model, "gui.BeginCapture", TypeGUID::IConstAction);
    auto* end = Find<IConstAction>(f.model, "gui.EndCapture", TypeGUID::IConstAction);
    auto* capturing = Find<const IConstCaptureParam>(f.model, "gui.capturing", TypeGUID::IConstCaptureParam);
    ASSERT_NE(begin, nullptr);
    ASSERT_NE(end, nullptr);
    ASSERT_NE(capturing, nullptr);
    EXPECT_STREQ(capturing->GetInfo().GetName(), "User Capture");
    EXPECT_STREQ(capturing->GetInfo().GetComment(), "Reflects the state of GUI user capture");
    EXPECT_EQ(capturing->GetValue(), 0.0);

    CCounter changes;
    Orvex::Core::TCommand<CCounter> count(&changes, &CCounter::Count);
    capturing->GetValueChangedEvent().Connect(count);
    begin->Execute();
    EXPECT_TRUE(f.capture.IsCaptured());
    EXPECT_EQ(capturing->GetValue(), 1.0);
    // A second begin while captured changes nothing and announces nothing.
    begin->Execute();
    end->Execute();
    EXPECT_FALSE(f.capture.IsCaptured());
    EXPECT_EQ(capturing->GetValue(), 0.0);
    // The first begin takes the value from 0 to 1 and the end takes it back to 0, which makes two
    // notifications; the begin in between adds none.
    EXPECT_EQ(changes.count, 2);
    capturing->GetValueChangedEvent().DisconnectAll(&count);
}

TEST(ModelElement, AliveAndCaptureObjectsOnlyWhenRequiredAndNotTaken)
{
    // Two conditions have to hold together. In the first row every id is required but no capture
    // is set, so alive is the only one made; in the other rows a capture is set and just the ids
    // named in the list appear.
    const struct
    {
        const char* required;
        bool withCapture;
        Strings present;
        Strings absent;
    } cases[] = {
        {"*", false, {"alive"}, {"gui.BeginCapture", "gui.EndCapture", "gui.capturing"}},
        {"gui.capturing", true, {"gui.capturing"}, {"alive", "gui.BeginCapture", "gui.EndCapture"}},
        {"alive;gui.EndCapture", true, {"alive", "gui.EndCapture"}, {"gui.BeginCapture", "gui.capturing"}},
    };
    for (const auto& c : cases)
    {
        CCapturedModelFixture f;
        std::string patterns = c.required;
        for (std::size_t start = 0; start <= patterns.size();)
        {
            // Clipping to the size is what ends the loop. For "alive;gui.EndCapture", 20
            // characters long, the first round stops at 5 and goes on from 6; the second finds no
            // separator, stops at 20 and sets start to 21. Unclipped, the "not found" value plus
            // one would wrap round to 0 and the loop would start over.
            const std::size_t stop = std::min(patterns.find(';', start), patterns.size());
            f.model.GetRequiredObjects().AddExposedPattern(patterns.substr(start, stop - start).c_str());
            start = stop + 1;
        }
        f.parser.ResetHandlers();
        f.parser.SetRootElementName("MODEL");
        f.factory.RegisterHandlers();
        f.factory.SetGUICapture(c.withCapture ? &f.capture : nullptr);
        ASSERT_TRUE(f.parser.ParseString("<MODEL/>")) << c.required;
        for (const std::string& id : c.present)
            EXPECT_NE(f.model.GetObjectsDictionary().GetObject(id.c_str()), nullptr) << c.required << " " << id;
        for (const std::string& id : c.absent)
            EXPECT_EQ(f.model.GetObjectsDictionary().GetObject(id.c_str()), nullptr) << c.required << " " << id;
    }
}

TEST(ModelElement, AnObjectAlreadyUnderACaptureIdIsKept)
{
    CCapturedModelFixture f;
    f.model.GetRequiredObjects().AddExposedPattern("*");
    auto* own = new Orvex::DataModel::Objects::CCaptureParam;
    // Added before the parse, so the id is already taken when the factory comes to make its own
    // object for it.
    ASSERT_TRUE(f.model.AddObject("gui.capturing", own, nullptr, 1));
    ASSERT_TRUE(f.Parse("<MODEL/>"));
    // Both sides are compared as the same interface, because a pointer to the whole object and one
    // to its interface may hold different addresses.
    EXPECT_EQ(Find<ICaptureParam>(f.model, "gui.capturing", TypeGUID::ICaptureParam), static_cast<ICaptureParam*>(own));
    // A taken id holds back only the object of that id; the other capture objects are still made.
    EXPECT_NE(f.model.GetObjectsDictionary().GetObject("gui.BeginCapture"), nullptr);
}

TEST(ModelElement, AnItemModelWithAParentGetsNoAliveNorCaptureObjects)
{
    CMemMessageLog log;
    CSkinParser parser(&log);
    CSkinModel parent(nullptr, nullptr);
    CSkinModel item(nullptr, nullptr);
    Orvex::Core::CCapture capture;
    // Both models expose everything and a capture is set, so the conditions for alive and the
    // capture objects are met. That leaves only the existence of a parent as the reason why none
    // appear.
    item.GetRequiredObjects().AddExposedPattern("*");
    parent.GetRequiredObjects().AddExposedPattern("*");
    CSkinModelFactory factory(&log, &parser, &item, &parent);
    factory.SetGUICapture(&capture);
    EXPECT_TRUE(factory.StartItemModel(false));
    EXPECT_TRUE(factory.BuildModel());
    for (CSkinModel* model : {&item, &parent})
    {
        for (const char* id : {"alive", "gui.BeginCapture", "gui.EndCapture", "gui.capturing"})
            EXPECT_EQ(model->GetObjectsDictionary().GetObject(id), nullptr) << id;
    }
}

// A polling object of the plug-in, registered before the parse.
struct CRefreshed : public Orvex::Core::IRefreshTime
{
    // The value -1 marks an object that was never given a time, so a row expecting -1 checks that
    // SetRefreshTime was not called.
    std::int32_t time = -1;
    void SetRefreshTime(std::int32_t milliseconds) override { time = milliseconds; }
    std::int32_t GetRefreshTime() override { return time; }
};

TEST(ModelElement, RefreshTimeGoesToEveryRefreshedObjectUnlessItHasItsOwn)
{
    // The attribute for a single object is its id followed by _refresh_time. In the first row t
    // gets its own 20 while other falls back to the general 100; in the third there is no general
    // time, so other is left alone.
    const struct
    {
        const char* model;
        std::int32_t t;
        std::int32_t other;
    } cases[] = {
        {"<MODEL refresh_time_ms='100' t_refresh_time='20'/>", 20, 100},
        {"<MODEL refresh_time_ms='100'/>", 100, 100},
        {"<MODEL t_refresh_time='20'/>", 20, -1},
        {"<MODEL/>", -1, -1},
    };
    for (const auto& c : cases)
    {
        CFactoryFixture f;
        CRefreshed t;
        CRefreshed other;
        for (auto [id, object] : {std::pair<const char*, CRefreshed*>{"t", &t}, {"other", &other}})
        {
            auto* holder = new Orvex::Runtime::CDynamicObject(1);
            // The object is filed under the type id of the refresh interface, which is how the
            // factory can find it among the model's objects without knowing its class.
            holder->AddInterface<Orvex::Core::IRefreshTime>(object, 0, TypeGUID::IRefreshTime);
            ASSERT_TRUE(f.model.GetObjectsDictionary().AddObject(id, holder, 1));
        }
        f.parser.ResetHandlers();
        f.parser.SetRootElementName("MODEL");
        f.factory.RegisterHandlers();
        ASSERT_TRUE(f.parser.ParseString(c.model)) << c.model;
        EXPECT_EQ(t.time, c.t) << c.model;
        EXPECT_EQ(other.time, c.other) << c.model;
    }
}

} // namespace

namespace
{

TEST(ModelBuildPhases, TheRealScriptEngineAddsItsPhasesToATopLevelBuild)
{
    CFactoryFixture f;
    f.model.GetRequiredObjects().AddExposedPattern("*");
    CTestElements elements{f.factory, {}, {}, true};
    elements.Register(f.parser);
    // This call is more than a check: asking for the engine before the parse is what brings the
    // three script phases into the build below.
    ASSERT_NE(f.factory.GetScriptEngine(), nullptr);
    EXPECT_TRUE(f.parser.ParseString("<MODEL><QUEUE name='link'/><QUEUE name='post' post='1'/></MODEL>"));
    EXPECT_EQ(elements.runs, (Strings{"link", "post"}));
    EXPECT_EQ(Messages(f.log), (Strings{
                                   "I: Pre-Linking objects (managing dynamic collections)...",
                                   "I: Pre-Compiling Collections...",
                                   "I: Pre-Compiling Script Model...",
                                   "I: Storing objects information...",
                                   "I: Building Script Model...",
                                   "I: Compiling Scripts...",
                                   "I: Setting up collections count...",
                                   "I: Linking objects...",
                                   "I: Executing Post Build Commands",
                                   "I: Cleaning...",
                               }));
}

TEST(ModelBuildPhases, AnItemCompilesWithItsParentsRealEngineButBuildsNoScriptModel)
{
    CMemMessageLog log;
    CSkinParser parser(&log);
    CSkinModel parent(nullptr, nullptr);
    CSkinModelFactory parentFactory(&log, &parser, &parent, nullptr);
    // Only the parent's factory is asked for an engine. The item's build still announces that it
    // compiles scripts, which the item test further up, with a parent that has no engine, does
    // not. The two script model phases remain missing, as they belong to a top-level build.
    ASSERT_NE(parentFactory.GetScriptEngine(), nullptr);
    CSkinModel item(nullptr, nullptr);
    item.GetRequiredObjects().AddExposedPattern("*");
    CSkinModelFactory factory(&log, &parser, &item, &parent);
    EXPECT_TRUE(factory.StartItemModel(false));
    EXPECT_TRUE(factory.BuildModel());
    EXPECT_EQ(Messages(log), (Strings{
                                 "I: Pre-Linking objects (managing dynamic collections)...",
                                 "I: Storing objects information...",
                                 "I: Compiling Scripts...",
                                 "I: Setting up collections count...",
                                 "I: Linking objects...",
                                 "I: Executing Post Build Commands",
                                 "I: Cleaning...",
                             }));
}

} // namespace

namespace
{

// Everything one build needs, private to the thread that runs it.
struct SThreadBuild
{
    bool preParsed = false;
    bool parsed = false;
    Strings messages;
    // Both flags start as the opposite of what the document gives, so a result that was never
    // filled in cannot pass for a good one.
    bool requiresM3 = false;
    bool requiresA = true;
    std::string name;
};

// Runs a whole build on the calling thread with a fixture of its own, so that parser, log and
// model are not shared. The script engine is asked for before the wait, which leaves only the
// reading and building to overlap. A null signal means that there is nothing to wait for.
SThreadBuild BuildFixture(const std::string& path, HalvaneTests::CSignal* start)
{
    CFactoryFixture f;
    f.factory.GetScriptEngine();
    if (start != nullptr)
        start->Wait();
    SThreadBuild build;
    build.preParsed = f.factory.PreParseModel(path.c_str());
    build.requiresM3 = f.IsRequired("m3");
    build.requiresA = f.IsRequired("a");
    build.parsed = f.factory.ParseModel(path.c_str(), true);
    build.messages = Messages(f.log);
    build.name = f.model.GetName();
    return build;
}

TEST(ModelFactoryThreads, TwoFactoriesBuildOneDocumentIntoTwoModelsAtOnce)
{
    const std::string path = kData + "preparse.velum";
    // A build with no other running gives the reference. The checks after it make sure that it is
    // a meaningful one, since two threads could also agree with a run that failed.
    const SThreadBuild alone = BuildFixture(path, nullptr);
    ASSERT_TRUE(alone.preParsed);
    ASSERT_TRUE(alone.requiresM3);
    ASSERT_FALSE(alone.requiresA);
    ASSERT_EQ(alone.name, "pre");

    HalvaneTests::CWatchdog watchdog;
    HalvaneTests::CSignal start;
    // Each thread writes its own element, and both are joined before the results are read, so no
    // lock is needed.
    SThreadBuild results[2];
    std::thread first([&] { results[0] = BuildFixture(path, &start); });
    std::thread second([&] { results[1] = BuildFixture(path, &start); });
    // Nothing waits until both threads are ready, so the signal has to stay set for one that
    // starts waiting later.
    start.Set();
    first.join();
    second.join();
    for (const SThreadBuild& result : results)
    {
        EXPECT_EQ(result.preParsed, alone.preParsed);
        EXPECT_EQ(result.parsed, alone.parsed);
        EXPECT_EQ(result.requiresM3, alone.requiresM3);
        EXPECT_EQ(result.requiresA, alone.requiresA);
        EXPECT_EQ(result.name, alone.name);
        // Compares every message and their order, so a line that strayed from one build into the
        // log of the other would show.
        EXPECT_EQ(result.messages, alone.messages);
    }
}

} // namespace
