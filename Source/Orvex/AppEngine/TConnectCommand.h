#pragma once

#include "Orvex/AppEngine/TConnectCommandBase.h"

namespace Orvex::AppEngine
{

// Looks the id up as T when run and hands the object to the target's member
// function by pointer. True when the object was found; a miss leaves the
// target without that reference.
template <typename TTarget, typename T, typename TResult = void>
class TConnectCommand : public TConnectCommandBase<TTarget, T>
{
public:
    using Method = TResult (TTarget::*)(T*);

    TConnectCommand(IConstAppObjectsDictionary* dictionary, TTarget* target, Method method, const char* id)
        : TConnectCommandBase<TTarget, T>(dictionary, target, id), m_method(method)
    {
    }

    bool Execute() override
    {
        T* object = this->Find();
        if (object == nullptr)
            return false;
        (this->Target().*m_method)(object);
        return true;
    }

private:
    Method m_method;
};

} // namespace Orvex::AppEngine
