#pragma once

#include "Orvex/Core/CCharEquals.h"
#include "Orvex/Core/CCharHash.h"
#include "Orvex/Runtime/IObjectFactory.h"

#include <boost/unordered_map.hpp>

namespace Orvex::Runtime
{

// The process-wide registry of object factories, keyed by the text
// "<class GUID>-<interface GUID>". It does not own the factories, which live
// until exit. Registrations happen while the program loads (single-threaded);
// afterwards the table is only read, so lookups from any thread need no lock.
// Registering after start-up is allowed only while no other thread uses the
// registry.
class CObjectsFactory : public virtual IObjectFactory
{
public:
    // The registry, made by the first registration or lookup and destroyed at
    // exit.
    static CObjectsFactory& GetInstance();

    // False, keeping the first factory, when the pair is already registered;
    // false as well for a null or empty GUID or a null factory.
    bool RegisterClassFactory(const char* classGUID, const char* interfaceGUID, IObjectFactory* factory);
    bool IsClassRegistered(const char* classGUID, const char* interfaceGUID) const;
    // Asks the pair's factory; null for an unknown pair.
    void* CreateObject(const char* classGUID, const char* interfaceGUID) override;

    ~CObjectsFactory() override;

    CObjectsFactory(const CObjectsFactory&) = delete;
    CObjectsFactory& operator=(const CObjectsFactory&) = delete;

private:
    CObjectsFactory() = default;

    IObjectFactory* Find(const char* classGUID, const char* interfaceGUID) const;

    // Keys are array-new copies owned by the registry.
    boost::unordered_map<const char*, IObjectFactory*, Core::CCharHash, Core::CCharEquals> m_factories;
};

// Free forms over the registry, used by every registration and creation.
bool RegisterClassFactory(const char* classGUID, const char* interfaceGUID, IObjectFactory* factory);
// The new object as the requested interface (the caller owns it), or null when
// no factory is registered for the pair.
void* CreateObject(const char* classGUID, const char* interfaceGUID);
// Also answers whether a class implements an interface.
bool IsClassRegistered(const char* classGUID, const char* interfaceGUID);

} // namespace Orvex::Runtime
