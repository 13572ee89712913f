/*
 * Wraps a plain function of one double in an object behind IFunction, so that code holding an
 * IFunction pointer can evaluate, clone and save it without knowing the function. The function is
 * a template argument, which makes each wrapped function a class of its own with no data. What
 * differs between these classes beside the call itself comes from TFunctionTraits: the name, the
 * GUID and whether GetInstance may be used. The traits are resolved at compile time, so a missing
 * entry or a forbidden shared instance shows up in the build and not at run time.
 */
#pragma once

#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Math
{

// The name, class GUID and sharing of one library function of one variable;
// specialised below for every function that has a function object.
template <double (*F)(double)>
struct TFunctionTraits;

// The function object of one library function of one variable. It has no
// state: all objects of one instantiation behave the same and its saved form
// is the class GUID alone. Evaluate, Clone and GetClassGUID may run on any
// thread; Evaluate neither allocates nor locks.
template <double (*F)(double)>
class TFunction final : public IFunction
{
public:
    // The declared copy constructor suppresses the implicit default constructor, so without this
    // line neither Clone nor the static in GetInstance would compile.
    TFunction() = default;
    TFunction(const TFunction&) = default;
    TFunction& operator=(const TFunction&) = delete;

    // The virtual call picks the class and the class fixes F: on an object for
    // FunctionsLibrary::Sin, Evaluate(0.5) returns FunctionsLibrary::Sin(0.5). A NaN or an
    // infinity is passed on unchecked, so the result is whatever F gives for it.
    double Evaluate(double x) const override { return F(x); }
    // Default construction is enough for a full copy, as there is no state. The result is a new
    // heap object even for the shared instance, so an owner that deletes its functions must be
    // given a clone and not the instance.
    IFunction* Clone() const override { return new TFunction(); }
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    // Reports success without touching the stream. A field added to this class would have to be
    // written here, read below and copied in Clone, which now builds a default object.
    bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
    // Succeeds on any stream, because the choice of function was already made when an object of
    // this class was created.
    bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }

    // The library's shared instance, built on first use (safe from any thread)
    // and kept until exit. Users evaluate, clone or hold it without ownership
    // and never delete it.
    static IFunction* GetInstance()
    {
        // The assertion depends on F and is checked only where GetInstance is used. Functions
        // marked shared = false can therefore still be wrapped, constructed and cloned.
        static_assert(TFunctionTraits<F>::shared, "this library function has no shared instance");
        // Each F has its own static, and the language guarantees that concurrent first calls
        // construct it once.
        static TFunction instance;
        return &instance;
    }

    // Static, so the name can be had without an object. The pointer comes straight from the traits
    // and must not be freed.
    static const char* GetStaticTypeName() { return TFunctionTraits<F>::name; }
    // GetClassGUID returns this same pointer, so the GUID of an object and that of its class
    // cannot differ.
    static const char* GetStaticTypeGUID() { return TFunctionTraits<F>::guid; }
};

// A new function needs an entry like this with all three members, declared before anything
// instantiates the traits for it. A second entry for the same function is a compile error, but a
// repeated name or guid is not noticed here.
template <>
struct TFunctionTraits<&FunctionsLibrary::Abs>
{
    static constexpr const char* name = "Abs";
    static constexpr const char* guid = Runtime::GUIDs::Function::Abs;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Ceil>
{
    static constexpr const char* name = "Ceil";
    static constexpr const char* guid = Runtime::GUIDs::Function::Ceil;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Cos>
{
    static constexpr const char* name = "Cos";
    static constexpr const char* guid = Runtime::GUIDs::Function::Cos;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Cosh>
{
    static constexpr const char* name = "Cosh";
    static constexpr const char* guid = Runtime::GUIDs::Function::Cosh;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Exp>
{
    static constexpr const char* name = "Exp";
    static constexpr const char* guid = Runtime::GUIDs::Function::Exp;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Floor>
{
    static constexpr const char* name = "Floor";
    static constexpr const char* guid = Runtime::GUIDs::Function::Floor;
    static constexpr bool shared = true;
};

// The false below only blocks GetInstance at compile time. It does not change how objects of this
// function evaluate, clone or save.
template <>
struct TFunctionTraits<&FunctionsLibrary::FromdB>
{
    static constexpr const char* name = "FromdB";
    static constexpr const char* guid = Runtime::GUIDs::Function::FromdB;
    static constexpr bool shared = false;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Identity>
{
    static constexpr const char* name = "Identity";
    static constexpr const char* guid = Runtime::GUIDs::Function::Identity;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Log>
{
    static constexpr const char* name = "Log";
    static constexpr const char* guid = Runtime::GUIDs::Function::Log;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Negate>
{
    static constexpr const char* name = "Negate";
    static constexpr const char* guid = Runtime::GUIDs::Function::Negate;
    static constexpr bool shared = true;
};

// NormExp, NormExp1, NormExp2 and NormExp3 are four separate functions. The one without a number
// is an entry of its own and not an alias for one of the others, so the function, name and guid
// must be kept in step.
template <>
struct TFunctionTraits<&FunctionsLibrary::NormExp>
{
    static constexpr const char* name = "NormExp";
    static constexpr const char* guid = Runtime::GUIDs::Function::NormExp;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::NormExp1>
{
    static constexpr const char* name = "NormExp1";
    static constexpr const char* guid = Runtime::GUIDs::Function::NormExp1;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::NormExp2>
{
    static constexpr const char* name = "NormExp2";
    static constexpr const char* guid = Runtime::GUIDs::Function::NormExp2;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::NormExp3>
{
    static constexpr const char* name = "NormExp3";
    static constexpr const char* guid = Runtime::GUIDs::Function::NormExp3;
    static constexpr bool shared = true;
};

// The NormLog group is built in the same way as the NormExp group, with four functions, four GUID
// constants and a shared instance for each.
template <>
struct TFunctionTraits<&FunctionsLibrary::NormLog>
{
    static constexpr const char* name = "NormLog";
    static constexpr const char* guid = Runtime::GUIDs::Function::NormLog;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::NormLog1>
{
    static constexpr const char* name = "NormLog1";
    static constexpr const char* guid = Runtime::GUIDs::Function::NormLog1;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::NormLog2>
{
    static constexpr const char* name = "NormLog2";
    static constexpr const char* guid = Runtime::GUIDs::Function::NormLog2;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::NormLog3>
{
    static constexpr const char* name = "NormLog3";
    static constexpr const char* guid = Runtime::GUIDs::Function::NormLog3;
    static constexpr bool shared = true;
};

// This entry and NormSymSquareRoot have no shared instance, unlike the NormExp and NormLog entries
// before them, so code that handles the Norm functions alike cannot call GetInstance for all of
// them.
template <>
struct TFunctionTraits<&FunctionsLibrary::NormSymSquare>
{
    static constexpr const char* name = "NormSymSquare";
    static constexpr const char* guid = Runtime::GUIDs::Function::NormSymSquare;
    static constexpr bool shared = false;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::NormSymSquareRoot>
{
    static constexpr const char* name = "NormSymSquareRoot";
    static constexpr const char* guid = Runtime::GUIDs::Function::NormSymSquareRoot;
    static constexpr bool shared = false;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Not>
{
    static constexpr const char* name = "Not";
    static constexpr const char* guid = Runtime::GUIDs::Function::Not;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Round>
{
    static constexpr const char* name = "Round";
    static constexpr const char* guid = Runtime::GUIDs::Function::Round;
    static constexpr bool shared = true;
};

// SignedSquare and SignedSquareRoot are not shared, whereas Square and SquareRoot are; replacing
// one by the other in code that uses GetInstance stops it from compiling.
template <>
struct TFunctionTraits<&FunctionsLibrary::SignedSquare>
{
    static constexpr const char* name = "SignedSquare";
    static constexpr const char* guid = Runtime::GUIDs::Function::SignedSquare;
    static constexpr bool shared = false;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::SignedSquareRoot>
{
    static constexpr const char* name = "SignedSquareRoot";
    static constexpr const char* guid = Runtime::GUIDs::Function::SignedSquareRoot;
    static constexpr bool shared = false;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Sin>
{
    static constexpr const char* name = "Sin";
    static constexpr const char* guid = Runtime::GUIDs::Function::Sin;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Sinh>
{
    static constexpr const char* name = "Sinh";
    static constexpr const char* guid = Runtime::GUIDs::Function::Sinh;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Square>
{
    static constexpr const char* name = "Square";
    static constexpr const char* guid = Runtime::GUIDs::Function::Square;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::SquareRoot>
{
    static constexpr const char* name = "SquareRoot";
    static constexpr const char* guid = Runtime::GUIDs::Function::SquareRoot;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Tan>
{
    static constexpr const char* name = "Tan";
    static constexpr const char* guid = Runtime::GUIDs::Function::Tan;
    static constexpr bool shared = true;
};

template <>
struct TFunctionTraits<&FunctionsLibrary::Tanh>
{
    static constexpr const char* name = "Tanh";
    static constexpr const char* guid = Runtime::GUIDs::Function::Tanh;
    static constexpr bool shared = true;
};

// Not shared, just as FromdB is not, so both need an object made by the constructor or Clone.
template <>
struct TFunctionTraits<&FunctionsLibrary::TodB>
{
    static constexpr const char* name = "TodB";
    static constexpr const char* guid = Runtime::GUIDs::Function::TodB;
    static constexpr bool shared = false;
};

} // namespace Orvex::Math
