/*
 * Keeps a custom property's description together with a default value that it owns as a clone.
 * Copy construction clones the source's default directly. Both assignments go through CopyFrom,
 * which also tells listeners about the change.
 */
#include "Orvex/DataModel/Objects/CCustomPropertyInfo.h"

#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"

namespace Orvex::DataModel::Objects
{

CCustomPropertyInfo::CCustomPropertyInfo(const char* name, const char* comment,
                                         const Runtime::IClonableNamedObjectsFactory* metadata)
    : CObjectInfo(name, comment, metadata), m_defaultValue(new CEmptyDynamicPropertyValue())
{
}

CCustomPropertyInfo::CCustomPropertyInfo(const CCustomPropertyInfo& other)
    : CCustomPropertyInfo(static_cast<const IConstCustomPropertyInfo&>(other))
{
}

CCustomPropertyInfo::CCustomPropertyInfo(const IConstCustomPropertyInfo& other)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other)), m_defaultValue(other.GetDefaultValue().Clone())
{
}

CCustomPropertyInfo::~CCustomPropertyInfo() = default;

CCustomPropertyInfo& CCustomPropertyInfo::operator=(const CCustomPropertyInfo& source)
{
    CopyFrom(static_cast<const IConstCustomPropertyInfo&>(source));
    return *this;
}

CCustomPropertyInfo& CCustomPropertyInfo::operator=(const IConstCustomPropertyInfo& source)
{
    CopyFrom(source);
    return *this;
}

const IDynamicPropertyValue& CCustomPropertyInfo::GetDefaultValue() const
{
    // The reference lasts only until a CopyFrom replaces the default value.
    return *m_defaultValue;
}

void CCustomPropertyInfo::CopyFrom(const IConstCustomPropertyInfo& source)
{
    CopyObjectInfo(source);
    // Cloned before the old default is destroyed, so at this step the source may even be this
    // object.
    std::unique_ptr<IDynamicPropertyValue> clone(source.GetDefaultValue().Clone());
    // A value class whose clone fails keeps the description usable.
    if (clone)
        m_defaultValue = std::move(clone);
    // Comes last so that listeners find the new names and the new default together.
    Notify();
}

} // namespace Orvex::DataModel::Objects
