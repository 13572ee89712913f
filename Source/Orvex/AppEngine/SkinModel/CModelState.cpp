/*
 * Copies the values of model objects into named lists, moves those lists to and from a stream, and
 * writes them back to the objects. Storing recurses into metadata and groups, giving each a nested
 * snapshot with the same factory, and sorts the result by name. Restoring follows a fixed order,
 * because counts create the objects that later steps look up, and resets must come before the
 * saved values. One walk object is passed through the whole recursion to stop groups from
 * re-entering themselves. The flag for initialised properties tells a restore whether its values
 * still need preparing.
 */
#include "Orvex/AppEngine/SkinModel/CModelState.h"

#include "Orvex/AppEngine/SkinModel/CMetadataItemPersistentProxy.h"
#include "Orvex/AppEngine/SkinModel/ModelStateLimits.h"
#include "Orvex/Containers/IIterator.h"
#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/IDataModelPersistencyPolicy.h"
#include "Orvex/DataModel/IObjectsGroup.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInitFactory.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/Serialization/CMetadataNesting.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TStdContainerDeSerializer.h"
#include "Orvex/Serialization/TStdContainerSerializer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Orvex::AppEngine
{

namespace
{

using DataModel::Objects::ICustomPropertyInit;
using DataModel::Objects::ICustomPropertyInitFactory;
using DataModel::Objects::IDynamicPropertyValue;

constexpr char kCountSuffix[] = ".count";
constexpr char kMetaSuffix[] = ".meta";

// Snapshots being read on this thread, one inside the other.
thread_local int t_nestedReads = 0;

// Scope guard for the read depth: the destructor lowers the count on whichever path a read
// returns. The test must come before the guard is made. With a limit of 2, the first read sees 0
// and the second sees 1, while a third inside them sees 2 and is refused.
class CNestedRead
{
public:
    CNestedRead() { ++t_nestedReads; }
    ~CNestedRead() { --t_nestedReads; }
    CNestedRead(const CNestedRead&) = delete;
    CNestedRead& operator=(const CNestedRead&) = delete;
    static bool IsTooDeep() { return t_nestedReads >= ModelStateLimits::kMaxNestedStates; }
};

// The interface I of a dictionary object (null object: null).
template <typename I>
I* Find(Runtime::IDynamicObject* object)
{
    // The cast from an untyped pointer holds only if the object returns exactly an I* for the GUID
    // of I.
    return object != nullptr ? static_cast<I*>(object->GetObject(Runtime::TTypeTraits<I>::GetGUID())) : nullptr;
}

Core::CCharString WithSuffix(const char* name, const char* suffix)
{
    Core::CCharString result(name);
    result.Append(suffix);
    return result;
}

// The name without its last `count` characters, or nothing when it is
// shorter than that.
bool WithoutSuffix(const char* name, std::size_t count, std::string& result)
{
    // A null name counts as length 0, so it is refused for a non-zero count.
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length < count)
        return false;
    // The cut goes by length: "bank.count" has 10 characters, and taking off 6 leaves "bank".
    result.assign(name, length - count);
    return true;
}

bool NameLess(const char* a, const char* b)
{
    // strcmp compares as unsigned bytes, a shorter prefix first.
    return std::strcmp(a, b) < 0;
}

template <typename TEntry>
void SortList(std::list<TEntry>& list)
{
    // Sorting a std::list relinks its nodes, so no entry is copied and references to entries stay
    // valid.
    list.sort([](const TEntry& a, const TEntry& b) { return NameLess(a.GetName(), b.GetName()); });
}

template <typename TEntry>
bool WriteList(Serialization::IWriteDataStream& stream, const char* name, const char* prefix,
               const std::list<TEntry>& list)
{
    // An empty list leaves nothing in the stream. Reading a full stream turns the missing list
    // back into an empty one, so the round trip holds.
    if (list.empty())
        return true;
    const Serialization::TStdContainerSerializer<TEntry> writer(list, prefix);
    return stream.WriteObject(name, writer);
}

// A list missing from a full stream is emptied and counts as read; one missing
// from an incremental stream stays as it was.
template <typename TEntry>
bool ReadList(const Serialization::IReadDataStream& stream, const char* name, const char* prefix,
              std::list<TEntry>& list, Core::TIArgCommand<TEntry&>* initializer = nullptr)
{
    Serialization::TStdContainerDeSerializer<TEntry> reader(list, prefix, initializer);
    const bool read = stream.ReadObject(name, reader);
    // Separates a list that was present, whose read result counts, from one that was absent, which
    // is not a failure.
    if (reader.WasRead())
        return read;
    if (!stream.IsIncremental())
        list.clear();
    return true;
}

ICustomPropertyInit* NewInitializer(ICustomPropertyInitFactory* factory)
{
    // Callers need a new initialiser for each property entry, because it gets connected to that
    // one property's description. Without a factory the result is null.
    return factory != nullptr ? factory->Create() : nullptr;
}

// Run on every property entry that reading creates: it prepares each value
// object the entry creates before the object's content is read.
class CPropNameValueInit : public Core::TIArgCommand<CModelState::PropertyEntry&>
{
public:
    explicit CPropNameValueInit(ICustomPropertyInitFactory* factory) : m_factory(factory) {}
    void Execute(CModelState::PropertyEntry& entry) override { entry.SetCreationCommand(NewInitializer(m_factory)); }

private:
    ICustomPropertyInitFactory* m_factory;
};

// Run on every group and metadata entry that reading creates.
class CModelStateNameValueInit : public Core::TIArgCommand<CModelState::StateEntry&>
{
public:
    explicit CModelStateNameValueInit(ICustomPropertyInitFactory* factory) : m_factory(factory) {}
    void Execute(CModelState::StateEntry& entry) override
    {
        // The nested snapshot passes its factory on to the properties and snapshots it reads
        // itself, so setting it here carries the factory down through the levels.
        if (m_factory != nullptr)
            entry.GetValue().SetCustomPropertyInitFactory(m_factory);
    }

private:
    ICustomPropertyInitFactory* m_factory;
};

const DataModel::IDataModelPersistencyPolicy& Policy()
{
    return *Serialization::GetDefaultPersistencyPolicy();
}

// Sets every value interface the object offers to its description's default.
void ResetToDefaults(Runtime::IDynamicObject& object)
{
    // The tests are independent, since one object may offer several of these interfaces.
    if (auto* param = Find<DataModel::ICaptureParam>(&object))
        param->SetValue(param->GetInfo().GetDefault());
    if (auto* curve = Find<DataModel::ICaptureCurve>(&object))
        curve->SetValue(curve->GetInfo().GetDefaultFunction());
    if (auto* surface = Find<DataModel::ICaptureSurface>(&object))
        surface->SetValue(surface->GetInfo().GetDefaultFunction());
    if (auto* text = Find<DataModel::ICaptureString>(&object))
        text->SetValue(text->GetInfo().GetDefault());
    if (auto* property = Find<DataModel::ICaptureCustomProperty>(&object))
        property->SetValue(property->GetInfo().GetDefaultValue());
}

// Calls visit(name, object) for every entry of the dictionary, in its order.
template <typename TVisit>
void ForEachObject(const Runtime::IConstDynamicObjectsDictionary& objects, TVisit visit)
{
    // Values and names come from two iterators that are advanced together, so a name belongs to
    // the object at the same position. If one runs out first, the visit ends there.
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> values(objects.GetIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.GetNamesIterator());
    if (values == nullptr || names == nullptr)
        return;
    for (values->First(), names->First(); !values->IsDone() && !names->IsDone(); values->Next(), names->Next())
    {
        if (Runtime::IDynamicObject* object = values->GetValue(); object != nullptr && names->GetValue() != nullptr)
            visit(names->GetValue(), *object);
    }
}

} // namespace

// What one store or restore carries down into the nested snapshots: the
// groups it is inside, so that a group reached again through its own members
// (directly or not) is not entered a second time.
class CModelState::CWalk
{
public:
    // False when the group is already open; else opens it until Close.
    bool Open(const DataModel::IConstObjectsGroup* group)
    {
        // Only groups that are open now are refused. A group reached from two separate places, one
        // after the other, is entered both times.
        if (std::find(m_openGroups.begin(), m_openGroups.end(), group) != m_openGroups.end())
            return false;
        m_openGroups.push_back(group);
        return true;
    }
    // Removes the group opened last, so each successful Open needs exactly one Close, in reverse
    // order. A refused Open must not be closed.
    void Close() { m_openGroups.pop_back(); }

private:
    std::vector<const DataModel::IConstObjectsGroup*> m_openGroups;
};

CModelState::CModelState(ICustomPropertyInitFactory* initFactory) : m_initFactory(initFactory) {}

CModelState::CModelState(const CModelState& other) = default;

CModelState& CModelState::operator=(const CModelState& other) = default;

CModelState::~CModelState() = default;

void CModelState::Clear()
{
    m_params.clear();
    m_curves.clear();
    m_surfaces.clear();
    m_strings.clear();
    m_properties.clear();
    m_collectionCounts.clear();
    m_groups.clear();
    m_meta.clear();
    m_propertiesInitialized = false;
    m_context.Clear();
    m_partial = false;
}

bool CModelState::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // The context and the partial flag are not written here; a reader takes both from its stream.
    bool result = stream.WriteInt("version", kVersion);
    // The write stands to the left of && so that it still runs after an earlier one has failed.
    // Swapping the operands would skip the remaining lists.
    result = WriteList(stream, "params", "p", m_params) && result;
    result = WriteList(stream, "curves", "c", m_curves) && result;
    result = WriteList(stream, "surfaces", "s", m_surfaces) && result;
    result = WriteList(stream, "strings", "s", m_strings) && result;
    result = WriteList(stream, "collectionCounts", "c", m_collectionCounts) && result;
    result = WriteList(stream, "properties", "p", m_properties) && result;
    result = WriteList(stream, "groups", "g", m_groups) && result;
    result = WriteList(stream, "meta", "m", m_meta) && result;
    return result;
}

bool CModelState::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Groups and metadata nest snapshots inside snapshots: a crafted state
    // must not take the stack with it.
    if (CNestedRead::IsTooDeep())
        return false;
    // Has to live until the return, because the snapshots read within the group and metadata lists
    // count on top of this one.
    const CNestedRead nested;

    // The policy is asked with this context on restore, so a stream without attributes must not
    // leave the previous context in place.
    if (const Containers::IConstNamedAttributes* attributes = stream.GetAttributes())
        m_context = *attributes;
    else
        m_context.Clear();
    // Taken before the lists, because the version tests below let a partial stream through
    // whatever its version.
    m_partial = stream.IsIncremental();

    // The result of reading the version is not checked: when it is missing, the 0 remains and a
    // full stream yields just the four lists that come first.
    std::int32_t version = 0;
    stream.ReadInt("version", version);

    bool result = ReadList(stream, "params", "p", m_params);
    result = ReadList(stream, "curves", "c", m_curves) && result;
    result = ReadList(stream, "surfaces", "s", m_surfaces) && result;
    result = ReadList(stream, "strings", "s", m_strings) && result;
    // For a full stream of version 3, the counts (3 > 1) and the properties (3 > 2) are read,
    // while the groups (3 > 3) and the metadata (3 > 4) are left as they were.
    if (version > 1 || m_partial)
        result = ReadList(stream, "collectionCounts", "c", m_collectionCounts) && result;
    if (version > 2 || m_partial)
    {
        CPropNameValueInit init(m_initFactory);
        result = ReadList(stream, "properties", "p", m_properties, &init) && result;
    }
    CModelStateNameValueInit stateInit(m_initFactory);
    if (version > 3 || m_partial)
        result = ReadList(stream, "groups", "g", m_groups, &stateInit) && result;
    if (version > 4 || m_partial)
        result = ReadList(stream, "meta", "m", m_meta, &stateInit) && result;

    SortByName();
    return result || m_partial;
}

ICustomPropertyInitFactory* CModelState::SetCustomPropertyInitFactory(ICustomPropertyInitFactory* initFactory)
{
    ICustomPropertyInitFactory* const previous = m_initFactory;
    // With the same factory the existing initialisers stay and the nested snapshots are not
    // visited. RefreshPropertyInitCommands is the way to renew them from an unchanged factory.
    if (initFactory == previous)
        return previous;
    m_initFactory = initFactory;
    for (PropertyEntry& entry : m_properties)
        entry.SetCreationCommand(NewInitializer(m_initFactory));
    for (std::list<StateEntry>* nested : {&m_groups, &m_meta})
    {
        for (StateEntry& entry : *nested)
            entry.GetValue().SetCustomPropertyInitFactory(m_initFactory);
    }
    return previous;
}

void CModelState::RefreshPropertyInitCommands()
{
    for (PropertyEntry& entry : m_properties)
        entry.SetCreationCommand(NewInitializer(m_initFactory));
    for (std::list<StateEntry>* nested : {&m_groups, &m_meta})
    {
        for (StateEntry& entry : *nested)
            entry.GetValue().RefreshPropertyInitCommands();
    }
    // The new initialisers are not connected to a property description yet. Clearing the flag
    // makes the next restore create connected ones and run them on the values.
    m_propertiesInitialized = false;
}

void CModelState::SortByName()
{
    SortList(m_params);
    SortList(m_curves);
    SortList(m_surfaces);
    SortList(m_strings);
    SortList(m_properties);
    SortList(m_collectionCounts);
    SortList(m_groups);
    SortList(m_meta);
}

bool CModelState::StoreObjects(const Runtime::IConstDynamicObjectsDictionary& objects,
                               const Containers::IConstNamedAttributes* context, bool partial)
{
    // One walk serves the whole recursion. A new one per nested snapshot would forget the groups
    // already open, and a group containing itself would recurse without end.
    CWalk walk;
    Store(objects, context, partial, walk);
    return m_propertiesInitialized;
}

void CModelState::Store(const Runtime::IConstDynamicObjectsDictionary& objects,
                        const Containers::IConstNamedAttributes* context, bool partial, CWalk& walk)
{
    // The context may be this snapshot's own, which Clear empties.
    Containers::CNamedAttributes given;
    if (context != nullptr)
        given = *context;
    Clear();
    // Set after Clear, which resets both the context and the partial flag.
    m_context = given;
    m_partial = partial;
    const DataModel::IDataModelPersistencyPolicy& policy = Policy();
    // Points at this snapshot's own copy, which stays valid for the nested stores below; each of
    // them copies it again into its own context.
    const Containers::IConstNamedAttributes* const attributes = &m_context;

    // Counts are saved without asking the policy. A collection "bank" with 8 items gives the entry
    // "bank.count" with the value 8.
    ForEachObject(objects, [&](const char* name, Runtime::IDynamicObject& object) {
        if (const auto* collection = Find<DataModel::ICollection>(&object))
            m_collectionCounts.emplace_back(WithSuffix(name, kCountSuffix).GetString(), collection->GetCount());
    });

    ForEachObject(objects, [&](const char* name, Runtime::IDynamicObject& object) {
        const auto* info = Find<DataModel::IConstObjectInfo>(&object);
        const Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
        // The object's own permission to be saved is not asked here, because the policy judges
        // metadata item by item. An object whose value is left out can still have its metadata
        // stored.
        if (metadata != nullptr && !Serialization::CMetadataNesting::IsTooDeep())
        {
            // Must stay alive across the nested store, where metadata items that have metadata
            // themselves test the depth again.
            const Serialization::CMetadataNesting nesting;
            // Owns the item proxies, so it has to outlive the nested store that reads through
            // them. By the end of this block the values have been copied or cloned out.
            Runtime::CDynamicObjectsDictionary items;
            if (CollectMetadataItemsToSave(*metadata, items, attributes, policy))
            {
                // The nested snapshot is added empty and then filled in place, which avoids
                // copying a filled one. It starts with this snapshot's factory, and the Clear at
                // the start of its own store keeps that.
                m_meta.emplace_back(WithSuffix(name, kMetaSuffix).GetString(), CModelState(m_initFactory));
                m_meta.back().GetValue().Store(items, attributes, m_partial, walk);
            }
        }
        if (const auto* param = Find<DataModel::ICaptureParam>(&object);
            param != nullptr && policy.ShouldSave(attributes, &param->GetInfo()))
            m_params.emplace_back(name, param->GetValue());
        // Cloned so that the snapshot does not hold the live function, which the object may go on
        // changing or replace.
        if (const auto* curve = Find<DataModel::ICaptureCurve>(&object);
            curve != nullptr && policy.ShouldSave(attributes, &curve->GetInfo()))
            m_curves.emplace_back(name, curve->GetValue().Clone());
        if (const auto* surface = Find<DataModel::ICaptureSurface>(&object);
            surface != nullptr && policy.ShouldSave(attributes, &surface->GetInfo()))
            m_surfaces.emplace_back(name, surface->GetValue().Clone());
        if (const auto* text = Find<DataModel::ICaptureString>(&object);
            text != nullptr && policy.ShouldSave(attributes, &text->GetInfo()))
            m_strings.emplace_back(name, Core::CCharString(text->GetValue()));
        if (const auto* property = Find<DataModel::ICaptureCustomProperty>(&object);
            property != nullptr && policy.ShouldSave(attributes, &property->GetInfo()))
        {
            ICustomPropertyInit* init = NewInitializer(m_initFactory);
            // Connected to the live property's description now, which is why a restore after this
            // store need not prepare the value again.
            if (init != nullptr)
                init->Connect(property->GetInfo());
            m_properties.emplace_back(name, property->GetValue().Clone(), init);
        }
        // Open comes last in the condition because it changes the walk. Placed earlier, a group
        // the policy refuses would stay open with no Close. A group that finds itself among its
        // own members fails here on the inner level and is left out there.
        if (const auto* group = Find<DataModel::IObjectsGroup>(&object);
            group != nullptr && policy.ShouldSave(attributes, &group->GetInfo()) && walk.Open(group))
        {
            m_groups.emplace_back(name, CModelState(m_initFactory));
            m_groups.back().GetValue().Store(group->GetObjects(), attributes, m_partial, walk);
            walk.Close();
        }
    });

    SortByName();
    // With a factory, the entries above were given connected initialisers. Without one the flag
    // stays false, and a later restore can still prepare the values.
    m_propertiesInitialized = m_initFactory != nullptr;
}

bool CModelState::RestoreObjects(const Runtime::IConstDynamicObjectsDictionary& objects)
{
    CWalk walk;
    Restore(objects, walk);
    return m_propertiesInitialized;
}

void CModelState::Restore(const Runtime::IConstDynamicObjectsDictionary& objects, CWalk& walk)
{
    const DataModel::IDataModelPersistencyPolicy& policy = Policy();
    // The policy is asked with this snapshot's own context. Nested snapshots use the one they were
    // stored or read with, not their parent's.
    const Containers::IConstNamedAttributes* const attributes = &m_context;
    std::string id;

    // Counts first, so that the objects of new items are there for the values
    // below. A count applied may bring further collections (inside the new
    // items), so the scan starts over after every change; only a change that
    // took counts, so a collection that clamps the count ends the scan. The
    // number of rescans is bounded as well, against collections that change
    // one another's counts.
    std::size_t rescans = m_collectionCounts.size() + 1;
    // With three entries there are at most four scans: one for each count that takes effect, and a
    // last one that finds nothing left to change.
    for (bool changed = true; changed && rescans > 0; --rescans)
    {
        changed = false;
        for (const CountEntry& entry : m_collectionCounts)
        {
            const std::int32_t count = entry.GetValue();
            // The size of the suffix array includes its terminator: 7 - 1 = 6 characters are cut,
            // so "bank.count" gives "bank". A count outside the limits is passed over before the
            // collection is looked up.
            if (count < 0 || count > ModelStateLimits::kMaxCollectionItems ||
                !WithoutSuffix(entry.GetName(), sizeof(kCountSuffix) - 1, id))
                continue;
            auto* collection = Find<DataModel::ICollection>(objects.GetObject(id.c_str()));
            if (collection == nullptr)
                continue;
            const std::int32_t before = collection->GetCount();
            if (before == count)
                continue;
            collection->SetCount(count);
            // Compared with the earlier count, not the requested one. If a collection holding 2
            // items allows 4 and 8 are saved, the first scan moves it from 2 to 4 and counts as a
            // change. The next scan asks for 8 again, sees 4 before and after, and moves on.
            if (collection->GetCount() != before)
            {
                changed = true;
                // Starts again from the first entry, because an entry already passed over may now
                // find its collection inside the new items.
                break;
            }
        }
    }

    for (StateEntry& entry : m_meta)
    {
        if (!WithoutSuffix(entry.GetName(), sizeof(kMetaSuffix) - 1, id))
            continue;
        const auto* info = Find<DataModel::IConstObjectInfo>(objects.GetObject(id.c_str()));
        const Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
        if (metadata == nullptr || Serialization::CMetadataNesting::IsTooDeep())
            continue;
        // Held until the nested restore is done, so that metadata inside metadata is counted.
        const Serialization::CMetadataNesting nesting;
        Runtime::CDynamicObjectsDictionary items;
        // The dictionary holds just the items the policy accepts for loading, so saved entries for
        // other items find no object and are skipped. The resets of a full nested snapshot are
        // confined to the same items.
        if (CollectMetadataItemsToLoad(*metadata, items, attributes, policy))
            entry.GetValue().Restore(items, walk);
    }

    for (StateEntry& entry : m_groups)
    {
        auto* group = Find<DataModel::IObjectsGroup>(objects.GetObject(entry.GetName()));
        // As in Store, Open is tested last so that a refused group is never left open, and Close
        // is reached only after a successful Open.
        if (group == nullptr || !policy.ShouldLoad(attributes, &group->GetInfo()) || !walk.Open(group))
            continue;
        entry.GetValue().Restore(group->GetObjects(), walk);
        walk.Close();
    }

    if (!m_partial)
    {
        // Names are collected first and looked up again one by one: a reset
        // value may reach further objects through links.
        std::unordered_set<std::string_view> named;
        // The set holds views of the entries' own names, so the lists must stay unchanged while it
        // is in use.
        auto addNames = [&named](const auto& list) {
            for (const auto& entry : list)
                named.insert(entry.GetName());
        };
        addNames(m_params);
        addNames(m_curves);
        addNames(m_surfaces);
        addNames(m_strings);
        addNames(m_properties);
        addNames(m_collectionCounts);
        // Copies the names, because the resets below may affect the dictionary they came from.
        std::vector<std::string> unnamed;
        ForEachObject(objects, [&](const char* name, Runtime::IDynamicObject&) {
            if (named.count(name) == 0)
                unnamed.emplace_back(name);
        });
        for (const std::string& name : unnamed)
        {
            // The object is fetched at the moment of its reset, and one that has gone by then is
            // skipped.
            Runtime::IDynamicObject* object = objects.GetObject(name.c_str());
            if (object != nullptr && policy.ShouldLoad(attributes, Find<DataModel::IConstObjectInfo>(object)))
                ResetToDefaults(*object);
        }
    }

    // Saved values are applied after the resets, as a reset that reaches other objects through
    // links could otherwise overwrite them. Where a name is repeated, its entries are applied in
    // list order, so the last one is set last.
    for (const ParamEntry& entry : m_params)
    {
        auto* param = Find<DataModel::ICaptureParam>(objects.GetObject(entry.GetName()));
        if (param != nullptr && policy.ShouldLoad(attributes, &param->GetInfo()))
            param->SetValue(entry.GetValue());
    }
    for (const CurveEntry& entry : m_curves)
    {
        auto* curve = Find<DataModel::ICaptureCurve>(objects.GetObject(entry.GetName()));
        // An entry without a function leaves its object as it is: there is nothing to set here,
        // and its name kept the object out of the resets above.
        if (entry.GetObject() != nullptr && curve != nullptr && policy.ShouldLoad(attributes, &curve->GetInfo()))
            curve->SetValue(*entry.GetObject());
    }
    for (const SurfaceEntry& entry : m_surfaces)
    {
        auto* surface = Find<DataModel::ICaptureSurface>(objects.GetObject(entry.GetName()));
        if (entry.GetObject() != nullptr && surface != nullptr && policy.ShouldLoad(attributes, &surface->GetInfo()))
            surface->SetValue(*entry.GetObject());
    }
    for (const StringEntry& entry : m_strings)
    {
        auto* text = Find<DataModel::ICaptureString>(objects.GetObject(entry.GetName()));
        if (text != nullptr && policy.ShouldLoad(attributes, &text->GetInfo()))
            text->SetValue(entry.GetValue().GetString());
    }
    for (PropertyEntry& entry : m_properties)
    {
        auto* property = Find<DataModel::ICaptureCustomProperty>(objects.GetObject(entry.GetName()));
        if (property == nullptr)
            continue;
        IDynamicPropertyValue* value = entry.GetObject();
        // False after Clear or a refresh, and when the last store or restore had no factory. The
        // initialiser is connected to the live property before it touches the value.
        if (!m_propertiesInitialized)
        {
            if (ICustomPropertyInit* init = NewInitializer(m_initFactory))
            {
                init->Connect(property->GetInfo());
                // The entry keeps the initialiser for value objects it creates later. The value it
                // already holds was made earlier, so the initialiser is run on that one directly.
                entry.SetCreationCommand(init);
                if (value != nullptr)
                    init->Execute(value);
            }
        }
        // The policy is asked after the preparation, so a value that is not loaded in this context
        // has still been initialised.
        if (value != nullptr && policy.ShouldLoad(attributes, &property->GetInfo()))
            property->SetValue(*value);
    }

    // Stays false while there is no factory, so a restore made after one has been set still
    // prepares the values.
    m_propertiesInitialized = m_initFactory != nullptr;
}

} // namespace Orvex::AppEngine
