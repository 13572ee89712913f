/*
 * Times one formula in three ways: parsing and building it from text, evaluating the built
 * function, and evaluating the same expression written in C++. The two evaluation benchmarks step
 * x through the same values, so their times can be compared.
 */
#include "Orvex/Math/FormulaBuilders.h"
#include "Orvex/Math/IFunction.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{

// 50 tokens, mixing every operator level, library calls and a conditional.
constexpr const char* kFormula =
    "if(x > 0.5, sin(x * pi) ^ 2 + cos(2 * x) * x, max(-x, 0.25) - abs(x - 1) / 3) + sqrt(x) % 2 - x";

// Has to follow kFormula term by term, as BM_FormulaEvaluateBuilt checks the built function
// against it. At x = 0.3 the second branch gives 0.25 - 0.7 / 3, about 0.0167, and the whole about
// 0.264.
double Native(double x)
{
    constexpr double pi = 3.141592653589793;
    const double branch = x > 0.5 ? std::pow(std::sin(x * pi), 2.0) + std::cos(2.0 * x) * x
                                  : std::max(-x, 0.25) - std::fabs(x - 1.0) / 3.0;
    return branch + std::fmod(std::sqrt(x), 2.0) - x;
}

// The cost that the markup parser pays per formula attribute.
void BM_FormulaParseAndBuild(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<Orvex::Math::IFunction> function(CreateFunctionFromFormula(kFormula, "x"));
        benchmark::DoNotOptimize(function.get());
    }
}
BENCHMARK(BM_FormulaParseAndBuild);

void BM_FormulaEvaluateBuilt(benchmark::State& state)
{
    std::unique_ptr<Orvex::Math::IFunction> function(CreateFunctionFromFormula(kFormula, "x"));
    if (function == nullptr || std::fabs(function->Evaluate(0.3) - Native(0.3)) > 1e-12)
    {
        state.SkipWithError("the formula does not match its native form");
        return;
    }
    double x = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(function->Evaluate(x));
        // Sweeping from 0 to about 1 runs both branches of the conditional and keeps x from going
        // negative, where sqrt gives NaN.
        x = x < 1.0 ? x + 0.001 : 0.0;
    }
}
BENCHMARK(BM_FormulaEvaluateBuilt);

void BM_FormulaEvaluateNative(benchmark::State& state)
{
    double x = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Native(x));
        x = x < 1.0 ? x + 0.001 : 0.0;
    }
}
BENCHMARK(BM_FormulaEvaluateNative);

} // namespace
