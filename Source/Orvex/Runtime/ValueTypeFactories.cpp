// The built-in value types that saved state names by GUID. Each is registered
// as its own interface.
#include "Orvex/Runtime/TStaticFactory.h"

template struct Orvex::Runtime::TStaticFactory<char, char>;
template struct Orvex::Runtime::TStaticFactory<float, float>;
template struct Orvex::Runtime::TStaticFactory<double, double>;
