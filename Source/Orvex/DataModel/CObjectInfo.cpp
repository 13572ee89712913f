#include "Orvex/DataModel/CObjectInfo.h"

#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/DataModel/InfoText.h"

#include <cstring>

namespace Orvex::DataModel
{

namespace
{

const Runtime::IClonableNamedObjectsFactory* CloneMetadata(const Runtime::IClonableNamedObjectsFactory* metadata)
{
    return metadata != nullptr ? metadata->Clone() : nullptr;
}

} // namespace

CObjectInfo::CObjectInfo(const char* name, const char* comment, const Runtime::IClonableNamedObjectsFactory* metadata)
    : m_name(CoreUtilities::CopyString(name)), m_comment(CoreUtilities::CopyString(comment)),
      m_metadata(CloneMetadata(metadata), 1)
{
}

CObjectInfo::CObjectInfo(const CObjectInfo& other) : CObjectInfo(static_cast<const IConstObjectInfo&>(other)) {}

CObjectInfo::CObjectInfo(const IConstObjectInfo& other)
    : m_name(CoreUtilities::CopyString(other.GetName())), m_comment(CoreUtilities::CopyString(other.GetComment())),
      m_metadata(CloneMetadata(other.GetMetadata()), 1)
{
}

CObjectInfo::~CObjectInfo()
{
    m_metadata.Release();
    delete[] m_comment;
    delete[] m_name;
}

const char* CObjectInfo::GetName() const
{
    return InfoText::OrEmpty(m_name);
}

const char* CObjectInfo::GetComment() const
{
    return InfoText::OrEmpty(m_comment);
}

const Runtime::IClonableNamedObjectsFactory* CObjectInfo::GetMetadata() const
{
    return m_metadata.Get();
}

Core::IEventProvider& CObjectInfo::GetEventProvider() const
{
    return m_infoChanged;
}

void CObjectInfo::SetName(const char* name)
{
    CoreUtilities::SetString(&m_name, name);
    Notify();
}

void CObjectInfo::SetComment(const char* comment)
{
    CoreUtilities::SetString(&m_comment, comment);
    Notify();
}

void CObjectInfo::SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata)
{
    m_metadata.Set(CloneMetadata(metadata), 1);
    Notify();
}

void CObjectInfo::SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata, bool owned)
{
    m_metadata.Set(metadata, owned ? 1 : 0);
    Notify();
}

void CObjectInfo::CopyFrom(const IConstObjectInfo& source)
{
    CopyObjectInfo(source);
    Notify();
}

void CObjectInfo::AssignNames(const IConstObjectInfo& source)
{
    CopyNames(source);
    Notify();
}

CObjectInfo& CObjectInfo::operator=(const IConstObjectInfo& source)
{
    static_cast<IObjectInfo&>(*this).CopyFrom(source);
    return *this;
}

CObjectInfo& CObjectInfo::operator=(const CObjectInfo& source)
{
    static_cast<IObjectInfo&>(*this).CopyFrom(static_cast<const IConstObjectInfo&>(source));
    return *this;
}

bool CObjectInfo::IsEqual(const IConstObjectInfo& other) const
{
    if (m_name == nullptr || m_comment == nullptr)
        return false;
    return std::strcmp(other.GetName(), m_name) == 0 && std::strcmp(other.GetComment(), m_comment) == 0;
}

void CObjectInfo::CopyNames(const IConstObjectInfo& source)
{
    // Copying from itself must not read freed texts: Replace copies first.
    CoreUtilities::SetString(&m_name, source.GetName());
    CoreUtilities::SetString(&m_comment, source.GetComment());
}

void CObjectInfo::CopyObjectInfo(const IConstObjectInfo& source)
{
    CopyNames(source);
    // A clone of our own metadata is made before the old one is released.
    m_metadata.Set(CloneMetadata(source.GetMetadata()), 1);
}

} // namespace Orvex::DataModel
