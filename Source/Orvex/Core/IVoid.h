#pragma once

#include "Orvex/Core/IDestroy.h"

namespace Orvex::Core
{

// A holder that hands out its object as an untyped pointer (dynamic objects
// keep one per published interface). Both forms return the same pointer.
class IVoid : public virtual IDestroy
{
public:
    virtual void* GetVoid() = 0;
    virtual const void* GetVoid() const = 0;
};

} // namespace Orvex::Core
