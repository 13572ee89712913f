#pragma once

#include "Orvex/DataModel/Serialization/CObjectsGroupContentValueSerializer.h"
#include "Orvex/Serialization/IValueSerializable.h"

namespace Orvex::DataModel
{
class IObjectsGroup;
}

namespace Orvex::Serialization
{

// Reads an objects group back from one value. When the stream has no node
// for the group, every member still gets the treatment of a missing value (a
// full stream resets them to their defaults, an incremental one leaves them).
// Neither pointer is owned; the policy may be null (no rules).
class CObjectsGroupContentValueDeSerializer : public CObjectsGroupContentValueSerializer,
                                              public virtual IValueSerializable
{
public:
    CObjectsGroupContentValueDeSerializer(DataModel::IObjectsGroup* group,
                                          const DataModel::IDataModelPersistencyPolicy* policy);

    // False when the group's node is missing or could not be read.
    bool DeSerialize(const IReadDataHolder& holder) override;

private:
    DataModel::IObjectsGroup* m_group;
};

} // namespace Orvex::Serialization
