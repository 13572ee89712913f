#pragma once

#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/Objects/IConstCustomPropertyInfo.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"

#include <memory>

namespace Orvex::DataModel::Objects
{

// The description of a custom property; its default value starts empty.
class CCustomPropertyInfo : public CObjectInfo, public virtual IConstCustomPropertyInfo
{
public:
    using CObjectInfo::CopyFrom;
    using CObjectInfo::operator=;
    using CObjectInfo::SetMetadata;

    explicit CCustomPropertyInfo(const char* name = nullptr, const char* comment = nullptr,
                                 const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    CCustomPropertyInfo(const CCustomPropertyInfo& other);
    explicit CCustomPropertyInfo(const IConstCustomPropertyInfo& other);
    ~CCustomPropertyInfo() override;

    CCustomPropertyInfo& operator=(const CCustomPropertyInfo& source);
    CCustomPropertyInfo& operator=(const IConstCustomPropertyInfo& source);

    const IDynamicPropertyValue& GetDefaultValue() const override;

    // Name, comment, a metadata clone and a clone of the default value;
    // notifies once.
    void CopyFrom(const IConstCustomPropertyInfo& source);

private:
    std::unique_ptr<IDynamicPropertyValue> m_defaultValue;
};

} // namespace Orvex::DataModel::Objects
