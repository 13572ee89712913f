#pragma once

#include "Orvex/AppEngine/TConnectCommandBase.h"

#include <optional>
#include <string>

namespace Orvex::AppEngine
{

// As TConnectByRefCommand, for member functions that also take a name: the
// alias a group gives the object, or the formula variable bound to it. A
// command made without a name passes the id as the name.
template <typename TTarget, typename T, typename TResult = void>
class TConnectByRefWithNameCommand : public TConnectCommandBase<TTarget, T>
{
public:
    using Method = TResult (TTarget::*)(const char*, T&);

    TConnectByRefWithNameCommand(IConstAppObjectsDictionary* dictionary, TTarget* target, Method method, const char* id,
                                 const char* name = nullptr)
        : TConnectCommandBase<TTarget, T>(dictionary, target, id), m_method(method), m_name(this->CopyText(name))
    {
    }

    bool Execute() override
    {
        T* object = this->Find();
        if (object == nullptr)
            return false;
        (this->Target().*m_method)(m_name ? m_name->c_str() : this->GetId(), *object);
        return true;
    }

private:
    Method m_method;
    std::optional<std::string> m_name;
};

} // namespace Orvex::AppEngine
