// One block's MIDI mapping (16 control changes over 48 mapped parameters,
// then the input parameters sent back as control changes) against a plain
// loop that matches the same events against 48 records and scales the values
// linearly into an array.
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/Plugin/CMIDIController.h"
#include "Orvex/Audio/Plugin/CMIDIProgramChangeState.h"
#include "Orvex/Audio/Plugin/CPluginMIDIMapping.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include "AudioBenchRatio.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using namespace Orvex::Audio;
using HalvaneBench::MeasureAgainstBaseline;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::IConstParamInfo;

// The event loops use controller (e * 3) % kParams, so with 16 events over 48 parameters they hit
// 0, 3, 6 up to 45, each once. More than 16 events would wrap round and hit the same controllers
// again within a block.
constexpr int kParams = 48;
constexpr int kEvents = 16;

// Owns its parameters through unique_ptr, so the pointers GetAt hands out stay valid for as long
// as the object lives. GetAt does no range check: the index must lie in 0 to GetCount() - 1.
class CHostParams : public Orvex::Containers::IVector<ICaptureParam>
{
public:
    explicit CHostParams(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_params.push_back(std::make_unique<CCaptureParam>());
            // The same 0 to 10 range as the infos and the controller settings in the benchmark;
            // change them together.
            m_params.back()->GetEditableInfo() = CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 10.0, 0.0);
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_params.size()); }
    ICaptureParam* GetAt(std::int32_t index) override { return m_params[static_cast<std::size_t>(index)].get(); }
    const ICaptureParam* GetAt(std::int32_t index) const override
    {
        return m_params[static_cast<std::size_t>(index)].get();
    }

private:
    std::vector<std::unique_ptr<CCaptureParam>> m_params;
};

// One record of the baseline's table. The channel counts from 1, as in SetChannel(1), while the
// status byte's low four bits count from 0.
struct PlainMapping
{
    int channel;
    int number;
    double min;
    double max;
};

void PluginMIDIMappingBench(benchmark::State& state)
{
    Orvex::CoreUtilities::TDynamicCollection<CParamInfo, IConstParamInfo,
                                             Orvex::Containers::IConstVector<IConstParamInfo>>
        infos;
    for (int i = 0; i < kParams; ++i)
        infos.GetStorage().Add(CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 10.0, 0.0));
    const Orvex::CoreUtilities::TDynamicCollection<CParamInfo, IConstParamInfo,
                                                   Orvex::Containers::IConstVector<IConstParamInfo>>
        noOutputs;
    Plugin::CMIDIController controller(kParams, 0);
    Plugin::CMIDIProgramChangeState programChange;
    std::vector<PlainMapping> plain;
    // Each pass sets up controller number i on channel 1 twice, once in the real settings and once
    // in the plain table, so both sides match the same events.
    for (int i = 0; i < kParams; ++i)
    {
        Plugin::IMIDICCSetting& setting = *controller.GetInputCCSettings().GetAt(i);
        setting.SetChannel(1);
        setting.SetNumber(i);
        setting.SetMax(10.0);
        setting.SetMIDIEnabled(true);
        plain.push_back({1, i, 0.0, 10.0});
    }
    controller.SetMIDIOutForInputParamsEnabled(true);
    Plugin::CPluginMIDIMapping mapping(controller, programChange, infos, noOutputs);
    CHostParams host(kParams);
    mapping.SetHostInputParams(&host);
    MIDI::CBufferMIDITarget in(kEvents);
    MIDI::CBufferMIDITarget out(kParams);
    std::vector<double> values(kParams, 0.0);
    // Only the mapping side advances this; the baseline reads it, so its event values follow the
    // last mapped block.
    int block = 0;
    MeasureAgainstBaseline(
        state,
        [&] {
            in.Clear();
            out.Clear();
            // The values shift by one every block, so the parameters do not stay at rest. The mask
            // keeps the data byte within 0 to 127: block 120 with e = 10 gives 130, which becomes
            // 2.
            for (int e = 0; e < kEvents; ++e)
                in.ReceiveEvent(MIDI::CMIDIEvent(0xB0, static_cast<std::uint8_t>((e * 3) % kParams),
                                                 static_cast<std::uint8_t>((block + e) & 0x7F)));
            mapping.HandleBlockEvents(in.GetBlockEvents());
            mapping.SendInputParamMessages(out);
            ++block;
        },
        [&] {
            // The baseline fills the same buffer itself, so the cost of queuing the events falls
            // on both sides of the ratio.
            in.Clear();
            for (int e = 0; e < kEvents; ++e)
                in.ReceiveEvent(MIDI::CMIDIEvent(0xB0, static_cast<std::uint8_t>((e * 3) % kParams),
                                                 static_cast<std::uint8_t>((block + e) & 0x7F)));
            const auto& events = in.GetBlockEvents();
            for (std::int32_t e = 0; e < events.GetCount(); ++e)
            {
                const std::uint8_t* data = events.GetAt(e)->GetData();
                // No early exit after a match: all 48 records are compared for each event, 768
                // comparisons a block.
                for (std::size_t i = 0; i < plain.size(); ++i)
                {
                    // Status 0xB0 has low bits 0, which gives channel 1. A data value of 127
                    // scales to 10, and 64 to about 5.04.
                    if (plain[i].number == data[1] && plain[i].channel == (data[0] & 0x0F) + 1)
                        values[i] = plain[i].min + data[2] * (1.0 / 127.0) * (plain[i].max - plain[i].min);
                }
            }
            // Nothing reads the values afterwards, so without these two calls the compiler could
            // drop the loop's stores.
            benchmark::DoNotOptimize(values.data());
            benchmark::ClobberMemory();
        },
        kEvents);
}

BENCHMARK(PluginMIDIMappingBench);

} // namespace
