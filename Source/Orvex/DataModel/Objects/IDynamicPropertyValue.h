#pragma once

#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/ITypeSerializable.h"

namespace Orvex::DataModel::Objects
{

// A model value of a class defined elsewhere (hosted plug-in state, MIDI
// routing, mapping tables, script state...). Every implementation registers
// with the object factory under its class GUID as this interface, answers
// GetClassGUID with that class GUID and saves its content through
// SerializeTo / DeSerializeFrom.
class IDynamicPropertyValue : public virtual Runtime::IDynamicObject, public virtual Serialization::ITypeSerializable
{
public:
    // A new object of the same class with the same content; the caller owns it.
    virtual IDynamicPropertyValue* Clone() const = 0;
    // Whether other holds the same value as this one.
    virtual bool IsEqual(const IDynamicPropertyValue& other) const = 0;

    static const char* GetStaticTypeName() { return "IDynamicPropertyValue"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Interface::IDynamicPropertyValue; }
};

} // namespace Orvex::DataModel::Objects
