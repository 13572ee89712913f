/*
 * Checks that a group mirrors the dictionary objects whose ids match a pattern, under member names
 * made from an alias pattern. Connect takes in the objects already present, and the listener then
 * follows the dictionary's added and removed events until Disconnect. The fixture registers
 * objects, lets the listener fill the group and reads the group back as a map, so a test can
 * compare the full membership at once. A hand-made dictionary at the end raises the events
 * directly.
 */
#include "Orvex/AppEngine/CGroupModelListener.h"

#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/CObjectsGroup.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Orvex::AppEngine
{
namespace
{

using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

// A model's dictionary of plain objects, and a group the listener fills.
class GroupListenerTest : public ::testing::Test
{
protected:
    // Keeps ownership in objects and gives the dictionary a plain pointer. Use a new id per call:
    // reusing one would destroy the object that the dictionary was given before.
    Runtime::IDynamicObject* Register(const std::string& id)
    {
        auto& object = objects[id];
        object = std::make_unique<Runtime::CDynamicObject>();
        EXPECT_TRUE(dictionary.AddObject(id.c_str(), object.get(), 0));
        return object.get();
    }

    // Member name to object.
    std::map<std::string, Runtime::IDynamicObject*> Members() const
    {
        std::map<std::string, Runtime::IDynamicObject*> members;
        const Runtime::IConstDynamicObjectsDictionary& table =
            static_cast<const DataModel::IConstObjectsGroup&>(group).GetObjects();
        std::unique_ptr<Containers::IConstValueIterator<const char*>> it(table.GetNamesIterator());
        for (it->First(); !it->IsDone(); it->Next())
            members[it->GetValue()] = table.GetObject(it->GetValue());
        return members;
    }

    // Declared first so that it is destroyed last, after the dictionary and the group that refer
    // to its objects.
    std::map<std::string, std::unique_ptr<Runtime::CDynamicObject>> objects;
    Runtime::CDynamicObjectsDictionary dictionary;
    DataModel::CObjectsGroup group;
};

TEST_F(GroupListenerTest, FollowsMatchingObjectsThatComeAndGo)
{
    Runtime::IDynamicObject* voice1 = Register("voice1.gain");
    Register("Voice2.gain");
    Register("voice1.pan");
    // The text matched by * moves into the alias, so voice1.gain becomes gain1. Matching is
    // case-sensitive, which leaves out Voice2.gain, and voice1.pan fails on its ending.
    CGroupModelListener listener(&dictionary, &group, "voice*.gain", "gain*");
    ASSERT_TRUE(listener.Connect());
    EXPECT_EQ(Members(), (std::map<std::string, Runtime::IDynamicObject*>{{"gain1", voice1}}));

    // A collection grows after linking.
    Runtime::IDynamicObject* voice3 = Register("voice3.gain");
    EXPECT_EQ(Members(), (std::map<std::string, Runtime::IDynamicObject*>{{"gain1", voice1}, {"gain3", voice3}}));

    dictionary.RemoveObject("voice1.gain");
    dictionary.RemoveObject("Voice2.gain");
    EXPECT_EQ(Members(), (std::map<std::string, Runtime::IDynamicObject*>{{"gain3", voice3}}));

    // After this neither event reaches the group: voice4 is not added, and gain3 remains although
    // its object leaves the dictionary.
    listener.Disconnect();
    Register("voice4.gain");
    dictionary.RemoveObject("voice3.gain");
    EXPECT_EQ(Members().count("gain4"), 0u);
    EXPECT_EQ(Members().count("gain3"), 1u) << "members stay after Disconnect";
    listener.Disconnect();
}

TEST_F(GroupListenerTest, MemberNamesComeFromTheAliasPattern)
{
    struct Case
    {
        const char* idPattern;
        const char* aliasPattern;
        const char* id;
        const char* member;
    };
    // An empty or null alias keeps the id as the name. Wildcard matches are carried over in order,
    // so osc.level under *.* and *_* gives osc_level, and an alias without a wildcard is used as
    // it stands.
    const Case cases[] = {
        {"voice*.gain", "", "voice7.gain", "voice7.gain"},
        {"voice*.gain", nullptr, "voice7.gain", "voice7.gain"},
        {"*.*", "*_*", "osc.level", "osc_level"},
        {"voice*.gain", "all", "voice7.gain", "all"},
        {"v?.gain", "g", "v1.gain", "g"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.idPattern) + " " + c.id);
        // Declaration order matters: the listener is destroyed first and the object last, after
        // the table and the group that point to it.
        Runtime::CDynamicObject object;
        Runtime::CDynamicObjectsDictionary table;
        DataModel::CObjectsGroup caseGroup;
        CGroupModelListener listener(&table, &caseGroup, c.idPattern, c.aliasPattern);
        ASSERT_TRUE(listener.Connect());
        table.AddObject(c.id, &object, 0);
        EXPECT_EQ(static_cast<DataModel::IConstObjectsGroup&>(caseGroup).GetObjects().GetObject(c.member), &object);
        listener.Disconnect();
    }
}

TEST_F(GroupListenerTest, ASharedNameStaysWithTheObjectThatHoldsIt)
{
    Runtime::IDynamicObject* first = Register("voice1.gain");
    CGroupModelListener listener(&dictionary, &group, "voice*.gain", "gain");
    ASSERT_TRUE(listener.Connect());
    Register("voice2.gain");
    // voice2.gain maps to the same member name but did not get it, so its removal must leave
    // voice1's entry alone; going by the name without comparing the object would drop it.
    dictionary.RemoveObject("voice2.gain");
    EXPECT_EQ(Members(), (std::map<std::string, Runtime::IDynamicObject*>{{"gain", first}}));
    dictionary.RemoveObject("voice1.gain");
    EXPECT_TRUE(Members().empty());
    listener.Disconnect();
}

TEST(GroupListenerNoDictionaryTest, ConnectFailsWithoutADictionary)
{
    DataModel::CObjectsGroup group;
    CGroupModelListener listener(nullptr, &group, "a*", "");
    EXPECT_FALSE(listener.Connect());
    listener.Disconnect();
}

// A dictionary that can announce an entry without an object, which the
// plain table never holds.
class CAnnouncingDictionary : public Runtime::IConstDynamicObjectsDictionary
{
public:
    // The null iterators leave nothing to list; Connect has to succeed with them and rely on the
    // events.
    Runtime::IDynamicObject* GetObject(const char*) const override { return nullptr; }
    Containers::IIterator<Runtime::IDynamicObject>* GetIterator() const override { return nullptr; }
    Containers::IConstIterator<Runtime::IDynamicObject>* GetConstIterator() const override { return nullptr; }
    Containers::IConstValueIterator<const char*>* GetNamesIterator() const override { return nullptr; }
    Core::TIArgEventProvider<Entry&>& GetObjectAddedEvent() const override { return added; }
    Core::TIArgEventProvider<Entry&>& GetObjectRemovedEvent() const override { return removed; }

    // Mutable because the const getters hand out non-const references to them.
    mutable Core::TArgEventProvider<Entry&> added;
    mutable Core::TArgEventProvider<Entry&> removed;
};

TEST(GroupListenerEntryTest, AnEntryWithoutAnObjectIsIgnored)
{
    Runtime::CDynamicObject object;
    CAnnouncingDictionary dictionary;
    DataModel::CObjectsGroup group;
    CGroupModelListener listener(&dictionary, &group, "voice*.gain", "gain*");
    ASSERT_TRUE(listener.Connect());
    Entry empty{"voice2.gain", nullptr};
    dictionary.added.Notify(empty);
    Entry held{"voice5.gain", &object};
    dictionary.added.Notify(held);
    const auto& members = static_cast<DataModel::IConstObjectsGroup&>(group).GetObjects();
    EXPECT_EQ(members.GetObject("gain2"), nullptr);
    EXPECT_EQ(members.GetObject("gain5"), &object);
    // A removal without an object must not disturb the group either; gain5 leaves when its own
    // entry is announced.
    dictionary.removed.Notify(empty);
    EXPECT_EQ(members.GetObject("gain5"), &object);
    dictionary.removed.Notify(held);
    EXPECT_EQ(members.GetObject("gain5"), nullptr);
    listener.Disconnect();
}

} // namespace
} // namespace Orvex::AppEngine
