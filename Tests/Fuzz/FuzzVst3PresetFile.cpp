// libFuzzer entry for the .vstpreset files a user hands a hosted VST3
// plug-in: any bytes into the preset loader over a logging component and
// controller of the test's own. Every stream that reaches them must lie
// inside the file's bytes (nothing read outside it), and a file of another
// class must reach nobody.
// Seeds: Tests/Data/fuzz/FuzzVst3PresetFile.
#include "Orvex/Audio/VST3Host/CVST3PresetFile.h"

#include "Platform/PluginFormats/Vst3.h"
#include "Platform/PluginFormats/Vst3MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr FUID kFuzzVst3ClassID{0x48616C76, 0x54657374, 0x56535433, 0x50726F63};

// Reads a whole stream and checks that what it read is a piece of the file.
struct SFuzzVst3Reader
{
    // Borrowed from the fuzzer and valid only during the current input, so it must be set again
    // before each round of loading.
    const std::uint8_t* file = nullptr;
    std::size_t fileSize = 0;
    // Counts the non-null streams handed over since the last reset, including empty ones and those
    // answered with kResultFalse.
    int streams = 0;

    // Drains the stream from its current position in pieces of up to 256 bytes, then looks for the
    // result as one contiguous run of the file. The match is by content, so a run counts wherever
    // it occurs.
    tresult Read(IBStream* stream)
    {
        if (stream == nullptr)
            return kInvalidArgument;
        ++streams;
        std::vector<std::uint8_t> read;
        std::uint8_t buffer[256];
        for (;;)
        {
            int32 got = 0;
            // An error and the end of the stream both stop the loop; whatever arrived before is
            // still checked.
            if (stream->read(buffer, sizeof(buffer), &got) != kResultOk || got <= 0)
                break;
            read.insert(read.end(), buffer, buffer + got);
            // Checked inside the loop so that a stream that never ends aborts instead of filling
            // memory: at most one buffer more than the file's size is ever collected.
            if (read.size() > fileSize)
                std::abort();
        }
        if (!read.empty())
        {
            bool found = false;
            // With a file of 5 bytes and 3 bytes read, offsets 0, 1 and 2 are tried. The sum in
            // the condition keeps memcmp inside the file.
            for (std::size_t at = 0; !found && at + read.size() <= fileSize; ++at)
                found = std::memcmp(file + at, read.data(), read.size()) == 0;
            if (!found)
                std::abort();
        }
        // Refuse odd sizes so both answers are exercised.
        return read.size() % 2 == 0 ? kResultOk : kResultFalse;
    }
};

// Shared by the component and the controller, so the count covers streams that reach either one.
SFuzzVst3Reader g_fuzzVst3Reader;

// A component that does nothing except pass the state it is given to the shared reader. The
// reference count is a constant 1 because the object has static storage and must not delete itself
// on release.
class CFuzzVst3Component : public IComponent
{
public:
    // Clears the output before refusing, as COM-style callers expect, so no stale pointer is left
    // behind to be used.
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        if (obj != nullptr)
            *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API initialize(FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }
    tresult PLUGIN_API getControllerClassId(TUID) override { return kResultFalse; }
    tresult PLUGIN_API setIoMode(IoMode) override { return kResultOk; }
    int32 PLUGIN_API getBusCount(MediaType, BusDirection) override { return 0; }
    tresult PLUGIN_API getBusInfo(MediaType, BusDirection, int32, BusInfo&) override { return kResultFalse; }
    tresult PLUGIN_API getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kResultFalse; }
    tresult PLUGIN_API activateBus(MediaType, BusDirection, int32, TBool) override { return kResultOk; }
    tresult PLUGIN_API setActive(TBool) override { return kResultOk; }
    tresult PLUGIN_API setState(IBStream* state) override { return g_fuzzVst3Reader.Read(state); }
    tresult PLUGIN_API getState(IBStream*) override { return kResultFalse; }
};

// The controller counterpart, with the same fixed reference count. Component state and the
// controller's own state arrive through different methods, and both go to the reader, so either
// kind of stream is checked and counted.
class CFuzzVst3Controller : public IEditController
{
public:
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        if (obj != nullptr)
            *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API initialize(FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }
    tresult PLUGIN_API setComponentState(IBStream* state) override { return g_fuzzVst3Reader.Read(state); }
    tresult PLUGIN_API setState(IBStream* state) override { return g_fuzzVst3Reader.Read(state); }
    tresult PLUGIN_API getState(IBStream*) override { return kResultFalse; }
    int32 PLUGIN_API getParameterCount() override { return 0; }
    tresult PLUGIN_API getParameterInfo(int32, ParameterInfo&) override { return kResultFalse; }
    tresult PLUGIN_API getParamStringByValue(ParamID, ParamValue, String128) override { return kResultFalse; }
    tresult PLUGIN_API getParamValueByString(ParamID, TChar*, ParamValue&) override { return kResultFalse; }
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID, ParamValue value) override { return value; }
    ParamValue PLUGIN_API plainParamToNormalized(ParamID, ParamValue value) override { return value; }
    ParamValue PLUGIN_API getParamNormalized(ParamID) override { return 0.0; }
    tresult PLUGIN_API setParamNormalized(ParamID, ParamValue) override { return kResultOk; }
    tresult PLUGIN_API setComponentHandler(IComponentHandler*) override { return kResultOk; }
    IPlugView* PLUGIN_API createView(FIDString) override { return nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first input and kept for the whole process. The component and controller are
    // declared before the adapters that receive their addresses, so they are also destroyed after
    // them.
    static CFuzzVst3Component component;
    static CFuzzVst3Controller controller;
    static Orvex::Audio::VST3Host::CVST3PresetFile ours(kFuzzVst3ClassID, &component, &controller);
    // The 32 hexadecimal digits compared further down spell these four words, eight digits each.
    // Change one and the other must follow, or a file for this class would abort the run.
    static Orvex::Audio::VST3Host::CVST3PresetFile other(FUID(1, 2, 3, 4), &component, &controller);
    // The file and its size must be in place before the first load, because the reader compares
    // against them while the loader is still running.
    g_fuzzVst3Reader.file = data;
    g_fuzzVst3Reader.fileSize = size;
    g_fuzzVst3Reader.streams = 0;
    // The result is ignored: refusing a file is a valid outcome, and a bad stream aborts inside
    // the reader.
    ours.LoadData(data, size);
    // The file names one class at most: the other adapter takes nothing of it
    // unless its identifier text is the other's.
    const bool otherClass = size >= 40 && std::memcmp(data + 8, "00000001000000020000000300000004", 32) == 0;
    // Drops the streams counted for the first adapter, so that the check below sees only what the
    // second one delivered.
    g_fuzzVst3Reader.streams = 0;
    other.LoadData(data, size);
    // A file carrying the first adapter's identifier, or one shorter than 40 bytes, must deliver
    // no stream here. When the identifier text does match, any number is accepted, and the reader
    // still checks their contents.
    if (!otherClass && g_fuzzVst3Reader.streams != 0)
        std::abort();
    return 0;
}
