#pragma once

#include "Orvex/Core/CCharString.h"

namespace Orvex::Containers
{

// Hands an element out unchanged as T; a framework string gives its text.
template <typename T>
struct TIdentityConverter
{
    template <typename TElement>
    T operator()(const TElement& element) const
    {
        return element;
    }

    T operator()(const Core::CCharString& element) const { return element.GetString(); }
};

} // namespace Orvex::Containers
