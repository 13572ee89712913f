/*
 * Turns a plain function of two doubles into an object behind IBinaryFunction. The function is a
 * template argument, so each library function gets its own class and no pointer is stored. The
 * class takes its name, GUID and sharing from the TBinaryFunctionTraits specialisation for the
 * same function. A virtual call to Evaluate goes straight to that function, while GetClassGUID
 * tells which function an object stands for. Users get a separate object from the constructor or
 * Clone, or the static one from GetInstance where the traits permit it.
 */
#pragma once

#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Math
{

// The name, class GUID and sharing of one library function of two variables;
// specialised below for every function that has a function object.
template <double (*F)(double, double)>
struct TBinaryFunctionTraits;

// The function object of one library function of two variables. It has no
// state: all objects of one instantiation behave the same and its saved form
// is the class GUID alone. Evaluate, Clone and GetClassGUID may run on any
// thread; Evaluate neither allocates nor locks.
template <double (*F)(double, double)>
class TBinaryFunction final : public IBinaryFunction
{
public:
    // Has to be spelled out, because declaring the copy constructor suppresses the implicit
    // default constructor, which Clone and GetInstance use.
    TBinaryFunction() = default;
    TBinaryFunction(const TBinaryFunction&) = default;
    TBinaryFunction& operator=(const TBinaryFunction&) = delete;

    // F is a compile-time constant, so the call is direct. x goes first and y second, which
    // matters for every F that is not symmetric.
    double Evaluate(double x, double y) const override { return F(x, y); }
    // Makes a separate heap object even when called on the shared instance, so a clone can be
    // deleted while the instance stays.
    IBinaryFunction* Clone() const override { return new TBinaryFunction(); }
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    // Writes nothing and reports success, as there are no fields; the GUID from GetClassGUID is
    // all that tells one function from another.
    bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
    // Leaves the stream unread, so its content cannot make this fail.
    bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }

    // The library's shared instance, built on first use (safe from any thread)
    // and kept until exit. Users evaluate, clone or hold it without ownership
    // and never delete it.
    static IBinaryFunction* GetInstance()
    {
        // Checked only when GetInstance is used for this F, since member functions of a class
        // template are instantiated on use. An object for FunctionsLibrary::Distance can be
        // constructed and cloned, but asking for its shared instance does not compile.
        static_assert(TBinaryFunctionTraits<F>::shared, "this library function has no shared instance");
        // There is one object for each F, so repeated calls give the same address and two
        // different functions never share one.
        static TBinaryFunction instance;
        return &instance;
    }

    static const char* GetStaticTypeName() { return TBinaryFunctionTraits<F>::name; }
    // The virtual GetClassGUID calls this, so creating an object for a function without a traits
    // specialisation fails to compile.
    static const char* GetStaticTypeGUID() { return TBinaryFunctionTraits<F>::guid; }
};

// The specialisation is selected by the function, not by the name string. Nothing here compares
// the entries, so a guid copied from another entry would compile and give two classes the same
// identity.
template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::And>
{
    static constexpr const char* name = "And";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::And;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Average>
{
    static constexpr const char* name = "Average";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Average;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::BitValue>
{
    static constexpr const char* name = "BitValue";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::BitValue;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Difference>
{
    static constexpr const char* name = "Difference";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Difference;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Distance>
{
    static constexpr const char* name = "Distance";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Distance;
    static constexpr bool shared = false;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Division>
{
    static constexpr const char* name = "Division";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Division;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Equality>
{
    static constexpr const char* name = "Equality";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Equality;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::GreaterThan>
{
    static constexpr const char* name = "GreaterThan";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::GreaterThan;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::GreaterThanEqual>
{
    static constexpr const char* name = "GreaterThanEqual";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::GreaterThanEqual;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::LowerThan>
{
    static constexpr const char* name = "LowerThan";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::LowerThan;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::LowerThanEqual>
{
    static constexpr const char* name = "LowerThanEqual";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::LowerThanEqual;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Max>
{
    static constexpr const char* name = "Max";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Max;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Min>
{
    static constexpr const char* name = "Min";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Min;
    static constexpr bool shared = true;
};

// Module and Modulo are two library functions with separate GUID constants, so neither entry can
// stand in for the other. This one has no shared instance, while Modulo has one.
template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Module>
{
    static constexpr const char* name = "Module";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Module;
    static constexpr bool shared = false;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Modulo>
{
    static constexpr const char* name = "Modulo";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Modulo;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::NotEqual>
{
    static constexpr const char* name = "NotEqual";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::NotEqual;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Or>
{
    static constexpr const char* name = "Or";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Or;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Power>
{
    static constexpr const char* name = "Power";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Power;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Product>
{
    static constexpr const char* name = "Product";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Product;
    static constexpr bool shared = true;
};

// The same function also has an entry in TFunctionsOperationTraits, as do Difference, Division and
// Product. Its GUID there comes from FunctionsOperation and here from BinaryFunction, because the
// n-ary operation and this two-argument object are different classes.
template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Sum>
{
    static constexpr const char* name = "Sum";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Sum;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::X>
{
    static constexpr const char* name = "X";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::X;
    static constexpr bool shared = true;
};

template <>
struct TBinaryFunctionTraits<&FunctionsLibrary::Y>
{
    static constexpr const char* name = "Y";
    static constexpr const char* guid = Runtime::GUIDs::BinaryFunction::Y;
    static constexpr bool shared = true;
};

} // namespace Orvex::Math
