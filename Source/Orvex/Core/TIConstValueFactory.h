#pragma once

#include "Orvex/Core/IValueChangedEventProvider.h"

namespace Orvex::Core
{

// Read side of a value held by a TValueFactory.
template <typename T>
class TIConstValueFactory : public virtual IValueChangedEventProvider
{
public:
    virtual T GetValue() const = 0;
};

} // namespace Orvex::Core
