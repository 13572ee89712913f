#pragma once

#include "Orvex/Containers/IConstValueVector.h"

namespace Orvex::Containers
{

template <typename T>
class IValueVector : public IConstValueVector<T>
{
public:
    virtual void SetValue(std::int32_t index, T value) = 0;
    // Values kept by a shrink stay; values added by a growth are default ones.
    virtual void SetCount(std::int32_t count) = 0;
};

} // namespace Orvex::Containers
