/*
 * Times the evaluation of two composite functions, a chain of eight and a sum of sixteen, called
 * through the IFunction interface. Each is assembled before the loop, so only Evaluate and the
 * stepping of x are measured. One item is one evaluation of the whole composite.
 */
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/CFunctionsComposition.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Math/TFunctionsOperation.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

namespace FL = Orvex::Math::FunctionsLibrary;
using Orvex::Math::IFunction;
using Orvex::Math::TFunction;

// A chain of 8 library functions, as formulas build for nested calls, each
// evaluation walking the whole chain.
void BM_CompositionOfEightLibraryFunctions(benchmark::State& state)
{
    Orvex::Math::CFunctionsComposition chain(8, 1);
    chain.SetFunction(0, new TFunction<&FL::Abs>());
    chain.SetFunction(1, new TFunction<&FL::NormLog>());
    chain.SetFunction(2, new TFunction<&FL::Square>());
    chain.SetFunction(3, new TFunction<&FL::NormExp2>());
    chain.SetFunction(4, new TFunction<&FL::Sin>());
    chain.SetFunction(5, new TFunction<&FL::Tanh>());
    chain.SetFunction(6, new TFunction<&FL::SquareRoot>());
    chain.SetFunction(7, new TFunction<&FL::Round>());
    const IFunction& function = chain;

    double x = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(function.Evaluate(x));
        // A moving argument keeps the evaluations from repeating one input; x nears 1 after 1000
        // iterations.
        x += 1e-3;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompositionOfEightLibraryFunctions);

// The multiple curve link's sum over 16 curves.
void BM_SumOfSixteenFunctions(benchmark::State& state)
{
    Orvex::Math::TFunctionsOperation<&FL::Sum> sum(16, 1);
    for (std::int32_t i = 0; i < 16; ++i)
    {
        // Even slots hold constants from 0 to 3.5, which add up to 14 whatever x is. The eight odd
        // slots depend on x, each with its own clone in place of the shared instance.
        if (i % 2 == 0)
            sum.SetFunction(i, new Orvex::Math::CConstantFunction(i * 0.25));
        else
            sum.SetFunction(i, TFunction<&FL::NormExp1>::GetInstance()->Clone());
    }
    const IFunction& function = sum;

    double x = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(function.Evaluate(x));
        x += 1e-3;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SumOfSixteenFunctions);

} // namespace
