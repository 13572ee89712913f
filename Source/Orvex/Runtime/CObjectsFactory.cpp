/*
 * Joins a class GUID and an interface GUID into one text key and finds the factory registered
 * under it. Registration and lookup both build the key through MakeKey, so the two texts must come
 * in the same order each time. The free functions at the end forward to the single registry
 * instance.
 */
#include "Orvex/Runtime/CObjectsFactory.h"

#include <cstring>
#include <string>

namespace Orvex::Runtime
{

namespace
{

bool IsGUIDText(const char* text)
{
    return text != nullptr && text[0] != '\0';
}

std::string MakeKey(const char* classGUID, const char* interfaceGUID)
{
    // Two 38-character GUID texts give a 77-character key. Callers rule out null first, because a
    // std::string cannot be built from it.
    std::string key(classGUID);
    key += '-';
    key += interfaceGUID;
    return key;
}

} // namespace

CObjectsFactory& CObjectsFactory::GetInstance()
{
    // A local static is made on first use, so static initialisers in other source files can
    // register here whatever order they run in.
    static CObjectsFactory registry;
    return registry;
}

CObjectsFactory::~CObjectsFactory()
{
    for (auto& entry : m_factories)
        delete[] entry.first;
}

bool CObjectsFactory::RegisterClassFactory(const char* classGUID, const char* interfaceGUID, IObjectFactory* factory)
{
    if (!IsGUIDText(classGUID) || !IsGUIDText(interfaceGUID) || factory == nullptr)
        return false;
    const std::string key = MakeKey(classGUID, interfaceGUID);
    if (m_factories.find(key.c_str()) != m_factories.end())
        return false;
    // The map stores bare pointers, so the key needs a copy that outlives the local string; the
    // extra byte is the terminator.
    char* ownedKey = new char[key.size() + 1];
    std::memcpy(ownedKey, key.c_str(), key.size() + 1);
    try
    {
        m_factories.emplace(ownedKey, factory);
    }
    catch (...)
    {
        delete[] ownedKey;
        throw;
    }
    return true;
}

IObjectFactory* CObjectsFactory::Find(const char* classGUID, const char* interfaceGUID) const
{
    if (!IsGUIDText(classGUID) || !IsGUIDText(interfaceGUID))
        return nullptr;
    // The temporary key lives until the end of this statement, which covers the whole search.
    const auto found = m_factories.find(MakeKey(classGUID, interfaceGUID).c_str());
    return found != m_factories.end() ? found->second : nullptr;
}

bool CObjectsFactory::IsClassRegistered(const char* classGUID, const char* interfaceGUID) const
{
    return Find(classGUID, interfaceGUID) != nullptr;
}

void* CObjectsFactory::CreateObject(const char* classGUID, const char* interfaceGUID)
{
    IObjectFactory* factory = Find(classGUID, interfaceGUID);
    return factory != nullptr ? factory->CreateObject(classGUID, interfaceGUID) : nullptr;
}

bool RegisterClassFactory(const char* classGUID, const char* interfaceGUID, IObjectFactory* factory)
{
    return CObjectsFactory::GetInstance().RegisterClassFactory(classGUID, interfaceGUID, factory);
}

void* CreateObject(const char* classGUID, const char* interfaceGUID)
{
    return CObjectsFactory::GetInstance().CreateObject(classGUID, interfaceGUID);
}

bool IsClassRegistered(const char* classGUID, const char* interfaceGUID)
{
    return CObjectsFactory::GetInstance().IsClassRegistered(classGUID, interfaceGUID);
}

} // namespace Orvex::Runtime
