#pragma once

#include "Orvex/Containers/TStdConstValueIterator.h"
#include "Orvex/Core/CCharString.h"

#include <map>

namespace Orvex::GUI::Private
{

// A new iterator over the names of a map keyed by type name, in name order.
// The map must outlive the iterator and not change during the walk.
template <typename TValue>
Containers::IConstValueIterator<const char*>* CreateTypeNamesIterator(const std::map<Core::CCharString, TValue>& map)
{
    struct CKeyName
    {
        const char* operator()(const typename std::map<Core::CCharString, TValue>::value_type& entry) const
        {
            return entry.first.GetString();
        }
    };
    return new Containers::TStdConstValueIterator<const char*, std::map<Core::CCharString, TValue>, CKeyName>(map);
}

} // namespace Orvex::GUI::Private
