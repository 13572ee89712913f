/*
 * Times saving and restoring one preset model through two storage forms, XML text and the memory
 * object's binary form. The two save benchmarks serialise a scrambled model afresh on each pass,
 * down to the final text or bytes. The two restore benchmarks first prepare their input with a
 * helper outside the timed loop, then read it back into a second model on each pass. All four go
 * through the default persistency policy and models of the same size, so the XML and binary
 * timings can be set side by side.
 */
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include "Orvex/DataModel/Support/CPresetModel.h"
#include "Support/SavedForms.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{

using HalvaneBench::CPresetContext;
using HalvaneBench::ReadBinaryBytes;
using HalvaneBench::ReadXmlText;
using HalvaneBench::SavedBinaryBytes;
using HalvaneBench::SavedXmlText;
using Orvex::Containers::CNamedAttributes;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::DeSerializeObjectsByPriority;
using Orvex::Serialization::GetDefaultPersistencyPolicy;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::SerializeObjects;
using OrvexTest::DataModelSupport::CPresetModel;

// Sizes the saved models and the restore targets alike; if the two differed, a restore would meet
// a preset made for another number of parameters.
constexpr int kParams = 1000;

// A scrambled model saved as XML text, and as the memory object's binary form.
std::string SavedXml(const CNamedAttributes& context)
{
    CPresetModel source(kParams);
    source.Scramble();
    // The lambda holds source by reference, which is valid because source lives until this
    // function returns.
    return SavedXmlText(context, [&source](Orvex::Serialization::IWriteDataStream& saved) {
        SerializeObjects(saved, source.Objects(), GetDefaultPersistencyPolicy());
    });
}

std::vector<unsigned char> SavedBinary(const CNamedAttributes& context)
{
    CPresetModel source(kParams);
    source.Scramble();
    return SavedBinaryBytes(context, [&source](Orvex::Serialization::IWriteDataStream& saved) {
        SerializeObjects(saved, source.Objects(), GetDefaultPersistencyPolicy());
    });
}

// A preset of 1,000 parameters, each with two metadata items, as the plug-in
// state writer saves it: the walk over the model, the policy and the
// serialisers, into an XML document printed to text.
void BM_PresetSaveXml(benchmark::State& state)
{
    const CPresetContext context;
    CPresetModel model(kParams);
    model.Scramble();
    for (auto _ : state)
    {
        // Built inside the loop so that each pass fills a new document instead of adding to the
        // last one; its construction and destruction are therefore part of the time.
        CXmlDataObject document("Preset", CXmlBaseDataObject::kAttributeMode);
        document.SetAttributes(&context);
        benchmark::DoNotOptimize(SerializeObjects(document, model.Objects(), GetDefaultPersistencyPolicy()));
        char* text = nullptr;
        document.ToText(text);
        // The text buffer belongs to the caller once ToText returns, so it is freed on each pass,
        // and that cost is timed too.
        delete[] text;
    }
}
BENCHMARK(BM_PresetSaveXml)->Unit(benchmark::kMillisecond);

void BM_PresetRestoreXml(benchmark::State& state)
{
    const CPresetContext context;
    const std::string text = SavedXml(context);
    // One target serves the whole run: the first pass changes a newly built model, and later
    // passes write the same saved values over it again.
    CPresetModel target(kParams);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ReadXmlText(text, context, [&target](const IReadDataStream& document) {
            return DeSerializeObjectsByPriority(document, target.Objects(), GetDefaultPersistencyPolicy());
        }));
    }
}
BENCHMARK(BM_PresetRestoreXml)->Unit(benchmark::kMillisecond);

// The same preset through the memory object and its binary form, as plug-in
// state travels to and from a host.
void BM_PresetSaveMemory(benchmark::State& state)
{
    const CPresetContext context;
    CPresetModel model(kParams);
    model.Scramble();
    // Kept outside the loop so its capacity carries over: after the first pass, resizing to the
    // same size allocates nothing.
    std::vector<unsigned char> bytes;
    for (auto _ : state)
    {
        CMemDataObject object(&context);
        SerializeObjects(object, model.Objects(), GetDefaultPersistencyPolicy());
        // The size is asked for only after SerializeObjects has filled the object, since the
        // buffer must hold the finished content.
        bytes.resize(object.GetBinarySize());
        std::size_t size = bytes.size();
        benchmark::DoNotOptimize(object.WriteBinary(bytes.data(), size));
    }
}
BENCHMARK(BM_PresetSaveMemory)->Unit(benchmark::kMillisecond);

void BM_PresetRestoreMemory(benchmark::State& state)
{
    const CPresetContext context;
    // Prepared before the loop, so building and saving the source model stay out of the restore
    // time.
    const std::vector<unsigned char> bytes = SavedBinary(context);
    CPresetModel target(kParams);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ReadBinaryBytes(bytes, context, [&target](const IReadDataStream& object) {
            return DeSerializeObjectsByPriority(object, target.Objects(), GetDefaultPersistencyPolicy());
        }));
    }
}
BENCHMARK(BM_PresetRestoreMemory)->Unit(benchmark::kMillisecond);

} // namespace
