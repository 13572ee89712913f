#pragma once

#include "Orvex/Runtime/INamedObjectsFactory.h"

namespace Orvex::Runtime
{
class IConstDynamicObjectsDictionary;
}

namespace Orvex::DataModel::Objects
{

// Hands out multi-thread proxies of the named objects of a dictionary whose
// objects live on another thread (the attach invoker's): the interface GUID
// picks the proxy class from the program's proxy table (CMTProxyTable). Every
// call into an object runs on the attach invoker's thread; notifications
// reach the caller through the update invoker passed to CreateObject (null:
// the proxy announces changes when read).
//
// Runs on the consumer's thread. Holds only its two pointers; the dictionary
// and the invoker must outlive it and every proxy it made.
class CNamedObjectsMTProxyFactory : public Runtime::INamedObjectsFactory
{
public:
    CNamedObjectsMTProxyFactory(const Runtime::IConstDynamicObjectsDictionary& source,
                                System::IThreadInvoker& attachInvoker);

    // Null for an unknown name, a GUID not in the table (compared exactly),
    // or an object without the row's interface.
    void* CreateObject(const char* name, const char* interfaceGUID, System::IThreadInvoker* updateInvoker) override;
    // False for a null GUID or one not in the table (the object is left
    // alone); true otherwise, also for a null object.
    bool DestroyObject(void* object, const char* interfaceGUID) override;
    Containers::IConstValueIterator<const char*>* GetNames() override;

private:
    const Runtime::IConstDynamicObjectsDictionary& m_source;
    System::IThreadInvoker& m_attachInvoker;
};

} // namespace Orvex::DataModel::Objects
