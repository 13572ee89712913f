#include "Orvex/DataModel/Objects/CParamValueToText.h"

#include <benchmark/benchmark.h>

namespace
{

using Orvex::DataModel::Objects::CParamValueToText;

// A frequency parameter as skins show it: unit in the template, engineering
// prefixes, trailing zeros dropped. Displays rebuild this text on every
// value change, so it runs at control refresh rate for many parameters.
CParamValueToText MakeFrequencyConverter()
{
    CParamValueToText converter("%.2f", true, "{value}Hz");
    converter.SetDropTrailingZeros(true);
    converter.SetAddSpaceAfterValue(true);
    return converter;
}

void BM_ValueToTextWithUnitAndPrefix(benchmark::State& state)
{
    const CParamValueToText converter = MakeFrequencyConverter();
    double value = 20.0;
    for (auto _ : state)
    {
        char* text = nullptr;
        converter.ValueToText(value, &text);
        benchmark::DoNotOptimize(text);
        delete[] text;
        value = value < 20000.0 ? value * 1.1 : 20.0;
    }
}
BENCHMARK(BM_ValueToTextWithUnitAndPrefix);

void BM_TextToValueWithPrefix(benchmark::State& state)
{
    const CParamValueToText converter = MakeFrequencyConverter();
    const char* const texts[] = {"440 Hz", "1.5 kHz", "12.25 kHz", "20 kHz"};
    unsigned index = 0;
    for (auto _ : state)
    {
        double value = 0.0;
        benchmark::DoNotOptimize(converter.TextToValue(texts[index & 3u], &value));
        benchmark::DoNotOptimize(value);
        ++index;
    }
}
BENCHMARK(BM_TextToValueWithPrefix);

} // namespace
