// Registers the four n-ary operations with the object factory.
#include "Orvex/Math/TFunctionsOperation.h"
#include "Orvex/Runtime/TStaticFactory.h"

// An explicit instantiation emits the factory's members here although no other code in this file
// uses them. A further operation needs its own instantiation as well as a
// TFunctionsOperationTraits specialisation, which supplies the GUID.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunctionsOperation<&Orvex::Math::FunctionsLibrary::Sum>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<
    Orvex::Math::TFunctionsOperation<&Orvex::Math::FunctionsLibrary::Product>, Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<
    Orvex::Math::TFunctionsOperation<&Orvex::Math::FunctionsLibrary::Difference>, Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<
    Orvex::Math::TFunctionsOperation<&Orvex::Math::FunctionsLibrary::Division>, Orvex::Math::IFunction>;
