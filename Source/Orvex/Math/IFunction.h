#pragma once

#include "Orvex/Math/IBaseFunction.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/ITypeSerializable.h"

namespace Orvex::Math
{

// A function of one variable, y = f(x): the value of a model curve. Saved
// state records it as a typed pointer (class GUID plus its own values).
class IFunction : public virtual Serialization::ITypeSerializable,
                  public virtual Serialization::ISerializable,
                  public virtual Serialization::ISerialize,
                  public virtual Serialization::IDeSerialize,
                  public virtual IBaseFunction
{
public:
    // A new, independent copy of the same class with the same values; the
    // caller owns it. An allocation failure throws.
    virtual IFunction* Clone() const = 0;

    static const char* GetStaticTypeName() { return "IFunction"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Interface::IFunction; }
};

} // namespace Orvex::Math
