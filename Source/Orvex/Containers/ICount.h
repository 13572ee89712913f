/*
 * Adds a setter to the read-only count, inheriting that base virtually.
 */
#pragma once

#include "Orvex/Containers/IConstCount.h"

namespace Orvex::Containers
{

class ICount : public virtual IConstCount
{
public:
    virtual void SetCount(std::int32_t count) = 0;
};

} // namespace Orvex::Containers
