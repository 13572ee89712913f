#pragma once

#include "Orvex/Containers/IConstCount.h"

namespace Orvex::Containers
{

// Indexed read access to plain values. Callers keep the index between 0 and
// GetCount() - 1.
template <typename T>
class IConstValueVector : public IConstCount
{
public:
    virtual T GetValue(std::int32_t index) const = 0;
};

} // namespace Orvex::Containers
