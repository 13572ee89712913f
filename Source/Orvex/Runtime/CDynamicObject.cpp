#include "Orvex/Runtime/CDynamicObject.h"

#include <cstring>

namespace Orvex::Runtime
{

CDynamicObject::CDynamicObject(std::size_t expectedMembers)
{
    m_members.reserve(expectedMembers);
}

CDynamicObject::~CDynamicObject()
{
    for (const SMember& member : m_members)
        Release(member);
}

void CDynamicObject::Release(const SMember& member)
{
    delete member.holder;
    if (member.destroy != nullptr)
        member.destroy(member.object);
    delete[] member.longKey;
}

const CDynamicObject::SMember* CDynamicObject::Find(const char* key) const
{
    // Every GUID text opens with the same "{": its first digit tells most
    // members apart before a whole comparison.
    for (const SMember& member : m_members)
    {
        const char* own = member.Key();
        if (own[0] == key[0] && (own[0] == '\0' || (own[1] == key[1] && std::strcmp(own + 1, key + 1) == 0)))
            return &member;
    }
    return nullptr;
}

const void* CDynamicObject::GetObject(const char* key) const
{
    if (key == nullptr)
        return nullptr;
    const SMember* found = Find(key);
    return found != nullptr ? found->Get() : nullptr;
}

void* CDynamicObject::GetObject(const char* key)
{
    if (key == nullptr)
        return nullptr;
    const SMember* found = Find(key);
    return found != nullptr ? found->Get() : nullptr;
}

bool CDynamicObject::AddObject(Core::IVoid* holder, const char* key)
{
    if (holder == nullptr)
        return false;
    return AddMember(nullptr, holder, nullptr, key);
}

bool CDynamicObject::AddMember(void* object, Core::IVoid* holder, void (*destroy)(void*), const char* key)
{
    SMember member{object, holder, destroy, nullptr, {}};
    if (key == nullptr || Find(key) != nullptr)
    {
        Release(member);
        return false;
    }
    const std::size_t size = std::strlen(key) + 1;
    try
    {
        char* copy = member.shortKey;
        if (size > kShortKey)
            copy = member.longKey = new char[size];
        std::memcpy(copy, key, size);
        m_members.push_back(member);
    }
    catch (...)
    {
        Release(member);
        throw;
    }
    return true;
}

} // namespace Orvex::Runtime
