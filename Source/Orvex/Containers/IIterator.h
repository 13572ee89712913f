#pragma once

#include "Orvex/Containers/IConstIterator.h"

namespace Orvex::Containers
{

// The same walk with write access to the objects.
template <typename T>
class IIterator : public IConstIterator<T>
{
public:
    T* GetValue() const override = 0;
};

} // namespace Orvex::Containers
