#pragma once

#include "Orvex/Serialization/IDeSerialize.h"

namespace Orvex::DataModel
{

class IObjectsGroup;
class IDataModelPersistencyPolicy;

// Restores every member of a group from the stream's node, priority members
// first. Neither pointer is owned; the policy may be null (no rules).
class CObjectsGroupContentDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    CObjectsGroupContentDeSerializer(IObjectsGroup* group, const IDataModelPersistencyPolicy* policy);

    // True whatever the members' results: a member that could not be read has
    // already had the missing-value treatment.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Whether DeSerializeFrom was called, i.e. whether the stream held the
    // group's node at all.
    bool HasRun() const { return m_ran; }

private:
    bool m_ran = false;
    IObjectsGroup* m_group;
    const IDataModelPersistencyPolicy* m_policy;
};

} // namespace Orvex::DataModel
