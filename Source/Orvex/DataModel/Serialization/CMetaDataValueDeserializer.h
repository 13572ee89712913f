#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/DataModel/TMetadataItem.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IValueDeSerialize.h"

namespace Orvex::DataModel
{
class IDataModelPersistencyPolicy;
}

namespace Orvex::Serialization
{

// Reads the items of one ".meta" node: the item the names walk stands on
// (whose reader the caller already obtained) and every item after it.
// HasRun tells the caller whether the node was found at all.
class CMetaDataValueDeserializer : public virtual IDeSerialize
{
public:
    // The factory and the names walk are not owned; the policy may be null.
    CMetaDataValueDeserializer(const Runtime::INamedObjectsFactory* metadata,
                               Containers::IConstValueIterator<const char*>& names,
                               DataModel::TMetadataItem<IValueDeSerialize> firstItemReader,
                               const DataModel::IDataModelPersistencyPolicy* policy);

    // The first item's result; the results of the other items are not used.
    // False when the object was already used.
    bool DeSerializeFrom(const IReadDataStream& stream) override;
    bool HasRun() const { return m_ran; }

private:
    const Runtime::INamedObjectsFactory* m_metadata;
    Containers::IConstValueIterator<const char*>* m_names;
    DataModel::TMetadataItem<IValueDeSerialize> m_firstItemReader;
    const DataModel::IDataModelPersistencyPolicy* m_policy;
    bool m_ran = false;
};

} // namespace Orvex::Serialization
