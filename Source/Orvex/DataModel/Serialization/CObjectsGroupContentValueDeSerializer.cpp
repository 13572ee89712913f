/*
 * Reads a group through a content reader run on the holder's node, and runs that reader on an
 * empty object if the node never reached it.
 */
#include "Orvex/DataModel/Serialization/CObjectsGroupContentValueDeSerializer.h"

#include "Orvex/DataModel/CObjectsGroupContentDeSerializer.h"
#include "Orvex/DataModel/IObjectsGroup.h"
#include "Orvex/Serialization/CEmptyDataObject.h"
#include "Orvex/Serialization/IReadDataHolder.h"

namespace Orvex::Serialization
{

CObjectsGroupContentValueDeSerializer::CObjectsGroupContentValueDeSerializer(
    DataModel::IObjectsGroup* group, const DataModel::IDataModelPersistencyPolicy* policy)
    : CObjectsGroupContentValueSerializer(group, policy), m_group(group)
{
}

bool CObjectsGroupContentValueDeSerializer::DeSerialize(const IReadDataHolder& holder)
{
    DataModel::CObjectsGroupContentDeSerializer content(m_group, GetPolicy());
    const bool result = holder.ReadObject(content);
    if (!content.HasRun())
    {
        // Attributes and the incremental flag are carried over, because they decide how the
        // members treat their missing values.
        const CEmptyDataObject empty(holder.GetAttributes(), holder.IsIncremental());
        content.DeSerializeFrom(empty);
    }
    return result;
}

} // namespace Orvex::Serialization
