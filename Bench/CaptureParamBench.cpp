// CCaptureParam::SetValue, the write behind every control gesture and
// automation point, with 0, 1 and 8 value-changed listeners. Each call writes
// a different value, so every listener runs. That a double write never
// allocates is checked by the data-model tests (CaptureParamAllocations).
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include "Orvex/Core/ICommand.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

class CCountingListener : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++m_count; }
    std::uint64_t GetCount() const { return m_count; }

private:
    std::uint64_t m_count = 0;
};

void CaptureParamSetValue(benchmark::State& state)
{
    Orvex::DataModel::Objects::CCaptureParam param;
    param.GetEditableInfo().SetMax(1.0);
    std::vector<CCountingListener> listeners(static_cast<std::size_t>(state.range(0)));
    for (CCountingListener& listener : listeners)
        param.GetValueChangedEvent().Connect(listener);

    double value = 0.0;
    for (auto _ : state)
    {
        value = value < 0.5 ? 0.75 : 0.25;
        param.SetValue(value);
        benchmark::DoNotOptimize(param.GetValue());
    }
    if (!listeners.empty())
        benchmark::DoNotOptimize(listeners.front().GetCount());
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(CaptureParamSetValue)->Arg(0)->Arg(1)->Arg(8);

} // namespace
