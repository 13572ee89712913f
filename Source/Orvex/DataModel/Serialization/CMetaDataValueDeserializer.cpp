/*
 * Restores the metadata items of one node in a single forward pass over a names walk shared with
 * the caller. The caller supplies the walk standing on an item it has accepted, together with that
 * item's reader; readers for later items are looked up here. ReadItem restores an item's own
 * metadata before its value, which can lead into another node one level deeper.
 */
#include "Orvex/DataModel/Serialization/CMetaDataValueDeserializer.h"

#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/IDataModelPersistencyPolicy.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/IReadDataStream.h"

#include <utility>

namespace Orvex::Serialization
{

namespace
{

using ItemInfo = DataModel::TMetadataItem<DataModel::IConstObjectInfo>;

bool ReadItem(const IReadDataStream& stream, const Runtime::INamedObjectsFactory* metadata, const char* itemName,
              IValueDeSerialize& reader, const DataModel::IDataModelPersistencyPolicy* policy)
{
    ItemInfo info(metadata, itemName, Runtime::GUIDs::TypeGUID::IConstObjectInfo);
    // False means the policy keeps the item's value out, which counts as success, not as a failed
    // read.
    if (!ReadObjectMetadata(stream, itemName, info.Get(), policy))
        return true;
    return ReadNamedValue(stream, itemName, reader);
}

} // namespace

CMetaDataValueDeserializer::CMetaDataValueDeserializer(const Runtime::INamedObjectsFactory* metadata,
                                                       Containers::IConstValueIterator<const char*>& names,
                                                       DataModel::TMetadataItem<IValueDeSerialize> firstItemReader,
                                                       const DataModel::IDataModelPersistencyPolicy* policy)
    : m_metadata(metadata), m_names(&names), m_firstItemReader(std::move(firstItemReader)), m_policy(policy)
{
}

bool CMetaDataValueDeserializer::DeSerializeFrom(const IReadDataStream& stream)
{
    // Set before the early return, so HasRun reports the call even when nothing gets read.
    m_ran = true;
    if (!m_firstItemReader || m_names->IsDone())
        return false;
    const bool result = ReadItem(stream, m_metadata, m_names->GetValue(), *m_firstItemReader, m_policy);
    // Giving up the reader marks the object as used; a second call stops at the check above.
    m_firstItemReader.Reset();

    for (m_names->Next(); !m_names->IsDone(); m_names->Next())
    {
        const char* itemName = m_names->GetValue();
        // The caller asked the policy about the first item only, so later ones are checked here.
        if (m_policy != nullptr && !m_policy->ShouldLoadMetadataItem(stream.GetAttributes(), m_metadata, itemName))
            continue;
        DataModel::TMetadataItem<IValueDeSerialize> reader(m_metadata, itemName,
                                                           Runtime::GUIDs::Interface::IValueDeSerialize);
        if (reader)
            ReadItem(stream, m_metadata, itemName, *reader, m_policy);
    }
    return result;
}

} // namespace Orvex::Serialization
