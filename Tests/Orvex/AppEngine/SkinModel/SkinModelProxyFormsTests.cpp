/*
 * Registers four kinds of capture parameter proxy with a skin model and checks that they behave
 * like a plain parameter there. A table supplies a name, two traits and a function that builds a
 * proxy and hands it over, and each test runs once per entry, branching on the traits where the
 * kinds differ. The proxies follow one target parameter held by the fixture. A value set on the
 * target reaches the model's object when Publish ticks the timer or drains the consumer's queue,
 * so a test decides when it arrives.
 */
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"

#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CCaptureParamTimerProxy.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Support/ProxyTestInvokers.h"
#include "Orvex/DataModelProxies/CaptureProxyKinds.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Support/CQueueInvoker.h"
#include "Support/TimerTestDoubles.h"

#include "SkinModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace
{

using Orvex::AppEngine::CSkinModel;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::IConstCaptureParam;
using OrvexTest::SkinModel::Ids;
namespace Objects = Orvex::DataModel::Objects;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

// What the proxies follow: a parameter in [0, 10], a timer ticked by hand,
// the target's invoker (running at once) and the consumer's queue.
struct SProxySources
{
    // The tests set 3, 5 and 7, which need this maximum to stay inside the range.
    SProxySources() : target(nullptr) { target.GetEditableInfo().SetMax(10.0); }

    OrvexTest::CManualTimerProvider timer;
    Objects::CMTCaptureParam target;
    OrvexTest::DataModelSupport::CAttachInvoker attach;
    OrvexTest::CQueueInvoker consumer;
};

// One registration form: a new proxy of the sources handed to the model with
// ownership 1, and how its published values reach the model's object.
struct SProxyForm
{
    const char* name;
    // Whether the model's object also answers to ICaptureParam, and so accepts writes.
    bool writable;
    // True when timer ticks publish the values and the object has a refresh period; false when
    // updates wait in the consumer's queue.
    bool timer;
    // Returns what AddObject returned. False means the id was refused, but the new proxy has been
    // handed over even then.
    std::function<bool(CSkinModel&, const char*, SProxySources&)> add;
};

// The casts choose the AddObject overload by the interface the proxy is to be seen through, not by
// its concrete class.
const SProxyForm kForms[] = {
    {"ParamTimerProxy", true, true,
     [](CSkinModel& model, const char* id, SProxySources& s) {
         return model.AddObject(
             id,
             static_cast<Orvex::AppEngine::IParamTimerProxy*>(new Objects::CCaptureParamTimerProxy(s.target, s.timer)),
             nullptr, 1);
     }},
    {"ConstParamTimerProxy", false, true,
     [](CSkinModel& model, const char* id, SProxySources& s) {
         return model.AddObject(id,
                                static_cast<Orvex::AppEngine::IConstParamTimerProxy*>(
                                    new Objects::CConstCaptureParamTimerProxy(s.target, s.timer)),
                                nullptr, 1);
     }},
    {"ParamThreadProxy", true, false,
     [](CSkinModel& model, const char* id, SProxySources& s) {
         return model.AddObject(id,
                                static_cast<Orvex::AppEngine::IParamProxy*>(
                                    new Orvex::DataModel::CCaptureParamMTProxy(&s.target, &s.consumer, &s.attach)),
                                nullptr, 1);
     }},
    {"ConstParamThreadProxy", false, false,
     [](CSkinModel& model, const char* id, SProxySources& s) {
         return model.AddObject(id,
                                static_cast<Orvex::AppEngine::IConstParamProxy*>(
                                    new Orvex::DataModel::CConstCaptureParamMTProxy(&s.target, &s.consumer, &s.attach)),
                                nullptr, 1);
     }},
};

class SkinModelProxyForms : public ::testing::TestWithParam<SProxyForm>
{
protected:
    // Lets the proxies publish what they hold: timer ticks, or queued updates.
    void Publish()
    {
        if (GetParam().timer)
            sources.timer.TickAll();
        else
            sources.consumer.RunAll();
    }

    // Declared first: outlives the model and the proxies it owns.
    SProxySources sources;
};

// Reads through the const interface, which writable and read-only forms both offer, so the tests
// need no branch for reading. The guid and the cast must name the same interface, because
// GetObject returns an untyped pointer. A missing id gives null.
const IConstCaptureParam* ConstSide(const CSkinModel& model, const char* id)
{
    Orvex::Runtime::IDynamicObject* object = model.FindObject(id);
    return object != nullptr ? static_cast<const IConstCaptureParam*>(object->GetObject(TypeGUID::IConstCaptureParam))
                             : nullptr;
}

TEST_P(SkinModelProxyForms, RegistersTheIdsOfThePlainParameterAndItsRefreshPeriod)
{
    const SProxyForm& form = GetParam();
    Objects::CMTCaptureParam plain(nullptr);
    CSkinModel reference(nullptr, nullptr);
    // The reference is registered with the same kind of access as the form, so that writable ids
    // are compared with writable ones and read-only ids with read-only ones.
    if (form.writable)
        ASSERT_TRUE(reference.AddObject("g", static_cast<ICaptureParam*>(&plain), nullptr, 0));
    else
        ASSERT_TRUE(reference.AddObject("g", static_cast<const IConstCaptureParam*>(&plain), nullptr, 0));

    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(form.add(model, "g", sources));
    EXPECT_EQ(Ids(model), Ids(reference));
    Orvex::Runtime::IDynamicObject* entry = model.FindObject("g");
    EXPECT_EQ(entry->GetObject(TypeGUID::ICaptureParam) != nullptr, form.writable);
    auto* refresh = static_cast<Orvex::Core::IRefreshTime*>(entry->GetObject(TypeGUID::IRefreshTime));
    // The refresh interface has to be present exactly for the timer forms; a null for a timer form
    // stops the test here.
    ASSERT_EQ(refresh != nullptr, form.timer);
    if (refresh != nullptr)
    {
        // A period set on the model's object must arrive at the timer behind the proxy: 40 goes in
        // and the single timer reports 40.
        refresh->SetRefreshTime(40);
        ASSERT_EQ(sources.timer.timers.size(), 1u);
        EXPECT_EQ(sources.timer.timers.front().periodMs, 40);
    }
    reference.Clear();
}

TEST_P(SkinModelProxyForms, RefusedDuplicateIsOwnedTooAndDestroyedOnceAtClear)
{
    const SProxyForm& form = GetParam();
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(form.add(model, "g", sources));
    // Kept to show by address that the refused proxy has not replaced the registered one.
    const IConstCaptureParam* first = ConstSide(model, "g");
    EXPECT_FALSE(form.add(model, "g", sources));
    EXPECT_EQ(ConstSide(model, "g"), first);
    // Each timer proxy keeps one timer for as long as it lives, so the number of timers tells how
    // many proxies exist. The queued forms offer no such count and are checked by lookup alone.
    if (form.timer)
    {
        EXPECT_EQ(sources.timer.timers.size(), 2u) << "both proxies alive until Clear";
    }
    model.Clear();
    EXPECT_EQ(model.FindObject("g"), nullptr);
    if (form.timer)
    {
        EXPECT_TRUE(sources.timer.timers.empty()) << "both proxies destroyed";
    }
}

TEST_P(SkinModelProxyForms, ValuesCrossWhileProxiesAreActiveAndEnablingCatchesUp)
{
    const SProxyForm& form = GetParam();
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(form.add(model, "g", sources));
    model.SetEnabled(true);
    const IConstCaptureParam* seen = ConstSide(model, "g");
    ASSERT_NE(seen, nullptr);
    OrvexTest::CaptureTest::CCountingCommand changed;
    // Connected after enabling, so a refresh made at that point is not counted.
    seen->GetValueChangedEvent().Connect(changed);

    sources.target.SetValue(3.0);
    Publish();
    EXPECT_EQ(seen->GetValue(), 3.0);
    EXPECT_EQ(changed.count, 1);

    // Paused proxies publish nothing; enabling the model again brings them up to date.
    model.SetProxiesActive(false);
    // Set while the proxies are inactive: publishing now must leave the count at 1.
    sources.target.SetValue(5.0);
    Publish();
    EXPECT_EQ(changed.count, 1);
    model.SetProxiesActive(true);
    // The model is switched off and on because enabling is what refreshes the proxies. The missed
    // 5.0 then arrives as one change, taking the count from 1 to 2.
    model.SetEnabled(false);
    model.SetEnabled(true);
    Publish();
    EXPECT_EQ(seen->GetValue(), 5.0);
    EXPECT_EQ(changed.count, 2);

    if (form.writable)
    {
        auto* writable = static_cast<ICaptureParam*>(model.FindObject("g")->GetObject(TypeGUID::ICaptureParam));
        writable->SetValue(7.0);
        // Published here too, so the check does not depend on whether a write passes through at
        // once.
        Publish();
        EXPECT_EQ(sources.target.GetValue(), 7.0) << "a write through the model's object reaches the target";
    }
    // Done before Clear, which deletes the proxy that seen points to, and before the command goes
    // out of scope.
    seen->GetValueChangedEvent().DisconnectAll(&changed);
    model.Clear();
}

// Names each instance after its form, so a failure shows the kind of proxy instead of an index.
INSTANTIATE_TEST_SUITE_P(Forms, SkinModelProxyForms, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
