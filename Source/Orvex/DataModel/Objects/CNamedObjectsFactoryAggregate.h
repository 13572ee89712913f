#pragma once

#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"

#include <memory>
#include <vector>

namespace Orvex::DataModel::Objects
{

// Several named-objects factories asked in turn: the first member that
// answers a name wins. Owns its members; copies hold clones of them. No lock
// of its own.
class CNamedObjectsFactoryAggregate : public Runtime::IClonableNamedObjectsFactory
{
public:
    CNamedObjectsFactoryAggregate() = default;
    CNamedObjectsFactoryAggregate(const CNamedObjectsFactoryAggregate& source);
    CNamedObjectsFactoryAggregate& operator=(const CNamedObjectsFactoryAggregate&) = delete;

    // Takes the factory over, at the end of the list (null is ignored).
    void Add(Runtime::IClonableNamedObjectsFactory* factory);

    // Null for a null name or GUID, without asking any member.
    void* CreateObject(const char* name, const char* interfaceGUID, System::IThreadInvoker* updateInvoker) override;
    // False for a null GUID; otherwise whether a member took the object.
    bool DestroyObject(void* object, const char* interfaceGUID) override;
    // The members' names, member after member.
    Containers::IConstValueIterator<const char*>* GetNames() override;
    Runtime::IClonableNamedObjectsFactory* Clone() const override;

private:
    std::vector<std::unique_ptr<Runtime::IClonableNamedObjectsFactory>> m_members;
};

} // namespace Orvex::DataModel::Objects
