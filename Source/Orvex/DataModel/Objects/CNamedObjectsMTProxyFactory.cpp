/*
 * Creates a proxy in two lookups: the name finds the object in the dictionary, then the GUID finds
 * the table row whose create function wraps it. Destruction needs the GUID alone, as the matching
 * row also holds the destroy function.
 */
#include "Orvex/DataModel/Objects/CNamedObjectsMTProxyFactory.h"

#include "Orvex/DataModel/Objects/CMTProxyTable.h"
#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"

namespace Orvex::DataModel::Objects
{

CNamedObjectsMTProxyFactory::CNamedObjectsMTProxyFactory(const Runtime::IConstDynamicObjectsDictionary& source,
                                                         System::IThreadInvoker& attachInvoker)
    : m_source(source), m_attachInvoker(attachInvoker)
{
    CMTProxyTable::Get();
}

void* CNamedObjectsMTProxyFactory::CreateObject(const char* name, const char* interfaceGUID,
                                                System::IThreadInvoker* updateInvoker)
{
    Runtime::IDynamicObject* object = m_source.GetObject(name);
    if (object == nullptr)
        return nullptr;
    const CMTProxyTable::Row* row = CMTProxyTable::Get().Find(interfaceGUID);
    if (row == nullptr)
        return nullptr;
    return row->create(*object, interfaceGUID, updateInvoker, m_attachInvoker);
}

bool CNamedObjectsMTProxyFactory::DestroyObject(void* object, const char* interfaceGUID)
{
    // Pass the GUID used in CreateObject, because it selects the destroy function that belongs to
    // that create function.
    const CMTProxyTable::Row* row = CMTProxyTable::Get().Find(interfaceGUID);
    return row != nullptr && row->destroy(object, interfaceGUID);
}

Containers::IConstValueIterator<const char*>* CNamedObjectsMTProxyFactory::GetNames()
{
    // These are all the dictionary's names, unfiltered by interface, so CreateObject can still
    // return null for a listed one.
    return m_source.GetNamesIterator();
}

} // namespace Orvex::DataModel::Objects
