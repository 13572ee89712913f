#include "Orvex/DataModel/Objects/CStringInfo.h"

#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/DataModel/InfoText.h"

namespace Orvex::DataModel::Objects
{

CStringInfo::CStringInfo(const char* name, const char* comment, const char* defaultText)
    : CObjectInfo(name, comment, nullptr), m_default(CoreUtilities::CopyString(defaultText))
{
}

CStringInfo::CStringInfo(const CStringInfo& other) : CStringInfo(static_cast<const IConstStringInfo&>(other)) {}

CStringInfo::CStringInfo(const IConstStringInfo& other)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other)), m_default(CoreUtilities::CopyString(other.GetDefault()))
{
}

CStringInfo::~CStringInfo()
{
    delete[] m_default;
}

CStringInfo& CStringInfo::operator=(const CStringInfo& source)
{
    CopyFrom(static_cast<const IConstStringInfo&>(source));
    return *this;
}

CStringInfo& CStringInfo::operator=(const IConstStringInfo& source)
{
    CopyFrom(source);
    return *this;
}

const char* CStringInfo::GetDefault() const
{
    return InfoText::OrEmpty(m_default);
}

void CStringInfo::SetDefault(const char* text)
{
    CoreUtilities::SetString(&m_default, text);
    Notify();
}

void CStringInfo::CopyFrom(const IConstObjectInfo& source)
{
    CObjectInfo::CopyFrom(source);
}

void CStringInfo::CopyFrom(const IConstStringInfo& source)
{
    CopyObjectInfo(source);
    CoreUtilities::SetString(&m_default, source.GetDefault());
    Notify();
}

} // namespace Orvex::DataModel::Objects
