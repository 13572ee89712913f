/*
 * Keeps an info's two texts and its metadata factory, and tells listeners about changes. Setters
 * store first and notify last, so a listener running inside the call reads the new value. They
 * don't compare old and new, so setting the same text again still notifies. AssignNames stops at
 * CopyNames and leaves the metadata alone.
 */
#include "Orvex/DataModel/CObjectInfo.h"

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
    : m_name(name), m_comment(comment), m_metadata(CloneMetadata(metadata), 1)
{
}

// The cast selects the interface overload; without it this constructor would delegate to itself.
CObjectInfo::CObjectInfo(const CObjectInfo& other) : CObjectInfo(static_cast<const IConstObjectInfo&>(other)) {}

CObjectInfo::CObjectInfo(const IConstObjectInfo& other) : m_metadata(CloneMetadata(other.GetMetadata()), 1)
{
    CopyNames(other);
}

CObjectInfo::~CObjectInfo()
{
    m_metadata.Release();
}

const char* CObjectInfo::GetName() const
{
    return InfoText::OrEmpty(m_name.Get());
}

const char* CObjectInfo::GetComment() const
{
    return InfoText::OrEmpty(m_comment.Get());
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
    m_name.Set(name);
    Notify();
}

void CObjectInfo::SetComment(const char* comment)
{
    m_comment.Set(comment);
    Notify();
}

void CObjectInfo::SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata)
{
    // The clone exists before Set replaces the old factory, so this info's own metadata may be
    // passed in.
    m_metadata.Set(CloneMetadata(metadata), 1);
    Notify();
}

void CObjectInfo::SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata, bool owned)
{
    // With 0 the factory is only borrowed, and the caller must keep it alive while it is stored
    // here.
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
    // CopyFrom is virtual, so assigning through a CObjectInfo reference runs a derived class's
    // override.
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
    // Tests the stored pointers because GetName would hide a missing text. An info built without a
    // name is therefore unequal even to itself.
    if (m_name.Get() == nullptr || m_comment.Get() == nullptr)
        return false;
    return std::strcmp(other.GetName(), m_name.Get()) == 0 && std::strcmp(other.GetComment(), m_comment.Get()) == 0;
}

void CObjectInfo::CopyNames(const IConstObjectInfo& source)
{
    // Copying from itself must not read freed texts: Set copies first, and
    // a shared text is taken before the held one is let go.
    const auto* info = dynamic_cast<const CObjectInfo*>(&source);
    // A source of another class fails the cast, leaving only its getter's text to copy.
    m_name.CopyFrom(info != nullptr ? &info->m_name : nullptr, source.GetName());
    m_comment.CopyFrom(info != nullptr ? &info->m_comment : nullptr, source.GetComment());
}

void CObjectInfo::CopyObjectInfo(const IConstObjectInfo& source)
{
    CopyNames(source);
    // A clone of our own metadata is made before the old one is released.
    m_metadata.Set(CloneMetadata(source.GetMetadata()), 1);
}

} // namespace Orvex::DataModel
