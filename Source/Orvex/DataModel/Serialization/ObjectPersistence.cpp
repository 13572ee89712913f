/*
 * Saves and restores model objects under their names, keeping metadata in a node beside the value,
 * and resets objects in place. Writing or reading an object goes through its metadata first, and
 * that step also answers whether the value may follow. The metadata functions look for the first
 * item that qualifies, then hand it and the running names walk to CMetaDataValueSerializer or
 * CMetaDataValueDeserializer, which call back here for the items' own metadata; CMetadataNesting
 * bounds this recursion. Dictionaries are handled object by object, with reading split into a
 * priority pass and a second pass.
 */
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"

#include "Orvex/Containers/IIterator.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/CDataModelPersistencyPolicy.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/IObjectsGroup.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/PersistenceContext.h"
#include "Orvex/DataModel/Serialization/CMetaDataValueDeserializer.h"
#include "Orvex/DataModel/Serialization/CMetaDataValueSerializer.h"
#include "Orvex/DataModel/Serialization/CMetadataNesting.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/TMetadataItem.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CEmptyDataObject.h"
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IValueDeSerialize.h"
#include "Orvex/Serialization/IValueSerialize.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Orvex::Serialization
{

namespace
{

namespace GUIDs = Runtime::GUIDs;
using NamesIterator = Containers::IConstValueIterator<const char*>;

// An object named "Gain" gets the node "Gain.meta"; a null name is taken as empty and gives
// ".meta".
Core::CCharString MetaNodeName(const char* name)
{
    Core::CCharString metaName(name != nullptr ? name : "");
    metaName.Append(".meta");
    return metaName;
}

const Runtime::IClonableNamedObjectsFactory* MetadataOf(const DataModel::IConstObjectInfo* info)
{
    return info != nullptr ? info->GetMetadata() : nullptr;
}

const DataModel::IConstObjectInfo* InfoOf(const Runtime::IDynamicObject& object)
{
    return static_cast<const DataModel::IConstObjectInfo*>(object.GetObject(GUIDs::TypeGUID::IConstObjectInfo));
}

// An absent item, zero and negative values all answer false, so a flag counts as set only with a
// positive number such as 1.0.
bool IsItemAboveZero(const DataModel::IConstObjectInfo* info, const char* itemName)
{
    double value = 0.0;
    return DataModel::GetMetadataParam(MetadataOf(info), itemName, value) && value > 0.0;
}

// Resets through the first writable interface found, in the order tested; false means none of the
// four is present. A parameter returns to its info's default, while a string becomes empty and a
// custom property gets an empty value. openGroups lists the groups on the current path of the
// recursion.
bool ResetObjectValue(Runtime::IDynamicObject& object, std::vector<const void*>& openGroups)
{
    if (auto* param = static_cast<DataModel::ICaptureParam*>(object.GetObject(GUIDs::TypeGUID::ICaptureParam)))
    {
        param->SetValue(param->GetInfo().GetDefault());
        return true;
    }
    if (auto* text = static_cast<DataModel::ICaptureString*>(object.GetObject(GUIDs::TypeGUID::ICaptureString)))
    {
        text->SetValue("");
        return true;
    }
    if (auto* property =
            static_cast<DataModel::ICaptureCustomProperty*>(object.GetObject(GUIDs::TypeGUID::ICaptureCustomProperty)))
    {
        const DataModel::Objects::CEmptyDynamicPropertyValue empty;
        property->SetValue(empty);
        return true;
    }
    if (auto* group = static_cast<DataModel::IObjectsGroup*>(object.GetObject(GUIDs::TypeGUID::IObjectsGroup)))
    {
        // A group reached again through its own members is reset once.
        if (std::find(openGroups.begin(), openGroups.end(), group) != openGroups.end())
            return true;
        openGroups.push_back(group);
        std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> members(group->GetObjects().GetIterator());
        if (members != nullptr)
        {
            for (members->First(); !members->IsDone(); members->Next())
            {
                // A member of a kind not handled here is passed over: its false result does not
                // change the group's.
                if (Runtime::IDynamicObject* member = members->GetValue())
                    ResetObjectValue(*member, openGroups);
            }
        }
        // Leaving the list again means only groups still being reset are blocked; a group held by
        // two siblings is reset through each of them.
        openGroups.pop_back();
        return true;
    }
    return false;
}

} // namespace

namespace
{

// The one walk of both metadata forms: offers the metadata's item names in
// order to visit(names, itemName) until it answers true (it handled an item).
// Below the nesting limit only; the names iterator stays at the item handled.
template <typename TVisit>
void VisitMetadataItems(const Runtime::IClonableNamedObjectsFactory* metadata, TVisit visit)
{
    // With a limit of 8, a walk entered while 7 levels are held still runs as the eighth; the next
    // one inside it visits nothing.
    if (CMetadataNesting::IsTooDeep())
        return;
    // Held until the function returns, so walks started from within visit count as one level
    // deeper.
    const CMetadataNesting nesting;
    // The iterator is owned here and only borrowed by the serializers that visit creates, so it
    // must outlive them.
    std::unique_ptr<NamesIterator> names(const_cast<Runtime::IClonableNamedObjectsFactory*>(metadata)->GetNames());
    if (names == nullptr)
        return;
    for (names->First(); !names->IsDone(); names->Next())
    {
        // Those serializers advance this same iterator through the later items, so after a true
        // answer the loop must not step it again.
        if (visit(*names, names->GetValue()))
            break;
    }
}

} // namespace

// Writes at most one metadata node and returns whether the object's value should be written as
// well, not whether the metadata was written successfully.
bool WriteObjectMetadata(IWriteDataStream& stream, const char* name, const DataModel::IConstObjectInfo* info,
                         const DataModel::IDataModelPersistencyPolicy* policy)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = MetadataOf(info);
    // Without metadata the policy is not consulted, and the value goes through.
    if (metadata == nullptr)
        return true;
    const Containers::IConstNamedAttributes* attributes = stream.GetAttributes();

    VisitMetadataItems(metadata, [&](NamesIterator& names, const char* itemName) {
        if (policy != nullptr && !policy->ShouldSaveMetadataItem(attributes, metadata, itemName))
            return false;
        DataModel::TMetadataItem<IValueSerializable> writer(metadata, itemName, GUIDs::Interface::IValueSerializable);
        if (!writer)
            return false;
        if (policy != nullptr)
        {
            DataModel::TMetadataItem<DataModel::IConstObjectInfo> itemInfo(metadata, itemName,
                                                                           GUIDs::TypeGUID::IConstObjectInfo);
            // Keeps a node from being opened for an item whose value is held back. With items A
            // and B, where only A is refused, A is skipped along with its own metadata and the
            // node starts at B.
            if (!policy->ShouldSave(attributes, itemInfo.Get()))
                return false;
        }
        const CMetaDataValueSerializer serializer(metadata, names, std::move(writer), policy);
        stream.WriteObject(MetaNodeName(name).GetString(), serializer);
        return true;
    });
    // Asked after the walk, so an object whose value is held back can still have its metadata in
    // the stream.
    return policy == nullptr || policy->ShouldSave(attributes, info);
}

bool ReadObjectMetadata(const IReadDataStream& stream, const char* name, const DataModel::IConstObjectInfo* info,
                        const DataModel::IDataModelPersistencyPolicy* policy)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = MetadataOf(info);
    if (metadata == nullptr)
        return true;
    const Containers::IConstNamedAttributes* attributes = stream.GetAttributes();

    // ShouldLoad is not asked about the item here, unlike ShouldSave on the writing side; the
    // deserializer reaches that question through ReadObjectMetadata when it reads the item.
    VisitMetadataItems(metadata, [&](NamesIterator& names, const char* itemName) {
        if (policy != nullptr && !policy->ShouldLoadMetadataItem(attributes, metadata, itemName))
            return false;
        DataModel::TMetadataItem<IValueDeSerialize> reader(metadata, itemName, GUIDs::Interface::IValueDeSerialize);
        if (!reader)
            return false;
        CMetaDataValueDeserializer deserializer(metadata, names, std::move(reader), policy);
        stream.ReadObject(MetaNodeName(name).GetString(), deserializer);
        // Without the node, an incremental stream leaves the items as they are.
        if (!deserializer.HasRun() && !stream.IsIncremental())
        {
            // A full stream without the node: every item takes its
            // missing-value treatment (its default).
            CEmptyDataObject empty(attributes, false);
            deserializer.DeSerializeFrom(empty);
        }
        return true;
    });
    // The decision comes after the items were restored, so the policy is given an info whose
    // metadata is already up to date.
    return policy == nullptr || policy->ShouldLoad(attributes, info);
}

bool WriteObjectValue(IWriteDataStream& stream, const char* name, const Runtime::IDynamicObject& object,
                      const DataModel::IDataModelPersistencyPolicy* policy)
{
    const auto* writer = static_cast<const IValueSerialize*>(object.GetObject(GUIDs::Interface::IValueSerialize));
    // An object that cannot be written is a failure, whereas one held back by the policy below is
    // a success.
    if (writer == nullptr)
        return false;
    if (!WriteObjectMetadata(stream, name, InfoOf(object), policy))
        return true;
    return WriteNamedValue(stream, name, *writer);
}

bool ReadObjectValue(const IReadDataStream& stream, const char* name, Runtime::IDynamicObject& object,
                     const DataModel::IDataModelPersistencyPolicy* policy)
{
    auto* reader = static_cast<IValueDeSerialize*>(object.GetObject(GUIDs::Interface::IValueDeSerialize));
    if (reader == nullptr)
        return false;
    // Metadata has to come before the value because readers consult it:
    // ModelTypedValueDeSerializer, for one, chooses its starting object by the "is_reference"
    // item.
    if (!ReadObjectMetadata(stream, name, InfoOf(object), policy))
        return true;
    return ReadNamedValue(stream, name, *reader);
}

bool SerializeObjects(IWriteDataStream& stream, const Runtime::IConstDynamicObjectsDictionary& objects,
                      const DataModel::IDataModelPersistencyPolicy* policy)
{
    std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> values(objects.GetConstIterator());
    std::unique_ptr<NamesIterator> names(objects.GetNamesIterator());
    if (values == nullptr || names == nullptr)
        return true;
    bool result = true;
    // Values and names are separate walks paired by position, so they must advance together; the
    // loop ends with the shorter one.
    for (values->First(), names->First(); !values->IsDone() && !names->IsDone(); values->Next(), names->Next())
    {
        const Runtime::IDynamicObject* object = values->GetValue();
        // A null or failing object makes the result false, but the remaining objects are still
        // written.
        if (object == nullptr || !WriteObjectValue(stream, names->GetValue(), *object, policy))
            result = false;
    }
    return result;
}

bool DeSerializeObjectsByPriority(const IReadDataStream& stream, const Runtime::IConstDynamicObjectsDictionary& objects,
                                  const DataModel::IDataModelPersistencyPolicy* policy)
{
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> values(objects.GetIterator());
    std::unique_ptr<NamesIterator> names(objects.GetNamesIterator());
    if (values == nullptr || names == nullptr)
        return true;

    // Each object's pass is decided before anything is read: restoring an
    // object may restore its "persistence_priority" item too, and the object
    // must still be restored exactly once.
    std::vector<bool> priority;
    for (values->First(), names->First(); !values->IsDone() && !names->IsDone(); values->Next(), names->Next())
    {
        const Runtime::IDynamicObject* object = values->GetValue();
        priority.push_back(object != nullptr && IsPersistencePriorityObject(*object));
    }

    bool result = true;
    // For objects A, B and C with only B marked, priority holds false, true, false: the first pass
    // restores B, the second A and then C.
    for (const bool priorityPass : {true, false})
    {
        std::size_t index = 0;
        // Both walks restart for each pass, and the index test keeps the lookup in range if they
        // yield more objects than were counted above.
        for (values->First(), names->First(); !values->IsDone() && !names->IsDone() && index < priority.size();
             values->Next(), names->Next(), ++index)
        {
            if (priority[index] != priorityPass)
                continue;
            Runtime::IDynamicObject* object = values->GetValue();
            if (object == nullptr || !ReadObjectValue(stream, names->GetValue(), *object, policy))
                result = false;
        }
    }
    return result;
}

bool ReadNamedValue(const IReadDataStream& stream, const char* name, IValueDeSerialize& reader)
{
    // The holder binds stream and name for this one call, which lets a reader of a single unnamed
    // value work on a named entry.
    const CReadDataStreamAttribute holder(stream, name);
    return reader.DeSerialize(holder);
}

bool WriteNamedValue(IWriteDataStream& stream, const char* name, const IValueSerialize& writer)
{
    CWriteDataStreamAttribute holder(stream, name);
    return writer.Serialize(holder);
}

bool ResetObjectValue(Runtime::IDynamicObject& object)
{
    // Starts with no open groups; the list is shared by the whole recursion below this object.
    std::vector<const void*> openGroups;
    return ResetObjectValue(object, openGroups);
}

const char* TypeInfoOfObject(const Runtime::IDynamicObject& object)
{
    // The order matters: an object offering several of these interfaces is reported under the
    // first one listed. The result is one of these constants, so the caller must not free it; null
    // means that none matched.
    static const char* const kReadOnlyModelInterfaces[] = {
        GUIDs::TypeGUID::IConstCaptureParam,          GUIDs::TypeGUID::IConstCaptureString,
        GUIDs::TypeGUID::IConstCaptureCurve,          GUIDs::TypeGUID::IConstCaptureSurface,
        GUIDs::TypeGUID::IConstCaptureCustomProperty, GUIDs::TypeGUID::IConstObjectsGroup,
    };
    for (const char* guid : kReadOnlyModelInterfaces)
    {
        if (object.GetObject(guid) != nullptr)
            return guid;
    }
    return nullptr;
}

bool IsReadOnlyObject(const DataModel::IConstObjectInfo* info)
{
    return IsItemAboveZero(info, "read_only");
}

bool IsPersistencePriorityObject(const Runtime::IDynamicObject& object)
{
    return IsItemAboveZero(InfoOf(object), "persistence_priority");
}

bool IsReferenceObject(const DataModel::IConstObjectInfo* info)
{
    return IsItemAboveZero(info, "is_reference");
}

DataModel::IDataModelPersistencyPolicy* GetDefaultPersistencyPolicy()
{
    // Created on the first call and shared by all callers, who must not delete it.
    static DataModel::CDataModelPersistencyPolicy policy;
    return &policy;
}

} // namespace Orvex::Serialization
