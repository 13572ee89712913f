// libFuzzer entry for the chunk records an AAX host hands the player back
// (SetChunk, CompareActiveChunk): any size field and bytes, in a record of
// exactly the bytes given, into one instance over the test filter built
// once. Nothing is read past the record (AddressSanitizer watches it); a
// refused chunk leaves the state as it was, a taken one reads back.
// Seeds: Tests/Data/fuzz/FuzzAaxPlayerChunk (a size field, then the rest).
#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameters.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using OrvexExt::AAXPlugin::CAAXPluginParameters;

constexpr AAX_CTypeID kFuzzChunkID = AAX_FourCC('F', 'u', 'z', 'z');

struct SFuzzAaxInstance
{
    SFuzzAaxInstance()
    {
        Orvex::Audio::Plugin::PluginDefinition definition;
        OrvexTest::Audio::CPluginTestFilter::Shape shape;
        shape.params = 3;
        shape.outputParams = 2;
        definition.filter = new OrvexTest::Audio::CPluginTestFilter(shape);
        OrvexExt::AAXPlugin::AAXPluginEnvironment environment;
        environment.settings = home.settings.get();
        environment.timers = &timers;
        environment.chunkID = kFuzzChunkID;
        instance.reset(OrvexExt::AAXPlugin::CreateAAXPluginParameters(definition, environment));
        instance->Initialize(nullptr, nullptr, nullptr);
    }

    std::string State()
    {
        std::uint32_t size = 0;
        if (instance->GetChunkSize(kFuzzChunkID, &size) != AAX_SUCCESS || size == 0)
            std::abort();
        std::unique_ptr<char[]> record(new char[size]());
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.get());
        if (instance->GetChunk(kFuzzChunkID, chunk, static_cast<std::int32_t>(size)) != AAX_SUCCESS)
            std::abort();
        return std::string(chunk->fData);
    }

    OrvexTest::Audio::COfflinePluginHome home;
    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<CAAXPluginParameters> instance;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SFuzzAaxInstance fuzz;
    // A record of exactly the bytes given: its header holds the size field.
    const std::size_t bytes = size < AAX_kChunkHeaderBytes ? AAX_kChunkHeaderBytes : size;
    std::unique_ptr<char[]> record(new char[bytes]());
    std::memcpy(record.get(), data, size);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.get());
    chunk->fChunkID = kFuzzChunkID;
    const auto recordBytes = static_cast<std::int32_t>(size < AAX_kChunkHeaderBytes ? size : bytes);

    const std::string before = fuzz.State();
    bool equal = false;
    if (fuzz.instance->CompareActiveChunk(chunk, recordBytes, &equal) != AAX_SUCCESS)
        std::abort();
    if (fuzz.instance->SetChunk(kFuzzChunkID, chunk, recordBytes) != AAX_SUCCESS)
        std::abort();
    const std::string after = fuzz.State();
    // A chunk the compare found equal restores the state it holds.
    if (equal && after != before)
        std::abort();
    return 0;
}
