/*
 * Adds the setter; virtual inheritance lets combined classes share one IConstEnable base.
 */
#pragma once

#include "Orvex/Core/IConstEnable.h"

namespace Orvex::Core
{

class IEnable : public virtual IConstEnable
{
public:
    virtual void SetEnabled(bool enabled) = 0;
};

} // namespace Orvex::Core
