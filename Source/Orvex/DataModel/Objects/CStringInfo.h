/*
 * Describes a text value by adding a default text to what CObjectInfo holds. Construction,
 * assignment and CopyFrom each accept any IConstStringInfo as a source, so a description can be
 * copied from another implementation of the read-only interface.
 */
#pragma once

#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/Objects/IStringInfo.h"

namespace Orvex::DataModel::Objects
{

class CStringInfo : public CObjectInfo, public virtual IStringInfo
{
public:
    using CObjectInfo::operator=;
    using CObjectInfo::SetMetadata;

    explicit CStringInfo(const char* name = nullptr, const char* comment = nullptr, const char* defaultText = nullptr);
    CStringInfo(const CStringInfo& other);
    explicit CStringInfo(const IConstStringInfo& other);
    ~CStringInfo() override;

    CStringInfo& operator=(const CStringInfo& source);
    // Declaring operator= in this class hides the base overloads, hence the using-declaration
    // above.
    CStringInfo& operator=(const IConstStringInfo& source);

    const char* GetDefault() const override;
    void SetDefault(const char* text) override;
    void CopyFrom(const IConstObjectInfo& source) override;
    void CopyFrom(const IConstStringInfo& source) override;

private:
    void CopyDefault(const IConstStringInfo& source);

    CSharedInfoText m_default;
};

} // namespace Orvex::DataModel::Objects
