/*
 * Checks the skin model as a register of objects under dotted ids. The Add methods put events,
 * descriptions, capture actions and a capturing flag under an id, and FindObject gives back a
 * dynamic object that is asked for an interface by its type GUID. Two outcomes are kept apart
 * throughout: an exposure filter that refuses an id is a success that registers nothing, while an
 * id already taken is a failure that leaves the first object in place. The small classes at the
 * top log destructions and captures, which shows who owns what and when it is freed.
 */
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"

#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDestroy.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CSkinModel;
using Orvex::AppEngine::CSkinModelExposure;
using Orvex::Core::CEventProvider;
using Orvex::Core::IEventProvider;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

// Counts its own destruction.
class CCountedEvent : public CEventProvider
{
public:
    // The counter is held by reference, so a test declares it before the model that may destroy
    // the event.
    explicit CCountedEvent(int& destroyed) : m_destroyed(destroyed) {}
    ~CCountedEvent() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

// Writes its name to a shared log when destroyed.
class CLoggedObject : public Orvex::Core::IDestroy
{
public:
    // Keeps a reference to the log and writes to it in the destructor, so the log has to outlive
    // the object and the model that owns it.
    CLoggedObject(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name) {}
    ~CLoggedObject() override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Records begin and end of captures.
class CRecordingCapture : public Orvex::Core::ICapture
{
public:
    IEventProvider& GetBeginCaptureEvent() const override { return m_begin; }
    IEventProvider& GetEndCaptureEvent() const override { return m_end; }
    bool IsCaptured() const override { return captured; }
    void BeginCapture() override
    {
        // The state changes before the event goes out, so a listener that asks IsCaptured from its
        // handler sees the new value. EndCapture keeps the same order.
        captured = true;
        calls.emplace_back("begin");
        m_begin.Notify();
    }
    void EndCapture() override
    {
        captured = false;
        calls.emplace_back("end");
        m_end.Notify();
    }
    bool captured = false;
    std::vector<std::string> calls;

private:
    // Mutable because the const getters above hand out non-const references to these events.
    mutable CEventProvider m_begin;
    mutable CEventProvider m_end;
};

// Gives null for an unknown id. GetObject returns an untyped pointer, so the cast is right only
// because the GUID asked for names the very interface cast to; the two have to be changed
// together.
Orvex::DataModel::Objects::IConstAction* FindAction(const CSkinModel& model, const char* id)
{
    const Orvex::Runtime::IDynamicObject* object = model.FindObject(id);
    return object == nullptr ? nullptr
                             : static_cast<Orvex::DataModel::Objects::IConstAction*>(
                                   const_cast<void*>(object->GetObject(TypeGUID::IConstAction)));
}

// Works like FindAction, but keeps the result const. A caller who wants to connect to the event
// has to cast that away.
const IEventProvider* FindEvent(const CSkinModel& model, const char* id)
{
    const Orvex::Runtime::IDynamicObject* object = model.FindObject(id);
    return object == nullptr ? nullptr
                             : static_cast<const IEventProvider*>(object->GetObject(TypeGUID::IEventProvider));
}

TEST(CSkinModelTests, KeepsNameTimerProviderAndInvoker)
{
    CSkinModel model(nullptr, nullptr);
    EXPECT_STREQ(model.GetName(), "");
    model.SetName("skin");
    EXPECT_STREQ(model.GetName(), "skin");
    // A null name is stored as an empty one, so GetName gives a string that can be compared, not
    // null.
    model.SetName(nullptr);
    EXPECT_STREQ(model.GetName(), "");
    EXPECT_EQ(model.GetTimerProvider(), nullptr);
    EXPECT_EQ(model.GetThreadInvoker(), nullptr);
}

TEST(CSkinModelTests, EventsAreFoundByDottedIdAndRemoved)
{
    CEventProvider first;
    CEventProvider second;
    CSkinModel model(nullptr, nullptr);
    // The last argument tells who owns the event: with 0 it stays with the caller, with 1 the
    // model destroys it. These two events are locals declared before the model, so they outlive
    // it.
    EXPECT_TRUE(model.AddEvent("a.b.changed", &first, nullptr, 0));
    EXPECT_TRUE(model.AddEvent("a.b", &second, nullptr, 0));

    EXPECT_EQ(FindEvent(model, "a.b.changed"), &first);
    EXPECT_EQ(FindEvent(model, "a.b"), &second);
    // Being the start of registered ids doesn't make "a" an object of its own.
    EXPECT_EQ(model.FindObject("a"), nullptr);
    EXPECT_EQ(model.FindObject(nullptr), nullptr);

    // Removal takes the exact id and not what lies below it, so "a.b.changed" can still be found.
    model.RemoveObject("a.b");
    EXPECT_EQ(model.FindObject("a.b"), nullptr);
    EXPECT_EQ(FindEvent(model, "a.b.changed"), &first);
}

TEST(CSkinModelTests, OwnedEventUnderATakenIdIsDestroyedAtOnceAndTheFirstStays)
{
    int destroyed = 0;
    CEventProvider kept;
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(model.AddEvent("e", &kept, nullptr, 0));

    // The model takes over an owned event even when it refuses it: the event is already destroyed
    // when the call returns. The caller must not use or delete it after a false.
    EXPECT_FALSE(model.AddEvent("e", new CCountedEvent(destroyed), nullptr, 1));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(FindEvent(model, "e"), &kept);

    ASSERT_TRUE(model.AddEvent("owned", new CCountedEvent(destroyed), nullptr, 1));
    EXPECT_EQ(destroyed, 1);
    // Clear destroys the event the model owns, bringing the counter to 2, and merely forgets the
    // one it doesn't own, `kept`.
    model.Clear();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(model.FindObject("e"), nullptr);
}

TEST(CSkinModelTests, ValueChangedEventFollowsTheFilter)
{
    struct Case
    {
        const char* pattern; // null: no filter
        bool registered;
    };
    // The filter is asked about the full id, "g.value_changed". The pattern "g" exposes only "g"
    // itself, so the event is left out, while "g.*" lets it in.
    const Case cases[] = {
        {nullptr, true}, {"g.value_changed", true}, {"g.*", true}, {"g", false}, {"other.*", false},
    };
    for (const Case& c : cases)
    {
        CEventProvider event;
        CSkinModelExposure exposure;
        if (c.pattern != nullptr)
            exposure.AddExposedPattern(c.pattern);
        CSkinModel model(nullptr, nullptr);
        // The result is true in all rows, also where the filter refuses the event. Whether it was
        // registered shows only in the look-up below.
        EXPECT_TRUE(model.AddValueChangedEvent("g", &event, c.pattern != nullptr ? &exposure : nullptr));
        EXPECT_EQ(FindEvent(model, "g.value_changed"), c.registered ? &event : nullptr) << c.pattern;
        EXPECT_EQ(model.FindObject("g"), nullptr);
    }
}

TEST(CSkinModelTests, TakenValueChangedIdFails)
{
    CEventProvider event;
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(model.AddValueChangedEvent("g", &event, nullptr));
    // The same event under the same id is refused as well; adding it twice isn't taken as a
    // harmless repeat.
    EXPECT_FALSE(model.AddValueChangedEvent("g", &event, nullptr));
}

TEST(CSkinModelTests, DescriptionsGoUnderTheirSuffixWhenTheFilterAccepts)
{
    using Orvex::DataModel::Objects::IConstParamInfo;
    struct Case
    {
        const char* pattern; // null: no filter
        const char* suffix;
        bool registered;
    };
    // The filter sees the id with its suffix: "c.x_info" accepts the suffix ".x_info", while
    // "c.info" doesn't.
    const Case cases[] = {
        {nullptr, ".info", true}, {"c.x_info", ".x_info", true}, {"c.*", ".y_info", true},
        {"c", ".info", false},    {"c.info", ".x_info", false},
    };
    // The model is given this object by reference. Declared outside the loop, it outlives the
    // models that refer to it.
    const Orvex::DataModel::Objects::CParamInfo info;
    for (const Case& c : cases)
    {
        CSkinModelExposure exposure;
        if (c.pattern != nullptr)
            exposure.AddExposedPattern(c.pattern);
        CSkinModel model(nullptr, nullptr);
        EXPECT_TRUE(model.AddDescription("c", c.suffix, info, c.pattern != nullptr ? &exposure : nullptr));
        const std::string id = std::string("c") + c.suffix;
        const Orvex::Runtime::IDynamicObject* object = model.FindObject(id.c_str());
        ASSERT_EQ(object != nullptr, c.registered) << id;
        if (object != nullptr)
        {
            // GetObject returns an untyped pointer, so the expected side is first cast to the
            // interface. The address of a base class may differ from that of the whole object.
            EXPECT_EQ(object->GetObject(TypeGUID::IConstParamInfo), static_cast<const IConstParamInfo*>(&info));
        }
    }
}

TEST(CSkinModelTests, TakenDescriptionIdFailsAndKeepsTheFirst)
{
    CEventProvider event;
    const Orvex::DataModel::Objects::CParamInfo info;
    CSkinModel model(nullptr, nullptr);
    // An event takes the id that the description would get. Ids are shared by all kinds of
    // objects, so the description fails although no other description exists.
    ASSERT_TRUE(model.AddEvent("p.info", &event, nullptr, 0));
    EXPECT_FALSE(model.AddDescription("p", ".info", info, nullptr));
    EXPECT_EQ(FindEvent(model, "p.info"), &event);
}

TEST(CSkinModelTests, CaptureActionsBeginAndEndTheCaptureUnderTheirNames)
{
    CRecordingCapture capture;
    CSkinModel model(nullptr, nullptr);
    // One call registers two actions, the id followed by ".BeginCapture" and ".EndCapture". The
    // capture is declared before the model and so outlives the actions that call it.
    ASSERT_TRUE(model.AddCaptureActions("p", capture, nullptr));

    auto* begin = FindAction(model, "p.BeginCapture");
    auto* end = FindAction(model, "p.EndCapture");
    ASSERT_NE(begin, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_STREQ(begin->GetInfo().GetName(), "Begin Capture");
    EXPECT_STREQ(end->GetInfo().GetName(), "End Capture");
    begin->Execute();
    EXPECT_TRUE(capture.captured);
    end->Execute();
    EXPECT_EQ(capture.calls, (std::vector<std::string>{"begin", "end"}));
}

TEST(CSkinModelTests, CaptureActionsFollowTheFilterAndFailAloneOnATakenId)
{
    CRecordingCapture capture;
    CSkinModelExposure exposure;
    // Accepts the end action and refuses the begin action. The call still returns true, because a
    // refusal by the filter isn't a failure.
    exposure.AddExposedPattern("p.End*");
    CSkinModel model(nullptr, nullptr);
    EXPECT_TRUE(model.AddCaptureActions("p", capture, &exposure));
    EXPECT_EQ(model.FindObject("p.BeginCapture"), nullptr);
    EXPECT_NE(FindAction(model, "p.EndCapture"), nullptr);

    // The taken id fails; the begin action still registers. ASan proves the
    // refused action is freed and the kept ones are freed once at Clear.
    EXPECT_FALSE(model.AddCaptureActions("p", capture, nullptr));
    ASSERT_NE(FindAction(model, "p.BeginCapture"), nullptr);
    FindAction(model, "p.BeginCapture")->Execute();
    EXPECT_EQ(capture.calls, (std::vector<std::string>{"begin"}));
    model.Clear();
    EXPECT_EQ(model.FindObject("p.EndCapture"), nullptr);
}

struct CNotifications
{
    void Count() { ++count; }
    int count = 0;
};

TEST(CSkinModelTests, CapturingFlagFollowsTheCaptureAndAnnouncesItsChanges)
{
    using Orvex::DataModel::IConstCaptureParam;
    CRecordingCapture capture;
    CSkinModel model(nullptr, nullptr);
    // One call registers the flag as "p.capturing" and its change event as
    // "p.capturing.value_changed".
    ASSERT_TRUE(model.AddCapturingFlag("p", capture, nullptr));

    const Orvex::Runtime::IDynamicObject* object = model.FindObject("p.capturing");
    ASSERT_NE(object, nullptr);
    const auto* flag = static_cast<const IConstCaptureParam*>(object->GetObject(TypeGUID::IConstCaptureParam));
    ASSERT_NE(flag, nullptr);
    // The display name is made from the id given, "p", and the word "Capturing".
    EXPECT_STREQ(flag->GetInfo().GetName(), "p Capturing");
    EXPECT_EQ(flag->GetInfo().GetValueType(), Orvex::DataModel::Objects::kParamBoolean);
    EXPECT_EQ(flag->GetValue(), 0.0);

    CNotifications notifications;
    Orvex::Core::TCommand<CNotifications> count(&notifications, &CNotifications::Count);
    // The look-up gives a const event, and the cast makes it possible to connect a command to it.
    IEventProvider* changed = const_cast<IEventProvider*>(FindEvent(model, "p.capturing.value_changed"));
    ASSERT_NE(changed, nullptr);
    changed->Connect(count);
    capture.BeginCapture();
    EXPECT_EQ(flag->GetValue(), 1.0);
    capture.EndCapture();
    EXPECT_EQ(flag->GetValue(), 0.0);
    // One notification for the begin and one for the end.
    EXPECT_EQ(notifications.count, 2);
    // The command is declared after the model and so is destroyed first. It comes off the event
    // while the model still holds that event.
    changed->DisconnectAll(&count);
}

TEST(CSkinModelTests, CapturingFlagIsSkippedWhenRefusedAndFailsOnATakenId)
{
    CRecordingCapture capture;
    CSkinModelExposure exposure;
    // The pattern belongs to "q", so it accepts neither id of "p". The call still returns true and
    // registers nothing.
    exposure.AddExposedPattern("q.capturing.value_changed");
    CSkinModel model(nullptr, nullptr);
    EXPECT_TRUE(model.AddCapturingFlag("p", capture, &exposure));
    EXPECT_EQ(model.FindObject("p.capturing"), nullptr);
    EXPECT_EQ(model.FindObject("p.capturing.value_changed"), nullptr);

    CEventProvider event;
    ASSERT_TRUE(model.AddEvent("p.capturing", &event, nullptr, 0));
    // The flag's id is taken, so the call fails as a whole: its change event isn't registered on
    // its own. The capture actions differ here, as one of them may register while the other fails.
    EXPECT_FALSE(model.AddCapturingFlag("p", capture, nullptr));
    EXPECT_EQ(FindEvent(model, "p.capturing"), &event);
    EXPECT_EQ(model.FindObject("p.capturing.value_changed"), nullptr);
}

TEST(CSkinModelTests, OwnedObjectsAreDestroyedNewestFirstAtClearAndDestruction)
{
    // Declared outside the inner scope, so the log is still there when the model's destructor
    // destroys "c".
    std::vector<std::string> log;
    {
        CSkinModel model(nullptr, nullptr);
        model.AddOwnedObject(new CLoggedObject(log, "a"));
        // Null is accepted and leaves no trace in the order of destruction.
        model.AddOwnedObject(nullptr);
        model.AddOwnedObject(new CLoggedObject(log, "b"));
        // Destroys in reverse order of adding, "b" before "a", so an object may rely on those
        // added before it until its own end.
        model.Clear();
        EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));

        // The model can be used again after Clear. This object is left for the destructor, which
        // logs it when the scope ends; "a" and "b" aren't destroyed a second time.
        model.AddOwnedObject(new CLoggedObject(log, "c"));
        EXPECT_EQ(log.size(), 2u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
}

} // namespace
