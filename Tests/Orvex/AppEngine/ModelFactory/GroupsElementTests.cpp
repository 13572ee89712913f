// GROUP, CONST_STRING_SELECTOR, CONST_PROPERTY_SELECTOR, COLLECTION and
// FOREACH read from fixture documents into a real skin model.
#include "ModelFactoryTestSupport.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/IConstCollection.h"
#include "Orvex/DataModel/IConstObjectsGroup.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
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

struct CGroupsFixture : ModelFactoryTest::CFactoryFixture
{
    bool Parse(const char* file, bool preParse = false)
    {
        return factory.ParseModel(ModelFactoryTest::DataFile((std::string("groups/") + file).c_str()).c_str(),
                                  preParse);
    }

    Runtime::IDynamicObject* Object(const std::string& id)
    {
        return model.GetObjectsDictionary().GetObject(id.c_str());
    }

    template <typename T>
    T* Find(const std::string& id, const char* guid)
    {
        Runtime::IDynamicObject* object = Object(id);
        return object == nullptr ? nullptr : static_cast<T*>(object->GetObject(guid));
    }

    ICaptureParam& Param(const std::string& id)
    {
        auto* param = Find<ICaptureParam>(id, TypeGUID::ICaptureParam);
        EXPECT_NE(param, nullptr) << id;
        return *param;
    }

    CCaptureString* AddString(const char* id, const char* text)
    {
        auto* string = new CCaptureString(text);
        EXPECT_TRUE(model.AddObject(id, static_cast<AppEngine::ICaptureString*>(string), nullptr, 1));
        return string;
    }

    // Member name -> id of the model object it is.
    std::map<std::string, std::string> Members(const char* groupId)
    {
        std::map<std::string, std::string> members;
        auto* group = Find<DataModel::IConstObjectsGroup>(groupId, TypeGUID::IConstObjectsGroup);
        EXPECT_NE(group, nullptr) << groupId;
        if (group == nullptr)
            return members;
        const Runtime::IConstDynamicObjectsDictionary& table = group->GetObjects();
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(table.GetNamesIterator());
        for (names->First(); !names->IsDone(); names->Next())
            members[names->GetValue()] = IdOf(table.GetObject(names->GetValue()));
        return members;
    }

    std::string IdOf(const Runtime::IDynamicObject* object)
    {
        const Runtime::IConstDynamicObjectsDictionary& objects = model.GetObjectsDictionary();
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.GetNamesIterator());
        for (names->First(); !names->IsDone(); names->Next())
            if (objects.GetObject(names->GetValue()) == object)
                return names->GetValue();
        return "?";
    }

    Strings Errors() const
    {
        Strings errors;
        for (const std::string& message : ModelFactoryTest::Messages(log))
            if (message.rfind("E: ", 0) == 0)
                errors.push_back(message);
        return errors;
    }

    std::string Text(const char* id)
    {
        auto* string = Find<IConstCaptureString>(id, TypeGUID::IConstCaptureString);
        return string == nullptr ? "(none)" : string->GetValue();
    }
};

using Members = std::map<std::string, std::string>;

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
    CGroupsFixture f;
    for (const char* id : {"a", "b", "c"})
        f.AddString(id, id);
    ASSERT_TRUE(f.Parse("group_aliases.velum"));
    auto* group = f.Find<DataModel::IConstObjectsGroup>("g", TypeGUID::IConstObjectsGroup);
    EXPECT_STREQ(group->GetInfo().GetName(), "Three");
}

TEST(GroupElement, APatternFollowsMatchingObjectsThatComeAndGo)
{
    CGroupsFixture f;
    for (const char* id : {"voice1.gain", "voice3.gain", "Voice2.gain", "voice1.pan"})
        f.AddString(id, id);
    ASSERT_TRUE(f.Parse("group_wildcard.velum"));
    EXPECT_EQ(f.Members("gains"), (Members{{"gain1", "voice1.gain"}, {"gain3", "voice3.gain"}}));

    f.AddString("voice7.gain", "late");
    f.model.RemoveObject("voice1.gain");
    EXPECT_EQ(f.Members("gains"), (Members{{"gain3", "voice3.gain"}, {"gain7", "voice7.gain"}}));

    // Cutting the model's connections stops the following.
    f.model.DisconnectAll();
    f.AddString("voice8.gain", "after");
    EXPECT_EQ(f.Members("gains").count("gain8"), 0u);
}

// What reaches commands connected to the selector's three events.
struct CSelectorEvents
{
    Strings events;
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
    Strings Take()
    {
        Strings taken;
        taken.swap(events);
        return taken;
    }
};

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
    events.Take();
    a->SetValue("A3");
    EXPECT_TRUE(events.Take().empty());

    // Into and out of a captured candidate.
    a->BeginCapture();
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
        property->GetEditableInfo().SetName(id);
        ASSERT_TRUE(f.model.AddObject(id, static_cast<AppEngine::ICaptureCustomProperty*>(property), nullptr, 1));
    }
    ASSERT_TRUE(f.Parse("property_selector.velum")) << ::testing::PrintToString(f.Errors());
    auto* selector = f.Find<AppEngine::IConstCaptureCustomProperty>("psel", TypeGUID::IConstCaptureCustomProperty);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(f.Find<AppEngine::ICaptureCustomProperty>("psel", TypeGUID::ICaptureCustomProperty), nullptr);
    ICaptureParam& index = f.Param("psel.selected_index");
    EXPECT_EQ(index.GetInfo().GetMax(), 1.0);
    index.SetValue(1);
    EXPECT_STREQ(selector->GetInfo().GetName(), "q");
}

TEST(SelectorElement, ASelectorNobodyRequiresFailsWithoutAMessage)
{
    CGroupsFixture f;
    f.AddString("a", "A");
    EXPECT_FALSE(f.Parse("selector_not_required.velum", true));
    EXPECT_EQ(f.Errors(), Strings{"E: Fatal error: model parsing failed"});
    EXPECT_EQ(f.Object("sel"), nullptr);
}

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
