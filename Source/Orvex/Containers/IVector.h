#pragma once

#include "Orvex/Containers/IConstVector.h"

namespace Orvex::Containers
{

// Indexed write access to objects through their interface T.
template <typename T>
class IVector : public IConstVector<T>
{
public:
    using IConstVector<T>::GetAt;
    virtual T* GetAt(std::int32_t index) = 0;
};

} // namespace Orvex::Containers
