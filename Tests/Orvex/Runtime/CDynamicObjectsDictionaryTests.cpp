/*
 * Checks who owns an object in a named dictionary, when it is destroyed and which events are
 * raised on the way. Tracked objects write their name to a death list when destroyed, and two
 * recorders connected to the added and removed events note the entries they are shown. Together
 * these lists show the order of a removal: the event comes while the entry is still present, and
 * an owned object is deleted afterwards. Handlers may change the dictionary in the middle of this.
 * The last tests turn to interfaces published by one object and to duplicate ids reported through
 * a message log.
 */
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"

#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Runtime/AppEngine/CAppObjectsDictionary.h"
#include "Orvex/Runtime/CDynamicObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvex::Runtime::CDynamicObject;
using Orvex::Runtime::CDynamicObjectsDictionary;
using Orvex::Runtime::IConstDynamicObjectsDictionary;
using Orvex::Runtime::IDynamicObject;
using Entry = IConstDynamicObjectsDictionary::Entry;

// A dynamic object that records its destruction.
class CTrackedObject : public CDynamicObject
{
public:
    CTrackedObject(std::vector<std::string>& deaths, std::string name) : m_deaths(deaths), m_name(std::move(name)) {}
    // A borrowed object on the stack records itself here too, but not until its scope ends, after
    // the test's last check.
    ~CTrackedObject() override { m_deaths.push_back(m_name); }
    const std::string& Name() const { return m_name; }

private:
    std::vector<std::string>& m_deaths;
    std::string m_name;
};

// Records every notification as "<name>" and runs an optional action.
class CEntryLog : public Orvex::Core::TIArgCommand<Entry&>
{
public:
    void Execute(Entry& entry) override
    {
        // The name is copied into a string, so the record stays readable after the entry is gone.
        // The object is kept as a bare pointer, good for comparing addresses but not for use after
        // its deletion.
        names.emplace_back(entry.name);
        objects.push_back(entry.object);
        if (action)
            action(entry);
    }
    std::vector<std::string> names;
    std::vector<IDynamicObject*> objects;
    std::function<void(Entry&)> action;
};

class CDynamicObjectsDictionaryTest : public ::testing::Test
{
protected:
    CDynamicObjectsDictionaryTest()
    {
        m_dictionary.GetObjectAddedEvent().Connect(m_added);
        m_dictionary.GetObjectRemovedEvent().Connect(m_removed);
    }

    CTrackedObject* Make(const std::string& name) { return new CTrackedObject(m_deaths, name); }

    // Declared first: the dictionary's destructor may still log into it.
    std::vector<std::string> m_deaths;
    // Both recorders also stand before the dictionary, so they are destroyed after it, and an
    // event raised during its destruction would still reach a live command.
    CEntryLog m_added;
    CEntryLog m_removed;
    CDynamicObjectsDictionary m_dictionary;
};

TEST_F(CDynamicObjectsDictionaryTest, AddingATakenNameFailsAndDestroysTheOwnedNewcomer)
{
    CTrackedObject* first = Make("first");
    ASSERT_TRUE(m_dictionary.AddObject("x", first, 1));
    EXPECT_EQ(m_added.names, std::vector<std::string>{"x"});
    EXPECT_EQ(m_added.objects, std::vector<IDynamicObject*>{first});

    // The refused call destroys the owned newcomer at once, so a caller must not touch such an
    // object after a failed add. The first object stays, and no second added event follows.
    EXPECT_FALSE(m_dictionary.AddObject("x", Make("second"), 1));
    EXPECT_EQ(m_deaths, std::vector<std::string>{"second"});
    EXPECT_EQ(m_dictionary.GetObject("x"), first);
    EXPECT_EQ(m_added.names.size(), 1u);

    CTrackedObject borrowed(m_deaths, "borrowed");
    EXPECT_FALSE(m_dictionary.AddObject("x", &borrowed, 0));
    EXPECT_EQ(m_deaths, std::vector<std::string>{"second"}) << "a borrowed object is never deleted";
}

TEST_F(CDynamicObjectsDictionaryTest, NullNamesAndObjectsAreRefused)
{
    // Passing 1 hands the object over even when the add fails, so the dictionary has to delete it
    // here or it would leak.
    EXPECT_FALSE(m_dictionary.AddObject(nullptr, Make("unnamed"), 1));
    EXPECT_EQ(m_deaths, std::vector<std::string>{"unnamed"});
    EXPECT_FALSE(m_dictionary.AddObject("empty", nullptr, 1));
    EXPECT_EQ(m_dictionary.GetObject("empty"), nullptr);
    EXPECT_EQ(m_dictionary.GetObject(nullptr), nullptr);
    EXPECT_TRUE(m_added.names.empty());
}

TEST_F(CDynamicObjectsDictionaryTest, RemoveNotifiesWhileTheEntryIsPresentThenDeletesAnOwnedObject)
{
    CTrackedObject* owned = Make("owned");
    CTrackedObject borrowed(m_deaths, "borrowed");
    m_dictionary.AddObject("o", owned, 1);
    m_dictionary.AddObject("b", &borrowed, 0);

    bool presentDuringEvent = false;
    m_removed.action = [&](Entry& entry) {
        presentDuringEvent = m_dictionary.GetObject(entry.name) == entry.object;
        EXPECT_TRUE(m_deaths.empty()) << "handlers see the object before it is deleted";
    };
    m_dictionary.RemoveObject("o");
    EXPECT_TRUE(presentDuringEvent);
    EXPECT_EQ(m_removed.names, std::vector<std::string>{"o"});
    EXPECT_EQ(m_deaths, std::vector<std::string>{"owned"});
    EXPECT_EQ(m_dictionary.GetObject("o"), nullptr);

    // The action must go before the next removal: it expects an empty death list, and "owned" is
    // already on it.
    m_removed.action = nullptr;
    // Taken out before the local object goes out of scope, since the dictionary outlives the test
    // body and would be left with a dangling pointer.
    m_dictionary.RemoveObject("b");
    EXPECT_EQ(m_deaths, std::vector<std::string>{"owned"});

    m_dictionary.RemoveObject("unknown");
    m_dictionary.RemoveObject(nullptr);
    EXPECT_EQ(m_removed.names.size(), 2u) << "an unknown name raises no event";
}

TEST_F(CDynamicObjectsDictionaryTest, DetachHandsBackTheObjectAndItsOwnedFlag)
{
    CTrackedObject* owned = Make("owned");
    m_dictionary.AddObject("o", owned, 1);
    std::int32_t flag = -1;
    // Detaching ends the dictionary's ownership, so a flag of 1 leaves the caller to delete the
    // object; the unique_ptr does that.
    std::unique_ptr<IDynamicObject> detached(m_dictionary.Detach("o", &flag));
    EXPECT_EQ(detached.get(), owned);
    EXPECT_EQ(flag, 1);
    // Detaching raises the removed event just as RemoveObject does.
    EXPECT_EQ(m_removed.names, std::vector<std::string>{"o"});
    EXPECT_TRUE(m_deaths.empty()) << "the object stays alive";
    EXPECT_EQ(m_dictionary.GetObject("o"), nullptr);

    CTrackedObject borrowed(m_deaths, "borrowed");
    m_dictionary.AddObject("b", &borrowed, 0);
    // The flag pointer may be null when the caller does not need the answer. The second call finds
    // no entry and gives null.
    EXPECT_EQ(m_dictionary.Detach("b", nullptr), &borrowed);
    EXPECT_EQ(m_dictionary.Detach("b", &flag), nullptr);
}

TEST_F(CDynamicObjectsDictionaryTest, ClearRaisesOneRemovedEventPerEntry)
{
    const char* names[] = {"a", "b", "c", "d"};
    for (const char* name : names)
        m_dictionary.AddObject(name, Make(name), 1);
    m_dictionary.Clear();
    // A multiset leaves the order open but would still show a name that was reported twice.
    EXPECT_EQ(std::multiset<std::string>(m_removed.names.begin(), m_removed.names.end()),
              (std::multiset<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(m_deaths.size(), 4u);
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> iterator(m_dictionary.GetNamesIterator());
    EXPECT_TRUE(iterator->IsDone());
}

TEST_F(CDynamicObjectsDictionaryTest, HandlersMayRemoveOtherEntriesDuringClearAndRemove)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        m_dictionary.AddObject(name, Make(name), 1);
    // Each removal takes one more entry with it, and re-adding during removal
    // of the same name must not confuse the table.
    m_removed.action = [&](Entry& entry) {
        const std::string name = entry.name;
        for (const char* other : {"a", "b", "c", "d", "e"})
        {
            if (name != other && m_dictionary.GetObject(other) != nullptr)
            {
                m_dictionary.RemoveObject(other);
                break;
            }
        }
    };
    // The handler finds "a" first and takes it along with "c", leaving "b", "d" and "e" for Clear.
    // If Clear then starts with "b", the handler removes "d", so Clear must cope with entries that
    // vanish before their turn.
    m_dictionary.RemoveObject("c");
    EXPECT_EQ(m_dictionary.GetObject("c"), nullptr);
    m_dictionary.Clear();
    // Nested removals do not reach the handler that is running (events skip
    // a handler already on the stack), but every entry goes exactly once.
    EXPECT_EQ(std::set<std::string>(m_deaths.begin(), m_deaths.end()),
              (std::set<std::string>{"a", "b", "c", "d", "e"}));
    // The set above would hide a second destruction; the count is what proves that no object was
    // deleted twice.
    EXPECT_EQ(m_deaths.size(), 5u);
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> names(m_dictionary.GetNamesIterator());
    EXPECT_TRUE(names->IsDone());
}

TEST_F(CDynamicObjectsDictionaryTest, AHandlerThatReplacesTheEntryBeingRemovedKeepsTheReplacement)
{
    m_dictionary.AddObject("x", Make("old"), 1);
    CTrackedObject* replacement = nullptr;
    m_removed.action = [&](Entry&) {
        m_removed.action = nullptr;
        m_dictionary.RemoveObject("x");
        replacement = Make("new");
        m_dictionary.AddObject("x", replacement, 1);
    };
    // When the handler returns, "x" names a different entry from the one this call set out to
    // remove. Going on by name alone would destroy the replacement, and deleting the old object
    // again would list "old" twice.
    m_dictionary.RemoveObject("x");
    EXPECT_EQ(m_deaths, std::vector<std::string>{"old"});
    EXPECT_EQ(m_dictionary.GetObject("x"), replacement);
}

TEST_F(CDynamicObjectsDictionaryTest, IteratorsWalkEveryEntryOnce)
{
    // Objects are collected by address as they are added, so the iterators can be checked without
    // relying on any order.
    std::set<IDynamicObject*> added;
    for (const char* name : {"one", "two", "three"})
    {
        CTrackedObject* object = Make(name);
        added.insert(object);
        m_dictionary.AddObject(name, object, 1);
    }

    std::set<std::string> names;
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> nameIterator(m_dictionary.GetNamesIterator());
    for (nameIterator->First(); !nameIterator->IsDone(); nameIterator->Next())
        names.insert(nameIterator->GetValue());
    EXPECT_EQ(names, (std::set<std::string>{"one", "two", "three"}));

    std::set<IDynamicObject*> objects;
    std::unique_ptr<Orvex::Containers::IIterator<IDynamicObject>> iterator(m_dictionary.GetIterator());
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
        objects.insert(iterator->GetValue());
    EXPECT_EQ(objects, added);

    std::set<const IDynamicObject*> constObjects;
    std::unique_ptr<Orvex::Containers::IConstIterator<IDynamicObject>> constIterator(m_dictionary.GetConstIterator());
    // No call to First() here: a new iterator already stands on the first entry.
    for (; !constIterator->IsDone(); constIterator->Next())
        constObjects.insert(constIterator->GetValue());
    EXPECT_EQ(constObjects.size(), 3u);
    constIterator->SetDone();
    EXPECT_TRUE(constIterator->IsDone());
}

TEST(CDynamicObjectTest, PublishesInterfacesByKeyAndDeletesOwnedOnes)
{
    struct IGreeter
    {
        virtual ~IGreeter() = default;
        virtual int Answer() const = 0;
    };
    struct CGreeter : IGreeter
    {
        explicit CGreeter(int& deaths) : m_deaths(deaths) {}
        ~CGreeter() override { ++m_deaths; }
        int Answer() const override { return 42; }
        int& m_deaths;
    };

    int deaths = 0;
    CGreeter borrowed(deaths);
    {
        CDynamicObject object;
        // The explicit template argument makes the stored pointer an IGreeter. The key gives back
        // an untyped pointer, so the cast below must return to IGreeter too, not to CGreeter.
        EXPECT_TRUE(object.AddInterface<IGreeter>(new CGreeter(deaths), 1, "{GREETER}"));
        EXPECT_TRUE(object.AddInterface<IGreeter>(&borrowed, 0, "{BORROWED}"));
        EXPECT_FALSE(object.AddInterface<IGreeter>(new CGreeter(deaths), 1, "{GREETER}"));
        EXPECT_EQ(deaths, 1) << "the refused owned interface is deleted at once";

        const CDynamicObject& constObject = object;
        const auto* greeter = static_cast<const IGreeter*>(constObject.GetObject("{GREETER}"));
        ASSERT_NE(greeter, nullptr);
        EXPECT_EQ(greeter->Answer(), 42);
        EXPECT_EQ(object.GetObject("{BORROWED}"), static_cast<IGreeter*>(&borrowed));
        EXPECT_EQ(object.GetObject("{greeter}"), nullptr) << "keys compare byte-wise";
        EXPECT_EQ(object.GetObject(nullptr), nullptr);
    }
    // One death came from the refused duplicate and one from the accepted owned interface; the
    // borrowed greeter is still alive at this point.
    EXPECT_EQ(deaths, 2) << "only the owned interface goes with the object";
}

class CRecordingLog : public Orvex::Core::IMessageLog
{
public:
    // The text is copied into the message, so the record does not depend on the caller's buffer
    // after the call.
    void LogMessage(int type, const char* text, unsigned level) override { messages.push_back({type, text, level}); }
    struct Message
    {
        int type;
        std::string text;
        unsigned level;
    };
    std::vector<Message> messages;
};

TEST(CAppObjectsDictionaryTest, ReportsADuplicateIdentifierAndDestroysTheOwnedNewcomer)
{
    std::vector<std::string> deaths;
    CRecordingLog log;
    // The log and the death list are declared before the dictionary, so both still exist when its
    // destructor deletes "first".
    Orvex::AppEngine::CAppObjectsDictionary dictionary(&log);
    auto* first = new CTrackedObject(deaths, "first");
    ASSERT_TRUE(dictionary.AddObject("gain", first, 1));
    EXPECT_TRUE(log.messages.empty());

    EXPECT_FALSE(dictionary.AddObject("gain", new CTrackedObject(deaths, "second"), 1));
    EXPECT_EQ(deaths, std::vector<std::string>{"second"});
    EXPECT_EQ(dictionary.GetObject("gain"), first);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].type, 0);
    EXPECT_EQ(log.messages[0].level, 0u);
    EXPECT_EQ(log.messages[0].text, "'gain' : this object identifier already exists, use another identifier.");

    // Refusals that are not duplicates are not reported as such.
    EXPECT_FALSE(dictionary.AddObject(nullptr, new CTrackedObject(deaths, "unnamed"), 1));
    EXPECT_EQ(log.messages.size(), 1u);

    // SetMessageLog hands back the log it replaces. Without a log a duplicate is still refused and
    // destroyed, just not reported.
    EXPECT_EQ(dictionary.SetMessageLog(nullptr), &log);
    EXPECT_EQ(dictionary.GetMessageLog(), nullptr);
    EXPECT_FALSE(dictionary.AddObject("gain", new CTrackedObject(deaths, "third"), 1));
    EXPECT_EQ(log.messages.size(), 1u);
    // The list now reads second, unnamed, third; "first" lives until the dictionary goes.
    EXPECT_EQ(deaths.back(), "third");
}

} // namespace
