// A made-up audio system for the engine's tests: driver types and devices the
// test lists, and sessions that a test drives chunk by chunk on its own
// thread. Install one with Orvex::Audio::IO::SetAudioSystemForTests.
#pragma once

#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/IO/CAudioIOTimeInfo.h"
#include "Orvex/Audio/IO/IAudioDevice.h"
#include "Orvex/Audio/IO/IAudioIOCallback.h"
#include "Orvex/Audio/IO/IAudioSession.h"
#include "Orvex/Audio/IO/IAudioSubSystem.h"
#include "Orvex/Audio/IO/IAudioSystem.h"
#include "Orvex/Audio/IO/TPointerListView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

// Stands in for real audio hardware without threads or timing of its own. A system object owns
// driver types, which own their devices; opening a device, or a pair of them, ends in the driver
// type's OpenSession, which returns a session the caller must delete. The test then sets a
// callback and calls RunChunk, and the callback runs synchronously inside that call. Sessions
// count themselves in and out through a counter inside their driver type, so the driver type must
// outlive them. Public fields let a test force failures, latencies, rates and input samples. The
// system's lists are snapshots taken by Initialize, so driver types and devices should be added
// before it.
class CFakeAudioSubSystem;

// A session over buffers of its own: RunChunk hands the callback one chunk of
// the given size (inputs filled with a constant per channel), as a device's
// audio thread would, and advances the clock by its duration.
class CFakeAudioSession : public Orvex::Audio::IO::IAudioSession
{
public:
    // Negative channel counts become zero, but blockSize goes straight into the buffer sizes and
    // must not be negative; OpenSession rejects values below 1. The buffers and stream vectors get
    // their final size here and are not resized later, which keeps the pointers given to the two
    // views valid.
    CFakeAudioSession(const Orvex::Audio::IO::IAudioDevice* input, const Orvex::Audio::IO::IAudioDevice* output,
                      int inputChannels, int outputChannels, double sampleRate, int blockSize, int* liveSessions)
        : inputDevice(input), outputDevice(output), m_sampleRate(sampleRate), m_blockSize(blockSize),
          m_liveSessions(liveSessions), m_inputData(static_cast<std::size_t>(std::max(inputChannels, 0)),
                                                    std::vector<float>(static_cast<std::size_t>(blockSize))),
          m_outputData(static_cast<std::size_t>(std::max(outputChannels, 0)),
                       std::vector<float>(static_cast<std::size_t>(blockSize))),
          m_inputStreams(m_inputData.size()), m_outputStreams(m_outputData.size()),
          m_inputView(static_cast<std::int32_t>(m_inputStreams.size()), m_inputStreams.data()),
          m_outputView(static_cast<std::int32_t>(m_outputStreams.size()), m_outputStreams.data())
    {
        // The counter is optional, for a session built directly by a test. When given, the
        // destructor writes to it again.
        if (m_liveSessions != nullptr)
            ++*m_liveSessions;
    }
    ~CFakeAudioSession() override
    {
        if (m_liveSessions != nullptr)
            --*m_liveSessions;
    }

    std::int32_t GetInputChannelsCount() const override { return static_cast<std::int32_t>(m_inputData.size()); }
    std::int32_t GetOutputChannelsCount() const override { return static_cast<std::int32_t>(m_outputData.size()); }
    void SetCallback(Orvex::Audio::IO::IAudioIOCallback* callback) override { m_callback = callback; }
    // A second Start while running fails, as does one with startSucceeds cleared; neither changes
    // the state. No callback is needed to start.
    bool Start() override
    {
        if (m_running || !startSucceeds)
            return false;
        m_running = true;
        return true;
    }
    // Succeeds on a stopped session too. The callback, the clock and the frame count are kept, so
    // a restarted session carries on from where it was.
    bool Stop() override
    {
        m_running = false;
        return true;
    }
    bool Abort() override { return Stop(); }
    bool IsRunning() const override { return m_running; }
    double GetSampleRate() const override { return m_sampleRate; }
    double GetInputLatency() const override { return inputLatency; }
    double GetOutputLatency() const override { return outputLatency; }
    std::int32_t GetBlockSize() const override { return m_blockSize; }
    double GetTime() const override { return m_time; }

    // One chunk of at most the block size; false when the callback asked to
    // end the stream (which then stops) or there is no callback.
    bool RunChunk(int frames)
    {
        // The buffers hold one block, so a longer request is cut: 300 frames with a block size of
        // 256 run as 256. Zero or negative requests return below without reaching the callback or
        // moving the clock.
        frames = std::min(frames, m_blockSize);
        if (m_callback == nullptr || frames < 1)
            return false;
        for (std::size_t c = 0; c < m_inputData.size(); ++c)
        {
            // The frame number runs on across chunks: after a first chunk of 256, the next one
            // asks inputSignal for frames from 256 on. Without a signal, channel c holds
            // inputValue + c, so by default channel 0 is 0.5 and channel 1 is 1.5, and a test can
            // tell swapped channels apart.
            if (inputSignal)
                for (int k = 0; k < frames; ++k)
                    m_inputData[c][static_cast<std::size_t>(k)] = inputSignal(c, m_frame + k);
            else
                std::fill(m_inputData[c].begin(), m_inputData[c].begin() + frames, inputValue + static_cast<float>(c));
            // The view passed to the callback was built over these stream objects, so setting the
            // buffer and length here is what makes it show this chunk, including one shorter than
            // a block.
            m_inputStreams[c].SetBuffer(m_inputData[c].data(), 0, false);
            m_inputStreams[c].SetLength(frames);
        }
        // The output samples are not cleared first: whatever the callback leaves unwritten still
        // holds the values of an earlier chunk, or zero if there was none.
        for (std::size_t c = 0; c < m_outputData.size(); ++c)
        {
            m_outputStreams[c].SetBuffer(m_outputData[c].data(), 0, false);
            m_outputStreams[c].SetLength(frames);
        }
        // 480 frames at 48000 Hz last 0.01 seconds. A rate of zero or below gives no duration, so
        // the clock stands still instead of dividing by zero or running backwards.
        const double duration = m_sampleRate > 0.0 ? frames / m_sampleRate : 0.0;
        // With that chunk as the first one and an output latency of 0.02, the three times are
        // -0.01, 0 and 0.02. The clock moves only after the callback, so GetTime called from
        // inside it agrees with the middle value.
        const Orvex::Audio::IO::CAudioIOTimeInfo times{m_time - duration, m_time, m_time + outputLatency};
        const bool keepGoing = m_callback->Process(m_inputView, m_outputView, frames, &times);
        m_time += duration;
        m_frame += frames;
        // The chunk that ends the stream still counts in the clock and the frame number, since its
        // samples were processed.
        if (!keepGoing)
            m_running = false;
        return keepGoing;
    }

    // The samples the callback left in an output channel by the last chunk,
    // and those the chunk offered it in an input channel.
    const std::vector<float>& GetOutput(int channel) const { return m_outputData[static_cast<std::size_t>(channel)]; }
    // The vector is a whole block long; after a shorter chunk only its first frames belong to that
    // chunk. The channel is not range-checked, here or in GetOutput.
    const std::vector<float>& GetInput(int channel) const { return m_inputData[static_cast<std::size_t>(channel)]; }
    Orvex::Audio::IO::IAudioIOCallback* GetCallback() const { return m_callback; }

    // The devices the session was opened on, not owned; null for a direction that is not used.
    const Orvex::Audio::IO::IAudioDevice* inputDevice;
    const Orvex::Audio::IO::IAudioDevice* outputDevice;
    float inputValue = 0.5F;
    // When set, the inputs' samples instead: channel and frame (counted from
    // the session's first chunk) to the value.
    std::function<float(std::size_t channel, std::int64_t frame)> inputSignal;
    double inputLatency = 0.0;
    double outputLatency = 0.0;
    // Clear it to make Start fail on a session that opened normally.
    bool startSucceeds = true;

private:
    double m_sampleRate;
    int m_blockSize;
    int* m_liveSessions;
    Orvex::Audio::IO::IAudioIOCallback* m_callback = nullptr;
    bool m_running = false;
    double m_time = 0.0;
    std::int64_t m_frame = 0;
    std::vector<std::vector<float>> m_inputData;
    std::vector<std::vector<float>> m_outputData;
    std::vector<Orvex::Audio::DSP::CAudioStream> m_inputStreams;
    std::vector<Orvex::Audio::DSP::CAudioStream> m_outputStreams;
    // The views take the addresses of the stream vectors' elements, so they must stay declared
    // after those vectors: members are initialised in declaration order.
    Orvex::Audio::DSP::CAudioStreams m_inputView;
    Orvex::Audio::DSP::CAudioStreams m_outputView;
};

// Describes one device through public fields the test may change at any time, and leaves the
// opening of sessions to its driver type.
class CFakeAudioDevice : public Orvex::Audio::IO::IAudioDevice
{
public:
    // The driver type passes itself as subSystem and owns the device, so the back pointer stays
    // valid for the device's life.
    CFakeAudioDevice(std::string name, int index, int inputs, int outputs, CFakeAudioSubSystem* subSystem)
        : m_name(std::move(name)), m_index(index), m_inputs(inputs), m_outputs(outputs), m_subSystem(subSystem)
    {
    }

    const char* GetName() const override { return m_name.c_str(); }
    std::int32_t GetIndex() const override { return m_index; }
    Orvex::Audio::IO::IAudioSubSystem* GetSubSystem() const override;
    std::int32_t GetInputChannelsCount() const override { return m_inputs; }
    const char* GetInputChannelName(std::int32_t channel) const override { return NameOf(inputNames, channel); }
    std::int32_t GetOutputChannelsCount() const override { return m_outputs; }
    const char* GetOutputChannelName(std::int32_t channel) const override { return NameOf(outputNames, channel); }
    bool HasControlPanel() const override { return controlPanel; }
    void ShowControlPanel(Platform::Windowing::WindowHandle parent) const override
    {
        // The interface makes this method const, so the record of the calls is mutable.
        ++panelShows;
        panelParent = parent;
    }
    bool IsSampleRateSupported(double sampleRate) const override
    {
        // Rates are compared exactly: a list holding 44100 does not accept 44100.5.
        return supportedRates.empty() ||
               std::find(supportedRates.begin(), supportedRates.end(), sampleRate) != supportedRates.end();
    }
    double GetDefaultSampleRate() const override { return defaultRate; }
    Orvex::Audio::IO::IAudioSession* OpenSession(double sampleRate, std::int32_t blockSize, std::int32_t inputChannels,
                                                 std::int32_t outputChannels) const override;
    Orvex::Serialization::ISerializable* GetConfiguration() const override { return nullptr; }
    Orvex::Core::IEventProvider* GetConfigurationChangedEvent() const override { return configurationChanged; }

    // Empty: every rate.
    std::vector<double> supportedRates;
    // 0: the device names no rate of its own.
    double defaultRate = 0.0;
    // Channel names by index; a channel past the list has none.
    std::vector<std::string> inputNames;
    std::vector<std::string> outputNames;
    bool controlPanel = false;
    mutable int panelShows = 0;
    mutable Platform::Windowing::WindowHandle panelParent;
    // Null: the device has no settings of its own.
    Orvex::Core::IEventProvider* configurationChanged = nullptr;

private:
    static const char* NameOf(const std::vector<std::string>& names, std::int32_t channel)
    {
        // The sign is tested before the cast, which would turn -1 into a huge index. The returned
        // pointer lasts only until the name list is changed.
        return channel >= 0 && static_cast<std::size_t>(channel) < names.size()
                   ? names[static_cast<std::size_t>(channel)].c_str()
                   : nullptr;
    }

    std::string m_name;
    int m_index;
    int m_inputs;
    int m_outputs;
    CFakeAudioSubSystem* m_subSystem;
};

// A driver type whose sessions are CFakeAudioSessions; the last one opened
// stays reachable for the test (while its owner keeps it).
class CFakeAudioSubSystem : public Orvex::Audio::IO::IAudioSubSystem
{
public:
    // separateDevices is only reported by AllowsSeparateDevices; OpenSession does not consult it.
    explicit CFakeAudioSubSystem(std::string name, bool separateDevices = true)
        : m_name(std::move(name)), m_separateDevices(separateDevices)
    {
    }

    CFakeAudioDevice& AddDevice(const std::string& name, int inputs, int outputs, int index = -1)
    {
        // Without an index the device takes its position in the list, so the third one gets 2.
        // Each device is allocated on its own, which keeps the returned reference valid while more
        // are added.
        m_devices.push_back(std::make_unique<CFakeAudioDevice>(
            name, index >= 0 ? index : static_cast<int>(m_devices.size()), inputs, outputs, this));
        m_deviceList.push_back(m_devices.back().get());
        return *m_devices.back();
    }

    // A device unplugged: the list loses its last entry.
    void RemoveLastDevice()
    {
        if (m_devices.empty())
            return;
        // The plain pointer goes first, so the visible list does not hold a deleted device.
        // References to that device end here.
        m_deviceList.pop_back();
        m_devices.pop_back();
    }

    const char* GetName() const override { return m_name.c_str(); }
    const Orvex::Containers::IConstVector<Orvex::Audio::IO::IAudioDevice>& GetDevices() const override
    {
        return m_deviceView;
    }
    bool AllowsSeparateDevices() const override { return m_separateDevices; }
    bool IsFormatSupported(const Orvex::Audio::IO::IAudioDevice* input, const Orvex::Audio::IO::IAudioDevice* output,
                           double sampleRate) const override
    {
        // A device without a rate list accepts any number, so zero and NaN are refused here. NaN
        // needs its own test because it compares unequal to everything.
        if (std::isnan(sampleRate) || sampleRate == 0.0)
            return false;
        // A missing device does not object, so a one-way session depends on the other device
        // alone.
        return (input == nullptr || input->IsSampleRateSupported(sampleRate)) &&
               (output == nullptr || output->IsSampleRateSupported(sampleRate));
    }
    Orvex::Audio::IO::IAudioSession* OpenSession(const Orvex::Audio::IO::IAudioDevice* input,
                                                 const Orvex::Audio::IO::IAudioDevice* output, double sampleRate,
                                                 std::int32_t blockSize, std::int32_t inputChannels,
                                                 std::int32_t outputChannels) const override
    {
        if (failOpening || !IsFormatSupported(input, output, sampleRate) || blockSize < 1)
            return nullptr;
        // A count of -1 means all the device's channels: a device with 2 inputs gives 2, while an
        // explicit 4 is passed on as 4, not limited to what the device has. An unused direction
        // gets 0 whatever was asked.
        const int inputs =
            input == nullptr ? 0 : (inputChannels == -1 ? input->GetInputChannelsCount() : inputChannels);
        const int outputs =
            output == nullptr ? 0 : (outputChannels == -1 ? output->GetOutputChannelsCount() : outputChannels);
        // The caller owns the session. lastSession is a plain pointer that is neither cleared when
        // the session is deleted nor changed by a failed opening; liveSessions and openedSessions
        // tell those cases apart.
        lastSession = new CFakeAudioSession(input, output, inputs, outputs, sampleRate, blockSize, &liveSessions);
        lastSession->inputLatency = sessionLatency;
        lastSession->outputLatency = sessionLatency;
        ++openedSessions;
        return lastSession;
    }
    const Orvex::Audio::IO::IAudioDevice* GetDefaultInputDevice() const override
    {
        // The first device added is the default for both directions, whatever channels it has.
        return m_deviceList.empty() ? nullptr : m_deviceList.front();
    }
    const Orvex::Audio::IO::IAudioDevice* GetDefaultOutputDevice() const override { return GetDefaultInputDevice(); }

    // While set, OpenSession returns null before looking at the format.
    bool failOpening = false;
    // Each direction's latency of the sessions opened from now on, in seconds.
    double sessionLatency = 0.0;
    // Opened and not yet deleted.
    mutable int liveSessions = 0;
    // Opened in all (a new session may reuse a deleted one's address).
    mutable int openedSessions = 0;
    mutable CFakeAudioSession* lastSession = nullptr;

private:
    std::string m_name;
    bool m_separateDevices;
    std::vector<std::unique_ptr<CFakeAudioDevice>> m_devices;
    std::vector<CFakeAudioDevice*> m_deviceList;
    // The view reads through the list's address, so devices added or removed later show up without
    // rebuilding it.
    Orvex::Audio::IO::TPointerListView<Orvex::Audio::IO::IAudioDevice, CFakeAudioDevice> m_deviceView{&m_deviceList};
};

inline Orvex::Audio::IO::IAudioSubSystem* CFakeAudioDevice::GetSubSystem() const
{
    // Defined down here because converting the pointer to its interface needs the complete driver
    // type class.
    return m_subSystem;
}

inline Orvex::Audio::IO::IAudioSession* CFakeAudioDevice::OpenSession(double sampleRate, std::int32_t blockSize,
                                                                      std::int32_t inputChannels,
                                                                      std::int32_t outputChannels) const
{
    // The device serves as both input and output. With -1 for both counts, a device with 0 inputs
    // and 2 outputs opens with just its 2 outputs.
    return m_subSystem->OpenSession(this, this, sampleRate, blockSize, inputChannels, outputChannels);
}

// The system: the listed driver types, then, when given, a network driver
// type (as the real system appends the process-wide one).
class CFakeAudioSystem : public Orvex::Audio::IO::IAudioSystem
{
public:
    CFakeAudioSubSystem& AddSubSystem(const std::string& name, bool separateDevices = true)
    {
        // Allocated separately, so that the reference returned here and the devices' back pointers
        // survive growth of the vector.
        m_subSystems.push_back(std::make_unique<CFakeAudioSubSystem>(name, separateDevices));
        return *m_subSystems.back();
    }

    // Not owned, and listed from the next successful Initialize on.
    void SetNetworkSubSystem(Orvex::Audio::IO::IAudioSubSystem* network) { m_network = network; }

    bool Initialize() override
    {
        // Repeated calls while initialised return true without counting or rebuilding, even if
        // initializeSucceeds has been cleared since. To pick up changed driver types or devices,
        // call Terminate and then Initialize.
        if (!m_initialized && initializeSucceeds)
        {
            m_initialized = true;
            ++initializeCount;
            Rebuild();
        }
        return m_initialized;
    }
    bool Terminate() override
    {
        // Only the flag changes; the lists keep their entries until the next Initialize.
        m_initialized = false;
        return true;
    }
    bool IsInitialized() const override { return m_initialized; }
    const Orvex::Containers::IConstVector<Orvex::Audio::IO::IAudioSubSystem>& GetSubSystems() const override
    {
        return m_subSystemView;
    }
    const Orvex::Containers::IConstVector<Orvex::Audio::IO::IAudioDevice>& GetDevices() const override
    {
        return m_deviceView;
    }

    bool initializeSucceeds = true;
    int initializeCount = 0;

private:
    void Rebuild()
    {
        // Emptied first so that a second initialisation does not list everything twice.
        m_subSystemList.clear();
        m_deviceList.clear();
        for (const auto& subSystem : m_subSystems)
        {
            m_subSystemList.push_back(subSystem.get());
            // Devices are joined in driver type order, so a position here can differ from
            // GetIndex: after a type with 2 devices, the next type's first device is at 2 while
            // its own index is 0 by default.
            for (std::int32_t i = 0; i < subSystem->GetDevices().GetCount(); ++i)
                m_deviceList.push_back(subSystem->GetDevices().GetAt(i));
        }
        // The network type comes last and does not shift the others. Its devices are not added to
        // the device list.
        if (m_network != nullptr)
            m_subSystemList.push_back(m_network);
    }

    bool m_initialized = false;
    Orvex::Audio::IO::IAudioSubSystem* m_network = nullptr;
    std::vector<std::unique_ptr<CFakeAudioSubSystem>> m_subSystems;
    std::vector<Orvex::Audio::IO::IAudioSubSystem*> m_subSystemList;
    // Holds const pointers because the driver types hand out their devices through a const list.
    std::vector<const Orvex::Audio::IO::IAudioDevice*> m_deviceList;
    Orvex::Audio::IO::TPointerListView<Orvex::Audio::IO::IAudioSubSystem> m_subSystemView{&m_subSystemList};
    Orvex::Audio::IO::TPointerListView<Orvex::Audio::IO::IAudioDevice, const Orvex::Audio::IO::IAudioDevice>
        m_deviceView{&m_deviceList};
};

} // namespace OrvexTest
