// Registers every library function object with the object factory, so that
// saved state naming one of them by class GUID creates it again.
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Runtime/TStaticFactory.h"

// An explicit instantiation definition instantiates the members of the factory struct here, static
// data included, although no code in this file refers to them. The first argument is the class to
// create and the second the interface it is created for. A program may explicitly instantiate each
// combination only once, so a line here must not be repeated in another source file.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Abs>,
                                               Orvex::Math::IFunction>;
// Ceil goes towards positive infinity, so -2.5 gives -2, where Floor and Round both give -3.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Ceil>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Cos>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Cosh>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Exp>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Floor>,
                                               Orvex::Math::IFunction>;
// Twenty units are a factor of ten: 20 gives 10, 0 gives 1 and -20 gives 0.1.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::FromdB>,
                                               Orvex::Math::IFunction>;
// GetCurveFunctionPair hands out this function as both curve and inverse for its linear types.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Identity>,
                                               Orvex::Math::IFunction>;
// The natural logarithm: 0 gives minus infinity and a negative argument gives NaN.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Log>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Negate>,
                                               Orvex::Math::IFunction>;
// The constant in the exponent is ln 2, so 0.5 gives the square root of 2 minus 1, about 0.414.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::NormExp>,
                                               Orvex::Math::IFunction>;
// At 0.5 this gives (sqrt(11) - 1) / 10, about 0.232, already well below the 0.414 of NormExp.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::NormExp1>,
                                               Orvex::Math::IFunction>;
// At 0.5 the result is (sqrt(101) - 1) / 100, about 0.09.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::NormExp2>,
                                               Orvex::Math::IFunction>;
// The strongest bend of the four: 0.5 gives about 0.031, yet 1 still gives 1.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::NormExp3>,
                                               Orvex::Math::IFunction>;
// The factor is 1 / ln 2, which makes this log2(x + 1): 0.5 gives about 0.585.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::NormLog>,
                                               Orvex::Math::IFunction>;
// At 0.5 this is ln(6) / ln(11), about 0.747; arguments below -0.1 give NaN.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::NormLog1>,
                                               Orvex::Math::IFunction>;
// At 0.5 this is ln(51) / ln(101), about 0.852; the domain now ends at -0.01.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::NormLog2>,
                                               Orvex::Math::IFunction>;
// The steepest start of the four: 0.01 already gives ln(11) / ln(1001), about 0.347.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::NormLog3>,
                                               Orvex::Math::IFunction>;
// The sign is kept apart from the square, so 0.75 gives 0.625 and 0.25 gives 0.375, mirrored
// around 0.5.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::NormSymSquare>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<
    Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::NormSymSquareRoot>, Orvex::Math::IFunction>;
// NaN gives 0, because it does not equal 0 and so counts as true, as it does in And and Or.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Not>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Round>,
                                               Orvex::Math::IFunction>;
// Keeps the sign that Square loses: -3 gives -9, and SignedSquareRoot brings it back to -3.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::SignedSquare>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::SignedSquareRoot>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Sin>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Sinh>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Square>,
                                               Orvex::Math::IFunction>;
// Negative arguments are clamped before the root, unlike in the logarithms, which give NaN there.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::SquareRoot>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Tan>,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Tanh>,
                                               Orvex::Math::IFunction>;
// Undoes FromdB: 10 gives 20 and 0.1 gives -20. Zero gives minus infinity, which FromdB turns back
// into 0.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::TodB>,
                                               Orvex::Math::IFunction>;

// From here on the interface is IBinaryFunction, which does not derive from IFunction, so these
// classes need the other second argument.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::And>,
                                               Orvex::Math::IBinaryFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Average>,
                                               Orvex::Math::IBinaryFunction>;
// With x = 6 and y = 1 the mask is 2 and the result 1; with y = 4 the mask is 8 and the result 0.
// Doubling makes the mask even, so the lowest bit of x never counts.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::BitValue>,
                                               Orvex::Math::IBinaryFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Difference>,
                                               Orvex::Math::IBinaryFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Distance>,
                                               Orvex::Math::IBinaryFunction>;
// 1 / 0 gives infinity and 0 / 0 gives NaN.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Division>,
                                               Orvex::Math::IBinaryFunction>;
// There is no tolerance: 0.1 + 0.2 does not equal 0.3 in doubles, so that comparison gives 0.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Equality>,
                                               Orvex::Math::IBinaryFunction>;
template struct Orvex::Runtime::TStaticFactory<
    Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::GreaterThan>, Orvex::Math::IBinaryFunction>;
template struct Orvex::Runtime::TStaticFactory<
    Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::GreaterThanEqual>, Orvex::Math::IBinaryFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::LowerThan>,
                                               Orvex::Math::IBinaryFunction>;
// With a NaN operand both this and GreaterThan give 0, so neither can be replaced by the Not of
// the other.
template struct Orvex::Runtime::TStaticFactory<
    Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::LowerThanEqual>, Orvex::Math::IBinaryFunction>;
// The operand order matters for NaN: Max(NaN, 1) gives 1, but Max(1, NaN) gives NaN. Min behaves
// the same way.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Max>,
                                               Orvex::Math::IBinaryFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Min>,
                                               Orvex::Math::IBinaryFunction>;
// The length of the vector (x, y), not a remainder: 3 and 4 give 5, while Modulo gives 3 for them.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Module>,
                                               Orvex::Math::IBinaryFunction>;
// The result takes the sign of x, so -7 and 3 give -1, not 2; a zero y gives NaN.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Modulo>,
                                               Orvex::Math::IBinaryFunction>;
// NaN compared with itself gives 1 here and 0 in Equality.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::NotEqual>,
                                               Orvex::Math::IBinaryFunction>;
// Gives a truth value rather than an operand: 5 and 0 give 1, not 5.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Or>,
                                               Orvex::Math::IBinaryFunction>;
// A negative x with a fractional y gives NaN; a zero y gives 1, even for x = 0.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Power>,
                                               Orvex::Math::IBinaryFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Product>,
                                               Orvex::Math::IBinaryFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Sum>,
                                               Orvex::Math::IBinaryFunction>;
// X and Y each return one argument and ignore the other, so a NaN in the ignored place has no
// effect.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::X>,
                                               Orvex::Math::IBinaryFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Y>,
                                               Orvex::Math::IBinaryFunction>;
