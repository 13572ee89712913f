/*
 * Lets a reader fetch a value and subscribe to its changes.
 */
#pragma once

#include "Orvex/Core/IValueChangedEventProvider.h"

namespace Orvex::Core
{

template <typename T>
class TIConstValue : public virtual IValueChangedEventProvider
{
public:
    virtual T GetValue() const = 0;
};

} // namespace Orvex::Core
