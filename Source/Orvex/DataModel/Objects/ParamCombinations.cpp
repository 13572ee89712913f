/*
 * Reduces a sequence of parameter values to one number, with the reduction chosen by a short text
 * name. Fold keeps a running pick for the extremes, Ordered tests neighbouring pairs and answers
 * 1.0 or 0.0, and Mean sums by itself. Each pass starts with First, so the iterator's earlier
 * position does not matter, but it is left moved afterwards. The sequence must hold at least one
 * value.
 */
#include "Orvex/DataModel/Objects/ParamCombinations.h"

#include "Orvex/Core/DefaultEqualFunctor.h"

#include <cstring>

namespace Orvex::DataModel::Objects::ParamCombinations
{

namespace
{

// Reads the first value before asking IsDone, so an empty sequence is not allowed. For 3, 7, 5
// with the pick of Max the result goes 3, 7, 7.
template <typename TPick>
double Fold(ValueIterator& values, TPick pick)
{
    values.First();
    double result = values.GetValue()->GetValue();
    for (values.Next(); !values.IsDone(); values.Next())
        result = pick(result, values.GetValue()->GetValue());
    return result;
}

// 1.0 when every neighbouring pair (a, b) satisfies the test.
template <typename TTest>
double Ordered(ValueIterator& values, TTest test)
{
    values.First();
    double previous = values.GetValue()->GetValue();
    for (values.Next(); !values.IsDone(); values.Next())
    {
        const double current = values.GetValue()->GetValue();
        // The first failing pair ends the pass, leaving the iterator on that pair's second value.
        // A single value has no pairs and gives 1.0.
        if (!test(previous, current))
            return 0.0;
        previous = current;
    }
    return 1.0;
}

} // namespace

double Max(ValueIterator& values)
{
    return Fold(values, [](double a, double b) { return b > a ? b : a; });
}

double Min(ValueIterator& values)
{
    return Fold(values, [](double a, double b) { return b < a ? b : a; });
}

double Mean(ValueIterator& values)
{
    double sum = 0.0;
    int count = 0;
    for (values.First(); !values.IsDone(); values.Next())
    {
        sum += values.GetValue()->GetValue();
        ++count;
    }
    // The sum is a double, so the division keeps fractions: 1 and 2 give 1.5.
    return sum / count;
}

double NegatedMax(ValueIterator& values)
{
    return -Max(values);
}
double NegatedMin(ValueIterator& values)
{
    return -Min(values);
}
double NegatedMean(ValueIterator& values)
{
    return -Mean(values);
}

double Increasing(ValueIterator& values)
{
    // Strict, so 1, 2, 2 gives 0.0 here but 1.0 in NonDecreasing.
    return Ordered(values, [](double a, double b) { return a < b; });
}

double NonDecreasing(ValueIterator& values)
{
    return Ordered(values, [](double a, double b) { return a <= b; });
}

double Decreasing(ValueIterator& values)
{
    return Ordered(values, [](double a, double b) { return a > b; });
}

double NonIncreasing(ValueIterator& values)
{
    return Ordered(values, [](double a, double b) { return a >= b; });
}

double AllEqual(ValueIterator& values)
{
    // Compares each value with the one before it, not with the first.
    return Ordered(values, [](double a, double b) { return Core::FloatEquals(a, b); });
}

// Names must match exactly, including case. A null or unknown name falls back to Mean, so the
// result is never null.
Function FromName(const char* name)
{
    struct SEntry
    {
        const char* name;
        Function function;
    };
    static const SEntry kEntries[] = {{"max", &Max},          {"min", &Min},          {"mean", &Mean},
                                      {"-max", &NegatedMax},  {"-min", &NegatedMin},  {"-mean", &NegatedMean},
                                      {"<", &Increasing},     {"<=", &NonDecreasing}, {">", &Decreasing},
                                      {">=", &NonIncreasing}, {"=", &AllEqual}};
    if (name != nullptr)
    {
        for (const SEntry& entry : kEntries)
        {
            if (std::strcmp(entry.name, name) == 0)
                return entry.function;
        }
    }
    return &Mean;
}

} // namespace Orvex::DataModel::Objects::ParamCombinations
