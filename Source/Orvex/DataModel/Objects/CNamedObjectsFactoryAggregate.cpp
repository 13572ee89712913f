/*
 * Passes each request along an ordered list of member factories and stops at the first one that
 * succeeds. The order of the Add calls therefore decides which member serves a name that several
 * of them know. Listing names is the exception, since it gathers from the whole list.
 */
#include "Orvex/DataModel/Objects/CNamedObjectsFactoryAggregate.h"

#include "Orvex/Containers/TConstValueIteratorStdMux.h"

namespace Orvex::DataModel::Objects
{

CNamedObjectsFactoryAggregate::CNamedObjectsFactoryAggregate(const CNamedObjectsFactoryAggregate& source)
    : Runtime::IClonableNamedObjectsFactory()
{
    // Cloning in list order keeps the same member winning in the copy.
    for (const auto& member : source.m_members)
        Add(member->Clone());
}

void CNamedObjectsFactoryAggregate::Add(Runtime::IClonableNamedObjectsFactory* factory)
{
    if (factory != nullptr)
        m_members.emplace_back(factory);
}

void* CNamedObjectsFactoryAggregate::CreateObject(const char* name, const char* interfaceGUID,
                                                  System::IThreadInvoker* updateInvoker)
{
    if (name == nullptr || interfaceGUID == nullptr)
        return nullptr;
    for (const auto& member : m_members)
    {
        if (void* object = member->CreateObject(name, interfaceGUID, updateInvoker))
            return object;
    }
    return nullptr;
}

bool CNamedObjectsFactoryAggregate::DestroyObject(void* object, const char* interfaceGUID)
{
    if (interfaceGUID == nullptr)
        return false;
    for (const auto& member : m_members)
    {
        // Nothing records which member made an object, so each is asked until one accepts it.
        if (member->DestroyObject(object, interfaceGUID))
            return true;
    }
    return false;
}

Containers::IConstValueIterator<const char*>* CNamedObjectsFactoryAggregate::GetNames()
{
    auto* names = new Containers::TConstValueIteratorStdMux<const char*>();
    for (const auto& member : m_members)
    {
        // Names are not merged: one known to two members is listed twice, though CreateObject asks
        // the earlier member first.
        if (auto* memberNames = member->GetNames())
            names->Append(memberNames);
    }
    return names;
}

Runtime::IClonableNamedObjectsFactory* CNamedObjectsFactoryAggregate::Clone() const
{
    return new CNamedObjectsFactoryAggregate(*this);
}

} // namespace Orvex::DataModel::Objects
