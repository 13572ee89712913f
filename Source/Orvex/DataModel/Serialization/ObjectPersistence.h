#pragma once

namespace Orvex::Runtime
{
class IDynamicObject;
class IConstDynamicObjectsDictionary;
} // namespace Orvex::Runtime

namespace Orvex::DataModel
{
class IConstObjectInfo;
class IDataModelPersistencyPolicy;
} // namespace Orvex::DataModel

namespace Orvex::Serialization
{

class IReadDataStream;
class IWriteDataStream;
class IValueSerialize;
class IValueDeSerialize;

// Saving and restoring model objects with their metadata. An object stored
// under the name N keeps its saveable metadata items in the sibling object
// node N + ".meta". A null policy means no rules: everything is saved and
// restored.

// Writes the node name + ".meta"; returns whether the object's value is to be
// saved.
bool WriteObjectMetadata(IWriteDataStream& stream, const char* name, const DataModel::IConstObjectInfo* info,
                         const DataModel::IDataModelPersistencyPolicy* policy);
// Reads the node name + ".meta" (resetting the items from a full stream that
// lacks it); returns whether the object's value is to be restored.
bool ReadObjectMetadata(const IReadDataStream& stream, const char* name, const DataModel::IConstObjectInfo* info,
                        const DataModel::IDataModelPersistencyPolicy* policy);

// One object with its metadata; false when it has no value serialiser.
bool WriteObjectValue(IWriteDataStream& stream, const char* name, const Runtime::IDynamicObject& object,
                      const DataModel::IDataModelPersistencyPolicy* policy);
bool ReadObjectValue(const IReadDataStream& stream, const char* name, Runtime::IDynamicObject& object,
                     const DataModel::IDataModelPersistencyPolicy* policy);

// Every object of the dictionary under its name; the result is the AND of all.
bool SerializeObjects(IWriteDataStream& stream, const Runtime::IConstDynamicObjectsDictionary& objects,
                      const DataModel::IDataModelPersistencyPolicy* policy);
// The "persistence_priority" objects first, then the others.
bool DeSerializeObjectsByPriority(const IReadDataStream& stream, const Runtime::IConstDynamicObjectsDictionary& objects,
                                  const DataModel::IDataModelPersistencyPolicy* policy);

// Runs a value serialiser over the stream's named value.
bool ReadNamedValue(const IReadDataStream& stream, const char* name, IValueDeSerialize& reader);
bool WriteNamedValue(IWriteDataStream& stream, const char* name, const IValueSerialize& writer);

// Parameters take their default, strings "", custom properties an empty
// value, groups reset every member; curves and surfaces stay. False for any
// other kind of object.
bool ResetObjectValue(Runtime::IDynamicObject& object);

// The type GUID of the first read-only model interface the object answers
// (parameter, string, curve, surface, custom property, objects group), or
// null.
const char* TypeInfoOfObject(const Runtime::IDynamicObject& object);

// Metadata predicates: the item ("read_only", "persistence_priority",
// "is_reference") is above 0; false without metadata or item.
bool IsReadOnlyObject(const DataModel::IConstObjectInfo* info);
bool IsPersistencePriorityObject(const Runtime::IDynamicObject& object);
bool IsReferenceObject(const DataModel::IConstObjectInfo* info);

// The process-wide policy (created on first use).
DataModel::IDataModelPersistencyPolicy* GetDefaultPersistencyPolicy();

} // namespace Orvex::Serialization
