/*
 * Hands a group's members and the policy to the shared persistence code and returns its verdict.
 */
#include "Orvex/DataModel/CObjectsGroupContentSerializer.h"

#include "Orvex/DataModel/IConstObjectsGroup.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"

namespace Orvex::DataModel
{

CObjectsGroupContentSerializer::CObjectsGroupContentSerializer(const IConstObjectsGroup* group,
                                                               const IDataModelPersistencyPolicy* policy)
    : m_group(group), m_policy(policy)
{
}

bool CObjectsGroupContentSerializer::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // A missing group counts as a failed write, whereas the deserializer answers true for one.
    if (m_group == nullptr)
        return false;
    return Serialization::SerializeObjects(stream, m_group->GetObjects(), m_policy);
}

} // namespace Orvex::DataModel
