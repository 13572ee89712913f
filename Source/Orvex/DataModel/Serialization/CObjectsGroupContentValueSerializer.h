#pragma once

#include "Orvex/Serialization/IValueSerialize.h"

namespace Orvex::DataModel
{
class IConstObjectsGroup;
class IDataModelPersistencyPolicy;
} // namespace Orvex::DataModel

namespace Orvex::Serialization
{

// Writes an objects group as one value: an object node holding every
// member's value and metadata under its alias. Neither pointer is owned; the
// policy may be null (no rules).
class CObjectsGroupContentValueSerializer : public virtual IValueSerialize
{
public:
    CObjectsGroupContentValueSerializer(const DataModel::IConstObjectsGroup* group,
                                        const DataModel::IDataModelPersistencyPolicy* policy);

    bool Serialize(IWriteDataHolder& holder) const override;

protected:
    const DataModel::IDataModelPersistencyPolicy* GetPolicy() const { return m_policy; }

private:
    const DataModel::IConstObjectsGroup* m_group;
    const DataModel::IDataModelPersistencyPolicy* m_policy;
};

} // namespace Orvex::Serialization
