/*
 * Describes a string parameter: the common object fields plus a default text. Copy construction
 * and assignment from another string description both use CopyDefault for that text; assignment
 * also notifies, construction does not.
 */
#include "Orvex/DataModel/Objects/CStringInfo.h"

#include "Orvex/DataModel/InfoText.h"

namespace Orvex::DataModel::Objects
{

CStringInfo::CStringInfo(const char* name, const char* comment, const char* defaultText)
    : CObjectInfo(name, comment, nullptr), m_default(defaultText)
{
}

CStringInfo::CStringInfo(const CStringInfo& other) : CStringInfo(static_cast<const IConstStringInfo&>(other)) {}

CStringInfo::CStringInfo(const IConstStringInfo& other) : CObjectInfo(static_cast<const IConstObjectInfo&>(other))
{
    CopyDefault(other);
}

CStringInfo::~CStringInfo() = default;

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
    return InfoText::OrEmpty(m_default.Get());
}

// Notifies even when the new text equals the old one.
void CStringInfo::SetDefault(const char* text)
{
    m_default.Set(text);
    Notify();
}

// Chosen by the static type of the argument: a string description passed as IConstObjectInfo lands
// here, and this overload does not call CopyDefault.
void CStringInfo::CopyFrom(const IConstObjectInfo& source)
{
    CObjectInfo::CopyFrom(source);
}

void CStringInfo::CopyFrom(const IConstStringInfo& source)
{
    CopyObjectInfo(source);
    CopyDefault(source);
    Notify();
}

void CStringInfo::CopyDefault(const IConstStringInfo& source)
{
    // Null for other implementations of the interface, which leaves just the text from GetDefault
    // to copy from.
    const auto* info = dynamic_cast<const CStringInfo*>(&source);
    m_default.CopyFrom(info != nullptr ? &info->m_default : nullptr, source.GetDefault());
}

} // namespace Orvex::DataModel::Objects
