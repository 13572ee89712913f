#pragma once

#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/ITypeSerializable.h"

namespace Orvex::Math
{

// A value without variable (a formula parameter, a constant subexpression).
class IConstant : public virtual Serialization::ITypeSerializable,
                  public virtual Serialization::ISerializable,
                  public virtual Serialization::ISerialize,
                  public virtual Serialization::IDeSerialize
{
public:
    virtual double GetValue() const = 0;
    // A new, independent copy owned by the caller.
    virtual IConstant* Clone() const = 0;

    static const char* GetStaticTypeName() { return "IConstant"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Interface::IConstant; }
};

} // namespace Orvex::Math
