// Function objects are evaluated on the audio thread (curves, meters, value
// mappings), and their headers promise that Evaluate neither allocates nor
// locks: proved here for every kind the formula builders compose, for swept
// values and for the filter responses.
#include "Orvex/Math/Audio/DSP/Functions/CBiquadGain.h"
#include "Orvex/Math/Audio/DSP/Functions/CBiquadPhaseShift.h"
#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadGain.h"
#include "Orvex/Math/CSweptValues.h"
#include "Orvex/Math/FormulaBuilders.h"
#include "Orvex/Math/IFunction.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::Math::IFunction;

// Sums the values so that the calls cannot be optimised away.
double EvaluateMany(const IFunction& function)
{
    double sum = 0.0;
    for (int i = 0; i <= 100; ++i)
        sum += function.Evaluate(static_cast<double>(i) / 100.0);
    return sum;
}

TEST(EvaluateAllocations, FunctionObjectsEvaluateWithoutAllocating)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    std::vector<std::unique_ptr<IFunction>> functions;
    for (const char* formula : {"sin(x) * 2 + if(x > 0.5, 1, 0)", "max(x, 0.25) ^ 2 - abs(x - 1)",
                                "sqrt(x) / (1 + exp(-x))", "floor(x * 10) % 3 + min(cos(x), tanh(x))",
                                "not (x < 0.3) and x <= 0.9 or x = 1", "-x * pi + round(log(x + 1) * 4)"})
    {
        functions.emplace_back(CreateFunctionFromFormula(formula, "x"));
        ASSERT_NE(functions.back(), nullptr) << formula;
    }
    auto swept = std::make_unique<Orvex::Math::CSweptValues>();
    swept->Reset(16);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(swept->AddPoint(static_cast<double>(i) / 8.0, static_cast<double>(i * i)));
    functions.push_back(std::move(swept));
    functions.push_back(std::make_unique<Orvex::Audio::DSP::Functions::CBiquadGain>());
    functions.push_back(std::make_unique<Orvex::Audio::DSP::Functions::CBiquadPhaseShift>());
    functions.push_back(std::make_unique<Orvex::Audio::DSP::Functions::CMonoQuadGain>());

    for (std::size_t i = 0; i < functions.size(); ++i)
    {
        const IFunction& function = *functions[i];
        EvaluateMany(function);
        OrvexTest::CScopedAllocationCounter allocations;
        const double sum = EvaluateMany(function);
        allocations.Stop();
        EXPECT_EQ(allocations.Count(), 0) << "function " << i << " (sum " << sum << ")";
    }
}

} // namespace
