/*
 * Four benchmarks cover saving and restoring, each as XML and in binary form. To save, CModelState
 * collects the values from a model's objects dictionary and is written as one object named
 * "state"; to restore, that object is read back and applied to a second model's dictionary. Each
 * benchmark builds its models, and for restoring also the saved data, before measuring starts. It
 * then gives MeasureAgainstBaseline two lambdas, the model state first and the preset second. The
 * models live through the whole benchmark, while a new CModelState is made for every save or load.
 */
#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include "AudioBenchRatio.h"
#include "Orvex/AppEngine/SkinModel/CStateTestModel.h"
#include "Orvex/DataModel/Support/CPresetModel.h"
#include "Support/SavedForms.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

// A model's persistent values saved and restored as a model state (a skin
// model's "state"), timed against the landed 1,000-parameter preset of plain
// object persistence in the same run: "ratio" is model state / preset.
namespace
{

using HalvaneBench::CPresetContext;
using HalvaneBench::MeasureAgainstBaseline;
using HalvaneBench::ReadBinaryBytes;
using HalvaneBench::ReadXmlText;
using HalvaneBench::SavedBinaryBytes;
using HalvaneBench::SavedXmlText;
using Orvex::AppEngine::CModelState;
using Orvex::Containers::CNamedAttributes;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::DeSerializeObjectsByPriority;
using Orvex::Serialization::GetDefaultPersistencyPolicy;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;
using Orvex::Serialization::SerializeObjects;
using OrvexTest::DataModelSupport::CPresetModel;
using OrvexTest::SkinModelSupport::CStateTestModel;
namespace Objects = Orvex::DataModel::Objects;

// Shared by the state model and the preset, so both sides carry the same number of parameters. The
// 50 curves and 10 groups exist only in the state model, so the ratio includes their cost as well.
constexpr int kParams = 1000;
constexpr int kCurves = 50;
constexpr int kGroups = 10;
constexpr int kGroupMembers = 10;

// 1,000 parameters, each with the shared metadata store (a lock flag and its
// context), 50 curves and 10 groups of 10 of the parameters; values scrambled
// by seed.
class CStateBenchModel
{
public:
    // Adds the parameters first, then the curves, then the groups, so that the names a group lists
    // already exist when it is added. Two models built with different seeds have the same ids but
    // different values, which is what the restore benchmarks need.
    explicit CStateBenchModel(double seed)
    {
        for (int i = 0; i < kParams; ++i)
        {
            // Here Objects means the namespace alias, although the class has a method of that
            // name: lookup of a name before :: ignores functions. The raw pointer goes to
            // AddParam, and this class does not delete it.
            auto* metadata = new Objects::CMTSharedMetadata();
            metadata->AddLockedParamDefault(false);
            metadata->AddLockContext("Preset");
            // The remainder keeps the values from 0 up to below 100. With seed 1/3, p0 gets about
            // 0.333, p727 about 99.932, and p728 wraps round to about 0.069.
            m_model.AddParam("p" + std::to_string(i), metadata).SetValue(std::fmod(i * 0.137 + seed, 100.0));
        }
        for (int i = 0; i < kCurves; ++i)
            m_model.AddCurve("c" + std::to_string(i)).SetValue(Orvex::Math::CConstantFunction(i + seed));
        for (int g = 0; g < kGroups; ++g)
        {
            std::vector<std::string> members;
            // Group g takes ten parameters in a row, so g3 holds p30 to p39. Together the groups
            // cover p0 to p99 without sharing a member; the other 900 parameters are in no group.
            for (int m = 0; m < kGroupMembers; ++m)
                members.push_back("p" + std::to_string(g * kGroupMembers + m));
            m_model.AddGroup("g" + std::to_string(g), members);
        }
    }

    Orvex::Runtime::CDynamicObjectsDictionary& Objects() { return m_model.Objects(); }

private:
    CStateTestModel m_model;
};

// The model's state as a skin model saves it under "state".
std::string StateXml(CStateBenchModel& model, const CNamedAttributes& context)
{
    // Made anew for each call, so collecting the values is timed together with writing them. It
    // has to stay alive until the text is complete, since the lambda refers to it.
    CModelState state;
    state.StoreObjects(model.Objects(), &context, false);
    return SavedXmlText(context, [&state](IWriteDataStream& saved) { saved.WriteObject("state", state); });
}

std::vector<unsigned char> StateBinary(CStateBenchModel& model, const CNamedAttributes& context)
{
    CModelState state;
    state.StoreObjects(model.Objects(), &context, false);
    return SavedBinaryBytes(context, [&state](IWriteDataStream& saved) { saved.WriteObject("state", state); });
}

// The landed preset of plain object persistence, the baseline.
std::string PresetXml(CPresetModel& model, const CNamedAttributes& context)
{
    // The preset's objects go straight to the stream, with no object in between to collect them
    // first as StateXml does.
    return SavedXmlText(context, [&model](IWriteDataStream& saved) {
        SerializeObjects(saved, model.Objects(), GetDefaultPersistencyPolicy());
    });
}

std::vector<unsigned char> PresetBinary(CPresetModel& model, const CNamedAttributes& context)
{
    return SavedBinaryBytes(context, [&model](IWriteDataStream& saved) {
        SerializeObjects(saved, model.Objects(), GetDefaultPersistencyPolicy());
    });
}

// Reading the state back as a skin model does, and the preset as the plug-in
// state reader does.
auto LoadState(CStateBenchModel& target)
{
    // The lambda holds the target by reference, so the model must outlive every read that uses it.
    // Returning the result of RestoreObjects lets the caller pass it on to DoNotOptimize.
    return [&target](const IReadDataStream& stream) {
        CModelState saved;
        stream.ReadObject("state", saved);
        return saved.RestoreObjects(target.Objects());
    };
}

auto LoadPreset(CPresetModel& target)
{
    return [&target](const IReadDataStream& stream) {
        return DeSerializeObjectsByPriority(stream, target.Objects(), GetDefaultPersistencyPolicy());
    };
}

void BM_ModelStateSaveXml(benchmark::State& state)
{
    const CPresetContext context;
    // A seed of 1/3 has no finite decimal form, so the saved parameters are not short round
    // numbers.
    CStateBenchModel model(1.0 / 3.0);
    CPresetModel preset(kParams);
    preset.Scramble();
    MeasureAgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(StateXml(model, context)); },
        [&] { benchmark::DoNotOptimize(PresetXml(preset, context)); });
}
BENCHMARK(BM_ModelStateSaveXml)->Unit(benchmark::kMillisecond);

void BM_ModelStateRestoreXml(benchmark::State& state)
{
    const CPresetContext context;
    CStateBenchModel source(1.0 / 3.0);
    const std::string text = StateXml(source, context);
    // Seed 0 leaves each parameter and curve different from the saved one before the first
    // restore: p1 starts at 0.137, while the text holds about 0.470. The same target then serves
    // all later passes.
    CStateBenchModel target(0.0);
    CPresetModel presetSource(kParams);
    presetSource.Scramble();
    const std::string presetText = PresetXml(presetSource, context);
    // Only presetSource is scrambled, and this target keeps the values it was constructed with
    // until the first load.
    CPresetModel presetTarget(kParams);
    MeasureAgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(ReadXmlText(text, context, LoadState(target))); },
        [&] { benchmark::DoNotOptimize(ReadXmlText(presetText, context, LoadPreset(presetTarget))); });
}
BENCHMARK(BM_ModelStateRestoreXml)->Unit(benchmark::kMillisecond);

void BM_ModelStateSaveMemory(benchmark::State& state)
{
    const CPresetContext context;
    CStateBenchModel model(1.0 / 3.0);
    CPresetModel preset(kParams);
    preset.Scramble();
    // The work and its order match the XML save, with byte vectors in place of text, so comparing
    // the two benchmarks shows what the format itself costs.
    MeasureAgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(StateBinary(model, context)); },
        [&] { benchmark::DoNotOptimize(PresetBinary(preset, context)); });
}
BENCHMARK(BM_ModelStateSaveMemory)->Unit(benchmark::kMillisecond);

void BM_ModelStateRestoreMemory(benchmark::State& state)
{
    const CPresetContext context;
    CStateBenchModel source(1.0 / 3.0);
    // Saved once before measuring, so the loop times only reading and applying. The bytes must
    // outlive the lambda, which captures them by reference.
    const std::vector<unsigned char> bytes = StateBinary(source, context);
    CStateBenchModel target(0.0);
    CPresetModel presetSource(kParams);
    presetSource.Scramble();
    const std::vector<unsigned char> presetBytes = PresetBinary(presetSource, context);
    CPresetModel presetTarget(kParams);
    MeasureAgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(ReadBinaryBytes(bytes, context, LoadState(target))); },
        [&] { benchmark::DoNotOptimize(ReadBinaryBytes(presetBytes, context, LoadPreset(presetTarget))); });
}
BENCHMARK(BM_ModelStateRestoreMemory)->Unit(benchmark::kMillisecond);

} // namespace
