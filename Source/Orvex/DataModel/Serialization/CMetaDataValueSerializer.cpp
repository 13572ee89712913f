/*
 * Writes the metadata items of one node, starting at the item the caller picked and moving the
 * shared names walk to its end. Each item passes through WriteItem, which puts the item's own
 * metadata into the stream ahead of its value and lets the policy hold the value back. Because the
 * walk is consumed, the caller must not step it afterwards.
 */
#include "Orvex/DataModel/Serialization/CMetaDataValueSerializer.h"

#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/IDataModelPersistencyPolicy.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <utility>

namespace Orvex::Serialization
{

namespace
{

using ItemInfo = DataModel::TMetadataItem<DataModel::IConstObjectInfo>;

bool WriteItem(IWriteDataStream& stream, const Runtime::INamedObjectsFactory* metadata, const char* itemName,
               const IValueSerialize& writer, const DataModel::IDataModelPersistencyPolicy* policy)
{
    ItemInfo info(metadata, itemName, Runtime::GUIDs::TypeGUID::IConstObjectInfo);
    // A value held back by the policy is reported as success; the item's own metadata may still
    // have been written.
    if (!WriteObjectMetadata(stream, itemName, info.Get(), policy))
        return true;
    return WriteNamedValue(stream, itemName, writer);
}

} // namespace

CMetaDataValueSerializer::CMetaDataValueSerializer(const Runtime::INamedObjectsFactory* metadata,
                                                   Containers::IConstValueIterator<const char*>& names,
                                                   DataModel::TMetadataItem<IValueSerializable> firstItemWriter,
                                                   const DataModel::IDataModelPersistencyPolicy* policy)
    : m_metadata(metadata), m_names(&names), m_firstItemWriter(std::move(firstItemWriter)), m_policy(policy)
{
}

bool CMetaDataValueSerializer::SerializeTo(IWriteDataStream& stream) const
{
    if (!m_firstItemWriter || m_names->IsDone())
        return false;
    const bool result = WriteItem(stream, m_metadata, m_names->GetValue(), *m_firstItemWriter, m_policy);
    // The method is const, so the writer is mutable: emptying it is what makes a second call fail.
    m_firstItemWriter.Reset();

    for (m_names->Next(); !m_names->IsDone(); m_names->Next())
    {
        const char* itemName = m_names->GetValue();
        // This asks about the item by name; whether its value may be saved is decided later,
        // inside WriteItem, from the item's info.
        if (m_policy != nullptr && !m_policy->ShouldSaveMetadataItem(stream.GetAttributes(), m_metadata, itemName))
            continue;
        DataModel::TMetadataItem<IValueSerializable> writer(m_metadata, itemName,
                                                            Runtime::GUIDs::Interface::IValueSerializable);
        if (writer)
            WriteItem(stream, m_metadata, itemName, *writer, m_policy);
    }
    return result;
}

} // namespace Orvex::Serialization
