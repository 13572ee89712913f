/*
 * Adds write access to the read side inherited from TIConstValue.
 */
#pragma once

#include "Orvex/Core/TIConstValue.h"

namespace Orvex::Core
{

template <typename T>
class TIValue : public virtual TIConstValue<T>
{
public:
    virtual void SetValue(T value) = 0;
};

} // namespace Orvex::Core
