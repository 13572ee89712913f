#pragma once

#include "Orvex/Serialization/ISerializable.h"

namespace Orvex::Serialization
{

// A polymorphic object that saved state records by class: the reader creates
// it again through the object factory from the class GUID text.
class ITypeSerializable : public virtual ISerializable
{
public:
    // The class GUID text under which the class is registered with the object
    // factory; a static text, never null.
    virtual const char* GetClassGUID() const = 0;
};

} // namespace Orvex::Serialization
