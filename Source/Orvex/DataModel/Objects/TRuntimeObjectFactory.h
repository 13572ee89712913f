#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/TTypeTraits.h"

#include <cstring>
#include <string>

namespace Orvex::DataModel::Objects
{

// One metadata item that creates a class by its GUID through the object
// factory: asked for its name as TInterface, it hands out a new TObject of
// that class (null when the class is not registered for the interface).
// Holds copies of the name and the class GUID only; any thread.
template <typename TInterface, typename TObject>
class TRuntimeObjectFactory : public Runtime::IClonableNamedObjectsFactory
{
public:
    TRuntimeObjectFactory(const char* name, const char* classGUID) : m_name(name), m_classGUID(classGUID) {}

    void* CreateObject(const char* name, const char* interfaceGUID, System::IThreadInvoker*) override
    {
        if (name == nullptr || m_name != name || !IsInterface(interfaceGUID))
            return nullptr;
        auto* object = static_cast<TObject*>(Runtime::CreateObject(m_classGUID.c_str(), InterfaceGUID()));
        return static_cast<TInterface*>(object);
    }

    bool DestroyObject(void* object, const char* interfaceGUID) override
    {
        if (!IsInterface(interfaceGUID))
            return false;
        delete static_cast<TInterface*>(object);
        return true;
    }

    Containers::IConstValueIterator<const char*>* GetNames() override { return new CNameIterator(m_name.c_str()); }

    Runtime::IClonableNamedObjectsFactory* Clone() const override { return new TRuntimeObjectFactory(*this); }

    const char* GetClassGUID() const { return m_classGUID.c_str(); }

private:
    class CNameIterator : public Containers::IConstValueIterator<const char*>
    {
    public:
        explicit CNameIterator(const char* name) : m_name(name) {}
        bool IsDone() const override { return m_done; }
        void SetDone() override { m_done = true; }
        void First() override { m_done = false; }
        void Next() override { m_done = true; }
        const char* GetValue() const override { return m_name; }

    private:
        const char* m_name;
        bool m_done = false;
    };

    static const char* InterfaceGUID() { return Runtime::TTypeTraits<TInterface>::GetGUID(); }
    static bool IsInterface(const char* guid) { return guid != nullptr && std::strcmp(guid, InterfaceGUID()) == 0; }

    TRuntimeObjectFactory(const TRuntimeObjectFactory&) = default;

    std::string m_name;
    std::string m_classGUID;
};

} // namespace Orvex::DataModel::Objects
