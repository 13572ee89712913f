#pragma once

#include "Filters/CHalvaneFilter.h"
#include "Filters/ScriptApiTypes.h"
#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/AngelScriptEngine/CScriptCallTimer.h"
#include "Orvex/Audio/MIDI/IConstMIDIEvent.h"
#include "Orvex/Containers/IConstVector.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace AngelScript
{
class CScriptArray;
class asIScriptContext;
} // namespace AngelScript

namespace PluginsFilters
{

// An AngelScript DSP script (".cxx" source) in an engine of its own: the
// script sees the filter's metadata as read-only globals, its entry points
// are found by their exact declarations and run as prepared statements, and
// its metadata variables fill the filter's ScriptMetadata. Calls that run
// script code come one at a time under the filter's engine guard: a block's
// calls, the output pass's and the queries' from the thread that made them
// (the audio thread among others), the load, reset and shutdown from the
// filter's worker. The library is prepared for several threads, and each
// thread that ran such a call releases its script data when it ends. The
// calls that may run on the audio thread report to the real-time log.
//
// No call can hang its caller: a call that runs longer than its limit (the
// block's processing, or any other call) is stopped and fails like a script
// exception, the script's stack is bounded, and no C++ exception leaves a
// call.
//
// Aligned so that the members a block touches, which come first, never
// straddle a page.
class alignas(1024) CHalvaneFilter::CASImpl final : public CHalvaneFilter::IDSPScriptImpl
{
public:
    explicit CASImpl(ScriptMetadata& metadata);
    CASImpl(const CASImpl&) = delete;
    CASImpl& operator=(const CASImpl&) = delete;
    // Runs the script's shutdown, then releases what the script was given.
    ~CASImpl() override;

    bool Load(const char* path, Orvex::Core::IMessageLog& log) override;
    // Runs the script's shutdown and sets the script aside, keeping the
    // engine with what this implementation registered on it for the next
    // Load, which takes the script back when its text is the same.
    bool Unload() override;
    [[gnu::hot]] bool IsScriptEngineCode() const override { return true; }
    [[gnu::hot]] bool HasProcessBlock() const override { return m_processBlock.has_value(); }
    [[gnu::hot]] bool HasProcessSample() const override { return m_processSample != nullptr; }
    bool HasComputeOutputData() const override { return m_computeOutputData != nullptr; }
    [[gnu::hot]] bool HasUpdateInputParametersForBlock() const override { return m_updateForBlock != nullptr; }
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
    bool GetOutputString(std::int32_t index, const char*& text) const override;
    bool GetOutputStringMaxLength(std::int32_t index, std::int32_t& length) const override;
    bool reset() override { return Run(m_reset.get()); }
    bool UpdateInputs() override;
    bool updateInputParameters() override;
    bool ClampInputParametersCount() override;
    bool getTailSize(std::int32_t& samples) override;
    bool getLatency(std::int32_t& samples) override;
    bool wantSilence(bool& silence) override;
    bool computeOutputData() override;
    bool updateInputParametersForBlock() override;
    // Writes every output: the script's samples, or the dry input where the
    // call failed or the script's arrays do not reach. The caller asks for
    // the lines it reads first with WarmBlock, some work ahead of it.
    bool processBlock(const Orvex::Audio::DSP::FilterProcessData& data) override;
    [[gnu::hot]] bool WritesEveryOutput() const override { return true; }
    // Asks the processor for the lines that the next processBlock reads
    // first (the block's arrays, the call's frame and code), so that after
    // a pause their misses overlap the caller's work before the call rather
    // than come one after another. Under the engine guard, with no load
    // running; reads nothing itself and cannot fault. No allocation, no
    // lock.
    void WarmBlock() const;
    bool ClearIOSample() override;
    bool processSample(const SampleFrameChannels& frame) override;

private:
    using Statement = std::unique_ptr<Orvex::AngelScriptEngine::IASScript>;

    static std::int32_t Length(const AngelScript::CScriptArray* array);
    // The engine with everything that every script of this implementation
    // sees; made by the first Load only.
    bool Register();
    bool RegisterGlobals();
    // A property registered by a load stays registered, at the same address,
    // for the later loads over the kept engine.
    bool RegisterOnce(const char* declaration, const char* name, void* address);
    // Releases what a load made for its script, except the engine.
    void ReleaseScript();
    // ".czz": the text is enciphered with the script key.
    static bool IsEnciphered(const char* path);
    // Builds the file, or the text (named by the path) when given.
    bool BuildSource(const char* path, const char* code);
    bool PrepareProcessing();
    bool InitializeGlobals();
    bool RunInitialize();
    void PrepareStatements();
    void ReadTexts();
    void LookUpArrays(bool loaded);
    Statement Prepare(const char* declaration, const char* code, int returnTypeId = 0);
    // How long the call may run: the others' limit, the block's limit for
    // the call alone (a block's calls) or for the calls that share it (the
    // frames of a block), or the time left of the block that the call
    // belongs to.
    enum class Limit
    {
        kOther,
        kBlockCall,
        kBlock,
        kKeep
    };
    bool Run(Orvex::AngelScriptEngine::IASScript* statement, Limit limit = Limit::kOther, bool audioPath = false);
    bool RunTyped(Orvex::AngelScriptEngine::IASScript* statement, void* value, int typeId);
    // A query's call (tail, latency, silence): on any thread, reporting to
    // the real-time log.
    bool RunQuery(Orvex::AngelScriptEngine::IASScript* statement, void* value, int typeId);
    // Runs the statement, which runs on `context` (the engine's, or the
    // block call's own), under the watchdog. The block call's is called as
    // its own type, not through the interface's thunk.
    template <typename TStatement>
    bool Execute(TStatement* statement, AngelScript::asIScriptContext* context, void* value, int typeId, Limit limit,
                 bool audioPath);
    // The context that the watchdog aborts, from the next call on.
    void Guard(AngelScript::asIScriptContext* context);
    void Arm(Limit limit);
    // Ends the watchdog's guard of a call; an abort marks the call stopped.
    void StopTimer();
    // Logs that the last call ran out of time and was stopped (m_aborted);
    // true. Rare, so out of line: the caller checks m_aborted.
    [[gnu::cold, gnu::noinline]] bool ReportStopped(Orvex::Core::IMessageLog* log);
    void ReadStringLists();
    void* FindVariable(const char* declaration) const;
    // The engine's id of a type, parsed once per engine.
    int TypeIdOf(const std::string& type) const;
    // "array<type> <prefix>Parameters<field>", or null.
    const AngelScript::CScriptArray* FindList(const char* type, const char* prefix, const char* field) const;
    // Names, ranges, units, enumerations and formats; missing entries take
    // the defaults ('C' or 'V' and the index for names).
    void ReadDeclarations(std::vector<ParamDeclaration>& declarations, const char* prefix, char namePrefix) const;
    std::int32_t ChannelCount() const;
    void CopyMidiInput(const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events);
    // processBlock's steps: the parameters' start and end values, the input
    // samples into the script's arrays, the arrays into the first
    // `outputsCount` outputs as far as they reach (the number of outputs
    // handled), and the MIDI the script sent, out of line as most blocks
    // have none, which also empties both queues.
    void CopyBlockParams();
    // The parameters' arrays of the block are sized at load, and the script
    // sees them as constant: their length and buffers are kept.
    void KeepBlockParams();
    void WidenInputs(const Orvex::Audio::DSP::FilterProcessData& data, std::uint32_t frames);
    // The block's arrays read in place, as the script JIT reads them: where
    // the default array keeps its length and elements is the add-on's
    // layout, the same for every array, looked at once on a live array.
    // Without it, through the add-on's calls. A null array has no elements.
    struct ArrayLayout
    {
        bool valid = false;
        std::int32_t buffer = 0;
        std::int32_t length = 0;
        std::int32_t data = 0;
    };
    std::uint32_t ElementsOf(const AngelScript::CScriptArray* array) const;
    // Notes where the block's arrays lie (m_warmRanges), after a load or a
    // change of their buffers; nothing once the script is released. Reads
    // pointers only: may run on the audio thread.
    void NoteBlockLines();
    void NoteLines(const void* start, std::size_t bytes);
    void NoteArrayLines(const AngelScript::CScriptArray* array, std::size_t elementBytes);
    static std::uintptr_t WarmRangeEnd(std::uintptr_t range);
    void WarmBlockLines() const;
    void* BufferOf(AngelScript::CScriptArray* array) const;
    std::int32_t NarrowOutputs(const Orvex::Audio::DSP::FilterProcessData& data, std::int32_t outputsCount,
                               std::uint32_t frames);
    [[gnu::noinline]] void SendMidiOutput(const Orvex::Audio::DSP::FilterProcessData& data);

public:
    // The block's contiguous sample copies, chosen for the processor once.
    struct SampleConverters
    {
        void (*widen)(const float*, double*, std::uint32_t);
        void (*narrow)(const double*, float*, std::uint32_t);
    };

private:
    ScriptMetadata& m_metadata;
    // What a block touches comes first, together, ahead of the engine
    // wrapper, whose own hot members lead it; the converters too, rather
    // than a global on a page of its own.
    SampleConverters m_converters;
    // The block call, kept here rather than on a heap block of its own.
    std::optional<Orvex::AngelScriptEngine::CASEngine::CASScript> m_processBlock;
    Statement m_processSample;
    Statement m_updateForBlock;
    // The block call's own context, and the one that the watchdog aborts.
    AngelScript::asIScriptContext* m_blockContext = nullptr;
    AngelScript::asIScriptContext* m_guarded = nullptr;
    Orvex::Core::IMessageLog* m_log = nullptr;
    // The log of the calls on the audio path: the real-time log the filter
    // gave for the load, else the load's.
    Orvex::Core::IMessageLog* m_audioLog = nullptr;
    ScriptApi::BlockData m_blockData;
    double* m_beginValues = nullptr;
    double* m_endValues = nullptr;
    ArrayLayout m_arrayLayout;
    std::int32_t m_blockParamsCount = 0;
    std::int32_t m_limitMilliseconds = 0;
    bool m_hasBlockData = false;
    // The script's processBlock does nothing (CASScript::DoesNothing): the
    // block's arrays are filled and read back, and the call left out.
    bool m_blockCallDoesNothing = false;
    bool m_aborted = false;
    // Between ClearIOSample and the next call of another kind: the frames of
    // one block share its time.
    bool m_sampleBlock = false;
    AngelScript::CScriptArray* m_inputParameters = nullptr;
    // The lines of the block's arrays (the objects, the lengths, the
    // parameters' values) where they lie, which the block asks the
    // processor for at its start so that, after a pause, their misses
    // overlap instead of each waiting for the pointer before it. Each entry
    // is a line's address with the count of the lines after it in the low
    // bits.
    static constexpr std::uintptr_t kWarmLineBytes = 64;
    static constexpr std::int32_t kWarmRanges = 12;
    std::int32_t m_warmRangesCount = 0;
    std::uintptr_t m_warmRanges[kWarmRanges] = {};
    ScriptApi::MidiQueue m_inputMidi;
    ScriptApi::MidiQueue m_outputMidi;
    // The watchdog that aborts a call past its limit.
    Orvex::AngelScriptEngine::CScriptCallTimer m_timer;

    Orvex::AngelScriptEngine::CASEngine m_engine;
    char m_scriptKey[kScriptKeyLength] = {};
    bool m_registered = false;
    mutable std::vector<std::pair<std::string, int>> m_typeIds;
    // The script's string globals; the paths are fixed for a load.
    std::string m_scriptFilePath;
    std::string m_scriptDataPath;
    std::string m_userDocumentsPath;
    const Orvex::Audio::DSP::ITransportInfo* m_transportHandle = nullptr;

    Statement m_computeOutputData;
    Statement m_updateInputParameters;
    Statement m_reset;
    Statement m_getTailSize;
    Statement m_getLatency;
    Statement m_wantSilence;
    Statement m_shutdown;

    AngelScript::CScriptArray* m_ioSample = nullptr;
    AngelScript::CScriptArray* m_beginParams = nullptr;
    AngelScript::CScriptArray* m_endParams = nullptr;

    AngelScript::CScriptArray* m_inputStrings = nullptr;
    AngelScript::CScriptArray* m_outputParameters = nullptr;
    AngelScript::CScriptArray* m_outputStrings = nullptr;
    AngelScript::CScriptArray* m_outputStringsMaxLengths = nullptr;
};

} // namespace PluginsFilters
