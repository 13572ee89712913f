#pragma once

#include "Orvex/Core/DefaultEqualFunctor.h"

#include <cstring>

namespace Orvex::Math
{
class IFunction;
class IBinaryFunction;
} // namespace Orvex::Math

namespace Orvex::DataModel
{

// Change tests of the capture objects' value holders. Object values are
// compared through pointers (stored, candidate), the stored one null while
// nothing is stored.

// A NaN equals only a NaN, so writing a number over a NaN, or a NaN over a
// number, is a change.
struct ParamFloatEquals
{
    bool operator()(double stored, double candidate) const { return Core::FloatEquals(stored, candidate); }
};

// Byte for byte; a null text equals only a null text.
struct StringEquals
{
    bool operator()(const char* stored, const char* candidate) const
    {
        if (stored == nullptr || candidate == nullptr)
            return stored == candidate;
        return std::strcmp(stored, candidate) == 0;
    }
};

// Functions cannot be compared by what they compute: the same object, or both
// absent, is the only equality.
template <typename TFunction>
struct TMathFunctionIdentityEquals
{
    bool operator()(const TFunction* stored, const TFunction* candidate) const { return stored == candidate; }
};

using MathFunctionEquals = TMathFunctionIdentityEquals<Math::IFunction>;
using MathBinaryFunctionEquals = TMathFunctionIdentityEquals<Math::IBinaryFunction>;

} // namespace Orvex::DataModel
