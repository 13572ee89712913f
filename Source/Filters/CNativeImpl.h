#pragma once

#include "Filters/CHalvaneFilter.h"
#include "Filters/NativeModuleRecords.h"
#include "Orvex/Core/CCharString.h"
#include "Platform/OS/ModuleCopy.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace PluginsFilters
{

// A native DSP module: a shared object with the entry points and metadata of
// a script, exported as C symbols (NativeModuleRecords.h). Each load runs a
// private copy of the file, so two filters on one module keep separate
// globals. The module is called directly on the calling thread.
//
// Threads: Load and the destructor run on the filter's worker; the other
// calls come from the audio thread, the thread that applies properties and
// the output pass. Calls into the module are serialised by one lock: the
// audio-path calls (everything that runs module code) only try it and carry
// on when another thread is inside the module (a block is left as the filter
// prepared it, a parameter, transport or string update or a reset is kept
// and made by the next call that gets in), so they never wait, allocate or
// block in the steady state. The readers of the module's arrays wait for
// the lock; they are not for the audio thread. The destructor waits until no
// thread is inside the module before it unloads it.
class CHalvaneFilter::CNativeImpl : public CHalvaneFilter::IDSPScriptImpl
{
public:
    explicit CNativeImpl(ScriptMetadata& metadata);
    CNativeImpl(const CNativeImpl&) = delete;
    CNativeImpl& operator=(const CNativeImpl&) = delete;
    // Calls the module's shutdown, unloads it and deletes the private copy.
    ~CNativeImpl() override;

    // The path of the module file itself; a copy of it is loaded.
    bool Load(const char* path, Orvex::Core::IMessageLog& log) override;
    bool IsScriptEngineCode() const override { return false; }
    bool HasProcessBlock() const override { return m_processBlock != nullptr; }
    bool HasProcessSample() const override { return m_processSample != nullptr; }
    bool HasComputeOutputData() const override { return m_computeOutputData != nullptr; }
    bool HasUpdateInputParametersForBlock() const override { return m_updateForBlock != nullptr; }
    bool HasReset() const override { return m_reset != nullptr; }
    bool HasGetTailSize() const override { return m_getTailSize != nullptr; }
    bool HasGetLatency() const override { return m_getLatency != nullptr; }
    bool HasWantSilence() const override { return m_wantSilence != nullptr; }
    std::int32_t GetInputParametersCount() const override { return Length(m_inputParameters); }
    std::int32_t GetInputStringsCount() const override { return Length(m_inputStrings); }
    std::int32_t GetOutputParametersCount() const override { return Length(m_outputParameters); }
    std::int32_t GetOutputStringsCount() const override { return Length(m_outputStrings); }
    bool HasOutputParameters() const override { return m_outputParameters != nullptr; }
    bool GetOutputParameter(std::int32_t index, double& value) const override;
    bool HasOutputStrings() const override { return m_outputStrings != nullptr; }
    // The text lives in the module while it is loaded.
    bool GetOutputString(std::int32_t index, const char*& text) const override;
    bool GetOutputStringMaxLength(std::int32_t index, std::int32_t& length) const override;
    bool reset() override;
    bool UpdateInputs() override;
    bool updateInputParameters() override;
    bool ClampInputParametersCount() override;
    bool getTailSize(std::int32_t& samples) override;
    bool getLatency(std::int32_t& samples) override;
    bool wantSilence(bool& silence) override;
    bool computeOutputData() override;
    bool updateInputParametersForBlock() override;
    bool processBlock(const Orvex::Audio::DSP::FilterProcessData& data) override;
    bool ClearIOSample() override;
    bool processSample(const SampleFrameChannels& frame) override;

private:
    // The host's side of a MidiQueue: the record the module sees first, then
    // the room of the storage reserved at load.
    struct HostMidiQueue
    {
        MidiQueue record{};
        std::uint32_t capacity = 0;
    };
    // Work left for the next call that gets into the module.
    enum Pending : unsigned
    {
        // A whole input update: strings, count, parameters, transport.
        kPendingInputs = 1u << 0,
        kPendingParameters = 1u << 1,
        kPendingTransport = 1u << 2,
        kPendingReset = 1u << 3,
    };
    class CallGuard;

    template <typename TArray>
    static std::int32_t Length(const TArray* array)
    {
        return array != nullptr ? array->length : 0;
    }
    template <typename T>
    T FindExport(const char* name) const;
    template <typename T>
    void SetExport(const char* name, const T& value) const;
    static void HostPrint(void* host, const char* text);
    static void PushMidiEvent(MidiQueue* queue, const MidiEvent* event);

    void WriteHostValues();
    void LookUpEntryPoints();
    void ReadTexts();
    void LookUpArrays();
    void ReadDeclarations(std::vector<ParamDeclaration>& declarations, const char* prefix, char namePrefix) const;
    void ReadStringDeclarations();
    std::int32_t ChannelCount() const;
    // With the lock held: the pending work first, in the order of an input update.
    void RunPending();
    void RunInputUpdate();
    void CopyInputStrings();
    void CopyParameters();
    void CallUpdateForBlock();
    void FillTransport(const Orvex::Audio::DSP::ITransportInfo& transport, TransportInfo& record) const;

    ScriptMetadata& m_metadata;
    Orvex::Core::IMessageLog* m_log = nullptr;
    Platform::OS::ModuleCopy m_module;
    mutable std::mutex m_calls;
    std::atomic<unsigned> m_pending{0};

    void (*m_processSample)(double*) = nullptr;
    void (*m_processBlock)(BlockData*) = nullptr;
    void (*m_reset)() = nullptr;
    void (*m_updateInputParameters)() = nullptr;
    void (*m_updateForBlock)(const TransportInfo*) = nullptr;
    void (*m_computeOutputData)() = nullptr;
    std::int32_t (*m_getTailSize)() = nullptr;
    std::int32_t (*m_getLatency)() = nullptr;
    bool (*m_wantSilence)() = nullptr;
    void (*m_shutdown)() = nullptr;

    DoubleArray* m_inputParameters = nullptr;
    StringArray* m_inputStrings = nullptr;
    DoubleArray* m_outputParameters = nullptr;
    StringArray* m_outputStrings = nullptr;
    IntArray* m_outputStringsMaxLengths = nullptr;

    std::vector<double> m_frame;
    std::vector<std::vector<double>> m_channels;
    std::vector<double*> m_channelPointers;
    std::vector<double> m_beginValues;
    std::vector<double> m_endValues;
    HostMidiQueue m_inputMidi;
    HostMidiQueue m_outputMidi;
    std::vector<MidiEvent> m_inputMidiStorage;
    std::vector<MidiEvent> m_outputMidiStorage;
    std::vector<std::string> m_inputStringBuffers;
};

// True when the path names a native module: its last component ends with
// ".bin", ".x86" or ".x64" (lower case, compared exactly).
bool IsNativeModulePath(const char* path);
// The module file this build loads for such a path: the same folder and name
// with ".x64". Other paths come back unchanged.
Orvex::Core::CCharString GetNativeModuleFilePath(const char* path);
// A new native implementation over the filter's metadata, owned by the
// caller; Load it with the path from GetNativeModuleFilePath.
CHalvaneFilter::IDSPScriptImpl* CreateNativeImpl(CHalvaneFilter::ScriptMetadata& metadata);

} // namespace PluginsFilters
