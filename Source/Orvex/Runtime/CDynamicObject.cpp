#include "Orvex/Runtime/CDynamicObject.h"

#include <cstring>
#include <memory>

namespace Orvex::Runtime
{

CDynamicObject::CDynamicObject(std::size_t bucketCount) : m_objects(bucketCount)
{
    m_objects.max_load_factor(1.0f);
}

CDynamicObject::~CDynamicObject()
{
    for (auto& entry : m_objects)
    {
        delete entry.second;
        delete[] entry.first;
    }
}

const void* CDynamicObject::GetObject(const char* key) const
{
    if (key == nullptr)
        return nullptr;
    const auto found = m_objects.find(key);
    return found != m_objects.end() ? static_cast<const Core::IVoid*>(found->second)->GetVoid() : nullptr;
}

void* CDynamicObject::GetObject(const char* key)
{
    if (key == nullptr)
        return nullptr;
    const auto found = m_objects.find(key);
    return found != m_objects.end() ? found->second->GetVoid() : nullptr;
}

bool CDynamicObject::AddObject(Core::IVoid* holder, const char* key)
{
    std::unique_ptr<Core::IVoid> owned(holder);
    if (key == nullptr || holder == nullptr || m_objects.find(key) != m_objects.end())
        return false;
    const std::size_t size = std::strlen(key) + 1;
    std::unique_ptr<char[]> keyCopy(new char[size]);
    std::memcpy(keyCopy.get(), key, size);
    m_objects.emplace(keyCopy.get(), owned.get());
    keyCopy.release();
    owned.release();
    return true;
}

} // namespace Orvex::Runtime
