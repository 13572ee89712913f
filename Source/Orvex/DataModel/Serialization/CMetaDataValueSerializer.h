#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/DataModel/TMetadataItem.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/IValueSerializable.h"

namespace Orvex::DataModel
{
class IDataModelPersistencyPolicy;
}

namespace Orvex::Serialization
{

// Writes the items of one ".meta" node: the item the names walk stands on
// (whose writer the caller already obtained) and every item after it. The
// walk advances as the node is written, so an object serves one write.
class CMetaDataValueSerializer : public virtual ISerialize
{
public:
    // The factory and the names walk are not owned; the policy may be null.
    CMetaDataValueSerializer(const Runtime::INamedObjectsFactory* metadata,
                             Containers::IConstValueIterator<const char*>& names,
                             DataModel::TMetadataItem<IValueSerializable> firstItemWriter,
                             const DataModel::IDataModelPersistencyPolicy* policy);

    // The first item's result; the results of the other items are not used.
    // False when the object was already used.
    bool SerializeTo(IWriteDataStream& stream) const override;

private:
    const Runtime::INamedObjectsFactory* m_metadata;
    Containers::IConstValueIterator<const char*>* m_names;
    mutable DataModel::TMetadataItem<IValueSerializable> m_firstItemWriter;
    const DataModel::IDataModelPersistencyPolicy* m_policy;
};

} // namespace Orvex::Serialization
