// The undo history's cost per step: storing a large state in which one value
// changed, against writing the whole state into a plain memory data object;
// and a differential undo against a full restore.
#include "AudioBenchRatio.h"
#include "Support/AllocationCounting.h"

#include "Orvex/Audio/Serialization/CIncrementalHistoryManager.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

using Orvex::Serialization::CIncrementalHistoryManager;

// Prices one undo step when a single number out of a thousand changes. An object of named doubles
// is given by pointer to an undo history; the code edits the object directly and then calls
// StoreState to record the edit. Each benchmark hands two callbacks to MeasureAgainstBaseline, the
// history's work and the work it is compared with.
constexpr int kValueCount = 1000;

struct CLargeState : Orvex::Serialization::ISerializable
{
    std::vector<std::string> names;
    std::vector<double> values;
    CLargeState()
    {
        for (int i = 0; i < kValueCount; ++i)
        {
            names.push_back("value" + std::to_string(i));
            values.push_back(i * 0.5);
        }
    }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        bool ok = true;
        // WriteDouble stands left of the &&, so after a failed write the remaining values are
        // still written while ok stays false.
        for (int i = 0; i < kValueCount; ++i)
            ok = stream.WriteDouble(names[i].c_str(), values[i]) && ok;
        return ok;
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        // A value missing from an incremental stream keeps what the object holds; missing from a
        // full one, it becomes 0. If an incremental stream carries only value0, value1 stays at
        // 0.5.
        for (int i = 0; i < kValueCount; ++i)
        {
            double value = 0.0;
            if (stream.ReadDouble(names[i].c_str(), value))
                values[i] = value;
            else if (!stream.IsIncremental())
                values[i] = 0.0;
        }
        return true;
    }
};

void BM_UndoStoreStateOneChanged(benchmark::State& state)
{
    CLargeState object;
    CIncrementalHistoryManager history(&object);
    history.SetMaxSteps(64);
    history.StoreState();
    int step = 0;
    // Read after the first StoreState, so that store's allocations stay out of bytes/step.
    const std::uint64_t bytesBefore = OrvexBench::CountedAllocatedBytes();
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            // Exactly one value differs at each store. The index wraps: step 1000 changes
            // values[0] again.
            object.values[step % kValueCount] += 1.0;
            ++step;
            history.StoreState();
        },
        [&] {
            Orvex::Serialization::CMemDataObject plain;
            object.SerializeTo(plain);
            benchmark::DoNotOptimize(plain);
        });
    state.counters["bytes/step"] = static_cast<double>(OrvexBench::CountedAllocatedBytes() - bytesBefore) / step;
}
BENCHMARK(BM_UndoStoreStateOneChanged);

// Undo then redo across a step where one value changed.
void BM_UndoDifferentialAgainstFull(benchmark::State& state)
{
    // One object per history, so a restore by one never alters the state the other works on.
    CLargeState differentialObject;
    CLargeState fullObject;
    CIncrementalHistoryManager differential(&differentialObject);
    CIncrementalHistoryManager full(&fullObject);
    differential.SetDifferentialRestore(true);
    for (auto* pair : {&differential, &full})
    {
        CLargeState& object = pair == &differential ? differentialObject : fullObject;
        pair->StoreState();
        // values[0] is stored as 0.0, then as 1.0: the two states that Undo and Redo move between.
        object.values[0] += 1.0;
        pair->StoreState();
    }
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            differential.Undo();
            differential.Redo();
        },
        [&] {
            full.Undo();
            full.Redo();
        });
}
BENCHMARK(BM_UndoDifferentialAgainstFull);

} // namespace
