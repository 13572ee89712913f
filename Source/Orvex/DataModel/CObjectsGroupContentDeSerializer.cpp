/*
 * Lets the stream restore a group's members by passing them, with the policy, to the shared
 * persistence code.
 */
#include "Orvex/DataModel/CObjectsGroupContentDeSerializer.h"

#include "Orvex/DataModel/IObjectsGroup.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"

namespace Orvex::DataModel
{

CObjectsGroupContentDeSerializer::CObjectsGroupContentDeSerializer(IObjectsGroup* group,
                                                                   const IDataModelPersistencyPolicy* policy)
    : m_group(group), m_policy(policy)
{
}

bool CObjectsGroupContentDeSerializer::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Set before the null check, so HasRun is true even when there is no group to fill.
    m_ran = true;
    if (m_group != nullptr)
    {
        const IConstObjectsGroup& group = *m_group;
        Serialization::DeSerializeObjectsByPriority(stream, group.GetObjects(), m_policy);
    }
    return true;
}

} // namespace Orvex::DataModel
