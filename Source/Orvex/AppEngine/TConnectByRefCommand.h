/*
 * Stores a member function and, when run, calls it on the target with the object that the base
 * class finds for the id.
 */
#pragma once

#include "Orvex/AppEngine/TConnectCommandBase.h"

namespace Orvex::AppEngine
{

// As TConnectCommand, for member functions that take the object by reference.
template <typename TTarget, typename T, typename TResult = void>
class TConnectByRefCommand : public TConnectCommandBase<TTarget, T>
{
public:
    using Method = TResult (TTarget::*)(T&);

    TConnectByRefCommand(IConstAppObjectsDictionary* dictionary, TTarget* target, Method method, const char* id)
        : TConnectCommandBase<TTarget, T>(dictionary, target, id), m_method(method)
    {
    }

    bool Execute() override
    {
        T* object = this->Find();
        if (object == nullptr)
            return false;
        (this->Target().*m_method)(*object);
        // Reports only that the object was found; whatever the member function returns is dropped.
        return true;
    }

private:
    Method m_method;
};

} // namespace Orvex::AppEngine
