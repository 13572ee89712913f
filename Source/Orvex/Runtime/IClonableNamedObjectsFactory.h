#pragma once

#include "Orvex/Runtime/INamedObjectsFactory.h"

namespace Orvex::Runtime
{

class IClonableNamedObjectsFactory : public INamedObjectsFactory
{
public:
    // A new factory with the same content; the caller owns it.
    virtual IClonableNamedObjectsFactory* Clone() const = 0;
};

} // namespace Orvex::Runtime
