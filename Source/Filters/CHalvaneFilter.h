#pragma once

#include "Filters/CHalvaneFilterLog.h"
#include "Filters/CTryFirstMutex.h"
#include "Orvex/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Orvex/Audio/DSP/CDynamicStringsValues.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/CParamsValues.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/IConstFilterProperties.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CDirty.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/System/CSingleThreadInvoker.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvex::Core
{
class IMessageLog;
}
namespace Orvex::Runtime
{
class IClonableNamedObjectsFactory;
}
namespace Orvex::Audio::DSP
{
struct FilterProcessData;
class IConstFilterProperties;
namespace Filters
{
class CPeakMeter;
}
} // namespace Orvex::Audio::DSP

namespace PluginsFilters
{

// The scripting DSP filter: a fixed, generic set of parameters, strings and
// outputs at positions computed from maxInputParamsCount and the meter channel
// counts, filled by whatever script is loaded. Scripts are loaded and every
// call into script code runs on the filter's own worker thread.
//
// Threads: the plug-in internals' thread (construction, properties, outputs,
// RequestLoad), the audio thread (Process) and the worker. Hand-overs to the
// worker are serialised by one mutex, the engine guard, so any number of
// threads may use it. The audio thread and the output passes only try the
// guard: while a load, a query or a command holds it, a block passes through
// and keeps its property changes for the next block that takes the guard, and
// an output pass is left to a later one.
//
// Aligned so that what every block touches, the base filter's members and
// the group after the guard, never straddles a page.
class alignas(1024) CHalvaneFilter : public Orvex::Audio::DSP::CBaseCoreDSPFilter
{
public:
    static constexpr std::int32_t kReservedParamsCount = 7;
    static constexpr std::int32_t kOutputParamsCount = 32;
    static constexpr std::int32_t kInputStringsCount = 16;
    static constexpr std::int32_t kOutputStringsCount = 16;
    static constexpr std::size_t kScriptKeyLength = 128;

    // What the creator builds the filter from; the creator keeps it.
    struct FilterSetup
    {
        // Factory scripts folder; empty: the application's.
        Orvex::Core::CCharString scriptsFolder;
        // Default script, relative to the factory scripts folder.
        Orvex::Core::CCharString defaultScriptName;
        // Folder names of the user folder; empty: the defaults.
        Orvex::Core::CCharString vendorName;
        Orvex::Core::CCharString productName;
        bool useScriptParameters = false;
        bool hideUnusedParameters = false;
        bool enableMeters = true;
        // Key text for enciphered scripts, 128 characters without a NUL.
        char scriptKey[kScriptKeyLength] = {};
        // I/O configurations offered instead of the built-in list; copied.
        const Orvex::Audio::DSP::CProcessInfo* processInfo = nullptr;
    };

    // One script parameter as the script declares it.
    struct ParamDeclaration
    {
        double min = 0.0;
        double max = 1.0;
        double defaultValue = 0.0;
        std::int32_t steps = 0;
        bool hasRange = false;
        Orvex::Core::CCharString name;
        Orvex::Core::CCharString unit;
        Orvex::Core::CCharString enumValues;
        Orvex::Core::CCharString format;
    };

    // The host transport as scripts see it: tempo, time signature and the
    // three flags are a snapshot taken by Update; positions are read from the
    // block's transport. Audio thread; Update neither allocates nor locks.
    class TransportCache : public Orvex::Audio::DSP::ITransportInfo
    {
    public:
        // Takes the block's transport (null: none). True when a transport
        // appeared or went, or a snapshot value differs exactly; positions
        // never count.
        bool Update(const Orvex::Audio::DSP::ITransportInfo* transport);
        // What scripts receive: this cache, or null without a transport.
        const Orvex::Audio::DSP::ITransportInfo* GetHandle() const { return m_source != nullptr ? this : nullptr; }

        double GetTempo() const override { return m_tempo; }
        std::int32_t GetTimeSignatureNumerator() const override { return m_numerator; }
        std::int32_t GetTimeSignatureDenominator() const override { return m_denominator; }
        bool IsPlaying() const override { return m_playing; }
        bool IsLooping() const override { return m_looping; }
        bool IsRecording() const override { return m_recording; }
        std::int64_t GetPositionInSamples() const override;
        double GetPositionInSeconds() const override;
        double GetPositionInQuarterNotes() const override;
        double GetLastBarStartInQuarterNotes() const override;
        double GetLoopStartInQuarterNotes() const override;
        double GetLoopEndInQuarterNotes() const override;
        std::int32_t GetSMPTEFrameRate() const override;
        double GetSMPTEOffsetInFrames() const override;

    private:
        const Orvex::Audio::DSP::ITransportInfo* m_source = nullptr;
        double m_tempo = 0.0;
        std::int32_t m_numerator = 0;
        std::int32_t m_denominator = 0;
        bool m_playing = false;
        bool m_looping = false;
        bool m_recording = false;
    };

    // The pointers of one sample frame handed to processSample.
    struct SampleFrameChannels
    {
        const float** inputs = nullptr;
        std::int32_t inputsCount = 0;
        const std::int32_t* inputStrides = nullptr;
        std::int32_t* inputPositions = nullptr;
        float** outputs = nullptr;
        std::int32_t outputsCount = 0;
        const std::int32_t* outputStrides = nullptr;
        std::int32_t* outputPositions = nullptr;
    };

    // A loaded script or native module. Operations that run script code
    // return true on success (a missing entry point counts as success); the
    // filter ANDs each result into scriptOk. Load and the destructor run on
    // the worker; when IsScriptEngineCode is true, so do the calls of the
    // callers that wait for the guard, while the blocks', output passes' and
    // queries' calls run on their caller's thread (see RunLocked).
    class IDSPScriptImpl
    {
    public:
        virtual bool Load(const char* path, Orvex::Core::IMessageLog& log) = 0;
        // Ends the loaded script as the destructor would and keeps the rest
        // for the next script's Load; false when this implementation cannot
        // load again (it is replaced then).
        virtual bool Unload() { return false; }
        virtual bool IsScriptEngineCode() const = 0;
        virtual bool HasProcessBlock() const = 0;
        virtual bool HasProcessSample() const = 0;
        virtual bool HasComputeOutputData() const = 0;
        virtual bool HasUpdateInputParametersForBlock() const = 0;
        // The same query again, in the interface's second position.
        virtual bool HasUpdateInputParametersForBlock2() const { return HasUpdateInputParametersForBlock(); }
        virtual bool HasReset() const = 0;
        virtual bool HasGetTailSize() const = 0;
        virtual bool HasGetLatency() const = 0;
        virtual bool HasWantSilence() const = 0;
        virtual std::int32_t GetInputParametersCount() const = 0;
        virtual std::int32_t GetInputStringsCount() const = 0;
        virtual std::int32_t GetOutputParametersCount() const = 0;
        virtual std::int32_t GetOutputStringsCount() const = 0;
        virtual bool HasOutputParameters() const = 0;
        virtual bool GetOutputParameter(std::int32_t index, double& value) const = 0;
        virtual bool HasOutputStrings() const = 0;
        virtual bool GetOutputString(std::int32_t index, const char*& text) const = 0;
        virtual bool GetOutputStringMaxLength(std::int32_t index, std::int32_t& length) const = 0;
        virtual bool reset() = 0;
        virtual bool UpdateInputs() = 0;
        virtual bool updateInputParameters() = 0;
        virtual bool ClampInputParametersCount() = 0;
        virtual bool getTailSize(std::int32_t& samples) = 0;
        virtual bool getLatency(std::int32_t& samples) = 0;
        virtual bool wantSilence(bool& silence) = 0;
        virtual bool computeOutputData() = 0;
        virtual bool updateInputParametersForBlock() = 0;
        // When WritesEveryOutput is true, processBlock leaves no output as it
        // found it (each carries the script's samples or the dry input), so
        // the filter does not copy the dry input first.
        virtual bool processBlock(const Orvex::Audio::DSP::FilterProcessData& data) = 0;
        virtual bool WritesEveryOutput() const { return false; }
        virtual bool ClearIOSample() = 0;
        virtual bool processSample(const SampleFrameChannels& frame) = 0;
        // Runs the script's shutdown when it has one.
        virtual ~IDSPScriptImpl() = default;
    };
    class CASImpl;
    class CNativeImpl;

    // What the filter and its script implementation share.
    struct ScriptMetadata
    {
        // What the blocks read first, together.
        TransportCache transport;
        // processBlock's start and end parameter values in the script's
        // ranges when the block carries property sets; null otherwise.
        const double* blockBeginParamValues = nullptr;
        const double* blockEndParamValues = nullptr;
        std::uint32_t audioInputsCount = 0;
        std::uint32_t audioOutputsCount = 0;
        std::uint32_t auxAudioInputsCount = 0;
        std::uint32_t auxAudioOutputsCount = 0;
        bool useScriptParameters = false;
        std::int32_t reservedParamsCount = kReservedParamsCount;
        std::int32_t maxBlockSize = 0;
        std::int32_t blockBufferLength = 0;
        double sampleRate = 0.0;
        Orvex::Core::CCharString scriptFilePath;
        Orvex::Core::CCharString scriptDataPath;
        Orvex::Core::CCharString userDocumentsPath;
        const double* inputParamValues = nullptr;
        std::int32_t scriptInputParamsCount = 0;
        // The current texts of input strings 1 to 16 (null: empty), held by
        // the filter for the script's input update.
        const char* inputStringValues[kInputStringsCount] = {};
        // Where audio-path calls report (script prints, run-time errors): a
        // log that never blocks. Null: the log given to Load.
        Orvex::Core::IMessageLog* realTimeLog = nullptr;
        std::vector<ParamDeclaration> inputDeclarations;
        std::vector<ParamDeclaration> outputDeclarations;
        std::vector<Orvex::Core::CCharString> inputStringNames;
        // "Script File" and the 16 input strings; true: saved with presets.
        std::vector<bool> inputStringPersistency;
        std::vector<Orvex::Core::CCharString> outputStringNames;
        Orvex::Core::CCharString description;
        Orvex::Core::CCharString name;
        Orvex::Core::CCharString author;
        bool binarySource = false;
        char scriptKey[kScriptKeyLength] = {};
    };

    // Positions among the private outputs (and the first script output
    // string among the output strings), computed at construction.
    struct OutputPositions
    {
        std::int32_t firstInputLevel = 0;
        std::int32_t firstInputLevelHold = 0;
        std::int32_t firstOutputLevel = 0;
        std::int32_t firstOutputLevelHold = 0;
        std::int32_t inStringsCount = 0;
        std::int32_t outStringsCount = 0;
        std::int32_t sourceType = 0;
        std::int32_t privateOutputsCount = 0;
        std::int32_t firstScriptOutputString = 0;
        std::int32_t inputMeterChannels = 0;
        std::int32_t outputMeterChannels = 0;
    };

    // Loads nothing unless the setup asks for script parameters.
    CHalvaneFilter(const FilterSetup& setup, std::int32_t inputMeterChannels, std::int32_t outputMeterChannels);
    // The clone of a running filter: parameter and output values, no script,
    // a log file of its own. The source is read under its engine guard, after
    // any load it is running, so it may keep running meanwhile.
    CHalvaneFilter(const CHalvaneFilter& other);
    CHalvaneFilter& operator=(const CHalvaneFilter&) = delete;
    // Deletes the script implementation on the worker, then the log file.
    ~CHalvaneFilter() override;

    Orvex::Audio::DSP::IFilter* Clone() const override;
    // One product description for the whole process.
    const Orvex::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;
    // The setup's configurations, else one built-in list for the whole process.
    const Orvex::Audio::DSP::IProcessInfo* GetProcessInfo() const override;

    // Parameter values, strings and the "Reload" toggle; loads the script
    // when the "Script File" text asks for another one (the first time and
    // after a new processing setup too), then hands the values to the script.
    void ApplyProperties(const Orvex::Audio::DSP::IConstFilterProperties& properties) override;
    // -1: endless. The script's tail plus the output meter's.
    std::int32_t GetTailSize() const override;
    std::int32_t GetLatency() const override;
    // A filter that runs only one script (RunsOneScript): 0 while that
    // script has no latency query, any (-1) while a load runs. Any other:
    // any, since a script loaded while blocks run may bring latency before
    // the host sets up again. Any thread: it reads two flags and never locks.
    std::int32_t GetLatencyBound() const override;
    // The output pass: the script's computeOutputData, counts and ranges
    // after a load, output parameters, status and meters. Any thread, the
    // audio thread among them: it only tries the engine guard and, when that
    // is busy, changes nothing (the pass is left to a later one). The log's
    // waiting messages and its flush are posted to the worker, never waited
    // for; a post that finds the worker's slot busy is made by a later pass.
    void ComputeOutputData() override;
    // Publishes the status text, the script's texts and its output strings;
    // after a load, the script's output strings get the room it declares.
    // Called inside the outputs lock of the plug-in internals (the only place
    // the output string buffers change); tries the guard as ComputeOutputData.
    void UpdateOutputData() override;
    // The private outputs and output strings are followed (a write that
    // changes a value marks its group); other groups are always answered.
    std::uint32_t TakeChangedOutputGroups(std::uint32_t groups) override;
    Orvex::Audio::DSP::OutputRange TakeChangedPrivateOutputs() override;

    // The private outputs' and the output strings' descriptions are the same
    // for every filter of the same layout: built once per process, shared
    // read-only by all such filters and their copies, never changed.
    // Empty until the constructor has declared them.
    const Orvex::Audio::DSP::ParamInfos& GetPrivateOutputParamsInfos() const override;
    const Orvex::Audio::DSP::StringInfos& GetOutputStringsInfos() const override;
    const Orvex::Containers::IConstValueVector<double>& GetOutputParamsValues() const override;
    const Orvex::Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;
    const Orvex::Containers::IConstValueVector<const char*>& GetOutputStringsValues() const override;
    Orvex::Audio::DSP::ChangedFlags& GetOutputStringsChanged() override;

    // Any thread but the worker: stores the path, waits until the worker is
    // idle, sets `loading` and posts the load; with `wait` returns after it.
    void RequestLoad(const char* path, bool wait);
    // Runs the command on the worker (waiting for it) when the script
    // implementation runs script code, else on the calling thread. Any thread
    // but the worker; waits for a pending load and holds the hand-over lock
    // while the command runs, so an implementation is never replaced under
    // it. Not for the audio thread, which must not wait for a load.
    void RunGuarded(Orvex::Core::ICommand& command);

    bool IsLoading() const { return m_loading.load(); }
    bool IsInitialized() const { return m_initialized.load(); }
    bool IsScriptOk() const { return m_scriptOk.load(); }
    bool HasScriptImpl() const { return m_scriptImpl != nullptr; }
    // True until the first property application has loaded and waited (the
    // clone of a running filter starts so too).
    bool IsFirstLoadWaiting() const { return m_firstLoadWaits; }
    const OutputPositions& GetOutputPositions() const { return m_positions; }
    std::int32_t GetMaxInputParamsCount() const { return m_maxInputParamsCount; }
    const ScriptMetadata& GetScriptMetadata() const { return m_metadata; }
    CHalvaneFilterLog& GetLog() { return m_log; }
    const Orvex::Core::CCharString& GetFactoryScriptsFolder() const { return m_factoryScriptsFolder; }
    const Orvex::Core::CCharString& GetCurrentScriptPath() const { return m_currentScriptPath; }
    std::int32_t GetRawParamsCount() const { return static_cast<std::int32_t>(m_rawParamValues.size()); }
    double GetRawParamValue(std::int32_t index) const;
    void SetRawParamValue(std::int32_t index, double value);
    Orvex::Audio::DSP::CParamsValues& GetEditableOutputParamsValues() { return m_outputValues; }
    Orvex::Audio::DSP::CDynamicStringsValues& GetEditableOutputStringsValues() { return m_outputStringValues; }

    // The "display_name" item of script input parameter i and of output
    // parameter j, and the "persistent" item of input string k + 1, as
    // multi-thread capture objects (a load writes the script's declarations
    // into them). Null outside the range or when the item does not exist
    // (display names are not made with script parameters). They live as long
    // as the filter.
    Orvex::DataModel::TICaptureObject<const char*, Orvex::DataModel::Objects::IConstStringInfo>* GetInputDisplayName(
        std::int32_t i) const;
    // The generic parameters before script input parameter 0.
    std::int32_t GetReservedParamsCount() const { return m_reservedParamsCount; }
    // The slots the filter offers a script, as a skin counts them: script
    // input parameters (after the reserved ones), output parameters, input
    // strings (after "Script File") and the script's output strings.
    struct ScriptSlots
    {
        std::int32_t params = 0;
        std::int32_t outParams = 0;
        std::int32_t strings = 0;
        std::int32_t outStrings = 0;
    };
    ScriptSlots GetScriptSlots() const;
    Orvex::DataModel::TICaptureObject<const char*, Orvex::DataModel::Objects::IConstStringInfo>* GetOutputDisplayName(
        std::int32_t j) const;
    Orvex::DataModel::TICaptureObject<double, Orvex::DataModel::Objects::IConstParamInfo>* GetInputStringPersistent(
        std::int32_t k) const;

    // Applies a script's declarations to a parameter description (the
    // transfer used with script parameters).
    static void ApplyDeclaration(const ParamDeclaration& declaration, Orvex::DataModel::Objects::CParamInfo& info);

protected:
    // A new processing setup: channel counts, block size and rate handed to
    // scripts, work vectors and meters; a changed layout needs a reload.
    void Prepare(const Orvex::Audio::DSP::ProcessingSetup& setup, bool changed) override;
    void Reset() override;
    void DoProcess(const Orvex::Audio::DSP::FilterProcessData& data) override;
    // Audio thread: takes the properties under the engine guard when it is
    // free, else keeps them for the next block.
    void ApplySkippedProperties(const Orvex::Audio::DSP::IConstFilterProperties& properties) override;
    // Audio thread: a silent block that is not run still hands the script the
    // properties that earlier blocks kept, when the guard is free.
    void SkipSilentSamples(std::int32_t samplesCount) override;
    bool WantsSilence() const override;
    // Whether silent blocks must still run the script.
    virtual bool WantsSilentInput();

    // The load on the worker: a new section of the log, the previous
    // implementation deleted, a new one made for the current path and loaded.
    virtual void LoadScript();
    // The implementation for the path; null when none can run it. The
    // script loading builds CASImpl and CNativeImpl here, and asks only when
    // the loaded implementation cannot load the next script itself.
    virtual IDSPScriptImpl* CreateScriptImpl(const char* path);
    // The script file that a property set names: its "Script File" text ("" for
    // none). A filter bound to one script answers that script whatever the set
    // says, so that presets and states never change it.
    virtual const char* GetScriptFileFromProperties(const Orvex::Audio::DSP::IConstFilterProperties& properties) const;
    // True for a filter whose every load runs the same script.
    virtual bool RunsOneScript() const { return false; }
    // Ends a load on the worker without a script: the previous implementation
    // goes, no script runs (blocks carry the dry input) and loading is over.
    void AbandonLoad();
    // Waits for the worker's command in progress and everything queued before
    // it. A derived filter whose overrides run on the worker calls it first in
    // its destructor: its members go before this class's destructor stops the
    // worker.
    void WaitForWorker();

private:
    CHalvaneFilter(const CHalvaneFilter& other, std::unique_lock<CTryFirstMutex> sourceGuard);
    // The engine guard held after any load in progress: what a copy reads
    // stays still.
    std::unique_lock<CTryFirstMutex> LockForCopy() const;
    void DeclareParameters(const FilterSetup& setup);
    void DeclarePrivateOutputs();
    void DeclareStrings(const FilterSetup& setup);
    void OpenLog();
    // `textRooms`: the room of each output string (a copy takes its
    // source's); null: the rooms a new filter gives them.
    void Finish(const std::vector<std::int32_t>* textRooms = nullptr);
    // The room each output string has now.
    std::vector<std::int32_t> OutputTextRooms() const;
    // What a new filter reserves for output string `index`, which the output
    // passes fill, on the audio thread too.
    std::int32_t NewOutputTextRoom(std::int32_t index) const;
    void DeleteScriptImpl();
    // One metadata item handed out by its store, given back at destruction;
    // without a store, a store's own item, which is not.
    struct MetadataReference
    {
        Orvex::Runtime::IClonableNamedObjectsFactory* store = nullptr;
        void* object = nullptr;
        const char* interfaceGUID = nullptr;
    };
    static MetadataReference LookUpItem(const Orvex::DataModel::IConstObjectInfo* info, const char* name,
                                        const char* interfaceGUID);
    void LookUpMetadata();
    void ReleaseMetadata();
    void RunOnWorker(Orvex::Core::ICommand& command);
    // The engine guard proper; the caller holds m_handOver and no load is
    // pending. Where the guard was only tried (blocks, output passes, queries:
    // the audio thread's calls) the command runs on the calling thread, which
    // must never wait for the worker; the callers that wait for the guard run
    // script code on the worker.
    void RunLocked(Orvex::Core::ICommand& command);
    // Marks the guard's holder as the thread that runs the script's calls
    // itself for the scope's lifetime.
    class CCallingThreadScope;
    bool EnsureScriptInitialized();
    // Maps raw values (filter parameter positions) into the script's ranges.
    enum class Mapping
    {
        kFirstBlock,
        kAbsolute,
        kIncrement
    };
    double MapValue(std::int32_t i, double value, Mapping mapping) const;
    void MapRawValues();
    void MapParamValues(const Orvex::Containers::IConstValueVector<double>& values, double* row, Mapping mapping) const;
    std::int32_t ScriptParamsCount() const;
    bool IsScriptRunnable() const;
    void Fold(bool ok);
    // `setupLoadMayWait`: a load that only a new processing setup asks for
    // waits while that setup's block size is unknown (`deferred` tells).
    void ApplyPropertiesLocked(const Orvex::Audio::DSP::IConstFilterProperties& properties, bool& reload,
                               bool setupLoadMayWait = false, bool* deferred = nullptr);
    void ReplaceInputStrings(const Orvex::Audio::DSP::IConstFilterProperties& properties);
    void ReleaseInputStrings();
    bool PassThroughBlock(const Orvex::Audio::DSP::FilterProcessData& data);
    // Properties that found the guard busy or a load running: whole values,
    // changed flags added up. Only blocks and property applications touch
    // them, which the plug-in internals serialise. No allocation.
    void KeepSkippedProperties(const Orvex::Audio::DSP::IConstFilterProperties& properties);
    // Under the guard, no load pending: the kept properties go in first, so
    // that newer ones applied after them win.
    void TakeSkippedProperties(bool& reload);
    // Under the guard, no load pending: queues the load without waiting.
    void StartLoadFromBlock();
    // Audio thread, in a silent block that is not run: the kept properties
    // and then `properties` (may be null) under the guard when it is free and
    // no load runs; otherwise `properties` are kept as well.
    void ApplyOutsideBlock(const Orvex::Audio::DSP::IConstFilterProperties* properties);
    void ApplyBlockStart(const Orvex::Audio::DSP::FilterProcessData& data);
    // Commands run through the engine guard.
    void UpdateInputsCommand();
    // A block's script calls, always on the calling thread under the guard.
    void RunBlock(const Orvex::Audio::DSP::FilterProcessData& data);
    template <typename TImpl>
    void RunBlockOn(TImpl& impl, const Orvex::Audio::DSP::FilterProcessData& data);
    void ProcessSamples(const Orvex::Audio::DSP::FilterProcessData& data);
    // Audio thread: the dry input into the outputs from `firstOutput` up to
    // `endOutput` (excluded), output i taking input min(i, last input).
    static void CopyDryInput(const Orvex::Audio::DSP::FilterProcessData& data, std::int32_t firstOutput,
                             std::int32_t endOutput = INT32_MAX);
    void ResetCommand();
    void TailCommand();
    void LatencyCommand();
    void SilenceCommand();
    void OutputPassCommand();
    void OutputStringsCommand();
    void AdjustCountsCommand();
    void PublishCounts();
    void PublishOutputValues();
    void PublishMeters();
    // After the output meter was made or set up again (its tail changes only
    // then).
    void KeepOutputMeterTail();
    // Writes a private output, marking its group when the value changes.
    void SetPrivateOutput(std::int32_t index, double value);
    void SetOutputValue(std::int32_t index, double value);
    // Output passes only: writes value i of a followed output group and
    // marks the group for the pass's end when the value changed; true then.
    bool SetFollowedValue(Orvex::Audio::DSP::CParamsValues& values, std::int32_t index, double value,
                          std::uint32_t group);
    // At an output pass's end: its changed private outputs join the range
    // still to take.
    void JoinPassPrivateOutputs();
    void MeasureOutputs(const Orvex::Audio::DSP::FilterProcessData& data);
    bool SetOutputString(std::int32_t index, const char* text);
    // The load's steps around the implementation's Load.
    Orvex::Core::CCharString ResolveScriptPath(const char* requested, bool& native) const;
    // Whether a "Script File" text names the file that was loaded last.
    bool NamesLoadedScript(const char* text) const;
    void FindCompanions(const Orvex::Core::CCharString& resolved);
    void PublishLoadedScript();
    // Under the guard and the outputs lock: the script output strings that
    // the last load prepared take the place of the current ones.
    void InstallScriptOutputStrings();
    void TransferDeclarations();
    // Once per process: makes the user folder and, for the default names,
    // copies the factory "library" into the user scripts.
    static void CopyLibraryOnce(const Orvex::Core::CCharString& factoryFolder, const Orvex::Core::CCharString& vendor,
                                const Orvex::Core::CCharString& product);

    std::unique_ptr<Orvex::System::CSingleThreadInvoker> m_worker;
    CTryFirstMutex m_handOver;
    Orvex::Core::TCommand<CHalvaneFilter> m_loadCommand;
    Orvex::Core::TCommand<CHalvaneFilter> m_deleteImplCommand;
    std::unique_ptr<IDSPScriptImpl> m_scriptImpl;
    // m_scriptImpl when it is a script engine implementation of this
    // library's own, else null: the blocks call it as its own type, without
    // its table of virtual functions, which a block after a pause finds cold.
    CASImpl* m_engineScript = nullptr;
    std::atomic<bool> m_loading{false};
    std::atomic<bool> m_initialized{false};
    std::atomic<bool> m_scriptOk{false};
    // A new layout since the last load: blocks pass through until the next
    // property application loads the script for it.
    std::atomic<bool> m_layoutStale{false};
    // Only read and written under m_handOver.
    bool m_onCallingThread = false;
    // What every block reads or writes comes next, together, so that a
    // block after a pause finds it on a few lines.
    // Arguments and results of the commands; only touched under m_handOver.
    std::int32_t m_rampRows = 0;
    std::int32_t m_intResult = 0;
    bool m_boolResult = false;
    bool m_transportChanged = false;
    // Audio thread: whether the block's command wrote every output, so that
    // the dry input need not go there.
    bool m_outputsWritten = false;
    // Audio thread: the published levels are the zeros of meters that are
    // off, and blocks leave them be until the meters are on again.
    bool m_meterLevelsAtRest = false;
    const Orvex::Audio::DSP::ITransportInfo* m_currentTransport = nullptr;
    bool m_hasSkippedProperties = false;
    std::atomic<bool> m_resetMeters{false};
    std::atomic<bool> m_metersActive{true};
    std::unique_ptr<Orvex::Audio::DSP::Filters::CPeakMeter> m_inputMeter;
    std::unique_ptr<Orvex::Audio::DSP::Filters::CPeakMeter> m_outputMeter;
    // The meters run on the audio thread, which publishes their level and
    // hold per meter channel (inputs first) here, linear, for the output
    // passes to convert to dB: a stereo filter's in m_meterLevelsInline, on
    // a line of their own, so that a block after a pause finds them on the
    // filter's page rather than on one more; more channels' in
    // m_meterLevelsStorage.
    std::atomic<double>* m_meterLevels = nullptr;
    static constexpr std::size_t kInlineMeterLevels = 8;
    alignas(64) std::atomic<double> m_meterLevelsInline[kInlineMeterLevels] = {};
    std::unique_ptr<std::atomic<double>[]> m_meterLevelsStorage;
    OutputPositions m_positions;
    ScriptMetadata m_metadata;
    Orvex::Core::TCommand<CHalvaneFilter> m_updateInputsCommand{this, &CHalvaneFilter::UpdateInputsCommand};
    Orvex::Core::TCommand<CHalvaneFilter> m_resetCommand{this, &CHalvaneFilter::ResetCommand};
    Orvex::Core::TCommand<CHalvaneFilter> m_tailCommand{this, &CHalvaneFilter::TailCommand};
    Orvex::Core::TCommand<CHalvaneFilter> m_latencyCommand{this, &CHalvaneFilter::LatencyCommand};
    Orvex::Core::TCommand<CHalvaneFilter> m_silenceCommand{this, &CHalvaneFilter::SilenceCommand};
    Orvex::Core::TCommand<CHalvaneFilter> m_outputPassCommand{this, &CHalvaneFilter::OutputPassCommand};
    Orvex::Core::TCommand<CHalvaneFilter> m_outputStringsCommand{this, &CHalvaneFilter::OutputStringsCommand};
    Orvex::Core::TCommand<CHalvaneFilter> m_adjustCountsCommand{this, &CHalvaneFilter::AdjustCountsCommand};
    // Posted by output passes, which run on the audio thread too, never
    // waited for: the log's file work happens on the worker.
    Orvex::Core::TCommand<CHalvaneFilterLog> m_logHousekeepingCommand{&m_log, &CHalvaneFilterLog::Housekeep};
    Orvex::Audio::DSP::StringItem* m_inputStringItems[kInputStringsCount] = {};
    std::vector<double> m_blockEndValues;
    std::vector<const float*> m_frameInputs;
    std::vector<std::int32_t> m_frameInputStrides;
    std::vector<std::int32_t> m_frameInputPositions;
    std::vector<float*> m_frameOutputs;
    std::vector<std::int32_t> m_frameOutputStrides;
    std::vector<std::int32_t> m_frameOutputPositions;
    // The levels the output pass last turned into decibels (output path
    // only): a level that holds still is not converted again.
    std::unique_ptr<double[]> m_meterLevelsPublished;
    Orvex::Core::CCharString m_documentationPath;
    Orvex::Core::CCharString m_guiPath;
    bool m_hideUnusedParameters = false;
    Orvex::Audio::DSP::CFilterProperties m_skippedProperties;
    // Emptied script output strings with the room a load declared, made on
    // the worker and swapped in by the next UpdateOutputData; afterwards they
    // hold the replaced buffers until the next load.
    Orvex::Core::CCharString m_loadedScriptStrings[kOutputStringsCount];
    std::int32_t m_loadedScriptStringsCount = 0;
    bool m_scriptStringsLoaded = false;
    // The last answers, for queries that find the guard busy.
    std::atomic<std::int32_t> m_lastTail{0};
    std::atomic<std::int32_t> m_lastLatency{0};
    // Whether the last load brought a script that reports latency (a tail);
    // until a load tells, it may. Without them the queries answer from the
    // values beside, without the guard or the script: the blocks ask both.
    std::atomic<bool> m_scriptReportsLatency{true};
    std::atomic<bool> m_scriptReportsTail{true};
    // What the last load's implementation asks of the output passes (its
    // output pass: computeOutputData or output parameters; its output
    // strings), read by the passes only while no load runs: a pass that has
    // nothing to run does not reach the implementation.
    bool m_scriptHasOutputPass = false;
    bool m_scriptHasOutputStrings = false;
    // The output meter's tail, kept with the meter (0 without one).
    std::atomic<std::int32_t> m_outputMeterTail{0};
    std::atomic<bool> m_lastSilence{false};

    std::int32_t m_maxInputParamsCount = 0;
    std::int32_t m_reservedParamsCount = kReservedParamsCount;
    std::vector<double> m_rawParamValues;
    std::vector<double> m_scriptRangeValues[3];

    std::shared_ptr<const ParamInfoCollection> m_privateOutputInfos;
    std::shared_ptr<const StringInfoCollection> m_outputStringInfos;
    Orvex::Audio::DSP::CParamsValues m_outputValues;
    Orvex::Audio::DSP::CParamsValues m_privateOutputValues;
    Orvex::Audio::DSP::CDynamicStringsValues m_outputStringValues;
    Orvex::CoreUtilities::TDynamicCollection<Orvex::Core::CDirty, Orvex::Core::IDirty> m_outputStringsDirty;
    // OutputGroup bits of the followed groups written since last taken; a
    // new filter (or a copy) has all of them to publish once.
    std::atomic<std::uint32_t> m_changedOutputGroups{Orvex::Audio::DSP::kAllOutputGroups};
    // The groups an output pass changed so far; they join the ones above at
    // its end.
    std::uint32_t m_passChangedGroups = 0;
    // The private outputs written since last taken, first << 32 | end; a new
    // filter (or a copy) has all of them to publish once.
    static constexpr std::uint64_t kAllPrivateOutputs = 0x7FFFFFFFu;
    static constexpr std::uint64_t kNoPrivateOutputs = std::uint64_t{0x7FFFFFFFu} << 32;
    std::atomic<std::uint64_t> m_changedPrivateOutputs{kAllPrivateOutputs};
    // The private outputs an output pass changed so far, [first, end).
    std::int32_t m_passPrivateFirst = INT32_MAX;
    std::int32_t m_passPrivateEnd = 0;

    Orvex::Core::CCharString m_factoryScriptsFolder;
    Orvex::Core::CCharString m_userScriptsFolder;
    Orvex::Core::CCharString m_currentScriptPath;
    // The "Script File" text that the current path was loaded from, before
    // its macros were resolved: the same text names the same file, so it
    // loads nothing again.
    Orvex::Core::CCharString m_loadedScriptText;
    // The resolved path of the last load.
    Orvex::Core::CCharString m_loadedScriptPath;
    Orvex::Core::CCharString m_vendorName;
    Orvex::Core::CCharString m_productName;
    bool m_enableMeters = true;
    std::unique_ptr<Orvex::Audio::DSP::CProcessInfo> m_processInfo;

    bool m_reloadToggle = false;
    bool m_metadataChanged = false;
    // The log's status version that output string 0 shows (output path
    // only; 0: none).
    std::uint32_t m_statusVersionShown = 0;
    bool m_countsChanged = false;
    bool m_firstLoadWaits = true;

    std::vector<MetadataReference> m_inputDisplayNames;
    std::vector<MetadataReference> m_outputDisplayNames;
    std::vector<MetadataReference> m_inputStringPersistent;

    CHalvaneFilterLog m_log;
};

} // namespace PluginsFilters
