#pragma once

#include "Orvex/Containers/IConstCount.h"

namespace Orvex::Containers
{

// Indexed read access to objects through their interface T. Callers keep the
// index between 0 and GetCount() - 1.
template <typename T>
class IConstVector : public IConstCount
{
public:
    virtual const T* GetAt(std::int32_t index) const = 0;
};

} // namespace Orvex::Containers
