#pragma once

#include "Orvex/Core/CCharEquals.h"
#include "Orvex/Runtime/IObjectFactory.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::Runtime
{

// The factory of one (class, interface) pair: it makes a default-constructed
// TClass (a zero value for char, float and double) only when asked with
// exactly the class's GUID and the interface's GUID, letter case included, as
// TTypeTraits gives them. Stateless, so it may be used from any thread. An
// allocation failure is not turned into null: the exception passes through.
template <typename TClass, typename TInterface>
class TObjectFactory : public virtual IObjectFactory
{
public:
    // Deletes an object made as TInterface (nothing for null) and returns true
    // when interfaceGUID is the interface's GUID; otherwise leaves the object
    // alone and returns false.
    virtual bool DestroyObject(const char* interfaceGUID, TInterface* object)
    {
        if (!IsGUID(interfaceGUID, TTypeTraits<TInterface>::GetGUID()))
            return false;
        delete object;
        return true;
    }

    void* CreateObject(const char* classGUID, const char* interfaceGUID) override
    {
        if (!IsGUID(classGUID, TTypeTraits<TClass>::GetGUID()) ||
            !IsGUID(interfaceGUID, TTypeTraits<TInterface>::GetGUID()))
            return nullptr;
        TInterface* object = new TClass();
        return object;
    }

    // The pair's single factory, made on first use (safe from any thread) and
    // destroyed at exit, after the registry that points to it.
    static TObjectFactory* Instance()
    {
        static TObjectFactory factory;
        return &factory;
    }

    TObjectFactory(const TObjectFactory&) = delete;
    TObjectFactory& operator=(const TObjectFactory&) = delete;

private:
    TObjectFactory() = default;

    // A null text never matches, so it cannot be taken for an empty GUID.
    static bool IsGUID(const char* text, const char* guid)
    {
        return text != nullptr && Core::CCharEquals()(text, guid);
    }
};

} // namespace Orvex::Runtime
