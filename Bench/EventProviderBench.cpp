/*
 * Measures how long one Notify takes to reach 1, 10 or 100 connected commands, for two event
 * provider types. Both benchmarks run the same template, which connects the commands before the
 * timed loop and then calls Notify through the INotify base, so their results differ by provider
 * alone.
 */
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/System/CMTEventProvider.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

// The cheapest useful command: its cost is the provider's walk, not the work.
class CCountingCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override { benchmark::DoNotOptimize(++m_count); }

private:
    std::int64_t m_count = 0;
};

template <typename TProvider>
void NotifyConnected(benchmark::State& state)
{
    const auto commandCount = static_cast<std::size_t>(state.range(0));
    // Connect is given pointers into this vector, so it gets its full size here and must not grow
    // afterwards.
    std::vector<CCountingCommand> commands(commandCount);
    TProvider provider;
    for (CCountingCommand& command : commands)
        provider.Connect(&command);

    Orvex::Core::INotify& notify = provider;
    for (auto _ : state)
        notify.Notify();

    // Items are command runs, not Notify calls: 1,000 iterations with 100 commands count as
    // 100,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(commandCount));
}

void BM_EventProviderNotify(benchmark::State& state)
{
    NotifyConnected<Orvex::Core::CEventProvider>(state);
}

void BM_MTEventProviderNotify(benchmark::State& state)
{
    NotifyConnected<Orvex::System::CMTEventProvider>(state);
}

} // namespace

BENCHMARK(BM_EventProviderNotify)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_MTEventProviderNotify)->Arg(1)->Arg(10)->Arg(100);
