// A made-up PortAudio for the device layer's tests: host APIs and devices the
// test lists, streams that only record how they were opened, and a way to run
// the stream callback with buffers and times of the test's own.
#pragma once

#include "Orvex/Audio/IOPortAudioImpl/PortAudioFunctions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

// What the fake hands out as a PaStream handle. The table's stream entries cast the handle back to
// this type, so no other pointer may be passed to them.
struct FakePaStream
{
    // Needed besides the parameters because 0 is a valid device index: an unused direction stays
    // zeroed and would look like device 0.
    bool hasInput = false;
    bool hasOutput = false;
    PaStreamParameters input{};
    PaStreamParameters output{};
    double sampleRate = 0.0;
    unsigned long framesPerBuffer = 0;
    PaStreamCallback* callback = nullptr;
    void* userData = nullptr;
    PaStreamInfo info{};
    bool running = false;
    // Closing sets this flag and keeps the record, so a test can still inspect a closed stream.
    bool closed = false;
};

// Holds the results to be returned, the counters and the recorded arguments of one test. The
// table's functions have no context argument of their own, so they find this object through
// Current().
struct FakePortAudio
{
    struct HostApi
    {
        std::string name;
        PaHostApiTypeId type;
        std::vector<PaDeviceIndex> devices; // global indexes
        // Global index like the entries of devices, not a position within this host API.
        PaDeviceIndex defaultInput = paNoDevice;
        PaDeviceIndex defaultOutput = paNoDevice;
    };
    struct Device
    {
        std::string name;
        PaHostApiIndex hostApi;
        int inputs;
        int outputs;
    };

    // Edits to these two lists show in the host API and device records only after BuildRecords.
    // The lookup of a host API's k-th device reads hostApis directly.
    std::vector<HostApi> hostApis;
    std::vector<Device> devices;
    PaError initializeResult = paNoError;
    PaError terminateResult = paNoError;
    PaError openResult = paNoError;
    PaError formatResult = paNoError;
    double streamTime = 0.0;

    int initializeCalls = 0;
    int terminateCalls = 0;
    int hostApiCountCalls = 0;
    int openCalls = 0;
    int formatCalls = 0;
    // Copy of clientName taken when the library is initialised, which reveals whether the name was
    // set before or after that call.
    std::string clientNameAtInitialize;
    std::string clientName;
    bool formatHadInput = false;
    bool formatHadOutput = false;
    PaStreamParameters formatInput{};
    PaStreamParameters formatOutput{};
    // Held by pointer so that handles already given out stay valid when the vector grows.
    std::vector<std::unique_ptr<FakePaStream>> streams;

    // Records built from the lists above, handed out by pointer.
    std::vector<PaHostApiInfo> hostApiRecords;
    // The name fields point into the strings of the lists above. Adding to a list can move those
    // strings, so the records have to be rebuilt afterwards.
    std::vector<PaDeviceInfo> deviceRecords;

    // Returns a reference to the pointer so that the fixture can assign it. It is null outside a
    // test that has installed a fake.
    static FakePortAudio*& Current()
    {
        static FakePortAudio* current = nullptr;
        return current;
    }

    // Rebuilds both record lists from scratch, which invalidates record pointers handed out
    // earlier.
    void BuildRecords()
    {
        hostApiRecords.clear();
        for (const HostApi& api : hostApis)
        {
            PaHostApiInfo info{};
            info.structVersion = 1;
            info.type = api.type;
            info.name = api.name.c_str();
            info.deviceCount = static_cast<int>(api.devices.size());
            info.defaultInputDevice = api.defaultInput;
            info.defaultOutputDevice = api.defaultOutput;
            hostApiRecords.push_back(info);
        }
        deviceRecords.clear();
        for (const Device& device : devices)
        {
            // Value initialisation leaves the default latencies, which are not set below, at 0.
            PaDeviceInfo info{};
            info.structVersion = 2;
            info.name = device.name.c_str();
            info.hostApi = device.hostApi;
            info.maxInputChannels = device.inputs;
            info.maxOutputChannels = device.outputs;
            info.defaultSampleRate = 48000.0;
            deviceRecords.push_back(info);
        }
    }

    // Closed streams stay in the list, so the latest one opened is returned even after it was
    // closed. Null means that no open has succeeded yet.
    FakePaStream* LastStream() { return streams.empty() ? nullptr : streams.back().get(); }

    // Runs the stream's callback once over the given channel buffers.
    int RunCallback(FakePaStream& stream, std::vector<float*> inputs, std::vector<float*> outputs, unsigned long frames,
                    const PaStreamCallbackTimeInfo* times)
    {
        // An empty list becomes a null pointer, which is how a callback sees a direction that is
        // not open. The buffers are passed as an array of channel pointers, so this suits
        // non-interleaved streams only.
        return stream.callback(inputs.empty() ? nullptr : inputs.data(), outputs.empty() ? nullptr : outputs.data(),
                               frames, times, 0, stream.userData);
    }

    static const Orvex::Audio::IOPortAudioImpl::PortAudioFunctions& Table()
    {
        // The entries are matched to the members of PortAudioFunctions by position, so their order
        // must follow that struct. The table is built once, and each entry looks up Current() when
        // called, so it serves one test's fake after another.
        static const Orvex::Audio::IOPortAudioImpl::PortAudioFunctions table = {
            [] {
                Current()->initializeCalls++;
                Current()->clientNameAtInitialize = Current()->clientName;
                // Rebuilds the records at each start, even one set to fail, so that list changes
                // made between two runs are seen.
                Current()->BuildRecords();
                return Current()->initializeResult;
            },
            [] {
                Current()->terminateCalls++;
                return Current()->terminateResult;
            },
            [](const char* name) {
                Current()->clientName = name != nullptr ? name : "";
                return PaError(paNoError);
            },
            [] {
                Current()->hostApiCountCalls++;
                return static_cast<PaHostApiIndex>(Current()->hostApiRecords.size());
            },
            [](PaHostApiIndex index) -> const PaHostApiInfo* {
                auto& records = Current()->hostApiRecords;
                // The pointer leads into the vector and holds until the next BuildRecords.
                return index >= 0 && index < static_cast<int>(records.size()) ? &records[index] : nullptr;
            },
            [] { return static_cast<PaDeviceIndex>(Current()->deviceRecords.size()); },
            [](PaDeviceIndex index) -> const PaDeviceInfo* {
                auto& records = Current()->deviceRecords;
                return index >= 0 && index < static_cast<int>(records.size()) ? &records[index] : nullptr;
            },
            [](PaHostApiIndex hostApi, int k) -> PaDeviceIndex {
                // Turns a position within a host API into a global index. If ALSA has devices 0
                // and 1 and JACK has device 2, host API 1 with k 0 gives 2, and k 1 gives
                // paNoDevice.
                auto& apis = Current()->hostApis;
                if (hostApi < 0 || hostApi >= static_cast<int>(apis.size()) || k < 0 ||
                    k >= static_cast<int>(apis[hostApi].devices.size()))
                    return paNoDevice;
                return apis[hostApi].devices[k];
            },
            [](PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output, double rate,
               unsigned long frames, PaStreamFlags, PaStreamCallback* callback, void* userData) {
                FakePortAudio& fake = *Current();
                // Counted before the result is checked, so refused opens count too. A refused open
                // adds no record and leaves the caller's handle untouched.
                fake.openCalls++;
                if (fake.openResult != paNoError)
                    return fake.openResult;
                auto record = std::make_unique<FakePaStream>();
                record->hasInput = input != nullptr;
                record->hasOutput = output != nullptr;
                if (input != nullptr)
                    record->input = *input;
                if (output != nullptr)
                    record->output = *output;
                record->sampleRate = rate;
                record->framesPerBuffer = frames;
                record->callback = callback;
                record->userData = userData;
                record->info.structVersion = 1;
                record->info.sampleRate = rate;
                // The two latencies differ so that mixing up the directions shows in a test.
                record->info.inputLatency = input != nullptr ? 0.01 : 0.0;
                record->info.outputLatency = output != nullptr ? 0.02 : 0.0;
                *stream = record.get();
                // Moving the pointer empties record but not the object's address, so the handle
                // has to be taken first and stays valid.
                fake.streams.push_back(std::move(record));
                return PaError(paNoError);
            },
            [](PaStream* stream) {
                auto* record = static_cast<FakePaStream*>(stream);
                record->running = false;
                record->closed = true;
                return PaError(paNoError);
            },
            [](PaStream* stream) {
                auto* record = static_cast<FakePaStream*>(stream);
                // Starting a running stream is an error, as in PortAudio. Starting only sets the
                // flag: the callback runs when a test calls RunCallback.
                if (record->running)
                    return PaError(paStreamIsNotStopped);
                record->running = true;
                return PaError(paNoError);
            },
            [](PaStream* stream) {
                auto* record = static_cast<FakePaStream*>(stream);
                if (!record->running)
                    return PaError(paStreamIsStopped);
                record->running = false;
                return PaError(paNoError);
            },
            [](PaStream* stream) {
                // Succeeds on a stopped stream too, unlike the entry before it.
                static_cast<FakePaStream*>(stream)->running = false;
                return PaError(paNoError);
            },
            [](PaStream* stream) { return PaError(static_cast<FakePaStream*>(stream)->running ? 0 : 1); },
            [](const PaStreamParameters* input, const PaStreamParameters* output, double) {
                FakePortAudio& fake = *Current();
                fake.formatCalls++;
                // Read these flags before the parameters: a null direction leaves the copy from an
                // earlier call in place.
                fake.formatHadInput = input != nullptr;
                fake.formatHadOutput = output != nullptr;
                if (input != nullptr)
                    fake.formatInput = *input;
                if (output != nullptr)
                    fake.formatOutput = *output;
                return fake.formatResult;
            },
            [](PaStream* stream) -> const PaStreamInfo* { return &static_cast<FakePaStream*>(stream)->info; },
            [](PaStream*) { return PaTime(Current()->streamTime); },
            [](PaStream*) { return 0.25; },
        };
        return table;
    }
};

// Installs a FakePortAudio for the test's duration.
class FakePortAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the table is installed, because its entries dereference Current() without a
        // check.
        FakePortAudio::Current() = &m_portAudio;
        Orvex::Audio::IOPortAudioImpl::SetPortAudioFunctions(&FakePortAudio::Table());
    }

    // Undoes SetUp in reverse order, so the table is gone before the pointer it relies on.
    void TearDown() override
    {
        Orvex::Audio::IOPortAudioImpl::SetPortAudioFunctions(nullptr);
        FakePortAudio::Current() = nullptr;
    }

    // One host API of the given type holding every listed device.
    void AddHostApi(const char* name, PaHostApiTypeId type, std::vector<FakePortAudio::Device> devices)
    {
        FakePortAudio::HostApi api{name, type, {}, paNoDevice, paNoDevice};
        // Taken before the new host API is appended, so the current size is the index it will get.
        const auto hostApi = static_cast<PaHostApiIndex>(m_portAudio.hostApis.size());
        for (FakePortAudio::Device& device : devices)
        {
            device.hostApi = hostApi;
            // The size before the append is the device's global index: with two devices listed
            // already, the next one gets 2.
            api.devices.push_back(static_cast<PaDeviceIndex>(m_portAudio.devices.size()));
            m_portAudio.devices.push_back(device);
        }
        m_portAudio.hostApis.push_back(api);
        // Appending may have moved the strings that earlier records point to, so all records are
        // renewed, not just the new one.
        m_portAudio.BuildRecords();
    }

    FakePortAudio m_portAudio;
};

} // namespace OrvexTest
