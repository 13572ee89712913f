#pragma once

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/TSerializableNamedTypedPointer.h"
#include "Orvex/Serialization/TSerializableNamedValue.h"

#include <cstdint>
#include <list>

namespace Orvex::Runtime
{
class IConstDynamicObjectsDictionary;
}

namespace Orvex::DataModel::Objects
{
class ICustomPropertyInitFactory;
}

namespace Orvex::AppEngine
{

// The saved persistent values of a model: parameter values, curve and surface
// functions, texts, custom property values, collection item counts, and one
// nested snapshot per objects group and per object's metadata. Entries are
// named by object id (collection counts by id + ".count", metadata by
// id + ".meta"); lists keep their order and do not enforce unique names.
//
// StoreObjects fills it from a dictionary of model objects and RestoreObjects
// writes it back, both under the process-wide persistency policy and the
// snapshot's context attributes. SerializeTo / DeSerializeFrom give the form
// that presets and plug-in state carry: "version" (always 5 when written),
// then the non-empty lists "params", "curves", "surfaces", "strings",
// "collectionCounts", "properties", "groups" and "meta".
//
// A partial snapshot (read from an incremental stream, or stored with the
// partial flag) changes only what it holds: restoring it resets nothing.
//
// No lock: every operation runs on the thread that owns the snapshot and the
// model objects. Copies share the typed objects (curves, surfaces, property
// values) through non-atomic counts, so copies stay on one thread too.
class CModelState : public virtual Serialization::ISerializable
{
public:
    static constexpr std::int32_t kVersion = 5;

    using ParamEntry = Serialization::TSerializableNamedValue<double>;
    using CurveEntry = Serialization::TSerializableNamedTypedPointer<Math::IFunction>;
    using SurfaceEntry = Serialization::TSerializableNamedTypedPointer<Math::IBinaryFunction>;
    using StringEntry = Serialization::TSerializableNamedValue<Core::CCharString>;
    using PropertyEntry = Serialization::TSerializableNamedTypedPointer<DataModel::Objects::IDynamicPropertyValue>;
    using CountEntry = Serialization::TSerializableNamedValue<std::int32_t>;
    using StateEntry = Serialization::TSerializableNamedValue<CModelState>;

    // The factory is not owned, may be null, and must outlive the snapshot
    // and its copies.
    explicit CModelState(DataModel::Objects::ICustomPropertyInitFactory* initFactory = nullptr);
    // Copies every list (typed objects shared, nested snapshots copied whole),
    // the factory, both flags and the context.
    CModelState(const CModelState& other);
    CModelState& operator=(const CModelState& other);
    ~CModelState() override;

    // Empties every list, clears the context and both flags; keeps the factory.
    void Clear();

    // Writes "version" and every non-empty list; the AND of all writes, each
    // of which is attempted.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Takes the stream's context and incremental flag, then reads the lists
    // that "version" (0 when missing) lets through: collection counts from 2,
    // properties from 3, groups from 4, metadata from 5, all of them from an
    // incremental stream. A list missing from a full stream is emptied; one
    // missing from an incremental stream, or closed by the version, is kept.
    // The lists are then sorted by name. True when every list read, or
    // whenever the stream is incremental; false at once, with nothing read,
    // for a snapshot nested deeper than ModelStateLimits::kMaxNestedStates.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Stores the factory (returning the previous one) and, when it differs,
    // gives every property entry a fresh initialiser from it and hands it to
    // every nested snapshot.
    DataModel::Objects::ICustomPropertyInitFactory* SetCustomPropertyInitFactory(
        DataModel::Objects::ICustomPropertyInitFactory* initFactory);
    DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const { return m_initFactory; }
    // Fresh initialisers for every property entry, through the nested
    // snapshots too, whose properties then count as not yet initialised.
    void RefreshPropertyInitCommands();
    // Each list by entry name, byte-wise (unsigned), equal names kept in order.
    void SortByName();

    // Replaces the content with the values of the dictionary's objects that
    // the policy lets be saved in the context (null: none). Returns whether a
    // property initialiser factory is set. An objects group reached again
    // inside itself is stored once; metadata below
    // Serialization::CMetadataNesting's limit is left out.
    bool StoreObjects(const Runtime::IConstDynamicObjectsDictionary& objects,
                      const Containers::IConstNamedAttributes* context, bool partial);
    // Applies the snapshot to the dictionary's objects that the policy lets
    // be loaded: collection counts first, then metadata, groups, (for a full
    // snapshot) the defaults of every object the snapshot does not name, then
    // the values. Unknown ids and objects without the expected interface are
    // skipped. A saved count that is negative or above
    // ModelStateLimits::kMaxCollectionItems is not applied. Returns whether a
    // property initialiser factory is set.
    bool RestoreObjects(const Runtime::IConstDynamicObjectsDictionary& objects);

    const std::list<ParamEntry>& GetParams() const { return m_params; }
    std::list<ParamEntry>& GetParams() { return m_params; }
    const std::list<CurveEntry>& GetCurves() const { return m_curves; }
    std::list<CurveEntry>& GetCurves() { return m_curves; }
    const std::list<SurfaceEntry>& GetSurfaces() const { return m_surfaces; }
    std::list<SurfaceEntry>& GetSurfaces() { return m_surfaces; }
    const std::list<StringEntry>& GetStrings() const { return m_strings; }
    std::list<StringEntry>& GetStrings() { return m_strings; }
    const std::list<PropertyEntry>& GetProperties() const { return m_properties; }
    std::list<PropertyEntry>& GetProperties() { return m_properties; }
    const std::list<CountEntry>& GetCollectionCounts() const { return m_collectionCounts; }
    std::list<CountEntry>& GetCollectionCounts() { return m_collectionCounts; }
    const std::list<StateEntry>& GetGroups() const { return m_groups; }
    std::list<StateEntry>& GetGroups() { return m_groups; }
    const std::list<StateEntry>& GetMeta() const { return m_meta; }
    std::list<StateEntry>& GetMeta() { return m_meta; }

    const Containers::CNamedAttributes& GetContext() const { return m_context; }
    bool IsPartial() const { return m_partial; }
    bool ArePropertiesInitialized() const { return m_propertiesInitialized; }

private:
    class CWalk;

    void Store(const Runtime::IConstDynamicObjectsDictionary& objects, const Containers::IConstNamedAttributes* context,
               bool partial, CWalk& walk);
    void Restore(const Runtime::IConstDynamicObjectsDictionary& objects, CWalk& walk);

    std::list<ParamEntry> m_params;
    std::list<CurveEntry> m_curves;
    std::list<SurfaceEntry> m_surfaces;
    std::list<StringEntry> m_strings;
    std::list<PropertyEntry> m_properties;
    std::list<CountEntry> m_collectionCounts;
    std::list<StateEntry> m_groups;
    std::list<StateEntry> m_meta;
    DataModel::Objects::ICustomPropertyInitFactory* m_initFactory;
    bool m_propertiesInitialized = false;
    Containers::CNamedAttributes m_context;
    bool m_partial = false;
};

} // namespace Orvex::AppEngine
