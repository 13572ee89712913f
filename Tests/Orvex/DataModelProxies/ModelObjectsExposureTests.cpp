/*
 * Checks the functions that publish the objects of one skin model in another, directly or through
 * proxies when the source has its own thread, and those that connect commands to the change events
 * found in a model's metadata. Target and source are models with real dictionaries; the target
 * records the kind of proxy it is given, what it refuses and what it owns. Filters keep a list of
 * the ids they are asked about, so the tests can check the ids as well as the outcome. In the
 * threaded tests proxies must be gone before the objects and the thread they follow.
 */
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDestroy.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Objects/CMTCaptureString.h"
#include "Orvex/DataModel/Objects/IConstActionProxy.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/Support/CTestMetadataStore.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/CSingleThreadInvoker.h"
#include "Support/CQueueInvoker.h"
#include "Support/CSkinModelDouble.h"
#include "Support/ModelExposureChecks.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace Orvex::AppEngine;
using Orvex::DataModel::IProxyValueUpdate;
using Orvex::Runtime::CDynamicObjectsDictionary;
using Orvex::Runtime::IDynamicObject;
namespace Objects = Orvex::DataModel::Objects;
namespace GUIDs = Orvex::Runtime::GUIDs;

// Exposed when the id is a pattern, or starts with the part of a pattern
// before a final '*'. Remembers what it was asked.
class CPatternFilter : public ISkinModelExposure
{
public:
    // The virtual call runs this class's version even when a derived filter is being built, so the
    // patterns always land in m_patterns.
    CPatternFilter(std::initializer_list<const char*> patterns)
    {
        for (const char* pattern : patterns)
            AddExposedPattern(pattern);
    }
    void AddExposedPattern(const char* pattern) override { m_patterns.emplace_back(pattern); }
    bool IsExposed(const char* id) const override
    {
        // Noted before matching, so rejected ids are in the list too.
        asked.push_back(id);
        for (const std::string& pattern : m_patterns)
        {
            // The conditional covers the whole test: a pattern ending in '*' compares its length
            // less one, another needs equality. For "alive.*" that is the six characters "alive.",
            // so "alive.x" matches but "alive" and "alive2" do not. A lone "*" compares nothing
            // and matches every id, and the check for empty comes first because back() needs a
            // character.
            if (!pattern.empty() && pattern.back() == '*'
                    ? std::string(id).compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0
                    : pattern == id)
                return true;
        }
        return false;
    }
    // Passes on the raw patterns; the two strings play no part.
    void ExposeObjects(ISkinModelExposure& target, const char*, const char*) const override
    {
        for (const std::string& pattern : m_patterns)
            target.AddExposedPattern(pattern.c_str());
    }
    // Mutable because IsExposed is const.
    mutable std::vector<std::string> asked;

private:
    std::vector<std::string> m_patterns;
};

// Rejects the listed ids, accepts the others.
class CRejectFilter : public CPatternFilter
{
public:
    using CPatternFilter::CPatternFilter;
    // Goes through the base, so the id is still recorded and a final '*' rejects a whole group.
    bool IsExposed(const char* id) const override { return !CPatternFilter::IsExposed(id); }
};

// A skin model with real dictionaries. Proxies registered through the typed
// AddObject are kept by kind; owned ones are kept until Clear, also when
// refused (an id in refuse), as the real model does.
class CFakeSkinModel : public Orvex::Testing::CSkinModelDouble
{
public:
    using CSkinModelDouble::AddObject;

    // Without an invoker the model has no thread of its own, which one of the tests below uses as
    // the failing case.
    explicit CFakeSkinModel(std::string name, Orvex::System::IThreadInvoker* invoker = nullptr)
    {
        this->name = std::move(name);
        this->invoker = invoker;
    }
    ~CFakeSkinModel() override { Clear(); }

    // The overloads differ only in the label they give to Keep. Which one is called depends on the
    // static type of the proxy, so the label shows which interface the exposing code chose.
    bool AddObject(const char* id, IParamProxy* p, ISkinModelExposure* f, std::int32_t o) override
    {
        return Keep(id, "param", p, f, o);
    }
    bool AddObject(const char* id, IConstParamProxy* p, ISkinModelExposure* f, std::int32_t o) override
    {
        return Keep(id, "const param", p, f, o);
    }
    bool AddObject(const char* id, ICurveProxy* p, ISkinModelExposure* f, std::int32_t o) override
    {
        return Keep(id, "curve", p, f, o);
    }
    bool AddObject(const char* id, IConstCurveProxy* p, ISkinModelExposure* f, std::int32_t o) override
    {
        return Keep(id, "const curve", p, f, o);
    }
    bool AddObject(const char* id, IStringProxy* p, ISkinModelExposure* f, std::int32_t o) override
    {
        return Keep(id, "string", p, f, o);
    }
    bool AddObject(const char* id, IConstStringProxy* p, ISkinModelExposure* f, std::int32_t o) override
    {
        return Keep(id, "const string", p, f, o);
    }
    bool AddObject(const char* id, ISurfaceProxy* p, ISkinModelExposure* f, std::int32_t o) override
    {
        return Keep(id, "surface", p, f, o);
    }
    bool AddObject(const char* id, IConstSurfaceProxy* p, ISkinModelExposure* f, std::int32_t o) override
    {
        return Keep(id, "const surface", p, f, o);
    }
    bool AddObject(const char* id, ICustomPropertyProxy* p, ISkinModelExposure* f, std::int32_t o) override
    {
        return Keep(id, "property", p, f, o);
    }
    bool AddObject(const char* id, IConstCustomPropertyProxy* p, ISkinModelExposure* f, std::int32_t o) override
    {
        return Keep(id, "const property", p, f, o);
    }
    bool AddObject(const char* id, Objects::IConstActionProxy* p, ISkinModelExposure* f, std::int32_t o) override
    {
        return Keep(id, "action", p, f, o);
    }

    const Orvex::Runtime::IConstDynamicObjectsDictionary& GetExposedObjectsDictionary() const override
    {
        return exposed;
    }
    Orvex::Runtime::IDynamicObjectsDictionary& GetExposedObjectsDictionary() override { return exposed; }
    const Orvex::Runtime::IConstDynamicObjectsDictionary& GetObjectsDictionary() const override { return objects; }
    Orvex::Runtime::IDynamicObjectsDictionary& GetObjectsDictionary() override { return objects; }
    // Looks first and removes second, because after the removal an id that was held and one that
    // was not look the same.
    bool RemoveObject(const char* id) override
    {
        const bool held = objects.GetObject(id) != nullptr;
        objects.RemoveObject(id);
        return held;
    }

    // Deletes the proxies before anything they follow goes.
    void Clear()
    {
        // This deletes the proxies. byId and updates point to the same ones without owning them,
        // so they are emptied in the same call.
        proxies.clear();
        kinds.clear();
        byId.clear();
        updates.clear();
        owned.clear();
        // The exposed dictionary is left as it is and goes with the model itself.
        objects.Clear();
    }

    // Ids that Keep turns down; set by a test before exposing.
    std::set<std::string> refuse;
    // The label for each accepted id. Keep also uses it to detect duplicates.
    std::map<std::string, std::string> kinds;
    std::map<std::string, IProxyValueUpdate*> byId;
    // The accepted proxies that the filter given to AddObject lets through; without a filter, each
    // accepted one.
    std::vector<IProxyValueUpdate*> updates;
    std::vector<std::unique_ptr<IProxyValueUpdate>> proxies;
    CDynamicObjectsDictionary exposed;
    CDynamicObjectsDictionary objects;

private:
    // Ownership comes first: with 1 the proxy is taken before the id is examined, so returning
    // false leaves nothing for the caller to delete. The filter has no say in the result; it only
    // decides whether the proxy joins updates.
    bool Keep(const char* id, const char* kind, IProxyValueUpdate* proxy, ISkinModelExposure* filter,
              std::int32_t ownership)
    {
        if (ownership == 1)
            proxies.emplace_back(proxy);
        if (refuse.count(id) != 0 || kinds.count(id) != 0)
            return false;
        kinds[id] = kind;
        byId[id] = proxy;
        if (filter == nullptr || filter->IsExposed(id))
            updates.push_back(proxy);
        return true;
    }
};

// Collects the ids into a set, so the tests do not depend on the order of the dictionary. The
// iterator belongs to the caller.
std::set<std::string> Names(const Orvex::Runtime::IConstDynamicObjectsDictionary& dictionary)
{
    std::set<std::string> names;
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> it(dictionary.GetNamesIterator());
    for (it->First(); !it->IsDone(); it->Next())
        names.insert(it->GetValue());
    return names;
}

// A source model whose objects live here: gain (a writable parameter), mix
// (read-only), title (a text), go (an action) and pulse (a bare event).
struct SSourceObjects
{
    explicit SSourceObjects(CFakeSkinModel& model, bool all = true)
    {
        Orvex::DataModel::CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
        // Both dictionaries offer the same objects but through separate dynamic objects, so a test
        // can tell by pointer which dictionary an entry was taken from.
        for (auto* dictionary : {&model.exposed, &model.objects})
        {
            dictionary->AddObject("gain", builder.CreateParamObject(&gain, false, 0), 1);
            dictionary->AddObject("mix", builder.CreateConstParamObject(&mix, false, 0), 1);
            // With all set to false, just the two parameters are published.
            if (!all)
                continue;
            dictionary->AddObject("title", builder.CreateStringObject(&title, false, 0), 1);
            dictionary->AddObject("go", builder.CreateActionObject(&go, false, 0), 1);
            // Carries the event interface and nothing else, so there is no value or action in it
            // to make a typed proxy for.
            auto* bare = new Orvex::Runtime::CDynamicObject();
            bare->AddInterface<Orvex::Core::IEventProvider>(&pulse, 0, GUIDs::TypeGUID::IEventProvider);
            dictionary->AddObject("pulse", bare, 1);
        }
    }

    Objects::CMTCaptureParam gain;
    Objects::CMTCaptureParam mix;
    Objects::CMTCaptureString title;
    Objects::CAction go;
    Orvex::Core::CEventProvider pulse;
};

TEST(ExposeNamedObjects, AddsTheExposedObjectsUnderFullIds)
{
    CFakeSkinModel target("main");
    CFakeSkinModel source("dsp");
    SSourceObjects objects(source, false);
    EXPECT_TRUE(ExposeNamedObjects(target, source, nullptr));
    // The full id is the source's name, a dot and the object's id: "dsp" and "gain" make
    // "dsp.gain".
    EXPECT_EQ(Names(target.objects), (std::set<std::string>{"dsp.gain", "dsp.mix"}));
    // The same pointer as in the source's exposed dictionary: neither a copy nor the entry from
    // its other dictionary.
    EXPECT_EQ(target.objects.GetObject("dsp.gain"), source.exposed.GetObject("gain")) << "by reference";

    CFakeSkinModel unnamed("");
    CFakeSkinModel second("other");
    SSourceObjects more(unnamed, false);
    EXPECT_TRUE(ExposeNamedObjects(second, unnamed, nullptr));
    // An empty name adds no prefix and no leading dot either.
    EXPECT_EQ(Names(second.objects), (std::set<std::string>{"gain", "mix"}));
}

TEST(ExposeNamedObjects, FilterIsAskedWithFullIdsOnly)
{
    CFakeSkinModel target("main");
    CFakeSkinModel source("dsp");
    SSourceObjects objects(source, false);
    // Rejects the full id alone. Had the code asked about a bare "mix", the filter would have let
    // it through.
    CRejectFilter filter{"dsp.mix"};
    EXPECT_TRUE(ExposeNamedObjects(target, source, &filter));
    EXPECT_EQ(Names(target.objects), (std::set<std::string>{"dsp.gain"}));
    // Searching backwards from position 0 can only match at the start, so 0 means the id begins
    // with "dsp.".
    for (const std::string& asked : filter.asked)
        EXPECT_EQ(asked.rfind("dsp.", 0), 0u) << asked;
}

TEST(ExposeNamedObjects, RefusedEntryMakesTheResultFalseAndTheOthersStay)
{
    CFakeSkinModel target("main");
    CFakeSkinModel source("dsp");
    SSourceObjects objects(source, false);
    // Occupies the id beforehand, so the dictionary has to refuse the source's gain.
    target.objects.AddObject("dsp.gain", new Orvex::Runtime::CDynamicObject(), 1);
    EXPECT_FALSE(ExposeNamedObjects(target, source, nullptr));
    // The refusal neither ends the pass nor undoes it: mix is there whichever of the two came
    // first.
    EXPECT_EQ(Names(target.objects), (std::set<std::string>{"dsp.gain", "dsp.mix"}));
}

TEST(ExposeNamedObjectsFiltered, ExcludePatternsDropObjectsAndSubObjects)
{
    CFakeSkinModel target("main");
    CFakeSkinModel source("");
    Orvex::Core::CEventProvider event;
    // These go into the source's objects and not into exposed, so finding them in the target shows
    // that the filtered variant reads the full dictionary.
    for (const char* id : {"alive", "alive.x", "alive2", "level", "level.alive"})
    {
        auto* object = new Orvex::Runtime::CDynamicObject();
        object->AddInterface<Orvex::Core::IEventProvider>(&event, 0, GUIDs::TypeGUID::IEventProvider);
        source.objects.AddObject(id, object, 1);
    }
    // Two patterns are needed: "alive" drops the object and "alive.*" its sub-objects. "alive2"
    // merely shares the letters and "level.alive" merely ends in them, so both stay.
    CPatternFilter exclude{"alive", "alive.*"};
    EXPECT_TRUE(ExposeNamedObjectsFiltered(target, source, nullptr, &exclude));
    EXPECT_EQ(Names(target.objects), (std::set<std::string>{"alive2", "level", "level.alive"}));
}

TEST(RemoveModelObjects, RemovesBareIdsOnly)
{
    CFakeSkinModel target("main");
    CFakeSkinModel other("dsp");
    SSourceObjects objects(other, false);
    // Of the source's gain and mix only gain is found here under its bare id. "dsp.gain" stays
    // although the source is named dsp, and the missing mix is passed over.
    for (const char* id : {"gain", "dsp.gain", "volume"})
        target.objects.AddObject(id, new Orvex::Runtime::CDynamicObject(), 1);
    RemoveModelObjects(target, other);
    EXPECT_EQ(Names(target.objects), (std::set<std::string>{"dsp.gain", "volume"}));
}

// The source model runs on its own thread; the target on the test's.
struct SThreadedModels
{
    // Declared first and so destroyed last: it is still there while the other members are torn
    // down.
    HalvaneTests::CWatchdog watchdog;
    // Above the source, so the thread outlives the model that runs on it.
    Orvex::System::CSingleThreadInvoker sourceThread{0.5f};
    OrvexTest::CQueueInvoker targetThread;
    CFakeSkinModel source{"dsp", &sourceThread};
    SSourceObjects objects{source};
    CFakeSkinModel target{"main", &targetThread};

    // Deletes the proxies while the source, its objects and both invokers exist. Keep the target
    // last as well: members are destroyed in reverse order, so it goes before what its proxies
    // follow.
    ~SThreadedModels() { target.Clear(); }
};

TEST(ExposeNamedObjectsMT, ProxiesOfEachKindAndAnEntryForTheSource)
{
    SThreadedModels models;
    IDynamicObject* gain = models.source.exposed.GetObject("gain");
    // The object answers to both the writable and the read-only GUID, yet it must show up below
    // once, as "param".
    ASSERT_NE(gain->GetObject(GUIDs::TypeGUID::ICaptureParam), nullptr);
    ASSERT_NE(gain->GetObject(GUIDs::TypeGUID::IConstCaptureParam), nullptr) << "one writable proxy for both";
    EXPECT_TRUE(ExposeNamedObjectsMT(models.target, models.source, nullptr));
    // pulse is missing because it has a bare event; mix offers no writable interface and so
    // becomes a "const param".
    const std::map<std::string, std::string> expected = {
        {"dsp.gain", "param"}, {"dsp.mix", "const param"}, {"dsp.title", "string"}, {"dsp.go", "action"}};
    EXPECT_EQ(models.target.kinds, expected);
    EXPECT_EQ(models.target.updates.size(), 4u);

    // Besides the proxies, the target gets an entry for the source model itself, under the
    // source's name.
    OrvexTest::CheckSourceEntry(models.target.objects.GetObject("dsp"), models.source);
}

TEST(ExposeNamedObjectsMT, ProxiesFollowTheSourceThread)
{
    SThreadedModels models;
    models.objects.gain.GetEditableInfo().SetMax(10.0);
    ASSERT_TRUE(ExposeNamedObjectsMT(models.target, models.source, nullptr));
    // byId holds the update interface, so reaching the parameter side takes a dynamic_cast; null
    // would mean a proxy of the wrong kind.
    auto* param = dynamic_cast<IParamProxy*>(models.target.byId["dsp.gain"]);
    ASSERT_NE(param, nullptr);
    OrvexTest::CheckProxyFollowsSourceThread(*param, models.objects.gain, models.sourceThread, models.targetThread);
}

TEST(ExposeNamedObjectsMT, UnnamedSourceGetsNoEntryOfItsOwn)
{
    Orvex::System::CSingleThreadInvoker sourceThread(0.5f);
    CFakeSkinModel source("", &sourceThread);
    SSourceObjects objects(source, false);
    // The target has no invoker here and exposing still succeeds; it is the source's thread that
    // is required.
    CFakeSkinModel target("main");
    EXPECT_TRUE(ExposeNamedObjectsMT(target, source, nullptr));
    EXPECT_EQ(target.kinds, (std::map<std::string, std::string>{{"gain", "param"}, {"mix", "const param"}}));
    // The proxies are kept apart from this dictionary, which would hold just the entry for the
    // source. With no name there is no id for one.
    EXPECT_TRUE(Names(target.objects).empty());
    target.Clear();
}

TEST(ExposeNamedObjectsMT, FilterRejectsAndTargetRefusals)
{
    SThreadedModels models;
    CRejectFilter filter{"dsp.mix"};
    // Two ids drop out for different reasons: the filter rejects mix, and the target refuses
    // title.
    models.target.refuse = {"dsp.title"};
    EXPECT_FALSE(ExposeNamedObjectsMT(models.target, models.source, &filter));
    EXPECT_EQ(models.target.kinds, (std::map<std::string, std::string>{{"dsp.gain", "param"}, {"dsp.go", "action"}}));
    // gain, go and the refused title. The rejected mix is not among them, so the filter was asked
    // before a proxy was handed over.
    EXPECT_EQ(models.target.proxies.size(), 3u) << "the refused proxy stays with the model";
    for (const std::string& asked : filter.asked)
        EXPECT_NE(asked, "mix");
}

TEST(ExposeNamedObjectsMT, SourceWithoutAThreadAddsNothing)
{
    CFakeSkinModel source("dsp");
    SSourceObjects objects(source, false);
    CFakeSkinModel target("main");
    // Without a thread the call fails as a whole: no proxies, and no entry for the source either,
    // although it has a name.
    EXPECT_FALSE(ExposeNamedObjectsMT(target, source, nullptr));
    EXPECT_TRUE(target.kinds.empty());
    EXPECT_TRUE(Names(target.objects).empty());
}

// A change event handed out by the metadata; the test keeps a pointer to fire it.
class CEventSource : public Orvex::Core::IValueChangedEventProvider
{
public:
    // The method is const but returns an event that can be changed, hence the mutable member.
    Orvex::Core::IEventProvider& GetValueChangedEvent() const override { return event; }
    mutable Orvex::Core::CEventProvider event;
};

struct SWatchedMetadata
{
    // level and group are serializable; group's description holds inner,
    // serializable too; plain is not, so it is not watched.
    SWatchedMetadata()
    {
        using OrvexTest::DataModelSupport::CTestMetadataStore;
        namespace Interface = GUIDs::Interface;
        // Gives each store one entry that is serializable and has an event: "level" in outer and
        // "inner" in inner.
        for (auto* store : {&outer, &inner})
        {
            const std::string name = store == &outer ? "level" : "inner";
            Serializable(*store, name);
            // The event source is made when the entry is asked for it, not here, so sources stays
            // empty until something looks.
            store->Register<Orvex::Core::IValueChangedEventProvider>(name, Interface::IValueChangedEventProvider,
                                                                     [this]() { return Source(); });
        }
        // group is serializable but has no event of its own. It matters as the way to inner, which
        // is reached through its description.
        Serializable(outer, "group");
        outer.Register<Orvex::DataModel::IConstObjectInfo>("group", GUIDs::TypeGUID::IConstObjectInfo, [this]() {
            auto* info = new Orvex::DataModel::CObjectInfo("group");
            // False leaves the store with this struct, whose member it is.
            info->SetMetadata(&inner, false);
            return static_cast<Orvex::DataModel::IConstObjectInfo*>(info);
        });
        // Has an event but is not marked serializable, which is the difference between the two
        // functions tested below.
        outer.Register<Orvex::Core::IValueChangedEventProvider>("plain", Interface::IValueChangedEventProvider,
                                                                [this]() { return Source(); });
        description.SetMetadata(&outer, false);
    }

    static void Serializable(OrvexTest::DataModelSupport::CTestMetadataStore& store, const std::string& name)
    {
        store.Register<Orvex::Core::CEventProvider>(name, GUIDs::Interface::IValueSerializable,
                                                    []() { return new Orvex::Core::CEventProvider(); });
    }

    // Keeps a pointer to each source handed out, so a test can count the requests and fire the
    // events later.
    CEventSource* Source()
    {
        sources.push_back(new CEventSource());
        return sources.back();
    }

    OrvexTest::DataModelSupport::CTestMetadataStore outer;
    OrvexTest::DataModelSupport::CTestMetadataStore inner;
    Orvex::DataModel::CObjectInfo description{"root"};
    std::vector<CEventSource*> sources;
};

// The serializable watch leaves plain out; the metadata commands take every
// entry with an event, nested ones included.
TEST(WatchSerializableObjects, ConnectsBothCommandsToSerializableEntriesRecursively)
{
    using Watch = void (*)(Orvex::AppEngine::ISkinModel&, const Orvex::DataModel::IConstObjectInfo&,
                           Orvex::Core::ICommand*, Orvex::Core::ICommand*);
    struct SCase
    {
        const char* name;
        Watch watch;
        std::size_t watched;
    };
    // Both functions have the same signature and run over the same metadata. The first finds level
    // and, through group, inner; the second takes plain too. group adds to neither count, having
    // no event.
    const SCase cases[] = {
        {"serializable: level and inner", &WatchSerializableObjects, 2},
        {"every entry: level, inner and plain", &Orvex::AppEngine::ConnectMetadataCommands, 3},
    };
    for (const SCase& c : cases)
    {
        // Built anew for each case, because sources grows with every request and would carry over
        // into the next count.
        SWatchedMetadata metadata;
        CFakeSkinModel owner("main");
        OrvexTest::CaptureTest::CCountingCommand first;
        OrvexTest::CaptureTest::CCountingCommand second;
        c.watch(owner, metadata.description, &first, &second);
        // Also shows that an entry is asked for its event just once, and that the serializable
        // watch never asks plain. The loop below needs the right number of sources, so a mismatch
        // ends the test.
        ASSERT_EQ(metadata.sources.size(), c.watched) << c.name;
        // The owner keeps one object for each watched entry.
        EXPECT_EQ(owner.owned.size(), c.watched) << c.name;
        for (CEventSource* source : metadata.sources)
            source->event.Notify();
        // Each source fires once and reaches both commands, so either count equals the number of
        // sources: 2 or 3.
        EXPECT_EQ(first.count, static_cast<int>(c.watched)) << c.name;
        EXPECT_EQ(second.count, static_cast<int>(c.watched)) << c.name;

        // The owner may delete its objects in any order.
        std::reverse(owner.owned.begin(), owner.owned.end());
        // Called here and not left to the destructor: the commands are declared after the owner
        // and would be gone by then.
        owner.Clear();
    }
}

TEST(WatchSerializableObjects, NothingWithoutMetadataOrCommands)
{
    SWatchedMetadata metadata;
    CFakeSkinModel owner("main");
    // There is metadata but no command to connect, so not even an event source is requested.
    WatchSerializableObjects(owner, metadata.description, nullptr, nullptr);
    Orvex::DataModel::CObjectInfo bare("bare");
    OrvexTest::CaptureTest::CCountingCommand command;
    // The other way round: one command is given, so it is the missing metadata that leaves the
    // owner with nothing.
    WatchSerializableObjects(owner, bare, &command, nullptr);
    EXPECT_TRUE(metadata.sources.empty());
    EXPECT_TRUE(owner.owned.empty());
}

} // namespace
