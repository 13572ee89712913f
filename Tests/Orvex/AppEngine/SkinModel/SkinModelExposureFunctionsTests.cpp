/*
 * Checks the functions that carry the objects of one skin model over to another, under ids made of
 * the source's name, a dot and the object's id. On one thread the target shares the source's own
 * objects; across threads it gets proxies that it owns. A filter that rejects an id is no failure,
 * but an id already taken in the target makes the result false while the other entries still
 * arrive. Objects must outlive the models they are registered in, so the order of declarations and
 * the calls to Clear matter throughout.
 */
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"

#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Objects/CMTCaptureString.h"
#include "Orvex/DataModel/Support/CTestMetadataStore.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/CSingleThreadInvoker.h"
#include "Support/CQueueInvoker.h"
#include "Support/ModelExposureChecks.h"
#include "Support/TestSync.h"

#include "SkinModelTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CSkinModel;
using Orvex::AppEngine::CSkinModelExposure;
namespace Objects = Orvex::DataModel::Objects;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

// A source model named dsp with gain (exposed) and mix (not exposed).
struct SSource
{
    explicit SSource(Orvex::System::IThreadInvoker* invoker) : gain(nullptr), mix(nullptr), model(nullptr, invoker)
    {
        model.SetName("dsp");
        // The casts here select which interface an object is registered under.
        model.AddObject("gain", static_cast<Orvex::DataModel::ICaptureParam*>(&gain), nullptr, 0);
        model.AddObject("mix", static_cast<Orvex::DataModel::ICaptureParam*>(&mix), nullptr, 0);
        // Registering an object does not expose it; mix stays off this list on purpose.
        model.AddExposedObject("gain", nullptr);
    }

    // The objects outlive the model, which disconnects their links.
    Objects::CMTCaptureParam gain;
    Objects::CMTCaptureParam mix;
    CSkinModel model;
};

// Covers the plain exposure, which follows the source's list of exposed ids, and the filtered one,
// which goes by patterns.
TEST(SkinModelExposureFunctions, SameThreadExposureSharesTheExposedObjectsUnderFullIds)
{
    SSource source(nullptr);
    CSkinModel target(nullptr, nullptr);
    EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjects(target, source.model, nullptr));
    // Equal pointers show that the entry is shared and not wrapped.
    EXPECT_EQ(target.FindObject("dsp.gain"), source.model.FindObject("gain"));
    EXPECT_EQ(target.FindObject("dsp.mix"), nullptr);

    CSkinModel filtered(nullptr, nullptr);
    CSkinModelExposure include;
    include.AddExposedPattern("dsp.*");
    CSkinModelExposure exclude;
    exclude.AddExposedPattern("dsp.mix");
    EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjectsFiltered(filtered, source.model, &include, &exclude));
    // The exclude pattern has no wildcard, so it drops this one id and leaves the ids below it,
    // such as the event checked next. That event is present although mix was never exposed,
    // because the include pattern decides here.
    EXPECT_EQ(filtered.FindObject("dsp.mix"), nullptr);
    EXPECT_NE(filtered.FindObject("dsp.mix.value_changed"), nullptr);
    EXPECT_EQ(filtered.FindObject("dsp.gain.max"), source.model.FindObject("gain.max"));
}

// A target must hold on to proxies it could not register as well as those it could, so that each
// is deleted once.
TEST(SkinModelExposureFunctions, ProxiesAcrossThreadsAreOwnedByTheTargetAlsoWhenRefused)
{
    Orvex::System::CSingleThreadInvoker sourceThread(0.5f);
    SSource source(&sourceThread);
    // Declared outside the inner block, so it outlives the target that refers to it.
    Objects::CMTCaptureParam taken(nullptr);
    {
        CSkinModel target(nullptr, nullptr);
        ASSERT_TRUE(target.AddObject("dsp.gain", static_cast<Orvex::DataModel::ICaptureParam*>(&taken), nullptr, 0));
        // The proxy of gain is refused (its id is taken): the model keeps it
        // until Clear, and nobody else deletes it.
        EXPECT_FALSE(Orvex::AppEngine::ExposeNamedObjectsMT(target, source.model, nullptr));
        // The entry for the source itself arrives even though the call as a whole reported false.
        EXPECT_NE(target.FindObject("dsp"), nullptr);
        auto* kept = static_cast<Orvex::DataModel::ICaptureParam*>(
            target.FindObject("dsp.gain")->GetObject(TypeGUID::ICaptureParam));
        EXPECT_EQ(kept, &taken);

        // With no id taken, the same source exposes completely, including the ids below gain.
        CSkinModel second(nullptr, nullptr);
        EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjectsMT(second, source.model, nullptr));
        ASSERT_NE(second.FindObject("dsp.gain"), nullptr);
        EXPECT_NE(second.FindObject("dsp.gain.info"), nullptr);
        EXPECT_NE(second.FindObject("dsp.gain.value_changed"), nullptr);
        EXPECT_EQ(second.FindObject("dsp.mix"), nullptr);
        // The proxies go with the target's entries; the source is not touched.
        second.Clear();
        EXPECT_EQ(second.FindObject("dsp.gain"), nullptr);
    }
}

// Asks a real pattern set, turned round when rejecting, and remembers the
// ids it was asked.
class CRecordingExposure : public Orvex::AppEngine::ISkinModelExposure
{
public:
    CRecordingExposure(std::initializer_list<const char*> patterns, bool rejecting) : m_rejecting(rejecting)
    {
        for (const char* pattern : patterns)
            m_patterns.AddExposedPattern(pattern);
    }
    void AddExposedPattern(const char* pattern) override { m_patterns.AddExposedPattern(pattern); }
    // The comparison turns the answer round when rejecting. With the pattern "dsp.mix", that id
    // matches and gives false, while "dsp.gain" does not match and gives true.
    bool IsExposed(const char* id) const override
    {
        // Recorded before the answer is worked out, so rejected ids are in the list too.
        asked.emplace_back(id);
        return m_patterns.IsExposed(id) != m_rejecting;
    }
    // Passes on the patterns as they are; the turning round applies to single questions only.
    void ExposeObjects(ISkinModelExposure& target, const char* prefix, const char* replacement) const override
    {
        m_patterns.ExposeObjects(target, prefix, replacement);
    }

    // Mutable because the question is asked through a const method.
    mutable std::vector<std::string> asked;

private:
    CSkinModelExposure m_patterns;
    bool m_rejecting;
};

// A source model with one object of each kind, all exposed: gain (a writable
// parameter), mix (read-only), title (a text), go (an action) and pulse (a
// bare event).
struct SEveryKindSource
{
    SEveryKindSource(const char* name, Orvex::System::IThreadInvoker* invoker)
        : gain(nullptr), mix(nullptr), title(nullptr), model(nullptr, invoker)
    {
        model.SetName(name);
        model.AddObject("gain", static_cast<Orvex::DataModel::ICaptureParam*>(&gain), nullptr, 0);
        // Registered through the const interface, which is what makes this object read-only to
        // users of the model.
        model.AddObject("mix", static_cast<const Orvex::DataModel::IConstCaptureParam*>(&mix), nullptr, 0);
        model.AddObject("title", static_cast<Orvex::DataModel::ICaptureString*>(&title), nullptr, 0);
        model.AddObject("go", static_cast<const Objects::IConstAction*>(&go), nullptr, 0);
        model.AddEvent("pulse", &pulse, nullptr, 0);
        for (const char* id : {"gain", "mix", "title", "go", "pulse"})
            model.AddExposedObject(id, nullptr);
    }

    Objects::CMTCaptureParam gain;
    Objects::CMTCaptureParam mix;
    Objects::CMTCaptureString title;
    Objects::CAction go;
    Orvex::Core::CEventProvider pulse;
    // The last member, so it is destroyed before the objects registered in it.
    CSkinModel model;
};

// Also false when the id does not exist, so a false result proves a missing interface only where
// another check shows that the entry is there.
bool Offers(const CSkinModel& model, const char* id, const char* guid)
{
    Orvex::Runtime::IDynamicObject* object = model.FindObject(id);
    return object != nullptr && object->GetObject(guid) != nullptr;
}

// The filter sees ids with the source's name in front, and an empty name adds neither a prefix nor
// a dot.
TEST(SkinModelExposureFunctions, FilterIsAskedFullIdsAndAnUnnamedSourceGivesBareIds)
{
    SEveryKindSource source("dsp", nullptr);
    CSkinModel target(nullptr, nullptr);
    CRecordingExposure filter({"dsp.mix"}, true);
    EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjects(target, source.model, &filter));
    EXPECT_EQ(target.FindObject("dsp.gain"), source.model.FindObject("gain"));
    EXPECT_EQ(target.FindObject("dsp.mix"), nullptr);
    // Without this, the loop below would pass even if the filter had never been asked.
    ASSERT_FALSE(filter.asked.empty());
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    for (const std::string& asked : filter.asked)
        EXPECT_EQ(asked.rfind("dsp.", 0), 0u) << asked;

    SEveryKindSource unnamed("", nullptr);
    CSkinModel second(nullptr, nullptr);
    EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjects(second, unnamed.model, nullptr));
    EXPECT_EQ(second.FindObject("gain"), unnamed.model.FindObject("gain"));
    EXPECT_EQ(second.FindObject("title"), unnamed.model.FindObject("title"));
}

TEST(SkinModelExposureFunctions, RefusedEntryMakesTheResultFalseAndTheOthersStay)
{
    SEveryKindSource source("dsp", nullptr);
    Objects::CMTCaptureParam taken(nullptr);
    CSkinModel target(nullptr, nullptr);
    // Takes the id first, so the source's gain collides with it.
    ASSERT_TRUE(target.AddObject("dsp.gain", static_cast<Orvex::DataModel::ICaptureParam*>(&taken), nullptr, 0));
    Orvex::Runtime::IDynamicObject* kept = target.FindObject("dsp.gain");
    EXPECT_FALSE(Orvex::AppEngine::ExposeNamedObjects(target, source.model, nullptr));
    EXPECT_EQ(target.FindObject("dsp.gain"), kept);
    // One refusal does not stop the rest from being added.
    EXPECT_EQ(target.FindObject("dsp.mix"), source.model.FindObject("mix"));
    target.Clear();
}

// "alive" matches that id alone and "alive.*" the ids below it. Neither is a plain prefix or
// suffix match, so "alive2" and "level.alive" stay.
TEST(SkinModelExposureFunctions, ExcludePatternsDropObjectsAndSubObjects)
{
    Orvex::Core::CEventProvider event;
    CSkinModel source(nullptr, nullptr);
    for (const char* id : {"alive", "alive.x", "alive2", "level", "level.alive"})
        ASSERT_TRUE(source.AddEvent(id, &event, nullptr, 0));
    CSkinModel target(nullptr, nullptr);
    CSkinModelExposure exclude;
    exclude.AddExposedPattern("alive");
    exclude.AddExposedPattern("alive.*");
    // The source never listed anything as exposed, yet its ids arrive: with no include filter,
    // this function takes everything that is not excluded.
    EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjectsFiltered(target, source, nullptr, &exclude));
    EXPECT_EQ(OrvexTest::SkinModel::Ids(target), (std::set<std::string>{"alive2", "level", "level.alive"}));
}

// Removal goes by the other model's own ids, without its name. So "gain" goes, although the target
// holds a different object under it, while "dsp.gain" stays, and "volume" is unknown to the other
// model.
TEST(SkinModelExposureFunctions, RemoveModelObjectsRemovesBareIdsOnly)
{
    Orvex::Core::CEventProvider event;
    SEveryKindSource other("dsp", nullptr);
    CSkinModel target(nullptr, nullptr);
    for (const char* id : {"gain", "dsp.gain", "volume"})
        ASSERT_TRUE(target.AddEvent(id, &event, nullptr, 0));
    Orvex::AppEngine::RemoveModelObjects(target, other.model);
    EXPECT_EQ(OrvexTest::SkinModel::Ids(target), (std::set<std::string>{"dsp.gain", "volume"}));
}

// The source model runs on its own thread; the target on the test's.
struct SThreadedModels
{
    explicit SThreadedModels(const char* name = "dsp") : source(name, &sourceThread) {}
    // Drops the proxies while the source and both invokers are still alive, since a destructor's
    // body runs before the members are destroyed.
    ~SThreadedModels() { target.Clear(); }

    HalvaneTests::CWatchdog watchdog;
    // Declared before the source, whose model receives its address on construction.
    Orvex::System::CSingleThreadInvoker sourceThread{0.5f};
    OrvexTest::CQueueInvoker targetThread;
    SEveryKindSource source;
    CSkinModel target{nullptr, &targetThread};
};

// Each proxy offers the interface its object was registered under and not that of another kind.
// For mix this means the const interface without the writable one.
TEST(SkinModelExposureFunctions, ProxiesOfEachKindAndAnEntryForTheSource)
{
    SThreadedModels models;
    // True although pulse gets no proxy: an object of a kind that cannot be carried over is left
    // out without counting as a refusal.
    EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjectsMT(models.target, models.source.model, nullptr));
    struct KindCase
    {
        const char* id;
        const char* offered;
        const char* notOffered;
    };
    const KindCase cases[] = {
        {"dsp.gain", TypeGUID::ICaptureParam, TypeGUID::ICaptureString},
        {"dsp.mix", TypeGUID::IConstCaptureParam, TypeGUID::ICaptureParam},
        {"dsp.title", TypeGUID::ICaptureString, TypeGUID::ICaptureParam},
        {"dsp.go", TypeGUID::IConstAction, TypeGUID::ICaptureParam},
    };
    for (const KindCase& c : cases)
    {
        EXPECT_TRUE(Offers(models.target, c.id, c.offered)) << c.id;
        EXPECT_FALSE(Offers(models.target, c.id, c.notOffered)) << c.id;
        // Adding 4 skips "dsp." and leaves the id used in the source.
        EXPECT_NE(models.target.FindObject(c.id), models.source.model.FindObject(c.id + 4)) << "a proxy, not shared";
    }
    EXPECT_EQ(models.target.FindObject("dsp.pulse"), nullptr) << "a bare event has no proxy";

    OrvexTest::CheckSourceEntry(models.target.FindObject("dsp"), models.source.model);
}

TEST(SkinModelExposureFunctions, ProxiesFollowTheSourceThread)
{
    SThreadedModels models;
    // Set before the proxies are made, so the range is already in place when gain is exposed.
    models.source.gain.GetEditableInfo().SetMax(10.0);
    ASSERT_TRUE(Orvex::AppEngine::ExposeNamedObjectsMT(models.target, models.source.model, nullptr));
    auto* param = static_cast<Orvex::DataModel::ICaptureParam*>(
        models.target.FindObject("dsp.gain")->GetObject(TypeGUID::ICaptureParam));
    ASSERT_NE(param, nullptr);
    OrvexTest::CheckProxyFollowsSourceThread(*param, models.source.gain, models.sourceThread, models.targetThread);
}

// There is no name to look up, so each id in the target is checked for an entry that offers a skin
// model.
TEST(SkinModelExposureFunctions, UnnamedSourceGetsNoEntryOfItsOwn)
{
    SThreadedModels models("");
    EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjectsMT(models.target, models.source.model, nullptr));
    EXPECT_TRUE(Offers(models.target, "gain", TypeGUID::ICaptureParam));
    for (const std::string& id : OrvexTest::SkinModel::Ids(models.target))
        EXPECT_FALSE(Offers(models.target, id.c_str(), TypeGUID::ISkinModel)) << id;
}

// Combines a rejection by the filter with a refusal by the target. Only the second, for the title,
// makes the result false, and the parameter and the action still arrive.
TEST(SkinModelExposureFunctions, FilterRejectsAndTargetRefusalsAcrossThreads)
{
    SThreadedModels models;
    Objects::CMTCaptureString taken(nullptr);
    ASSERT_TRUE(
        models.target.AddObject("dsp.title", static_cast<Orvex::DataModel::ICaptureString*>(&taken), nullptr, 0));
    CRecordingExposure filter({"dsp.mix"}, true);
    EXPECT_FALSE(Orvex::AppEngine::ExposeNamedObjectsMT(models.target, models.source.model, &filter));
    EXPECT_TRUE(Offers(models.target, "dsp.gain", TypeGUID::ICaptureParam));
    EXPECT_TRUE(Offers(models.target, "dsp.go", TypeGUID::IConstAction));
    EXPECT_EQ(models.target.FindObject("dsp.mix"), nullptr);
    auto* kept = static_cast<Orvex::DataModel::ICaptureString*>(
        models.target.FindObject("dsp.title")->GetObject(TypeGUID::ICaptureString));
    // The entry that was there first keeps its place and is not replaced by the proxy.
    EXPECT_EQ(kept, &taken);
    for (const std::string& asked : filter.asked)
        EXPECT_NE(asked, "mix");
    // taken goes before the models.
    models.target.Clear();
}

// Proxies need a thread to send their work to. Without one the call fails as a whole and does not
// even add the entry for the source.
TEST(SkinModelExposureFunctions, SourceWithoutAThreadAddsNothing)
{
    SEveryKindSource source("dsp", nullptr);
    CSkinModel target(nullptr, nullptr);
    EXPECT_FALSE(Orvex::AppEngine::ExposeNamedObjectsMT(target, source.model, nullptr));
    EXPECT_TRUE(OrvexTest::SkinModel::Ids(target).empty());
}

// A change event handed out by the metadata; the test keeps a pointer to fire it.
class CEventSource : public Orvex::Core::IValueChangedEventProvider
{
public:
    Orvex::Core::IEventProvider& GetValueChangedEvent() const override { return event; }
    // Mutable so that the const getter can hand it out.
    mutable Orvex::Core::CEventProvider event;
};

// Both names have a change event in the metadata but only "level" is also serializable, so only
// its event is fetched and connected to the two commands.
TEST(SkinModelExposureFunctions, WatchedSerializableMetadataIsOwnedByTheModel)
{
    namespace Interface = Orvex::Runtime::GUIDs::Interface;
    // Plain pointers to what the factory made. The model owns the objects, so these must not be
    // used after the model is cleared.
    std::vector<CEventSource*> sources;
    OrvexTest::DataModelSupport::CTestMetadataStore metadata;
    for (const char* name : {"level", "plain"})
        metadata.Register<Orvex::Core::IValueChangedEventProvider>(name, Interface::IValueChangedEventProvider,
                                                                   [&sources]() {
                                                                       sources.push_back(new CEventSource());
                                                                       return sources.back();
                                                                   });
    metadata.Register<Orvex::Core::CEventProvider>("level", Interface::IValueSerializable,
                                                   []() { return new Orvex::Core::CEventProvider(); });
    Orvex::DataModel::CObjectInfo description("root");
    description.SetMetadata(&metadata, false);

    OrvexTest::CaptureTest::CCountingCommand first;
    OrvexTest::CaptureTest::CCountingCommand second;
    CSkinModel owner(nullptr, nullptr);
    Orvex::AppEngine::WatchSerializableObjects(owner, description, &first, &second);
    // The factory adds an entry on each call, so a size of 1 also shows that no event was made for
    // "plain".
    ASSERT_EQ(sources.size(), 1u) << "plain is not serializable";
    // A single notification must reach both commands, once each.
    sources.front()->event.Notify();
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 1);
    owner.Clear();
}

} // namespace
