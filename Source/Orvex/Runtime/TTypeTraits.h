#pragma once

#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Runtime
{

class IDynamicObject;

// The name and GUID texts of a type, read by TObjectFactory (the class and
// interface GUIDs it answers to) and by TTypeInfo. By default a type gives them
// through static members of its own:
//
//     static const char* GetStaticTypeName();
//     static const char* GetStaticTypeGUID();
//
// A type that cannot carry members (a built-in value type, an instantiation of
// a template named by its arguments) specialises this template instead, in
// namespace Orvex::Runtime, next to the type. Take the texts from TypeGUIDs.h.
// Only the factory's GUID is needed for a class that has no type information.
template <typename T>
struct TTypeTraits
{
    static const char* GetName() { return T::GetStaticTypeName(); }
    static const char* GetGUID() { return T::GetStaticTypeGUID(); }
};

// The value types that saved state creates by GUID; each is its own interface.
template <>
struct TTypeTraits<char>
{
    static const char* GetName() { return "char"; }
    static const char* GetGUID() { return GUIDs::Class::Char; }
};

template <>
struct TTypeTraits<float>
{
    static const char* GetName() { return "float"; }
    static const char* GetGUID() { return GUIDs::Class::Float; }
};

template <>
struct TTypeTraits<double>
{
    static const char* GetName() { return "double"; }
    static const char* GetGUID() { return GUIDs::Class::Double; }
};

// Interfaces of this library that objects are asked for by type GUID. Declared
// here, so every user of their type information sees the same texts.
template <>
struct TTypeTraits<Core::IEventProvider>
{
    static const char* GetName() { return GUIDs::TypeName::IEventProvider; }
    static const char* GetGUID() { return GUIDs::TypeGUID::IEventProvider; }
};

template <>
struct TTypeTraits<IDynamicObject>
{
    static const char* GetName() { return GUIDs::TypeName::IDynamicObject; }
    static const char* GetGUID() { return GUIDs::TypeGUID::IDynamicObject; }
};

} // namespace Orvex::Runtime
