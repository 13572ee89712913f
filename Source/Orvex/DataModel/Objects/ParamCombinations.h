#pragma once

#include "Orvex/Containers/IConstIterator.h"
#include "Orvex/Core/TIConstValue.h"

namespace Orvex::DataModel::Objects
{

// The ways a multiple parameter link folds its source values into one. Each
// reads the values in list order and is never called on an empty list; the
// order tests give 1.0 for a single value and stop at the first pair that
// fails.
namespace ParamCombinations
{

using ValueIterator = Containers::IConstIterator<Core::TIConstValue<double>>;
using Function = double (*)(ValueIterator& values);

double Max(ValueIterator& values);
double Min(ValueIterator& values);
double Mean(ValueIterator& values);
double NegatedMax(ValueIterator& values);
double NegatedMin(ValueIterator& values);
double NegatedMean(ValueIterator& values);
double Increasing(ValueIterator& values);
double NonDecreasing(ValueIterator& values);
double Decreasing(ValueIterator& values);
double NonIncreasing(ValueIterator& values);
// A NaN equals only a NaN.
double AllEqual(ValueIterator& values);

// By the markup word ("max", "min", "mean", "-max", "-min", "-mean", "<",
// "<=", ">", ">=", "="); a null or any other word gives Mean.
Function FromName(const char* name);

} // namespace ParamCombinations

} // namespace Orvex::DataModel::Objects
