#include "Orvex/AppEngine/SkinModel/CSkinModel.h"

#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/DataModel/Support/CTestMetadataStore.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"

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

std::set<std::string> Ids(const CSkinModel& model)
{
    std::set<std::string> ids;
    const std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> names(
        model.GetObjectsDictionary().GetNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
        ids.insert(names->GetValue());
    return ids;
}

template <typename T>
T* Find(const CSkinModel& model, const std::string& id, const char* guid)
{
    Orvex::Runtime::IDynamicObject* object = model.FindObject(id.c_str());
    return object == nullptr ? nullptr : static_cast<T*>(object->GetObject(guid));
}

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
    int& m_destroyed;
};

class CRecordingLog : public Orvex::Core::IMessageLog
{
public:
    void LogMessage(int, const char* message, unsigned) override { messages.emplace_back(message); }
    std::vector<std::string> messages;
};

void SetUpParam(Objects::CCaptureParam& param, const char* name, double min, double max, double defaultValue)
{
    param.GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, min, max, defaultValue);
    param.GetEditableInfo().SetName(name);
}

TEST(SkinModelRegistration, MarkupParameterRegistersItsTwentyFiveIds)
{
    Objects::CCaptureParam gain;
    SetUpParam(gain, "Gain", 0.0, 10.0, 3.0);
    CSkinModel model(nullptr, nullptr);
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
    EXPECT_EQ(Ids(model), expected);
}

TEST(SkinModelRegistration, OwnedDuplicateIsRefusedLoggedOnceAndDestroyedOnceAtClear)
{
    int destroyed = 0;
    CRecordingLog log;
    CSkinModel model(nullptr, nullptr, nullptr, &log);
    auto* first = new CCountedParam(destroyed);
    auto* second = new CCountedParam(destroyed);
    ASSERT_TRUE(model.AddObject("g", static_cast<Objects::CCaptureParam*>(first), nullptr, 1));
    EXPECT_FALSE(model.AddObject("g", static_cast<Objects::CCaptureParam*>(second), nullptr, 1));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "'g' : this object identifier already exists, use another identifier.");
    EXPECT_EQ(Find<ICaptureParam>(model, "g", TypeGUID::ICaptureParam), first);
    EXPECT_EQ(destroyed, 0) << "the refused one lives until Clear";

    model.Clear();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(Ids(model).empty());
}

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

TEST(SkinModelRegistration, ReadOnlyFieldsOfADescriptionReadItsBounds)
{
    Objects::CCaptureParam gain;
    SetUpParam(gain, "Gain", 0.0, 10.0, 3.0);
    gain.GetEditableInfo().SetUnit("dB");
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(model.AddObject("g", static_cast<const IConstCaptureParam*>(&gain), nullptr, 0));

    struct FieldCase
    {
        const char* id;
        double value;
        double min, max, defaultValue;
        const char* name;
    };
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
    max->SetValue(20.0);
    EXPECT_EQ(gain.GetInfo().GetMax(), 20.0);
    EXPECT_EQ(max->GetValue(), 20.0);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(max->GetInfo().GetMax(), DBL_MAX) << "its own range stays unbounded";
    EXPECT_EQ(max->GetInfo().GetMin(), -DBL_MAX);

    auto* name = Find<ICaptureString>(model, "g.name", TypeGUID::ICaptureString);
    ASSERT_NE(name, nullptr);
    name->SetValue("Level");
    EXPECT_STREQ(gain.GetInfo().GetName(), "Level");
    EXPECT_STREQ(ConstParam(model, "g.default")->GetInfo().GetName(), "Gain Default") << "names given once";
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
    auto expected = [&gain] {
        char* formatted = gain.GetValueAsString();
        std::string result = formatted != nullptr ? formatted : "";
        delete[] formatted;
        return result;
    };

    model.SetEnabled(true);
    gain.SetValue(4.0);
    EXPECT_EQ(std::string(text->GetValue()), expected());
    const std::string atFour = text->GetValue();

    model.SetEnabled(false);
    gain.SetValue(7.0);
    EXPECT_EQ(std::string(text->GetValue()), atFour) << "paused with the model";
    model.SetEnabled(true);
    EXPECT_EQ(std::string(text->GetValue()), expected()) << "catches up when enabled";
    EXPECT_NE(std::string(text->GetValue()), atFour);
}

TEST(SkinModelRegistration, LengthCountsTheBytesOfTheText)
{
    struct LengthCase
    {
        const char* text;
        double length;
    };
    const LengthCase cases[] = {{"", 0.0}, {"abc", 3.0}, {"\xC3\xA9", 2.0}};
    for (const LengthCase& c : cases)
    {
        Objects::CCaptureString title;
        CSkinModel model(nullptr, nullptr);
        ASSERT_TRUE(model.AddObject("t", static_cast<ICaptureString*>(&title), nullptr, 0));
        title.SetValue(c.text);
        const IConstCaptureParam* length = ConstParam(model, "t.length");
        ASSERT_NE(length, nullptr);
        EXPECT_EQ(length->GetValue(), c.length) << c.text;
    }
}

TEST(SkinModelRegistration, ActionRunningStateReadsWhileItsCommandExecutes)
{
    CSkinModel model(nullptr, nullptr);
    double seenWhileRunning = -1.0;
    struct SProbe
    {
        CSkinModel* model;
        double* seen;
        void Run() { *seen = ConstParam(*model, "go.running")->GetValue(); }
    } probe{&model, &seenWhileRunning};
    Objects::CAction action(new Orvex::Core::TCommand<SProbe>(&probe, &SProbe::Run), true);
    action.GetActionInfo().SetName("Go");
    ASSERT_TRUE(model.AddObject("go", static_cast<const Objects::IConstAction*>(&action), nullptr, 0));
    EXPECT_EQ(Ids(model), (std::set<std::string>{"go", "go.running", "go.running.value_changed", "go.name",
                                                 "go.name.value_changed"}));
    const IConstCaptureParam* running = ConstParam(model, "go.running");
    EXPECT_EQ(running->GetValue(), 0.0);
    char* text = running->GetValueAsString();
    EXPECT_STREQ(text, "stopped");
    delete[] text;
    action.Execute();
    EXPECT_EQ(seenWhileRunning, 1.0);
    EXPECT_EQ(running->GetValue(), 0.0);
    EXPECT_STREQ(ConstString(model, "go.name")->GetValue(), "Go");
}

TEST(SkinModelRegistration, MetadataItemsRegisterWithTheirOwnSubObjects)
{
    OrvexTest::DataModelSupport::CTestMetadataStore store;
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

} // namespace
