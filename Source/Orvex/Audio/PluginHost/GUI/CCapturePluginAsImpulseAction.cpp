/*
 * Records a hosted plug-in's impulse response into a new WAV file. Execute serializes the live
 * property value into memory, builds a second value of the same class from that state, claims a
 * file name and hands the copy's processor to Capture. Capture drives the processor block by block
 * on its own buffers, gathers the outputs in a recording, trims it and writes it out. The capture
 * counter is shared by the whole process and moves on only after a successful write.
 */
#include "Orvex/Audio/PluginHost/GUI/CCapturePluginAsImpulseAction.h"

#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/CAudioData.h"
#include "Orvex/Audio/DSP/AudioInitParams.h"
#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/CDynamicAudioStream.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/StreamReferences.h"
#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"
#include "Orvex/Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Audio/WavFile.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/System/SpecialFolders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <unistd.h>
#include <vector>

namespace Orvex::Audio::PluginHost
{

namespace
{

constexpr std::int32_t kDefaultBlockSize = 4096;
constexpr double kMaxCaptureSeconds = 30.0;
// A linear amplitude, about -200 dB. It both finds the end of the response and decides which
// blocks count as quiet.
constexpr float kSilenceThreshold = 1e-10F;

// The next capture number to try; captures found taken are skipped.
std::atomic<std::int32_t> g_nextCapture{1};

using Streams = std::vector<std::unique_ptr<DSP::CDynamicAudioStream>>;

// `count` streams of `length` samples, marked silent (and so zeroed).
Streams MakeStreams(std::int32_t count, std::int32_t length, DSP::COutputStreamReferences& view)
{
    Streams streams;
    view.Resize(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        streams.push_back(std::make_unique<DSP::CDynamicAudioStream>(length));
        streams.back()->SetSilent(true);
        // The view holds plain pointers to the streams, so the caller must keep the returned
        // vector for as long as it uses the view. Moving the vector leaves the streams themselves
        // in place.
        view.Point(i, streams.back().get());
    }
    return streams;
}

// The recorded outputs, one sample vector per output channel.
class CRecording
{
public:
    CRecording(std::int32_t channels, std::size_t capacity)
        : m_channels(static_cast<std::size_t>(channels), std::vector<float>())
    {
        for (auto& channel : m_channels)
            channel.reserve(capacity);
    }

    void Append(const DSP::COutputStreamReferences& outputs, std::int32_t n)
    {
        // All channels grow by the same n samples, which the other methods rely on when they apply
        // one length to every channel.
        for (std::size_t c = 0; c < m_channels.size(); ++c)
        {
            const DSP::IAudioStream* stream = outputs.GetAt(static_cast<std::int32_t>(c));
            std::vector<float>& channel = m_channels[c];
            if (stream == nullptr || stream->IsSilent())
            {
                // A silent stream adds zeros without its samples being read, so its channel stays
                // aligned in time with the others.
                channel.insert(channel.end(), static_cast<std::size_t>(n), 0.0F);
                continue;
            }
            const float* samples = stream->GetSamples();
            const std::int64_t step = stream->GetIncrement();
            for (std::int64_t k = 0; k < n; ++k)
                channel.push_back(samples[k * step]);
        }
    }

    // The samples up to the last one above the threshold, over all channels.
    std::size_t GetActiveLength() const
    {
        std::size_t length = 0;
        for (const auto& channel : m_channels)
        {
            // Each channel is scanned from its end and only down to the longest length found so
            // far. If channel 0 is last loud at index 99, length is 100 and channel 1 is searched
            // no lower than index 100.
            for (std::size_t k = channel.size(); k > length; --k)
            {
                if (std::fabs(channel[k - 1]) > kSilenceThreshold)
                {
                    length = k;
                    break;
                }
            }
        }
        return length;
    }

    // One channel when every channel holds the same samples.
    std::size_t GetDistinctChannels(std::size_t length) const
    {
        // Neighbours are compared exactly over the first length samples, and equality carries
        // along the chain. One difference keeps all channels, so left, left, right stays three
        // channels. A length of 0 compares equal and gives one channel.
        for (std::size_t c = 1; c < m_channels.size(); ++c)
            if (!std::equal(m_channels[c].begin(), m_channels[c].begin() + static_cast<std::ptrdiff_t>(length),
                            m_channels[c - 1].begin()))
                return m_channels.size();
        return 1;
    }

    std::unique_ptr<CAudioData> Trimmed(double sampleRate) const
    {
        const std::size_t length = GetActiveLength();
        // A processor without outputs still yields one channel, of length 0; the copy loop then
        // has nothing to read.
        const std::size_t channels = m_channels.empty() ? 1 : GetDistinctChannels(length);
        auto data = std::make_unique<CAudioData>(sampleRate, static_cast<std::int32_t>(length),
                                                 static_cast<std::int32_t>(channels));
        for (std::size_t c = 0; c < channels && c < m_channels.size(); ++c)
            std::copy(m_channels[c].begin(), m_channels[c].begin() + static_cast<std::ptrdiff_t>(length),
                      data->GetStream(static_cast<std::int32_t>(c)).GetWriteSamples());
        return data;
    }

private:
    std::vector<std::vector<float>> m_channels;
};

// Claims the first free "IRCapture<n>.wav" of the folder from the counter on:
// the file is made exclusively, so an earlier capture is never overwritten.
// Returns the number, or 0 when no file could be made.
std::int32_t ClaimCaptureFile(const std::string& folder, std::string& path)
{
    // The upper bound ends the search before ++n could overflow.
    for (std::int32_t n = g_nextCapture.load(); n > 0 && n < std::numeric_limits<std::int32_t>::max(); ++n)
    {
        path = folder + "/IRCapture" + std::to_string(n) + ".wav";
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file >= 0)
        {
            ::close(file);
            return n;
        }
        // Only a name already taken is worth another number. Other errors, such as a folder that
        // cannot be written, end the search at once.
        if (errno != EEXIST)
            return 0;
    }
    return 0;
}

std::string DocumentsFolder()
{
    const std::unique_ptr<char[]> folder(System::GetDocumentsFolder());
    std::string text = folder != nullptr ? folder.get() : "";
    // Trailing slashes go because the file name is appended with its own. A lone "/" is kept, and
    // an empty result tells Execute that there is no folder.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::int32_t Truncated(const DataModel::IConstCaptureParam* param, std::int32_t absent)
{
    if (param == nullptr)
        return absent;
    const double value = param->GetValue();
    // The negated test also sends NaN to the absent value, and it keeps the cast within the range
    // where it is defined. Fractions are cut towards zero: 512.9 gives 512.
    if (!(value > std::numeric_limits<std::int32_t>::min() && value < std::numeric_limits<std::int32_t>::max()))
        return absent;
    return static_cast<std::int32_t>(value);
}

// The hosted plug-in a value holds loaded, through its lookup key.
const Plugin::IAudioPlugin* LoadedPluginOf(const Runtime::IDynamicObject& value)
{
    return static_cast<const Plugin::IAudioPlugin*>(value.GetObject(CAudioPluginPropertyValue::GetPluginGUID()));
}

Plugin::IAudioPlugin* LoadedPluginOf(Runtime::IDynamicObject& value)
{
    return static_cast<Plugin::IAudioPlugin*>(value.GetObject(CAudioPluginPropertyValue::GetPluginGUID()));
}

} // namespace

std::int32_t CCapturePluginAsImpulseAction::GetNextCaptureNumber()
{
    return g_nextCapture.load();
}

bool CCapturePluginAsImpulseAction::Connect(AppEngine::IAppModelConnect& model)
{
    Disconnect();
    using AppEngine::GetModelObject;
    Core::IMessageLog* log = GetListener();
    const auto param = [&](const char* id) {
        return GetModelObject<DataModel::IConstCaptureParam>(model, id, log, "param");
    };
    m_pluginProperty = GetModelObject<DataModel::IConstCaptureCustomProperty>(
        model, m_pluginPropertyId.c_str(), log, "property");
    m_sampleRate = param(m_sampleRateParamId.c_str());
    m_blockSize = param(m_blockSizeParamId.c_str());
    m_connectedInputs = param("dsp.connected_inputs_count");
    m_connectedOutputs = param("dsp.connected_outputs_count");
    m_inputBusses = param("dsp.input_busses_count");
    m_outputBusses = param("dsp.output_busses_count");
    m_global = model.GetObject("global");
    if (m_global == nullptr)
        AppEngine::ReportMissingModelObject(log, "global");
    // The remaining objects may be missing: Execute then falls back to 0 or -1 for the counts and
    // to a null preferences factory.
    return m_pluginProperty != nullptr && m_sampleRate != nullptr;
}

void CCapturePluginAsImpulseAction::Disconnect()
{
    m_pluginProperty = nullptr;
    m_sampleRate = nullptr;
    m_blockSize = nullptr;
    m_connectedInputs = nullptr;
    m_connectedOutputs = nullptr;
    m_inputBusses = nullptr;
    m_outputBusses = nullptr;
    m_global = nullptr;
}

void CCapturePluginAsImpulseAction::Execute()
{
    if (m_pluginProperty == nullptr || m_sampleRate == nullptr)
        return;
    const DataModel::Objects::IDynamicPropertyValue& value = m_pluginProperty->GetValue();
    if (LoadedPluginOf(value) == nullptr)
        return;

    // The copy: a new value of the same class, read from the live one's state.
    Serialization::CMemDataObject state;
    if (!value.SerializeTo(state))
        return;
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> copy(
        static_cast<DataModel::Objects::IDynamicPropertyValue*>(Runtime::CreateObject(
            value.GetClassGUID(), DataModel::Objects::IDynamicPropertyValue::GetStaticTypeGUID())));
    if (copy == nullptr)
        return;
    DSP::AudioInitParams settings;
    settings.sampleRate = m_sampleRate->GetValue();
    settings.maxBlockSize = Truncated(m_blockSize, 0);
    settings.inputsCount = Truncated(m_connectedInputs, -1);
    settings.outputsCount = Truncated(m_connectedOutputs, -1);
    settings.inputBussesCount = Truncated(m_inputBusses, 0);
    settings.outputBussesCount = Truncated(m_outputBusses, 0);
    auto* preferences =
        m_global != nullptr
            ? static_cast<Runtime::INamedObjectsFactory*>(m_global->GetObject(Runtime::GUIDs::Interface::INamedObjectsFactory))
            : nullptr;
    // The copy is connected before its state is read, so the host interfaces and the processing
    // setup are already in place when the plug-in is restored.
    Plugin::ConnectHostInterfaces(*copy, &m_pluginProperty->GetInfo(), preferences, &settings);
    copy->DeSerializeFrom(state);

    Plugin::IAudioPlugin* plugin = LoadedPluginOf(*copy);
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    const std::string folder = DocumentsFolder();
    std::string path;
    // The file is claimed only once there is a processor to record, so a failed restore leaves no
    // empty file behind.
    const std::int32_t number = processor != nullptr && !folder.empty() ? ClaimCaptureFile(folder, path) : 0;
    if (number > 0)
    {
        if (Capture(*processor, settings.sampleRate, settings.maxBlockSize, path.c_str()))
            g_nextCapture.store(number + 1);
        else
            // The number stays free for the next capture.
            std::remove(path.c_str());
    }
    // Reached on every path after the copy was connected, with or without a processor, and before
    // the copy is destroyed. A new early return above would skip it.
    Plugin::DisconnectHostInterfaces(*copy, true);
}

bool CCapturePluginAsImpulseAction::Capture(Plugin::IAudioProcessor& processor, double sampleRate,
                                            std::int32_t blockSize, const char* path)
{
    // The rates a WAV file can carry; any other fails before anything runs.
    if (!(sampleRate >= 0.0 && sampleRate <= std::numeric_limits<std::uint32_t>::max()))
        return false;
    const std::int32_t block = blockSize > 0 ? blockSize : kDefaultBlockSize;
    const DSP::IIOConfiguration& configuration = processor.GetIOConfiguration();
    DSP::COutputStreamReferences inputs;
    DSP::COutputStreamReferences outputs;
    const Streams inputStreams = MakeStreams(configuration.GetInputs().GetCount(), block, inputs);
    const Streams outputStreams = MakeStreams(configuration.GetOutputs().GetCount(), block, outputs);

    processor.Start();
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = block;
    data.outputsObserved = -1;

    // One second in whole blocks, rounded: 48000 Hz with 4096 samples is 11.7, so 12 blocks. At
    // 1000 Hz it is 0, which skips both the silent lead-in and the tail loop.
    const auto blocksPerSecond = static_cast<std::int32_t>((1.0 / block) * sampleRate + 0.5);
    for (std::int32_t i = 0; i < blocksPerSecond; ++i)
        processor.Process(data);
    // The latency lengthens the limit, so a delayed response still gets its full thirty seconds.
    const double latency = processor.GetLatency();
    // At least the impulse block, however low the rate.
    const auto maxBlocks =
        std::max<std::int32_t>(1, static_cast<std::int32_t>((sampleRate * kMaxCaptureSeconds + latency) * (1.0 / block) + 0.5));
    // Space for the longest capture is reserved up front. At 48000 Hz, 4096 samples and no latency
    // that is 352 blocks, or 1441792 samples per channel.
    CRecording recording(outputs.GetCount(), static_cast<std::size_t>(block) * static_cast<std::size_t>(maxBlocks));

    // The buffers start zeroed, so this sample is the whole impulse. All inputs receive it in the
    // same block, so each output holds the combined response to all of them.
    for (const auto& input : inputStreams)
        input->GetWriteSamples()[0] = 1.0F;
    processor.Process(data);
    recording.Append(outputs, block);
    // Without this the loop below would send the impulse again with every block.
    for (const auto& input : inputStreams)
        input->SetSilent(true);

    // The impulse block is already recorded and counts towards the limit.
    std::int32_t done = 1;
    std::int32_t silentBlocks = 0;
    while (blocksPerSecond > 0 && done < maxBlocks && silentBlocks < blocksPerSecond)
    {
        processor.Process(data);
        recording.Append(outputs, block);
        ++done;
        // Only consecutive quiet blocks count. A single block above the threshold starts the
        // second of silence anew, so a response with short gaps is recorded on.
        silentBlocks = DSP::AreBelow(outputs, kSilenceThreshold) ? silentBlocks + 1 : 0;
    }
    processor.Stop();

    const std::unique_ptr<CAudioData> trimmed = recording.Trimmed(sampleRate);
    return WriteWavFile(path, *trimmed);
}

} // namespace Orvex::Audio::PluginHost
