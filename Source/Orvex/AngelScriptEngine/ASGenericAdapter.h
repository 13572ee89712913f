#pragma once

#include <angelscript.h>

#include <new>
#include <string>
#include <type_traits>
#include <utility>

// Generic-convention adapters made from the native binding functions, so both
// conventions call the very same code. A binding is a free function whose
// first parameter is the object (registered natively as
// asCALL_CDECL_OBJFIRST) or a plain global function.
namespace Orvex::AngelScriptEngine::Generic
{

// Every argument slot of a generic call holds the value itself (numbers,
// bools) or a pointer (references, handles, objects passed by value).
template <typename T>
struct Arg
{
    static T Get(AngelScript::asIScriptGeneric* generic, AngelScript::asUINT index)
    {
        return *static_cast<T*>(generic->GetAddressOfArg(index));
    }
};

template <typename T>
struct Arg<T&>
{
    static T& Get(AngelScript::asIScriptGeneric* generic, AngelScript::asUINT index)
    {
        return **static_cast<T**>(generic->GetAddressOfArg(index));
    }
};

// An object passed by value: the call holds it for the callee.
template <>
struct Arg<std::string>
{
    static std::string Get(AngelScript::asIScriptGeneric* generic, AngelScript::asUINT index)
    {
        return *static_cast<std::string*>(generic->GetArgObject(index));
    }
};

template <typename R>
void SetReturn(AngelScript::asIScriptGeneric* generic, R&& value)
{
    using T = std::remove_cv_t<std::remove_reference_t<R>>;
    if constexpr (std::is_pointer_v<T>)
        generic->SetReturnAddress(const_cast<void*>(static_cast<const void*>(value))); // handles: no extra reference
    else if constexpr (std::is_lvalue_reference_v<R>)
        generic->SetReturnAddress(const_cast<void*>(static_cast<const void*>(&value)));
    else if constexpr (std::is_same_v<T, double>)
        generic->SetReturnDouble(value);
    else if constexpr (std::is_same_v<T, bool>)
        generic->SetReturnByte(value ? 1 : 0);
    else if constexpr (std::is_integral_v<T>)
        generic->SetReturnDWord(static_cast<AngelScript::asDWORD>(value));
    else
        new (generic->GetAddressOfReturnLocation()) T(std::forward<R>(value));
}

template <auto Function>
struct Method;

template <typename R, typename Self, typename... A, R (*Function)(Self*, A...)>
struct Method<Function>
{
    static void Call(AngelScript::asIScriptGeneric* generic) { Invoke(generic, std::index_sequence_for<A...>{}); }

    template <std::size_t... I>
    static void Invoke(AngelScript::asIScriptGeneric* generic, std::index_sequence<I...>)
    {
        auto* self = static_cast<Self*>(generic->GetObject());
        if constexpr (std::is_void_v<R>)
            Function(self, Arg<A>::Get(generic, static_cast<AngelScript::asUINT>(I))...);
        else
            SetReturn<R>(generic, Function(self, Arg<A>::Get(generic, static_cast<AngelScript::asUINT>(I))...));
    }
};

template <auto Function>
struct Global;

template <typename R, typename... A, R (*Function)(A...)>
struct Global<Function>
{
    static void Call(AngelScript::asIScriptGeneric* generic) { Invoke(generic, std::index_sequence_for<A...>{}); }

    template <std::size_t... I>
    static void Invoke(AngelScript::asIScriptGeneric* generic, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
            Function(Arg<A>::Get(generic, static_cast<AngelScript::asUINT>(I))...);
        else
            SetReturn<R>(generic, Function(Arg<A>::Get(generic, static_cast<AngelScript::asUINT>(I))...));
    }
};

} // namespace Orvex::AngelScriptEngine::Generic

// The two forms of a binding for RegisterMethod / RegisterBehaviour /
// RegisterFunction of the script engine library.
#define HALVANE_AS_METHOD(function)                                                                                    \
    AngelScript::asFunctionPtr(function), AngelScript::asCALL_CDECL_OBJFIRST,                                          \
        AngelScript::asFunctionPtr((::Orvex::AngelScriptEngine::Generic::Method<&function>::Call))
#define HALVANE_AS_FUNCTION(function)                                                                                  \
    AngelScript::asFunctionPtr(function), AngelScript::asCALL_CDECL,                                                   \
        AngelScript::asFunctionPtr((::Orvex::AngelScriptEngine::Generic::Global<&function>::Call))
