// GROUP, CONST_STRING_SELECTOR, CONST_PROPERTY_SELECTOR, COLLECTION and
// FOREACH read from fixture documents into a real skin model.
#include "ModelFactoryTestSupport.h"
#include "Orvex/AppEngine/CParseBudget.h"
#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/AppEngine/SkinParserLimits.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/IConstCollection.h"
#include "Orvex/DataModel/IConstObjectsGroup.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Orvex;
using AppEngine::ICaptureParam;
using AppEngine::IConstCaptureParam;
using AppEngine::IConstCaptureString;
using DataModel::Objects::CCaptureString;
using Strings = std::vector<std::string>;
namespace TypeGUID = Runtime::GUIDs::TypeGUID;

// Shared ground for the tests below: strings and parameters are put into the model first, a
// document from the groups folder is parsed, and the helpers turn the result into plain strings
// and maps that compare in one step.
struct CGroupsFixture : ModelFactoryTest::CFactoryFixture
{
    // Without a pre-parse, elements are built whether or not something refers to them. Passing
    // true lets the pre-parse decide what is required, which the test of the unrequired selector
    // relies on.
    bool Parse(const char* file, bool preParse = false)
    {
        return factory.ParseModel(ModelFactoryTest::DataFile((std::string("groups/") + file).c_str()).c_str(),
                                  preParse);
    }

    Runtime::IDynamicObject* Object(const std::string& id)
    {
        return model.GetObjectsDictionary().GetObject(id.c_str());
    }

    // The caller must pass the GUID that belongs to T: the static_cast checks nothing, so a
    // mismatched pair compiles and yields a wrong pointer. An unknown id gives null, and so does
    // an interface the object does not offer, which is how tests show that something is read only.
    template <typename T>
    T* Find(const std::string& id, const char* guid)
    {
        Runtime::IDynamicObject* object = Object(id);
        return object == nullptr ? nullptr : static_cast<T*>(object->GetObject(guid));
    }

    // A parameter that is missing fails the test and reads as a stand-in.
    ICaptureParam& Param(const std::string& id)
    {
        auto* param = Find<ICaptureParam>(id, TypeGUID::ICaptureParam);
        EXPECT_NE(param, nullptr) << id;
        return param != nullptr ? *param : missing;
    }

    // Registers a new string under the id and hands back the raw pointer so that a test can change
    // the text later. Tests do not delete it, and must not use it after the model has dropped the
    // object.
    CCaptureString* AddString(const char* id, const char* text)
    {
        auto* string = new CCaptureString(text);
        EXPECT_TRUE(model.AddObject(id, static_cast<AppEngine::ICaptureString*>(string), nullptr, 1));
        return string;
    }

    // Member name -> id of the model object it is.
    std::map<std::string, std::string> Members(const char* groupId)
    {
        // A missing group fails the test and gives an empty map, so a caller that expects no
        // members still sees the failure.
        std::map<std::string, std::string> members;
        auto* group = Find<DataModel::IConstObjectsGroup>(groupId, TypeGUID::IConstObjectsGroup);
        EXPECT_NE(group, nullptr) << groupId;
        if (group == nullptr)
            return members;
        const Runtime::IConstDynamicObjectsDictionary& table = group->GetObjects();
        // The iterator comes back as an object the caller owns, and the unique_ptr frees it on
        // leaving the function.
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(table.GetNamesIterator());
        for (names->First(); !names->IsDone(); names->Next())
            members[names->GetValue()] = IdOf(table.GetObject(names->GetValue()));
        return members;
    }

    // Searches the model's dictionary for the same pointer, since a group member does not tell its
    // own id. An object the model no longer holds gives "?", so a stale member shows up as a
    // mismatch in the map comparisons. The scan is linear, which is fine for the small fixture
    // documents.
    std::string IdOf(const Runtime::IDynamicObject* object)
    {
        const Runtime::IConstDynamicObjectsDictionary& objects = model.GetObjectsDictionary();
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.GetNamesIterator());
        for (names->First(); !names->IsDone(); names->Next())
            if (objects.GetObject(names->GetValue()) == object)
                return names->GetValue();
        return "?";
    }

    Strings Errors() const { return ModelFactoryTest::Errors(log); }

    // The name of the group registered under the id, as the item variables wrote it.
    std::string GroupName(const std::string& id)
    {
        auto* group = Find<DataModel::IConstObjectsGroup>(id, TypeGUID::IConstObjectsGroup);
        const char* name = group != nullptr ? group->GetInfo().GetName() : nullptr;
        // Keeps two cases apart: "(none)" means no group is registered under the id, while an
        // empty string means the group exists without a name.
        return group == nullptr ? "(none)" : name != nullptr ? name : "";
    }

    // Belongs to the fixture so that the reference returned by Param stays valid for the whole
    // test. Failed lookups share it, so a value written through one is seen through the next.
    DataModel::Objects::CCaptureParam missing;
};

using Members = std::map<std::string, std::string>;

// Aliases are matched to objects by position, and objects beyond the list keep their id as member
// name: one alias for a, b and c gives first, b, c. An empty alias in the middle also falls back
// to the id, and the alias after it still goes to its own object.
TEST(GroupElement, AliasesGoToTheFirstObjectsAndAnEmptyAliasIsAnError)
{
    const struct
    {
        const char* file;
        bool parsed;
        Members members;
        Strings errors;
    } cases[] = {
        {"group_aliases.velum", true, {{"first", "a"}, {"b", "b"}, {"c", "c"}}, {}},
        {"group_empty_alias.velum",
         false,
         {{"x", "a"}, {"b", "b"}, {"z", "c"}},
         {"E: Cannot create group with empty alias.", "E: Fatal error: model parsing failed"}},
    };
    for (const auto& c : cases)
    {
        CGroupsFixture f;
        for (const char* id : {"a", "b", "c"})
            f.AddString(id, id);
        EXPECT_EQ(f.Parse(c.file), c.parsed) << c.file;
        EXPECT_EQ(f.Members("g"), c.members) << c.file;
        EXPECT_EQ(f.Errors(), c.errors) << c.file;
    }
    // A separate fixture checks the group's own name, as the ones in the loop are gone after each
    // case.
    CGroupsFixture f;
    for (const char* id : {"a", "b", "c"})
        f.AddString(id, id);
    ASSERT_TRUE(f.Parse("group_aliases.velum"));
    auto* group = f.Find<DataModel::IConstObjectsGroup>("g", TypeGUID::IConstObjectsGroup);
    EXPECT_STREQ(group->GetInfo().GetName(), "Three");
}

// The second group is refused but its lookups still fill it: the model must
// empty it before the objects it holds are freed (ASan reports the use otherwise).
TEST(GroupElement, AGroupWhoseIdIsTakenKeepsTheFirstAndLeavesNothingDangling)
{
    auto f = std::make_unique<CGroupsFixture>();
    for (const char* id : {"a", "b", "c"})
        f->AddString(id, id);
    // The result of the read is not checked; what counts is which members the surviving group has
    // and that the teardown below runs clean.
    f->Parse("group_duplicate_id.velum");
    EXPECT_EQ(f->Members("g"), (Members{{"a", "a"}, {"b", "b"}}));
    // Destroys the model inside the test, so that a use of freed memory is reported against this
    // test.
    f.reset();
}

// A member named by its id leaves the group with its object, and the group
// goes on with the others.
TEST(GroupElement, AMemberNamedByItsIdLeavesWhenTheModelDropsIt)
{
    CGroupsFixture f;
    for (const char* id : {"a", "b", "c"})
        f.AddString(id, id);
    ASSERT_TRUE(f.Parse("group_aliases.velum"));
    // The member was listed under the alias first, not under a, so the group has to drop it by
    // object and not by member name.
    f.model.RemoveObject("a");
    EXPECT_EQ(f.Members("g"), (Members{{"b", "b"}, {"c", "c"}}));
}

TEST(GroupElement, APatternFollowsMatchingObjectsThatComeAndGo)
{
    CGroupsFixture f;
    for (const char* id : {"voice1.gain", "voice3.gain", "Voice2.gain", "voice1.pan"})
        f.AddString(id, id);
    ASSERT_TRUE(f.Parse("group_wildcard.velum"));
    EXPECT_EQ(f.Members("gains"), (Members{{"gain1", "voice1.gain"}, {"gain3", "voice3.gain"}}));

    // Adding and removing happen after the read, so the group has to react to the model's own
    // changes; it is not looked up again.
    f.AddString("voice7.gain", "late");
    f.model.RemoveObject("voice1.gain");
    EXPECT_EQ(f.Members("gains"), (Members{{"gain3", "voice3.gain"}, {"gain7", "voice7.gain"}}));

    // Cutting the model's connections stops the following.
    f.model.DisconnectAll();
    f.AddString("voice8.gain", "after");
    EXPECT_EQ(f.Members("gains").count("gain8"), 0u);
}

// Joins two mechanisms: writing the count builds or removes items, and the groups follow the
// objects that appear and vanish. The group gains uses a pattern and picks up new items, while
// second holds just voice[1].gain.
TEST(GroupElement, APatternFollowsTheItemsOfACollectionAsItsCountChanges)
{
    CGroupsFixture f;
    ASSERT_TRUE(f.Parse("group_over_collection.velum")) << ::testing::PrintToString(f.Errors());
    // The prototype voice[].gain came and went before the link phase.
    EXPECT_EQ(f.Members("gains"), (Members{{"gain[0]", "voice[0].gain"}, {"gain[1]", "voice[1].gain"}}));
    f.Param("voice.count").SetValue(3);
    EXPECT_EQ(f.Members("gains").count("gain[2]"), 1u);
    EXPECT_EQ(f.Members("second"), (Members{{"voice[1].gain", "voice[1].gain"}}));
    // Going from 3 to 1 removes voice[1] and voice[2], so gains shrinks to one member and second
    // becomes empty.
    f.Param("voice.count").SetValue(1);
    EXPECT_EQ(f.Members("gains"), (Members{{"gain[0]", "voice[0].gain"}}));
    // An item named by its id leaves with the item.
    EXPECT_EQ(f.Members("second"), Members{});
}

// What reaches commands connected to the selector's three events.
struct CSelectorEvents
{
    // The three handlers write into one list, so the order between different events can be
    // checked, not just their number.
    Strings events;
    // The commands keep a pointer to this object, so it must not be copied or moved while they are
    // connected.
    Core::TCommand<CSelectorEvents> begin{this, &CSelectorEvents::OnBegin};
    Core::TCommand<CSelectorEvents> changed{this, &CSelectorEvents::OnChanged};
    Core::TCommand<CSelectorEvents> end{this, &CSelectorEvents::OnEnd};
    void OnBegin() { events.emplace_back("begin"); }
    void OnChanged() { events.emplace_back("changed"); }
    void OnEnd() { events.emplace_back("end"); }

    explicit CSelectorEvents(const IConstCaptureString& selector)
    {
        selector.GetBeginCaptureEvent().Connect(begin);
        selector.GetValueChangedEvent().Connect(changed);
        selector.GetEndCaptureEvent().Connect(end);
    }
    // Hands over the events so far and leaves the list empty, so each check sees what happened
    // since the previous one.
    Strings Take()
    {
        Strings taken;
        taken.swap(events);
        return taken;
    }
};

// The index is an ordinary integer parameter whose range runs from -1, for no selection, to the
// last candidate. Writes outside it are clamped, and the selector then passes on the value, name
// and capture state of the chosen string.
TEST(SelectorElement, TheIndexParameterChoosesWhichStringTheSelectorShows)
{
    CGroupsFixture f;
    CCaptureString* a = f.AddString("a", "A");
    CCaptureString* b = f.AddString("b", "B");
    f.AddString("c", "C");
    b->GetEditableInfo().SetName("Bee");
    ASSERT_TRUE(f.Parse("string_selector.velum")) << ::testing::PrintToString(f.Errors());

    ICaptureParam& index = f.Param("sel.selected_index");
    const DataModel::Objects::IConstParamInfo& info = index.GetInfo();
    EXPECT_EQ(info.GetValueType(), DataModel::Objects::kParamInteger);
    EXPECT_EQ(info.GetMin(), -1.0);
    EXPECT_EQ(info.GetMax(), 2.0);
    EXPECT_EQ(info.GetDefault(), 0.0);
    EXPECT_STREQ(info.GetName(), "Choice");
    auto* selector = f.Find<IConstCaptureString>("sel", TypeGUID::IConstCaptureString);
    ASSERT_NE(selector, nullptr);
    // Read-only: nothing can write through the selector.
    EXPECT_EQ(f.Find<AppEngine::ICaptureString>("sel", TypeGUID::ICaptureString), nullptr);
    // The index starts at -1 although its described default is 0, so nothing is selected until
    // something is written.
    EXPECT_EQ(index.GetValue(), -1.0);

    CSelectorEvents events(*selector);
    const struct
    {
        double write;
        double index;
        const char* value;
        const char* name;
        Strings events;
    } steps[] = {
        {1, 1, "B", "Bee", {"changed"}}, {1, 1, "B", "Bee", {}},       {-5, -1, "", "", {"changed"}},
        {7, 2, "C", "", {"changed"}},    {0, 0, "A", "", {"changed"}},
    };
    // The steps build on each other. Writing 1 twice gives one event, as the second write changes
    // nothing; -5 is clamped to -1 and shows an empty text; 7 is clamped to 2 and shows C.
    for (const auto& step : steps)
    {
        index.SetValue(step.write);
        EXPECT_EQ(index.GetValue(), step.index) << step.write;
        EXPECT_STREQ(selector->GetValue(), step.value) << step.write;
        EXPECT_STREQ(selector->GetInfo().GetName(), step.name) << step.write;
        EXPECT_EQ(events.Take(), step.events) << step.write;
    }
    // The selected candidate's changes reach the selector's listeners; a
    // deselected one's do not.
    a->SetValue("A2");
    EXPECT_EQ(events.Take(), Strings{"changed"});
    index.SetValue(1);
    // Discards the event caused by the switch to b, so the next check covers the write to a alone.
    events.Take();
    a->SetValue("A3");
    EXPECT_TRUE(events.Take().empty());

    // Into and out of a captured candidate.
    a->BeginCapture();
    // Listeners see the value change inside the capture: begin comes before changed on the way in,
    // and changed comes before end on the way out. Swapping either order would show them a new
    // value outside the capture it belongs to.
    index.SetValue(0);
    EXPECT_EQ(events.Take(), (Strings{"begin", "changed"}));
    EXPECT_TRUE(selector->IsCaptured());
    index.SetValue(2);
    EXPECT_EQ(events.Take(), (Strings{"changed", "end"}));
    EXPECT_FALSE(selector->IsCaptured());
}

TEST(SelectorElement, ACandidateThatNamesNothingIsSkippedAfterItsLookupLine)
{
    CGroupsFixture f;
    f.AddString("a", "A");
    f.AddString("c", "C");
    EXPECT_FALSE(f.Parse("selector_missing_candidate.velum"));
    EXPECT_EQ(f.Errors(), (Strings{"E: nothing: Unknown identifier (object does not exist).",
                                   "E: Fatal error: model parsing failed"}));
    ICaptureParam& index = f.Param("sel.selected_index");
    // The range keeps the size of the written list, so its maximum is 2 although two candidates
    // were found. The found ones close up, which is why index 1 shows C and not a gap.
    EXPECT_EQ(index.GetInfo().GetMax(), 2.0);
    index.SetValue(1);
    EXPECT_EQ(index.GetValue(), 1.0);
    EXPECT_STREQ(f.Find<IConstCaptureString>("sel", TypeGUID::IConstCaptureString)->GetValue(), "C");
}

TEST(SelectorElement, APropertySelectorShowsTheChosenCustomProperty)
{
    CGroupsFixture f;
    for (const char* id : {"p", "q"})
    {
        auto* property = new DataModel::Objects::CCaptureCustomProperty();
        // The name repeats the id so that the test can tell from the selector which property it
        // shows.
        property->GetEditableInfo().SetName(id);
        ASSERT_TRUE(f.model.AddObject(id, static_cast<AppEngine::ICaptureCustomProperty*>(property), nullptr, 1));
    }
    ASSERT_TRUE(f.Parse("property_selector.velum")) << ::testing::PrintToString(f.Errors());
    auto* selector = f.Find<AppEngine::IConstCaptureCustomProperty>("psel", TypeGUID::IConstCaptureCustomProperty);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(f.Find<AppEngine::ICaptureCustomProperty>("psel", TypeGUID::ICaptureCustomProperty), nullptr);
    ICaptureParam& index = f.Param("psel.selected_index");
    // Two candidates give the indices 0 and 1.
    EXPECT_EQ(index.GetInfo().GetMax(), 1.0);
    index.SetValue(1);
    EXPECT_STREQ(selector->GetInfo().GetName(), "q");
}

// With a pre-parse, a selector that nothing refers to is not built, and its element counts as
// failed. The final line about the reading is the one trace in the log.
TEST(SelectorElement, ASelectorNobodyRequiresFailsWithoutAMessage)
{
    CGroupsFixture f;
    f.AddString("a", "A");
    EXPECT_FALSE(f.Parse("selector_not_required.velum", true));
    EXPECT_EQ(f.Errors(), Strings{"E: Fatal error: model parsing failed"});
    EXPECT_EQ(f.Object("sel"), nullptr);
}

// Compares a collection with four items and one with none. The second has no limit of its own, so
// its maximum is 2147483647, the largest signed 32-bit integer.
TEST(CollectionElement, TheCountIsKeptInItsRangeAndRestoredFirst)
{
    CGroupsFixture f;
    ASSERT_TRUE(f.Parse("collection_counts.velum")) << ::testing::PrintToString(f.Errors());
    const struct
    {
        const char* id;
        int items;
        double min;
        double max;
        double value;
    } cases[] = {
        {"c", 4, 0, 4, 4},
        {"none", 0, 0, 2147483647, 0},
    };
    for (const auto& c : cases)
    {
        auto* collection = f.Find<DataModel::IConstCollection>(c.id, TypeGUID::IConstCollection);
        ASSERT_NE(collection, nullptr) << c.id;
        EXPECT_EQ(collection->GetCount(), c.items) << c.id;
        // Runs one index past the last item, so the check also proves that no surplus item was
        // built; for the empty collection it looks at index 0 alone.
        for (int i = 0; i <= c.items; ++i)
        {
            const std::string item = std::string(c.id) + "[" + std::to_string(i) + "].x";
            EXPECT_EQ(f.Object(item) != nullptr, i < c.items) << item;
        }
        ICaptureParam& count = f.Param(std::string(c.id) + ".count");
        EXPECT_EQ(count.GetInfo().GetMin(), c.min) << c.id;
        EXPECT_EQ(count.GetInfo().GetMax(), c.max) << c.id;
        EXPECT_EQ(count.GetInfo().GetDefault(), c.value) << c.id;
        EXPECT_EQ(count.GetValue(), c.value) << c.id;
        EXPECT_EQ(count.GetInfo().GetValueType(), DataModel::Objects::kParamInteger) << c.id;
        // The count has to be restored ahead of other objects, because the saved values of items
        // can be applied only once the items exist.
        EXPECT_TRUE(Serialization::IsPersistencePriorityObject(*f.Object(std::string(c.id) + ".count"))) << c.id;
    }
    EXPECT_STREQ(f.Param("c.count").GetInfo().GetName(), "Voices");
    // The text is a new array that the caller has to release, hence the array form of unique_ptr.
    const std::unique_ptr<char[]> text(f.Param("c.count").GetValueAsString());
    EXPECT_STREQ(text.get(), "4");
    // Each item was built with its own index.
    EXPECT_EQ(f.GroupName("c[3].x"), "3");
}

// The count is clamped to the range 0 to 4, and the items follow the clamped number: writing 9
// gives 4 items. Going through 0 and back to 3 shows that items can be built again after the last
// one is gone.
TEST(CollectionElement, ThePrototypeIsGoneAfterTheBuildAndWritingTheCountRebuilds)
{
    CGroupsFixture f;
    ASSERT_TRUE(f.Parse("collection_counts.velum"));
    EXPECT_EQ(f.Object("c[].x"), nullptr);
    ICaptureParam& count = f.Param("c.count");
    const struct
    {
        double write;
        int count;
    } steps[] = {{2, 2}, {9, 4}, {0, 0}, {3, 3}};
    for (const auto& step : steps)
    {
        count.SetValue(step.write);
        EXPECT_EQ(count.GetValue(), step.count) << step.write;
        // Index 4 is included although the count cannot exceed 4, so an item built beyond the
        // range would be noticed.
        for (int i = 0; i <= 4; ++i)
        {
            const std::string item = "c[" + std::to_string(i) + "].x";
            EXPECT_EQ(f.Object(item) != nullptr, i < step.count) << step.write << " " << item;
        }
    }
}

// A process that confines where documents are read (the fuzz target does)
// confines the items' parsers too, not only the document's.
TEST(CollectionElement, ItemsAreReadByTheProcesssParserMaker)
{
    // Static, so that the lambda can count without a capture. It is set back to zero in the next
    // line because a static keeps its value when the test is repeated in one process.
    static int made = 0;
    made = 0;
    AppEngine::CSkinModelFactory::SetParserMaker([](Core::IMessageLog* log) {
        ++made;
        return new AppEngine::CSkinParser(log);
    });
    CGroupsFixture f;
    const bool parsed = f.Parse("collection_counts.velum");
    const int atBuild = made;
    f.Param("c.count").SetValue(0);
    // Three new items need three parsers. The write of 0 before it needs none, so the difference
    // checked below is exactly 3.
    f.Param("c.count").SetValue(3);
    // The maker applies to the whole process, so it is reset before the first ASSERT, which could
    // leave the test early and pass the counting maker on to later tests.
    AppEngine::CSkinModelFactory::SetParserMaker(nullptr);
    ASSERT_TRUE(parsed);
    // The prototype and four items of c, the prototype of the empty one.
    EXPECT_GE(atBuild, 5);
    EXPECT_EQ(made - atBuild, 3);
}

TEST(CollectionElement, ItemsSeeTheDocumentsVariablesAndDefinitionsOnlyAsImported)
{
    // The content is recorded already expanded; what an item reads at its
    // build (an included file here) sees the context the flags let through.
    CGroupsFixture f;
    f.Parse("collection_context.velum");
    const struct
    {
        const char* collection;
        const char* text;
        const char* label;
    } cases[] = {
        {"plain", "[document]", "(none)"},
        {"isolated", "[$v$]", "(none)"},
        {"defining", "[document]", "defined"},
    };
    // The texts tell what an item could see: "[document]" means the document's variable was
    // replaced, "[$v$]" that it was unknown and stayed as written. A label of "(none)" means the
    // definition did not reach the item.
    for (const auto& c : cases)
    {
        const std::string item = std::string(c.collection) + "[0]";
        EXPECT_EQ(f.GroupName(item + ".s"), c.text) << c.collection;
        EXPECT_EQ(f.GroupName(item + ".label"), c.label) << c.collection;
    }
}

TEST(CollectionElement, TheCountAndTheItemValuesComeBackFromASavedState)
{
    AppEngine::CModelState state;
    {
        // The inner block destroys the first model before the second one is built, so the state
        // must not depend on objects of the model it was saved from.
        CGroupsFixture f;
        ASSERT_TRUE(f.Parse("collection_state.velum")) << ::testing::PrintToString(f.Errors());
        f.Param("c.count").SetValue(3);
        f.Param("c[2].x").SetValue(7);
        f.model.SaveState(state, nullptr, false);
    }
    CGroupsFixture f;
    ASSERT_TRUE(f.Parse("collection_state.velum"));
    // The order inside the loading matters: the count of 3 has to be applied first, as c[2].x does
    // not exist before that and its value 7 would find no object.
    f.model.LoadState(state);
    EXPECT_EQ(f.Param("c.count").GetValue(), 3.0);
    // Restored after the count had made the item.
    EXPECT_EQ(f.Param("c[2].x").GetValue(), 7.0);
}

// An item would add its sections once per item to its parent's one engine:
// the tag fails the item builds, the prototype's too, so the reading fails
// and leaves the count unapplied; items built later have the rest.
TEST(CollectionElement, AScriptInsideAnItemFailsTheItemBuildsAndIsIgnored)
{
    CGroupsFixture f;
    EXPECT_FALSE(f.Parse("script_in_collection.velum"));
    EXPECT_EQ(f.Errors(), Strings{"E: Fatal error: model parsing failed"});
    EXPECT_EQ(f.Param("c.count").GetValue(), 0.0);
    // Writing the count after the failed read still builds items, with the elements before and
    // after the script.
    f.Param("c.count").SetValue(2);
    for (const char* id : {"c[0].x", "c[0].y", "c[1].x", "c[1].y"})
        EXPECT_NE(f.Object(id), nullptr) << id;
}

// A FOREACH builds one item for each item of its source and follows the source when it grows or
// shrinks. Its own count can be read but not written, as the source decides it.
TEST(ForEachElement, FollowsItsSourceWithTheSourcesItemIds)
{
    CGroupsFixture f;
    ASSERT_TRUE(f.Parse("foreach.velum")) << ::testing::PrintToString(f.Errors());
    EXPECT_TRUE(f.Errors().empty());
    for (int i = 0; i < 3; ++i)
    {
        const std::string index = std::to_string(i);
        EXPECT_EQ(f.GroupName("f[" + index + "].source"), "src[" + index + "]");
        EXPECT_NE(f.Object("anonymous" + index), nullptr) << index;
    }
    auto* count = f.Find<IConstCaptureParam>("f.count", TypeGUID::IConstCaptureParam);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(f.Find<ICaptureParam>("f.count", TypeGUID::ICaptureParam), nullptr);
    EXPECT_EQ(count->GetValue(), 3.0);
    // Without an id nothing is registered, not even a count: two such
    // collections do not collide.
    EXPECT_EQ(f.Object(""), nullptr);
    EXPECT_EQ(f.Object(".count"), nullptr);
    EXPECT_NE(f.Object("second2"), nullptr);
    auto* empty = f.Find<DataModel::IConstCollection>("empty", TypeGUID::IConstCollection);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetCount(), 0);

    // Shrinking the source from 3 items to 1 has to reach both followers, the one with an id and
    // the one without: their items at index 1 go and index 0 stays.
    f.Param("src.count").SetValue(1);
    EXPECT_EQ(count->GetValue(), 1.0);
    EXPECT_EQ(f.Object("f[1].source"), nullptr);
    EXPECT_EQ(f.Object("anonymous1"), nullptr);
    EXPECT_NE(f.Object("anonymous0"), nullptr);
}

TEST(ForEachElement, AnUnresolvedSourceLeavesTheInitialCountsUnapplied)
{
    CGroupsFixture f;
    EXPECT_FALSE(f.Parse("foreach_unresolved.velum"));
    EXPECT_EQ(f.Errors(), (Strings{"E: nothing: Unknown identifier (object does not exist).",
                                   "E: Fatal error: model parsing failed"}));
    // One unresolved source holds back the initial counts of the whole document, so the collection
    // c stays at 0 although its count parameter exists.
    EXPECT_EQ(f.Param("c.count").GetValue(), 0.0);
    EXPECT_EQ(f.Object("c[0].x"), nullptr);
}

TEST(CollectionElement, NestedCollectionsBuildEveryLevelAndAGroupFollowsThemAll)
{
    CGroupsFixture f;
    ASSERT_TRUE(f.Parse("nested_collections.velum")) << ::testing::PrintToString(f.Errors());
    EXPECT_NE(f.Object("outer[1].inner[2].gain"), nullptr);
    const struct
    {
        const char* count;
        double write;
        std::size_t members;
    } steps[] = {
        {nullptr, 0, 6},
        {"outer[0].inner.count", 1, 4},
        {"outer.count", 3, 7},
        {"outer.count", 1, 1},
    };
    // The first row checks the state after the read: 2 outer items with 3 inner ones give 6
    // members. Cutting outer[0] to one inner item leaves 1 + 3 = 4, a third outer item adds its
    // own 3 for 7, and one outer item keeps the single inner one of outer[0].
    for (const auto& step : steps)
    {
        if (step.count != nullptr)
            f.Param(step.count).SetValue(step.write);
        const Members members = f.Members("all");
        EXPECT_EQ(members.size(), step.members) << (step.count ? step.count : "") << step.write;
        // An id containing "[]" would belong to a prototype, which has to be gone at both levels
        // and must not stay behind as a member.
        for (const auto& [name, id] : members)
            EXPECT_EQ(id.find("[]"), std::string::npos) << name;
    }
}

TEST(CollectionElement, ItemsBuiltDuringAReadingSpendItsWorkBudget)
{
    CGroupsFixture f;
    ASSERT_TRUE(f.Parse("collection_budget.velum"));
    AppEngine::CParseBudget budget;
    // Opened after the parse, so the document's own reading does not draw on this budget. The
    // scope is declared after the budget and therefore ends before it.
    const AppEngine::CParseBudget::CScope scope(budget);
    // Room for one item and a few of its elements: nested collections
    // multiply their counts, and the budget bounds the product.
    budget.SpendWork(AppEngine::SkinParserLimits::kMaxWorkUnits - 100 - 5);
    f.Param("c.count").SetValue(3);
    EXPECT_NE(f.Object("c[0].p0"), nullptr);
    EXPECT_EQ(f.Object("c[0].p9"), nullptr);
    EXPECT_EQ(f.Object("c[1].p0"), nullptr);
    EXPECT_TRUE(budget.IsExhausted());
}

// A faulty element does not stop the reading: the errors come one per element, followed by the
// line for the whole document, and the group called after is still built.
TEST(GroupsFamily, EachFaultyElementIsReportedAndTheOthersAreStillBuilt)
{
    CGroupsFixture f;
    f.AddString("a", "A");
    EXPECT_FALSE(f.Parse("element_errors.velum"));
    EXPECT_EQ(f.Errors(), (Strings{
                              "E: Cannot create group, id field is empty.",
                              "E: Cannot create string selector, id field is empty.",
                              "E: Cannot create string selector, string_ids field is empty.",
                              "E: Cannot create property selector, id field is empty.",
                              // The list is read from "object_ids", whatever the message names.
                              "E: Cannot create property selector, custom_prop_ids field is empty.",
                              "E: Cannot create collection, id field is empty.",
                              "E: Cannot create \"foreach\" collection, collection_id field is empty.",
                              "E: Fatal error: model parsing failed",
                          }));
    // The content of the refused collection is its item template, never read as it stands.
    EXPECT_EQ(f.Object("inside"), nullptr);
    EXPECT_EQ(f.Members("after"), (Members{{"a", "a"}}));
}

} // namespace
