#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include "Orvex/DataModel/Support/CPresetModel.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{

using Orvex::Containers::CNamedAttributes;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::DeSerializeObjectsByPriority;
using Orvex::Serialization::GetDefaultPersistencyPolicy;
using Orvex::Serialization::SerializeObjects;
using OrvexTest::DataModelSupport::CPresetModel;

constexpr int kParams = 1000;

// Why the state is saved: a preset.
struct CPresetContext : CNamedAttributes
{
    CPresetContext() { SetAttribute("ApplicativeContext", "Preset"); }
};

// A scrambled model saved as XML text, and as the memory object's binary form.
std::string SavedXml(const CNamedAttributes& context)
{
    CPresetModel source(kParams);
    source.Scramble();
    CXmlDataObject saved("Preset", CXmlBaseDataObject::kAttributeMode);
    saved.SetAttributes(&context);
    SerializeObjects(saved, source.Objects(), GetDefaultPersistencyPolicy());
    char* text = nullptr;
    saved.ToText(text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

std::vector<unsigned char> SavedBinary(const CNamedAttributes& context)
{
    CPresetModel source(kParams);
    source.Scramble();
    CMemDataObject saved(&context);
    SerializeObjects(saved, source.Objects(), GetDefaultPersistencyPolicy());
    std::vector<unsigned char> bytes(saved.GetBinarySize());
    std::size_t written = bytes.size();
    saved.WriteBinary(bytes.data(), written);
    bytes.resize(written);
    return bytes;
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
        CXmlDataObject document("Preset", CXmlBaseDataObject::kAttributeMode);
        document.SetAttributes(&context);
        benchmark::DoNotOptimize(SerializeObjects(document, model.Objects(), GetDefaultPersistencyPolicy()));
        char* text = nullptr;
        document.ToText(text);
        delete[] text;
    }
}
BENCHMARK(BM_PresetSaveXml)->Unit(benchmark::kMillisecond);

void BM_PresetRestoreXml(benchmark::State& state)
{
    const CPresetContext context;
    const std::string text = SavedXml(context);
    CPresetModel target(kParams);
    for (auto _ : state)
    {
        CXmlDataObject document("Preset", CXmlBaseDataObject::kAttributeMode);
        document.Parse(text.c_str(), text.size());
        document.SetAttributes(&context);
        benchmark::DoNotOptimize(
            DeSerializeObjectsByPriority(document, target.Objects(), GetDefaultPersistencyPolicy()));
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
    std::vector<unsigned char> bytes;
    for (auto _ : state)
    {
        CMemDataObject object(&context);
        SerializeObjects(object, model.Objects(), GetDefaultPersistencyPolicy());
        bytes.resize(object.GetBinarySize());
        std::size_t size = bytes.size();
        benchmark::DoNotOptimize(object.WriteBinary(bytes.data(), size));
    }
}
BENCHMARK(BM_PresetSaveMemory)->Unit(benchmark::kMillisecond);

void BM_PresetRestoreMemory(benchmark::State& state)
{
    const CPresetContext context;
    const std::vector<unsigned char> bytes = SavedBinary(context);
    CPresetModel target(kParams);
    for (auto _ : state)
    {
        CMemDataObject object(&context);
        std::size_t size = bytes.size();
        object.ReadBinary(bytes.data(), size);
        benchmark::DoNotOptimize(DeSerializeObjectsByPriority(object, target.Objects(), GetDefaultPersistencyPolicy()));
    }
}
BENCHMARK(BM_PresetRestoreMemory)->Unit(benchmark::kMillisecond);

} // namespace
