/*
 * Checks which objects a skin model makes when something is registered under an id, and how they
 * behave. One AddObject call can yield the id itself and dotted ids below it for the description,
 * text, capture state and change events. The tests read all ids back as a set, or fetch one object
 * by id and interface guid and use it. Parameters, strings, actions, metadata items and groups are
 * covered, with and without a filter. Objects passed with ownership 0 stay with the test, while
 * those passed with 1 are deleted by Clear, even when their id was refused.
 */
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"

#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CObjectsGroup.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/DataModel/Serialization/CMetadataNesting.h"
#include "Orvex/DataModel/Support/CTestMetadataStore.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"
#include "Orvex/Serialization/IValueDeSerialize.h"
#include "Orvex/Serialization/IValueSerialize.h"

#include "SkinModelTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <set>
#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CSkinModel;
using Orvex::AppEngine::CSkinModelExposure;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::ICaptureString;
using Orvex::DataModel::IConstCaptureParam;
using Orvex::DataModel::IConstCaptureString;
namespace Objects = Orvex::DataModel::Objects;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

using OrvexTest::SkinModel::Ids;

// Fetches an object by id and then asks it for one interface. T must be the interface that the
// guid names, because GetObject returns an untyped pointer and a mismatch would go unnoticed. Null
// means that the id is missing or that the object lacks the interface; a test uses the latter to
// show that a field is read-only.
template <typename T>
T* Find(const CSkinModel& model, const std::string& id, const char* guid)
{
    Orvex::Runtime::IDynamicObject* object = model.FindObject(id.c_str());
    return object == nullptr ? nullptr : static_cast<T*>(object->GetObject(guid));
}

// Writable parameters answer to the const interface too, so this serves for reading either kind.
const IConstCaptureParam* ConstParam(const CSkinModel& model, const std::string& id)
{
    return Find<const IConstCaptureParam>(model, id, TypeGUID::IConstCaptureParam);
}

const IConstCaptureString* ConstString(const CSkinModel& model, const std::string& id)
{
    return Find<const IConstCaptureString>(model, id, TypeGUID::IConstCaptureString);
}

// Counts its destructions.
class CCountedParam : public Objects::CCaptureParam
{
public:
    explicit CCountedParam(int& destroyed) : m_destroyed(destroyed) {}
    ~CCountedParam() override { ++m_destroyed; }

private:
    // Borrowed from the test, which declares the counter before the model so that it still exists
    // when the model deletes the parameter.
    int& m_destroyed;
};

// Copies the text of each message, since the pointer is only lent for the call, and drops the two
// numbers that come with it.
class CRecordingLog : public Orvex::Core::IMessageLog
{
public:
    void LogMessage(int, const char* message, unsigned) override { messages.emplace_back(message); }
    std::vector<std::string> messages;
};

// Hands out the value-changed event of a live item.
class CEventView : public Orvex::Core::IValueChangedEventProvider
{
public:
    explicit CEventView(const Orvex::Core::IValueChangedEventProvider& item) : m_item(item) {}
    // Passes on the item's own event, so a listener connected through the view hears changes made
    // to the item. The item has to outlive the view.
    Orvex::Core::IEventProvider& GetValueChangedEvent() const override { return m_item.GetValueChangedEvent(); }

private:
    const Orvex::Core::IValueChangedEventProvider& m_item;
};

void SetUpParam(Objects::CCaptureParam& param, const char* name, double min, double max, double defaultValue)
{
    // Replaces the whole description, so the name has to be set afterwards or it would be
    // overwritten. The current value is not set here; a test that needs one sets it itself.
    param.GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, min, max, defaultValue);
    param.GetEditableInfo().SetName(name);
}

TEST(SkinModelRegistration, MarkupParameterRegistersItsTwentyFiveIds)
{
    Objects::CCaptureParam gain;
    SetUpParam(gain, "Gain", 0.0, 10.0, 3.0);
    CSkinModel model(nullptr, nullptr);
    // Passing the concrete class without a cast selects the registration whose description fields
    // can be written. The null filter lets every id through, so the exact set below is the full
    // one.
    ASSERT_TRUE(model.AddObject("g", &gain, nullptr, 0));
    const std::set<std::string> expected = {
        "g",
        "g.info",
        "g.default",
        "g.default.value_changed",
        "g.min",
        "g.min.value_changed",
        "g.max",
        "g.max.value_changed",
        "g.unit",
        "g.unit.value_changed",
        "g.name",
        "g.name.value_changed",
        "g.text_value",
        "g.text_value.value_changed",
        "g.text_value.length",
        "g.text_value.length.value_changed",
        "g.text_value.default",
        "g.text_value.default.value_changed",
        "g.text_value.capturing",
        "g.text_value.capturing.value_changed",
        "g.capturing",
        "g.capturing.value_changed",
        "g.BeginCapture",
        "g.EndCapture",
        "g.value_changed",
    };
    // Compared as a whole set, so an id too many fails just as a missing one does.
    EXPECT_EQ(Ids(model), expected);
}

TEST(SkinModelRegistration, OwnedDuplicateIsRefusedLoggedOnceAndDestroyedOnceAtClear)
{
    int destroyed = 0;
    CRecordingLog log;
    CSkinModel model(nullptr, nullptr, nullptr, &log);
    auto* first = new CCountedParam(destroyed);
    auto* second = new CCountedParam(destroyed);
    // The cast selects the CCaptureParam overload. The destructor is virtual, so a deletion
    // through that type still reaches the counter.
    ASSERT_TRUE(model.AddObject("g", static_cast<Objects::CCaptureParam*>(first), nullptr, 1));
    // The model takes the parameter over although it refuses the id, so the caller must not delete
    // it.
    EXPECT_FALSE(model.AddObject("g", static_cast<Objects::CCaptureParam*>(second), nullptr, 1));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "'g' : this object identifier already exists, use another identifier.");
    EXPECT_EQ(Find<ICaptureParam>(model, "g", TypeGUID::ICaptureParam), first);
    EXPECT_EQ(destroyed, 0) << "the refused one lives until Clear";

    model.Clear();
    // One deletion for the registered parameter and one for the refused one. A count of 1 would
    // mean a leak, 3 a double deletion.
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(Ids(model).empty());
}

// The filter is asked about each id separately: g.text_value is made here without
// g.text_value.value_changed. An id the filter turns down does not make AddObject return false, so
// false keeps its meaning of a real failure.
TEST(SkinModelRegistration, FilterChoosesEachIdOnItsOwnAndRefusalsCountAsSuccess)
{
    Objects::CCaptureParam gain;
    SetUpParam(gain, "Gain", 0.0, 1.0, 0.0);
    CSkinModelExposure filter;
    filter.AddExposedPattern("g.max");
    filter.AddExposedPattern("g.text_value.length");
    CSkinModel model(nullptr, nullptr);
    EXPECT_TRUE(model.AddObject("g", &gain, &filter, 0));
    // The parents of the patterns are accepted too.
    EXPECT_EQ(Ids(model), (std::set<std::string>{"g", "g.max", "g.text_value", "g.text_value.length"}));
}

// An object nothing below is asked for registers alone, whatever its kind;
// ids that only start like it, or lie below another object, change nothing,
// and a wildcard below it still brings its sub-objects.
TEST(SkinModelRegistration, ObjectWithNothingAskedForBelowRegistersAlone)
{
    struct SFilterCase
    {
        std::vector<const char*> patterns;
        // True when g must be the only id registered.
        bool alone;
    };
    // An id lies below g only if it starts with g and a dot. "g2.max" and "gx.text_value" share
    // just the first letter and "other.g.max" has g in the middle, so none of them asks for a
    // sub-object of g, whereas "g.*" does.
    const SFilterCase cases[] = {
        {{"g"}, true},
        {{"g", "g2.max", "gx.text_value"}, true},
        {{"g", "other.g.max"}, true},
        {{"g", "g.*"}, false},
    };
    for (const SFilterCase& c : cases)
    {
        CSkinModelExposure filter;
        for (const char* pattern : c.patterns)
            filter.AddExposedPattern(pattern);
        Objects::CCaptureParam markup;
        Objects::CCaptureParam writable;
        Objects::CCaptureParam readOnly;
        for (Objects::CCaptureParam* param : {&markup, &writable, &readOnly})
            SetUpParam(*param, "Gain", 0.0, 1.0, 0.0);
        // Each overload gets a model of its own, because a second object under the id g in the
        // same model would be refused as a duplicate.
        CSkinModel markupModel(nullptr, nullptr);
        CSkinModel writableModel(nullptr, nullptr);
        CSkinModel readOnlyModel(nullptr, nullptr);
        EXPECT_TRUE(markupModel.AddObject("g", &markup, &filter, 0));
        EXPECT_TRUE(writableModel.AddObject("g", static_cast<ICaptureParam*>(&writable), &filter, 0));
        EXPECT_TRUE(readOnlyModel.AddObject("g", static_cast<const IConstCaptureParam*>(&readOnly), &filter, 0));
        for (const CSkinModel* model : {&markupModel, &writableModel, &readOnlyModel})
        {
            const std::set<std::string> ids = Ids(*model);
            // One lower bound serves the three kinds in the wildcard case, as their exact sets are
            // not the point here.
            if (c.alone)
                EXPECT_EQ(ids, std::set<std::string>{"g"}) << c.patterns.size();
            else
                EXPECT_GT(ids.size(), 10u) << c.patterns.size();
        }
    }
}

TEST(SkinModelRegistration, ReadOnlyFieldsOfADescriptionReadItsBounds)
{
    Objects::CCaptureParam gain;
    SetUpParam(gain, "Gain", 0.0, 10.0, 3.0);
    gain.GetEditableInfo().SetUnit("dB");
    CSkinModel model(nullptr, nullptr);
    // Registered through the const interface, so the description fields can be read but not
    // written.
    ASSERT_TRUE(model.AddObject("g", static_cast<const IConstCaptureParam*>(&gain), nullptr, 0));

    struct FieldCase
    {
        const char* id;
        double value;
        double min, max, defaultValue;
        const char* name;
    };
    // The bounds are parameters pinned to their own value: g.max reads 10 and has 10 as its
    // minimum, maximum and default. g.default reads 3 but keeps the parameter's range of 0 to 10.
    // The field names are the parameter's name followed by a suffix.
    const FieldCase cases[] = {
        {"g.min", 0.0, 0.0, 0.0, 0.0, "Gain Min"},
        {"g.max", 10.0, 10.0, 10.0, 10.0, "Gain Max"},
        {"g.default", 3.0, 0.0, 10.0, 3.0, "Gain Default"},
    };
    for (const FieldCase& c : cases)
    {
        const IConstCaptureParam* field = ConstParam(model, c.id);
        ASSERT_NE(field, nullptr) << c.id;
        EXPECT_EQ(field->GetValue(), c.value) << c.id;
        EXPECT_EQ(field->GetInfo().GetMin(), c.min) << c.id;
        EXPECT_EQ(field->GetInfo().GetMax(), c.max) << c.id;
        EXPECT_EQ(field->GetInfo().GetDefault(), c.defaultValue) << c.id;
        EXPECT_STREQ(field->GetInfo().GetName(), c.name) << c.id;
    }
    EXPECT_STREQ(ConstString(model, "g.unit")->GetValue(), "dB");
    EXPECT_STREQ(ConstString(model, "g.name")->GetValue(), "Gain");
    EXPECT_EQ(Find<ICaptureParam>(model, "g.max", TypeGUID::ICaptureParam), nullptr) << "read-only";
}

TEST(SkinModelRegistration, WritableFieldsChangeTheMarkupParametersDescription)
{
    Objects::CCaptureParam gain;
    SetUpParam(gain, "Gain", 0.0, 10.0, 3.0);
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(model.AddObject("g", &gain, nullptr, 0));

    auto* max = Find<ICaptureParam>(model, "g.max", TypeGUID::ICaptureParam);
    ASSERT_NE(max, nullptr);
    int changes = 0;
    struct SCounter
    {
        int* changes;
        void Count() { ++*changes; }
    } counter{&changes};
    Orvex::Core::TCommand<SCounter> onChange(&counter, &SCounter::Count);
    max->GetValueChangedEvent().Connect(onChange);
    // Above the old maximum of 10. The write succeeds because the field has a range of its own and
    // is not limited by the parameter it describes.
    max->SetValue(20.0);
    EXPECT_EQ(gain.GetInfo().GetMax(), 20.0);
    EXPECT_EQ(max->GetValue(), 20.0);
    // Asks for at least one, as the number of firings for one write is left open.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(max->GetInfo().GetMax(), DBL_MAX) << "its own range stays unbounded";
    EXPECT_EQ(max->GetInfo().GetMin(), -DBL_MAX);

    auto* name = Find<ICaptureString>(model, "g.name", TypeGUID::ICaptureString);
    ASSERT_NE(name, nullptr);
    name->SetValue("Level");
    EXPECT_STREQ(gain.GetInfo().GetName(), "Level");
    // The suffixed names are built at registration and kept, so renaming the parameter to "Level"
    // changes g.name but leaves this one.
    EXPECT_STREQ(ConstParam(model, "g.default")->GetInfo().GetName(), "Gain Default") << "names given once";
    // The command dies before the model, which still holds the field and its event, so it is
    // disconnected first.
    max->GetValueChangedEvent().DisconnectAll(&onChange);
}

TEST(SkinModelRegistration, TextValueFollowsTheParameterOnlyWhileEnabled)
{
    Objects::CCaptureParam gain;
    SetUpParam(gain, "Gain", 0.0, 10.0, 3.0);
    gain.SetValue(2.0);
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(model.AddObject("g", &gain, nullptr, 0));
    const IConstCaptureString* text = ConstString(model, "g.text_value");
    ASSERT_NE(text, nullptr);
    // Formats the current value afresh on each call, so the checks compare with the parameter's
    // own text and not with a fixed string. The buffer comes from new[] and is freed here; null
    // counts as an empty text.
    auto expected = [&gain] {
        char* formatted = gain.GetValueAsString();
        std::string result = formatted != nullptr ? formatted : "";
        delete[] formatted;
        return result;
    };

    model.SetEnabled(true);
    gain.SetValue(4.0);
    EXPECT_EQ(std::string(text->GetValue()), expected());
    // Copied into a string, because the pointer from GetValue cannot be relied on once the text
    // changes.
    const std::string atFour = text->GetValue();

    model.SetEnabled(false);
    // Changed while the model is disabled: the text still has to show 4 until the model is enabled
    // again and refreshes it.
    gain.SetValue(7.0);
    EXPECT_EQ(std::string(text->GetValue()), atFour) << "paused with the model";
    model.SetEnabled(true);
    EXPECT_EQ(std::string(text->GetValue()), expected()) << "catches up when enabled";
    // Guards the paused check, which would prove nothing if 4 and 7 were formatted alike.
    EXPECT_NE(std::string(text->GetValue()), atFour);
}

TEST(SkinModelRegistration, LengthCountsTheBytesOfTheText)
{
    struct LengthCase
    {
        const char* text;
        double length;
    };
    // The last text is one character that takes two bytes in UTF-8, so a length of 2 shows that
    // bytes are counted and not characters.
    const LengthCase cases[] = {{"", 0.0}, {"abc", 3.0}, {"\xC3\xA9", 2.0}};
    for (const LengthCase& c : cases)
    {
        Objects::CCaptureString title;
        CSkinModel model(nullptr, nullptr);
        ASSERT_TRUE(model.AddObject("t", static_cast<ICaptureString*>(&title), nullptr, 0));
        // Set after registration and in a model that is never enabled, so the length can neither
        // be a value taken at registration nor depend on enabling, as text_value does.
        title.SetValue(c.text);
        const IConstCaptureParam* length = ConstParam(model, "t.length");
        ASSERT_NE(length, nullptr);
        EXPECT_EQ(length->GetValue(), c.length) << c.text;
    }
}

TEST(SkinModelRegistration, ActionRunningStateReadsWhileItsCommandExecutes)
{
    CSkinModel model(nullptr, nullptr);
    // Outside the two values the running state takes, so a probe that never ran would be noticed.
    double seenWhileRunning = -1.0;
    struct SProbe
    {
        CSkinModel* model;
        double* seen;
        // Called from within Execute, so it reads the state through the model at the moment the
        // action is running.
        void Run() { *seen = ConstParam(*model, "go.running")->GetValue(); }
    } probe{&model, &seenWhileRunning};
    Objects::CAction action(new Orvex::Core::TCommand<SProbe>(&probe, &SProbe::Run), true);
    action.GetActionInfo().SetName("Go");
    ASSERT_TRUE(model.AddObject("go", static_cast<const Objects::IConstAction*>(&action), nullptr, 0));
    // The running state gets a change event but no description fields and no text_value, unlike a
    // parameter registered by itself. The absence of such ids is checked as well.
    EXPECT_EQ(Ids(model), (std::set<std::string>{"go", "go.running", "go.running.value_changed", "go.name",
                                                 "go.name.value_changed"}));
    const IConstCaptureParam* running = ConstParam(model, "go.running");
    EXPECT_EQ(running->GetValue(), 0.0);
    // The value 0 has a word as its text. The buffer belongs to the caller and is freed with
    // delete[].
    char* text = running->GetValueAsString();
    EXPECT_STREQ(text, "stopped");
    delete[] text;
    action.Execute();
    EXPECT_EQ(seenWhileRunning, 1.0);
    // Back to 0 once Execute has returned, so the 1 seen by the probe was bound to the run.
    EXPECT_EQ(running->GetValue(), 0.0);
    EXPECT_STREQ(ConstString(model, "go.name")->GetValue(), "Go");
}

TEST(SkinModelRegistration, MetadataItemsRegisterWithTheirOwnSubObjects)
{
    OrvexTest::DataModelSupport::CTestMetadataStore store;
    // The item's name becomes part of the id: "depth" in the metadata of g appears as
    // g.meta.depth, with the change event and text value that a parameter gets.
    store.AddParam("depth", 0.5);
    Objects::CCaptureParam gain;
    SetUpParam(gain, "Gain", 0.0, 1.0, 0.0);
    gain.GetEditableInfo().SetMetadata(&store);
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(model.AddObject("g", &gain, nullptr, 0));
    const std::set<std::string> ids = Ids(model);
    EXPECT_EQ(ids.count("g.meta.depth"), 1u);
    EXPECT_EQ(ids.count("g.meta.depth.value_changed"), 1u);
    EXPECT_EQ(ids.count("g.meta.depth.text_value"), 1u);
    ASSERT_NE(ConstParam(model, "g.meta.depth"), nullptr);
    EXPECT_EQ(ConstParam(model, "g.meta.depth")->GetValue(), 0.5);
}

TEST(SkinModelRegistration, MetadataThatDescribesItselfStopsAtTheNestingBound)
{
    OrvexTest::DataModelSupport::CTestMetadataStore store;
    Objects::CCaptureParam& self = store.AddParam("self", 0.5);
    // Closes the circle: the item's description refers to the store that holds the item. Passing
    // false keeps the item from owning the store it lives in.
    self.GetEditableInfo().SetMetadata(&store, false);
    // Lets the item be fetched as an event provider too. Each request makes a new view, and all of
    // them pass on the one event of self.
    store.Register<Orvex::Core::IValueChangedEventProvider>(
        "self", Orvex::Runtime::GUIDs::Interface::IValueChangedEventProvider, [&self] { return new CEventView(self); });
    Objects::CCaptureParam gain;
    SetUpParam(gain, "Gain", 0.0, 1.0, 0.0);
    gain.GetEditableInfo().SetMetadata(&store, false);
    CSkinModel model(nullptr, nullptr);
    // Returns at all only because the nesting is bounded, since the metadata below self leads back
    // to self. Reaching the bound does not count as a failure.
    EXPECT_TRUE(model.AddObject("g", &gain, nullptr, 0));

    std::string id = "g";
    int levels = 0;
    // Goes down one level per round, from g to g.meta.self to g.meta.self.meta.self, until an id
    // is missing. The count of ids found must equal the bound exactly, so stopping one level early
    // or late fails.
    while (model.FindObject((id + ".meta.self").c_str()) != nullptr)
    {
        id += ".meta.self";
        ++levels;
    }
    EXPECT_EQ(levels, Orvex::Serialization::CMetadataNesting::kMaxLevels);
    // Watching it for changes ends as well, and still hears the item.
    struct SCounter
    {
        int count = 0;
        void Add() { ++count; }
    } counter;
    Orvex::Core::TCommand<SCounter> onChange(&counter, &SCounter::Add);
    model.GetPersistentChangeEvent().Connect(onChange);
    EXPECT_TRUE(model.AddPersistentObject("g", nullptr, false));
    self.SetValue(0.25);
    // The same item sits at several levels and may be heard more than once for one change, so just
    // a minimum is asked for.
    EXPECT_GE(counter.count, 1);
    model.GetPersistentChangeEvent().DisconnectAll(&onChange);
}

TEST(SkinModelRegistration, GroupsGetCaptureSubObjectsAndJoinTheConnections)
{
    struct GroupCase
    {
        bool writable;
        std::set<std::string> ids;
    };
    // The two sets differ by BeginCapture and EndCapture, which a read-only group does not offer.
    // It still reports whether it is capturing and when its value changes.
    const GroupCase cases[] = {
        {true,
         {"grp", "grp.capturing", "grp.capturing.value_changed", "grp.BeginCapture", "grp.EndCapture",
          "grp.value_changed"}},
        {false, {"grp", "grp.capturing", "grp.capturing.value_changed", "grp.value_changed"}},
    };
    for (const GroupCase& c : cases)
    {
        Orvex::DataModel::CObjectsGroup group;
        CSkinModel model(nullptr, nullptr);
        if (c.writable)
            EXPECT_TRUE(model.AddObject("grp", static_cast<Orvex::DataModel::IObjectsGroup*>(&group), nullptr, 0));
        else
            EXPECT_TRUE(model.AddObject("grp", static_cast<Orvex::DataModel::IConstObjectsGroup*>(&group), nullptr, 0));
        EXPECT_EQ(Ids(model), c.ids) << c.writable;
        model.Clear();
    }
}

TEST(SkinModelRegistration, GroupValueKeepsToThePersistencyRules)
{
    Objects::CCaptureParam loud;
    Objects::CCaptureParam quiet;
    // quiet has a metadata item named "persistent" with the value 0, which keeps it out of the
    // group's saved value. loud has no such item and is saved, so persistence is the default.
    auto* metadata = new OrvexTest::DataModelSupport::CTestMetadataStore();
    metadata->AddParam("persistent", 0.0);
    // Passing true gives the store to the description, which is why it is made with new and not
    // deleted in this test.
    quiet.GetEditableInfo().SetMetadata(metadata, true);
    for (Objects::CCaptureParam* param : {&loud, &quiet})
        param->GetEditableInfo().SetMax(10.0);
    Orvex::DataModel::CObjectsGroup group;
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(model.AddObject("loud", static_cast<ICaptureParam*>(&loud), nullptr, 0));
    ASSERT_TRUE(model.AddObject("quiet", static_cast<ICaptureParam*>(&quiet), nullptr, 0));
    // The group is given the model's dynamic objects and not the bare parameters, so both must be
    // registered before it can be filled.
    for (const char* id : {"loud", "quiet"})
        ASSERT_TRUE(group.AddObject(id, model.FindObject(id)));
    ASSERT_TRUE(model.AddObject("bus", static_cast<Orvex::DataModel::IObjectsGroup*>(&group), nullptr, 0));
    Orvex::Runtime::IDynamicObject* bus = model.FindObject("bus");
    namespace Interface = Orvex::Runtime::GUIDs::Interface;
    // Saving and loading are separate interfaces of the same group object. Both are checked for
    // null before use, as a group could lack either.
    auto* writer = static_cast<Orvex::Serialization::IValueSerialize*>(bus->GetObject(Interface::IValueSerialize));
    auto* reader = static_cast<Orvex::Serialization::IValueDeSerialize*>(bus->GetObject(Interface::IValueDeSerialize));
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(reader, nullptr);

    loud.SetValue(2.0);
    quiet.SetValue(7.0);
    Orvex::Serialization::CMemDataObject stream;
    {
        // The inner block ends the writing attribute before the same name is opened for reading.
        Orvex::Serialization::CWriteDataStreamAttribute holder(stream, "group");
        ASSERT_TRUE(writer->Serialize(holder));
    }
    // Both members move away from what they held at the save, 2 and 7. After the read loud is back
    // at 2, while quiet keeps 3; a 7 would mean that it had been saved after all.
    loud.SetValue(0.0);
    quiet.SetValue(3.0);
    const Orvex::Serialization::CReadDataStreamAttribute holder(stream, "group");
    EXPECT_TRUE(reader->DeSerialize(holder));
    EXPECT_EQ(loud.GetValue(), 2.0);
    EXPECT_EQ(quiet.GetValue(), 3.0) << "a member that is not persistent is neither saved nor restored";

    // The group lets go of its members before the model deletes them.
    group.Disconnect();
    model.Clear();
}

} // namespace
