#pragma once

#include "Orvex/Core/IValueChangedEventProvider.h"

namespace Orvex::Core
{

// Write side of a value held by a TValueFactory.
template <typename T>
class TIValueFactory : public virtual IValueChangedEventProvider
{
public:
    virtual void SetValue(T value) = 0;
};

} // namespace Orvex::Core
