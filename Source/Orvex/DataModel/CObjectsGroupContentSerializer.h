#pragma once

#include "Orvex/Serialization/ISerialize.h"

namespace Orvex::DataModel
{

class IConstObjectsGroup;
class IDataModelPersistencyPolicy;

// Writes every member of a group (value and metadata) under its alias into
// the stream's node. Neither pointer is owned; the policy may be null (no
// rules).
class CObjectsGroupContentSerializer : public virtual Serialization::ISerialize
{
public:
    CObjectsGroupContentSerializer(const IConstObjectsGroup* group, const IDataModelPersistencyPolicy* policy);

    // False when any member could not be written (or has no value writer).
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;

private:
    const IConstObjectsGroup* m_group;
    const IDataModelPersistencyPolicy* m_policy;
};

} // namespace Orvex::DataModel
