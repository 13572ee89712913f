// What the impulse-capture tests share: a processor of a chosen response,
// a hosted value double made by the object factory that loads such a
// processor from its state, a model of captures for Connect, and a reader of
// the WAV files the capture writes.
#pragma once

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/Audio/PluginHost/GUI/CCapturePluginAsImpulseAction.h"
#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Audio/PluginHost/Plugin/NoParameters.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest::Capture
{

namespace DSP = Orvex::Audio::DSP;

// CResponseValue stores these as integers in its state and casts them back in Load. They count up
// from 0, which leaves the negative numbers free to mean that no plug-in is loaded.
enum class Response
{
    // Each output repeats the input of the same index; an output without such an input is cleared.
    kPassThrough,
    // Output 0 the input, output 1 half the input three samples later.
    kTwoDifferent,
    // Every output 0.5 for ever.
    kNoDecay,
    // Every output is cleared, whatever the input holds.
    kSilent
};

using OrvexTest::CNoParameters;

// A processor of two inputs and two outputs with a response of the test's
// choice; it counts what it is asked. Process never allocates.
class CResponseProcessor : public Orvex::Audio::Plugin::IAudioProcessor
{
public:
    // One number sets both the inputs and the outputs. It only shapes the reported configuration:
    // Process goes by the streams it is given.
    explicit CResponseProcessor(Response responseValue = Response::kPassThrough, std::int32_t channels = 2)
        : response(responseValue), m_info(channels, channels)
    {
    }

    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_info; }
    const DSP::IIOConfiguration& GetIOConfiguration() const override { return m_info; }
    std::int32_t GetTailSize() const override { return 0; }
    std::int32_t GetLatency() const override { return latency; }
    // Only records what it was told; preparedBlock stays -2 and preparedRate 0 until the first
    // call.
    void Prepare(double rate, const DSP::ProcessingSetup& setup) override
    {
        preparedRate = rate;
        preparedBlock = setup.maxBlockSize;
    }
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    std::int32_t FilterHook(std::intptr_t, std::intptr_t, std::intptr_t) override { return 0; }
    void SetBypass(bool) override {}
    bool IsBypassed() const override { return false; }
    Orvex::Core::IEventProvider* GetBypassChangedEvent() override { return nullptr; }
    Orvex::Containers::IVector<Orvex::DataModel::ICaptureParam>& GetParameters() override { return m_parameters; }
    const Orvex::Containers::IConstVector<Orvex::DataModel::ICaptureParam>& GetConstParameters() const override
    {
        return m_parameters;
    }
    void SetParameter(std::int32_t, double) override {}

    // Fills each output on its own: cleared, constant, or derived from the input of the same
    // index. A call is counted even when it carries no outputs.
    void Process(const DSP::FilterProcessData& data) override
    {
        // Atomic because a test polls the count from its own thread while an audio thread is
        // inside Process. The other fields are plain and must be read once processing has ended.
        processCalls.fetch_add(1);
        lastSamplesCount = data.samplesCount;
        const std::int32_t n = data.samplesCount;
        for (std::int32_t c = 0; data.outputs != nullptr && c < data.outputs->GetCount(); ++c)
        {
            DSP::IAudioStream& out = *data.outputs->GetAt(c);
            // Null when the block has no inputs or fewer inputs than outputs.
            const DSP::IAudioStream* in =
                data.inputs != nullptr && c < data.inputs->GetCount() ? data.inputs->GetAt(c) : nullptr;
            // kNoDecay is the one response that needs no input, so a missing input silences the
            // others only. Past this point in is null only for kNoDecay, which never reads it.
            if (response == Response::kSilent || (in == nullptr && response != Response::kNoDecay))
            {
                DSP::ClearSamples(out, n);
                continue;
            }
            float* o = out.GetWriteSamples();
            for (std::int32_t k = 0; k < n; ++k)
                o[k] = response == Response::kNoDecay ? 0.5F : Input(*in, k, c, response);
            // Runs after the loop has halved the channel. Only output 1 may come here, since there
            // is a single delay line and a second channel would mix its samples into it.
            if (response == Response::kTwoDifferent && c == 1)
                Delay(o, n);
        }
    }

    Response response;
    // Set by a test before the capture. It is only reported: the samples are not delayed by it.
    std::int32_t latency = 0;
    std::atomic<int> processCalls{0};
    std::int32_t lastSamplesCount = -1;
    int starts = 0;
    int stops = 0;
    double preparedRate = 0.0;
    std::int32_t preparedBlock = -2;

private:
    // A silent stream counts as zeros and its samples are not read. Otherwise the stream's
    // increment is the step between samples, so with an increment of 0 the first sample would
    // stand for the whole block.
    static float Input(const DSP::IAudioStream& in, std::int32_t k, std::int32_t channel, Response response)
    {
        const float value = in.IsSilent() ? 0.0F : in.GetSamples()[k * in.GetIncrement()];
        return channel == 1 && response == Response::kTwoDifferent ? 0.5F * value : value;
    }
    // Three samples later, the last three carried into the next block.
    void Delay(float* samples, std::int32_t n)
    {
        // Works in place, as the sample is saved in now before it is overwritten. From an empty
        // line the block 0.5, 0, 0, 0 becomes 0, 0, 0, 0.5: the value enters at m_line[2], moves
        // down one place per sample and comes out on the fourth.
        for (std::int32_t k = 0; k < n; ++k)
        {
            const float now = samples[k];
            samples[k] = m_line[0];
            m_line[0] = m_line[1];
            m_line[1] = m_line[2];
            m_line[2] = now;
        }
    }

    DSP::CProcessInfo m_info;
    CNoParameters m_parameters;
    // Kept between Process calls so that the delay runs on across block borders; with blocks of
    // two samples, a value from the first sample of one block comes out at the second sample of
    // the next.
    float m_line[3] = {0.0F, 0.0F, 0.0F};
};

// The plug-in around a CResponseProcessor. Its own serialization carries nothing; the choice of
// response is saved and restored by CResponseValue, which builds a new plug-in from it.
class CResponsePlugin : public Orvex::Audio::Plugin::IAudioPlugin
{
public:
    explicit CResponsePlugin(Response response) : processor(response) {}

    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_product; }
    Orvex::Audio::Plugin::IAudioProcessor* GetProcessor() override { return &processor; }
    Orvex::Audio::Plugin::IPluginEditor* GetEditor() override { return nullptr; }
    Orvex::Containers::IVector<Orvex::Audio::Plugin::IPreset>* GetPresets() override { return nullptr; }
    Orvex::System::IFileLoader* GetPresetLoader() override { return nullptr; }
    Orvex::System::IFileSaver* GetPresetSaver() override { return nullptr; }
    Orvex::Audio::Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }

    CResponseProcessor processor;

private:
    DSP::CFilterProductInfo m_product{"Tests", "Response"};
};

// What the copies made by the factory saw, for the test to read.
struct SCopiesSeen
{
    // Counts default constructions only. Clone goes through the copy constructor, which does not
    // count, so a rise during Execute shows values made afresh rather than cloned.
    int made = 0;
    int alive = 0;
    DSP::AudioInitParams settings;
    bool preferences = false;
    // Overwritten, not added up, whenever a value holding a plug-in is destroyed. The test
    // therefore sees the counts of the last one to go.
    int processCalls = 0;
    std::int32_t samplesCount = -1;
};

// One record for the whole program, and nothing resets it between tests. Compare made with a
// reading taken just before the step under test, not with a fixed number.
inline SCopiesSeen& CopiesSeen()
{
    static SCopiesSeen seen;
    return seen;
}

// A hosted value whose state is the response of its plug-in ("response",
// -1 loads nothing). Made by the object factory like the format values.
class CResponseValue : public Orvex::Audio::PluginHost::CAudioPluginPropertyValue
{
public:
    static constexpr char kClassGUID[] = "{6D1A7C52-90E4-4B8A-9B1F-1C0FFEE0CAFE}";
    static const char* GetStaticTypeName() { return "CResponseValue"; }
    static const char* GetStaticTypeGUID() { return kClassGUID; }

    CResponseValue()
    {
        ++CopiesSeen().made;
        ++CopiesSeen().alive;
    }
    CResponseValue(const CResponseValue& other) = default;
    ~CResponseValue() override
    {
        --CopiesSeen().alive;
        // The base class was given the item that owns the plug-in, and its destructor runs after
        // this body, so the counts are read here while m_plugin can still be followed.
        if (m_plugin != nullptr)
        {
            CopiesSeen().processCalls = m_plugin->processor.processCalls.load();
            CopiesSeen().samplesCount = m_plugin->processor.lastSamplesCount;
        }
    }

    // Replaces the plug-in by one with the given response, or by none when the number is negative.
    // The cast does not check the range, so a number of 0 or more must be that of an enumerator.
    void Load(std::int32_t response)
    {
        m_response = response;
        // Cleared before the old item is replaced, so that m_plugin is not left pointing at a
        // plug-in that went with it.
        m_plugin = nullptr;
        if (response < 0)
        {
            SetPluginItem(nullptr);
            return;
        }
        // The ownership goes to the reference-counted item below; m_plugin stays a plain pointer
        // for looking into the processor and must not be deleted.
        m_plugin = new CResponsePlugin(static_cast<Response>(response));
        SetPluginItem(new Orvex::Core::MTRefCountItem<Orvex::Audio::Plugin::IAudioPlugin*,
                                                      Orvex::Core::TOwnership<Orvex::Audio::Plugin::IAudioPlugin>>(
            m_plugin));
        ApplyAudioInit(true);
    }
    // Null when nothing is loaded. The caller does not own the result, and a later Load replaces
    // it.
    CResponsePlugin* GetResponsePlugin() const { return m_plugin; }

    Orvex::Core::CCharString GetPluginName() const override { return Orvex::Core::CCharString("Response"); }
    void ConnectPreferences(Orvex::Runtime::INamedObjectsFactory* preferences) override
    {
        CopiesSeen().preferences = preferences != nullptr;
    }
    void DisconnectPreferences() override {}
    // Notes the settings for the test, then lets the base class do its usual work with them. The
    // record is shared, so the last call on any CResponseValue is the one a test reads.
    void SetAudioInit(const DSP::AudioInitParams& settings) override
    {
        CopiesSeen().settings = settings;
        CAudioPluginPropertyValue::SetAudioInit(settings);
    }
    IDynamicPropertyValue* Clone() const override { return new CResponseValue(*this); }
    const char* GetClassGUID() const override { return kClassGUID; }
    // GetObject acts as the type check: a null result means the other value is of another class,
    // and the order of the conditions keeps it from being followed. The base class has to agree as
    // well.
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        const auto* value = static_cast<const CResponseValue*>(other.GetObject(kClassGUID));
        return value != nullptr && value->m_response == m_response && CAudioPluginPropertyValue::IsEqual(other);
    }
    // The own GUID leads to this exact type, which is what makes the casts from void pointers back
    // to CResponseValue valid. Other keys go to the base class; the key must not be null, as
    // strcmp reads it.
    const void* GetObject(const char* key) const override
    {
        return std::strcmp(key, kClassGUID) == 0 ? this : CAudioPluginPropertyValue::GetObject(key);
    }
    void* GetObject(const char* key) override
    {
        return std::strcmp(key, kClassGUID) == 0 ? this : CAudioPluginPropertyValue::GetObject(key);
    }
    // The response number is the whole saved state; nothing of the base class is written.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("response", m_response);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        // Starts at -1 because the result of ReadInt is not checked and Load takes a negative
        // number as no plug-in.
        std::int32_t response = -1;
        stream.ReadInt("response", response);
        Load(response);
        return true;
    }

private:
    std::int32_t m_response = -1;
    CResponsePlugin* m_plugin = nullptr;
};

// The model objects an action connects to, by id.
class CModelDouble : public Orvex::AppEngine::IAppModelConnect
{
public:
    // Callers name TItf themselves, so that a CCaptureParam is registered under the interface the
    // action asks for, such as IConstCaptureParam. An id already in use gets the new entry, and
    // the old wrapper is destroyed.
    template <typename TItf>
    void Add(const char* id, TItf* object)
    {
        auto entry = std::make_unique<Orvex::Runtime::CDynamicObject>();
        entry->AddInterface<TItf>(object, 0, Orvex::Runtime::TTypeTraits<TItf>::GetGUID());
        m_objects[id] = std::move(entry);
    }
    // An object that exists but offers no interface. Under an id where a property is expected,
    // this produces the wrong-type case as opposed to the missing one.
    void AddPlain(const char* id) { m_objects[id] = std::make_unique<Orvex::Runtime::CDynamicObject>(); }
    void Remove(const char* id) { m_objects.erase(id); }

    // A null id is looked up as an empty one, and an unknown id gives null. The map keeps
    // ownership, so the pointer ends with Remove or with a new Add under the same id.
    Orvex::Runtime::IDynamicObject* GetObject(const char* id) override
    {
        const auto found = m_objects.find(id != nullptr ? id : "");
        return found != m_objects.end() ? found->second.get() : nullptr;
    }
    Orvex::System::IThreadInvoker* GetThreadInvoker() override { return nullptr; }
    Orvex::System::ITimerProvider* GetTimerProvider() override { return nullptr; }

private:
    std::map<std::string, std::unique_ptr<Orvex::Runtime::CDynamicObject>> m_objects;
};

class CRecordingLog : public Orvex::Core::IMessageLog
{
public:
    // A null text is kept as an empty line, so the number of lines still equals the number of
    // messages. The two other arguments are dropped.
    void LogMessage(int, const char* text, unsigned) override { lines.emplace_back(text != nullptr ? text : ""); }
    std::vector<std::string> lines;
};

// The model of a hosted plug-in action: the plug-in property
// "dsp.input_property1", the sample rate (48 kHz) and block size (512), the
// connected channel counts (2) and bus counts (0) and "global"; the
// action's ids name them.
struct CCaptureModel
{
    CCaptureModel()
    {
        // Done before the values are set, so that a parameter's range cannot cut down numbers such
        // as 48000.
        for (auto* param : {&sampleRate, &blockSize, &channels, &busses})
            param->SetClamp(false);
        sampleRate.SetValue(48000.0);
        blockSize.SetValue(512.0);
        channels.SetValue(2.0);
        model.Add<Orvex::DataModel::IConstCaptureCustomProperty>("dsp.input_property1", &property);
        model.Add<Orvex::DataModel::IConstCaptureParam>("dsp.sample_rate", &sampleRate);
        model.Add<Orvex::DataModel::IConstCaptureParam>("dsp.max_block_size", &blockSize);
        // Both ids lead to the same parameter, so setting channels to 1 changes the input and the
        // output count together. The bus counts below share busses in the same way.
        for (const char* id : {"dsp.connected_inputs_count", "dsp.connected_outputs_count"})
            model.Add<Orvex::DataModel::IConstCaptureParam>(id, &channels);
        for (const char* id : {"dsp.input_busses_count", "dsp.output_busses_count"})
            model.Add<Orvex::DataModel::IConstCaptureParam>(id, &busses);
        model.AddPlain("global");
    }

    // Gives the action only the ids it can be told. It looks up the counts and "global" under
    // names of its own, so the constructor has to register exactly those.
    void Name(Orvex::Audio::PluginHost::CCapturePluginAsImpulseAction& action)
    {
        action.SetPluginPropertyId("dsp.input_property1");
        action.SetSampleRateParamId("dsp.sample_rate");
        action.SetBlockSizeParamId("dsp.max_block_size");
    }

    CModelDouble model;
    Orvex::DataModel::Objects::CCaptureCustomProperty property;
    Orvex::DataModel::Objects::CCaptureParam sampleRate;
    Orvex::DataModel::Objects::CCaptureParam blockSize;
    Orvex::DataModel::Objects::CCaptureParam channels;
    Orvex::DataModel::Objects::CCaptureParam busses;
};

// A WAV file as the capture writes it.
struct SWavFile
{
    // True only when the chunks were walked to the end and a usable format chunk was among them.
    // It says nothing about samples: a file without a data chunk can be valid too.
    bool valid = false;
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bits = 0;
    // Interleaved.
    std::vector<float> samples;
};

// Reads the whole file and walks its chunks from byte 12 on. A missing file gives no bytes and so
// an invalid result rather than an error. The numbers are copied as they lie, which suits a
// little-endian machine, the byte order of WAV.
inline SWavFile ReadWav(const std::string& path)
{
    SWavFile wav;
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The length is tested first, so the comparisons never read past a short file.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wav;
    std::size_t at = 12;
    bool format = false;
    // A chunk starts with an 8-byte header, four for the id and four for the size; fewer bytes
    // left over at the end are ignored.
    while (at + 8 <= bytes.size())
    {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const char* body = bytes.data() + at + 8;
        // A chunk that claims more bytes than the file has ends the walk with valid still false,
        // even if the format was read before it.
        if (at + 8 + size > bytes.size())
            return wav;
        // The last field read is the two bytes at offset 14, hence the minimum of 16.
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16)
        {
            std::memcpy(&wav.formatTag, body, 2);
            std::memcpy(&wav.channels, body + 2, 2);
            std::memcpy(&wav.sampleRate, body + 4, 4);
            std::memcpy(&wav.bits, body + 14, 2);
            format = true;
        }
        else if (std::memcmp(bytes.data() + at, "data", 4) == 0)
        {
            // Taken as 32-bit floats whatever the format chunk says, so a test that cares has to
            // check formatTag and bits itself. Bytes that make no whole sample are dropped: a size
            // of 10 gives 2 samples.
            wav.samples.resize(size / sizeof(float));
            if (!wav.samples.empty())
                std::memcpy(wav.samples.data(), body, wav.samples.size() * sizeof(float));
        }
        // Chunks are padded to an even length and the size leaves the padding out: a size of 5
        // moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1U);
    }
    wav.valid = format;
    return wav;
}

} // namespace OrvexTest::Capture
