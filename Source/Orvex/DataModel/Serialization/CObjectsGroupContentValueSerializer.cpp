/*
 * Wraps the group and the policy in a content writer that lives for one call, and lets the holder
 * write it as an object node; the holder's result is the method's result.
 */
#include "Orvex/DataModel/Serialization/CObjectsGroupContentValueSerializer.h"

#include "Orvex/DataModel/CObjectsGroupContentSerializer.h"
#include "Orvex/Serialization/IWriteDataHolder.h"

namespace Orvex::Serialization
{

CObjectsGroupContentValueSerializer::CObjectsGroupContentValueSerializer(
    const DataModel::IConstObjectsGroup* group, const DataModel::IDataModelPersistencyPolicy* policy)
    : m_group(group), m_policy(policy)
{
}

bool CObjectsGroupContentValueSerializer::Serialize(IWriteDataHolder& holder) const
{
    const DataModel::CObjectsGroupContentSerializer content(m_group, m_policy);
    return holder.WriteObject(content);
}

} // namespace Orvex::Serialization
