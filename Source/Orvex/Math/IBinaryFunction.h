#pragma once

#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/ITypeSerializable.h"

namespace Orvex::Math
{

// A function of two variables, z = f(x, y): the value of a model surface.
// Unlike IFunction it has no IBaseFunction part.
class IBinaryFunction : public virtual Serialization::ITypeSerializable,
                        public virtual Serialization::ISerializable,
                        public virtual Serialization::ISerialize,
                        public virtual Serialization::IDeSerialize
{
public:
    // Changes nothing; safe to call concurrently on an object nobody changes.
    virtual double Evaluate(double x, double y) const = 0;
    // A new, independent copy owned by the caller.
    virtual IBinaryFunction* Clone() const = 0;

    static const char* GetStaticTypeName() { return "IBinaryFunction"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Interface::IBinaryFunction; }
};

} // namespace Orvex::Math
