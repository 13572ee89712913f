// A hosted parameter changed on the plug-in's thread while the model thread
// has not yet run the listener's pending post: the change merges into that
// post. Against a bare multi-thread notification in the same run.
#include "Orvex/Audio/PluginHost/GUI/CParameterListener.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/TCaptureObject.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Orvex/System/IThreadInvoker.h"

#include "AudioBenchRatio.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>

namespace
{

namespace DM = Orvex::DataModel;
namespace DMO = Orvex::DataModel::Objects;

using CHostedParam = DM::TCaptureObject<DMO::IConstParamInfo, DMO::CParamInfo, Orvex::System::CMTEventProvider>;

// A model thread that is busy: posts wait, counted, and never run.
class CBusyInvoker : public Orvex::System::IThreadInvoker
{
public:
    bool Invoke(Orvex::Core::ICommand*, bool) override { return true; }
    bool InvokeAsync(Orvex::Core::ICommand*, bool) override
    {
        ++queued;
        return true;
    }
    bool IsCurrentThread() override { return false; }
    std::atomic<std::size_t> queued{0};
};

class CNothing : public Orvex::Core::ICommand
{
public:
    void Execute() override {}
};

void BM_HostedParamChangeMergedIntoPendingPost(benchmark::State& state)
{
    CBusyInvoker invoker;
    CHostedParam hosted;
    Orvex::Audio::PluginHost::CParameterListener listener(&invoker, &hosted);
    Orvex::System::CMTEventProvider bare;
    CNothing nothing;
    bare.Connect(nothing);
    double value = 0.0;
    hosted.SetValue(1.0);
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            value = value > 0.5 ? 0.25 : 0.75;
            hosted.SetValue(value);
        },
        [&] { bare.Notify(); });
    state.counters["posts queued"] = static_cast<double>(invoker.queued.load());
    bare.DisconnectAll(&nothing);
}
BENCHMARK(BM_HostedParamChangeMergedIntoPendingPost);

// 10,000 changes while the model thread is busy: one post per listener.
void BM_TenThousandChangesWhileBusy(benchmark::State& state)
{
    std::size_t queued = 0;
    for (auto _ : state)
    {
        CBusyInvoker invoker;
        CHostedParam hosted;
        Orvex::Audio::PluginHost::CParameterListener listener(&invoker, &hosted);
        for (int i = 0; i < 10000; ++i)
            hosted.SetValue((i % 100) / 100.0);
        queued = invoker.queued.load();
    }
    state.counters["posts queued"] = static_cast<double>(queued);
}
BENCHMARK(BM_TenThousandChangesWhileBusy);

} // namespace
