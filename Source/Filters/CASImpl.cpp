#include "Filters/CASImpl.h"

#include "Filters/DeclarationRange.h"
#include "Filters/HalvaneSettings.h"
#include "Filters/PackageCipher.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Orvex/Core/IMessageLog.h"
#include "Platform/AngelScriptJIT/JITNativeCalls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace PluginsFilters
{

using AngelScript::CScriptArray;

namespace
{

constexpr std::uint32_t kMidiQueueCapacity = 2048;
constexpr std::size_t kInputStringCapacity = 512;

// The queues reach script code only as BlockData's "inputMidiEvents" and
// "outputMidiEvents", which a script must name, or through a snippet it
// compiles while it runs, whose text may be made then. A script that does
// neither never sees them: their room would go unused, and with none the
// blocks hand it no events and take none back.
bool ScriptMayReachMidiQueues(const Orvex::AngelScriptEngine::CASEngine& engine)
{
    for (const char* word : {"MidiEvents", "exec", "eval", "Eval", "compile"})
        if (engine.BuiltSectionsContain(word))
            return true;
    return false;
}

// Normal samples pass; zeros, subnormals, infinities and NaNs, which would
// poison the host's mix, go out as 0. Written as one select, so the block
// loops below vectorise.
[[gnu::always_inline]] inline float FlushToOutput(double value)
{
    const float sample = static_cast<float>(value);
    const float magnitude = std::fabs(sample);
    return magnitude >= std::numeric_limits<float>::min() && magnitude <= std::numeric_limits<float>::max() ? sample
                                                                                                            : 0.0f;
}

[[gnu::always_inline]] inline void WidenSamples(const float* source, double* target, AngelScript::asUINT frames)
{
    for (AngelScript::asUINT frame = 0; frame < frames; ++frame)
        target[frame] = static_cast<double>(source[frame]);
}

[[gnu::always_inline]] inline void NarrowSamples(const double* source, float* target, AngelScript::asUINT frames)
{
    for (AngelScript::asUINT frame = 0; frame < frames; ++frame)
        target[frame] = FlushToOutput(source[frame]);
}

// A block's few parameter values, copied here rather than by the library's
// memmove, whose code, linkage and tables a block after a pause finds cold
// (the barrier keeps the compiler from calling it anyway).
[[gnu::always_inline]] inline void CopyValues(const double* source, std::int32_t count, double* target)
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        target[i] = source[i];
        __asm__ __volatile__("" ::: "memory");
    }
}

// Only where the processor lacks AVX2: out of the blocks' hot code.
void WidenSamplesPlain(const float* source, double* target, AngelScript::asUINT frames)
{
    WidenSamples(source, target, frames);
}

void NarrowSamplesPlain(const double* source, float* target, AngelScript::asUINT frames)
{
    NarrowSamples(source, target, frames);
}

// The block's contiguous copies also get an AVX2 build, twice the samples
// per step, chosen once when the library loads. They are called through a
// pointer, not an ifunc: so they sit with the block's other hot code, and a
// block needs no lookup through the procedure linkage table.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HALVANE_AVX2_BUILD 1
[[gnu::hot]] __attribute__((target("avx2"))) void WidenSamplesAvx2(const float* source, double* target,
                                                                   AngelScript::asUINT frames)
{
    WidenSamples(source, target, frames);
}

[[gnu::hot]] __attribute__((target("avx2"))) void NarrowSamplesAvx2(const double* source, float* target,
                                                                    AngelScript::asUINT frames)
{
    NarrowSamples(source, target, frames);
}
#endif

CHalvaneFilter::CASImpl::SampleConverters ChooseSampleConverters()
{
#if defined(HALVANE_AVX2_BUILD)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return {&WidenSamplesAvx2, &NarrowSamplesAvx2};
#endif
    return {&WidenSamplesPlain, &NarrowSamplesPlain};
}

#undef HALVANE_AVX2_BUILD

// Chosen on first use, not during static initialisation, so that an
// implementation made then still finds them.
const CHalvaneFilter::CASImpl::SampleConverters& SampleConvertersForThisProcessor()
{
    static const CHalvaneFilter::CASImpl::SampleConverters converters = ChooseSampleConverters();
    return converters;
}

// A thread that runs block calls (the host's audio thread) is not ours: the
// script library's data for it goes when the thread ends.
class CThreadScriptData
{
public:
    CThreadScriptData() = default;
    CThreadScriptData(const CThreadScriptData&) = delete;
    CThreadScriptData& operator=(const CThreadScriptData&) = delete;
    ~CThreadScriptData() { AngelScript::asThreadCleanup(); }
    // First use on a thread registers the cleanup; later uses cost a check.
    static void Keep()
    {
        thread_local CThreadScriptData data;
        (void)data;
    }
};

} // namespace

CHalvaneFilter::CASImpl::CASImpl(ScriptMetadata& metadata)
    : m_metadata(metadata), m_converters(SampleConvertersForThisProcessor())
{
    std::memcpy(m_scriptKey, metadata.scriptKey, sizeof(m_scriptKey));
}

CHalvaneFilter::CASImpl::~CASImpl()
{
    Run(m_shutdown.get());
    ReleaseScript();
    if (m_ioSample != nullptr)
        m_ioSample->Release();
    Guard(nullptr);
    m_engine.Reset();
}

void CHalvaneFilter::CASImpl::ReleaseScript()
{
    // The block call's context goes with it: the watchdog guards the
    // engine's again.
    Guard(m_engine.GetContext());
    m_processBlock.reset();
    m_blockContext = nullptr;
    m_blockCallDoesNothing = false;
    for (Statement* statement : {&m_processSample, &m_computeOutputData, &m_updateInputParameters, &m_updateForBlock,
                                 &m_reset, &m_getTailSize, &m_getLatency, &m_wantSilence, &m_shutdown})
        statement->reset();
    for (CScriptArray** array : {&m_blockData.samples, &m_beginParams, &m_endParams})
        if (*array != nullptr)
        {
            (*array)->Release();
            *array = nullptr;
        }
    m_blockData.beginParamValues = m_blockData.endParamValues = nullptr;
    KeepBlockParams();
    m_hasBlockData = false;
    NoteBlockLines();
    m_inputMidi.SetLength(0);
    m_outputMidi.SetLength(0);
    m_inputParameters = m_inputStrings = m_outputParameters = m_outputStrings = m_outputStringsMaxLengths = nullptr;
    m_aborted = false;
    m_sampleBlock = false;
}

bool CHalvaneFilter::CASImpl::Unload()
{
    if (!m_registered)
        return false;
    Run(m_shutdown.get());
    ReleaseScript();
    return m_engine.SetScriptsAside();
}

[[gnu::hot]] std::int32_t CHalvaneFilter::CASImpl::Length(const CScriptArray* array)
{
    return array != nullptr ? static_cast<std::int32_t>(array->GetSize()) : 0;
}

std::int32_t CHalvaneFilter::CASImpl::ChannelCount() const
{
    return static_cast<std::int32_t>(std::max(m_metadata.audioInputsCount + m_metadata.auxAudioInputsCount,
                                              m_metadata.audioOutputsCount + m_metadata.auxAudioOutputsCount));
}

bool CHalvaneFilter::CASImpl::Load(const char* path, Orvex::Core::IMessageLog& log)
{
    m_log = &log;
    m_audioLog = m_metadata.realTimeLog != nullptr ? m_metadata.realTimeLog : m_log;
    std::string source;
    const bool enciphered = IsEnciphered(path);
    const bool readable = !enciphered || ReadEncipheredScript(path, m_scriptKey, source);
    const char* code = enciphered ? source.c_str() : nullptr;
    // The host's set-up loads the script again over the kept engine: the
    // same text builds the same module, so the one set aside is taken back.
    // Before the paths change: a script that does not come back ends with
    // its own.
    const bool resumed = m_registered && readable && m_engine.ResumeScripts(path, code, m_log);
    if (m_registered && !resumed)
        m_engine.DiscardScripts();
    m_scriptFilePath = m_metadata.scriptFilePath.GetString();
    m_scriptDataPath = m_metadata.scriptDataPath.GetString();
    m_userDocumentsPath = m_metadata.userDocumentsPath.GetString();
    bool ok = m_registered || Register();
    if (ok && !readable)
    {
        m_log->LogMessage(0, "Failed to decrypt source file", 0);
        ok = false;
    }
    if (ok)
    {
        ok = (resumed || BuildSource(path, code)) && InitializeGlobals() && PrepareProcessing() && RunInitialize();
        if (ok)
        {
            PrepareStatements();
            ReadTexts();
        }
    }
    LookUpArrays(ok);
    NoteBlockLines();
    ReadStringLists();
    ReadDeclarations(m_metadata.inputDeclarations, "input", 'C');
    ReadDeclarations(m_metadata.outputDeclarations, "output", 'V');
    return ok;
}

bool CHalvaneFilter::CASImpl::Register()
{
    m_typeIds.clear();
    // The filter registers and compiles only through the wrapper, which can
    // then leave the rarely used add-ons until a script names them.
    m_registered =
        m_engine.Init(m_log, Orvex::AngelScriptEngine::CASEngine::Registration::kOnDemand) && RegisterGlobals();
    if (!m_registered)
        return false;
    AngelScript::asIScriptEngine* engine = m_engine.GetScriptEngine();
    engine->SetEngineProperty(AngelScript::asEP_MAX_CALL_STACK_SIZE, HalvaneSettings::kScriptCallStackLimit);
    engine->SetEngineProperty(AngelScript::asEP_MAX_STACK_SIZE, HalvaneSettings::kScriptStackBytesLimit);
    // Global initialisers are script code too: they run below, on the
    // context that stops runaway calls.
    engine->SetEngineProperty(AngelScript::asEP_INIT_GLOBAL_VARS_AFTER_BUILD, 0);
    Guard(m_engine.GetContext());
    return true;
}

bool CHalvaneFilter::CASImpl::RegisterOnce(const char* declaration, const char* name, void* address)
{
    return m_engine.GetScriptEngine()->GetGlobalPropertyIndexByName(name) >= 0 ||
           m_engine.RegisterGlobalProperty(declaration, address, m_log);
}

bool CHalvaneFilter::CASImpl::RegisterGlobals()
{
    struct Global
    {
        const char* declaration;
        void* address;
    };
    const Global globals[] = {
        {"const uint audioInputsCount", &m_metadata.audioInputsCount},
        {"const uint auxAudioInputsCount", &m_metadata.auxAudioInputsCount},
        {"const uint audioOutputsCount", &m_metadata.audioOutputsCount},
        {"const uint auxAudioOutputsCount", &m_metadata.auxAudioOutputsCount},
        {"const int maxBlockSize", &m_metadata.maxBlockSize},
        {"const double sampleRate", &m_metadata.sampleRate},
        {"const string scriptFilePath", &m_scriptFilePath},
        {"const string scriptDataPath", &m_scriptDataPath},
        {"const string userDocumentsPath", &m_userDocumentsPath},
    };
    bool ok = true;
    for (const Global& global : globals)
        ok = m_engine.RegisterGlobalProperty(global.declaration, global.address, m_log) && ok;
    AngelScript::asIScriptEngine* engine = m_engine.GetScriptEngine();
    ScriptApi::RegisterMidiEvent(engine);
    ScriptApi::RegisterMidiQueue(engine);
    ScriptApi::RegisterBlockData(engine);
    return ok;
}

bool CHalvaneFilter::CASImpl::IsEnciphered(const char* path)
{
    const std::size_t length = std::strlen(path);
    return length >= 4 && std::strcmp(path + length - 4, ".czz") == 0;
}

bool CHalvaneFilter::CASImpl::BuildSource(const char* path, const char* code)
{
    const bool added =
        code != nullptr ? m_engine.AddSectionFromMemory(path, code, m_log) : m_engine.AddSectionFromFile(path, m_log);
    return added && m_engine.Build(m_log);
}

bool CHalvaneFilter::CASImpl::PrepareProcessing()
{
    AngelScript::asIScriptModule* module = m_engine.GetModule();
    AngelScript::asIScriptEngine* engine = m_engine.GetScriptEngine();
    const auto channels = static_cast<AngelScript::asUINT>(ChannelCount());
    if (module->GetFunctionByDecl("void processSample(array<double>&)") != nullptr)
    {
        // Registered at the array's own address: a later load sizes the
        // same array.
        double zero = 0.0;
        if (m_ioSample == nullptr)
            m_ioSample = CScriptArray::Create(engine->GetTypeInfoByDecl("array<double>"), channels, &zero);
        if (m_ioSample == nullptr || !RegisterOnce("array<double> __ioSample", "__ioSample", m_ioSample))
            return false;
        m_ioSample->Resize(channels);
        for (AngelScript::asUINT channel = 0; channel < channels; ++channel)
            *static_cast<double*>(m_ioSample->At(channel)) = zero;
        // The per-frame call runs the script's function itself, with no
        // snippet frame around it.
        m_processSample = Statement(m_engine.PrepareCall("void processSample(array<double>&)", m_ioSample, m_log));
        return m_processSample != nullptr;
    }
    if (module->GetFunctionByDecl("void processBlock(BlockData&)") == nullptr)
        return true;
    const Platform::AngelScriptJIT::ArrayLayout layout =
        Platform::AngelScriptJIT::FindArrayLayout(engine->GetTypeInfoByDecl("array<double>"));
    m_arrayLayout = {layout.valid, layout.bufferOffset, layout.lengthOffset, layout.dataOffset};
    m_blockData.samples = CScriptArray::Create(engine->GetTypeInfoByDecl("array<array<double>>"), channels);
    if (m_blockData.samples == nullptr)
        return false;
    for (AngelScript::asUINT channel = 0; channel < channels; ++channel)
        static_cast<CScriptArray*>(m_blockData.samples->At(channel))
            ->Reserve(static_cast<AngelScript::asUINT>(std::max(m_metadata.blockBufferLength, 0)));
    if (ScriptMayReachMidiQueues(m_engine))
    {
        m_inputMidi.Reserve(kMidiQueueCapacity);
        m_outputMidi.Reserve(kMidiQueueCapacity);
    }
    m_blockData.inputMidiEvents = &m_inputMidi;
    m_blockData.outputMidiEvents = &m_outputMidi;
    m_beginParams = CScriptArray::Create(engine->GetTypeInfoByDecl("array<double>"));
    m_endParams = CScriptArray::Create(engine->GetTypeInfoByDecl("array<double>"));
    m_blockData.beginParamValues = m_beginParams;
    m_blockData.endParamValues = m_endParams;
    if (!RegisterOnce("BlockData __ioBlockData", "__ioBlockData", &m_blockData))
        return false;
    m_hasBlockData = true;
    // A context of its own, kept prepared between blocks: the other calls
    // in between (the output pass, the queries) leave it be.
    const bool prepared =
        m_engine.PrepareCallIn(m_processBlock, "void processBlock(BlockData&)", &m_blockData, m_log, true);
    m_blockContext = prepared ? m_processBlock->GetContext() : nullptr;
    m_blockCallDoesNothing = prepared && m_processBlock->DoesNothing();
    return prepared;
}

bool CHalvaneFilter::CASImpl::InitializeGlobals()
{
    Guard(m_engine.GetContext());
    Arm(Limit::kOther);
    bool ok = false;
    m_timer.Start();
    try
    {
        ok = m_engine.GetModule()->ResetGlobalVars(m_engine.GetContext()) >= 0;
    }
    catch (...)
    {
        ok = false;
    }
    StopTimer();
    if (m_aborted && ReportStopped(m_log))
        ok = false;
    if (!ok)
        m_log->LogMessage(0, "Error: the script's global variables could not be initialized", 0);
    return ok;
}

bool CHalvaneFilter::CASImpl::RunInitialize()
{
    if (Statement initialize = Prepare("bool initialize()", "return initialize();", AngelScript::asTYPEID_BOOL))
    {
        bool result = false;
        return RunTyped(initialize.get(), &result, AngelScript::asTYPEID_BOOL) && result;
    }
    if (Statement initialize = Prepare("void initialize()", "initialize();"))
        return Run(initialize.get());
    return true;
}

void CHalvaneFilter::CASImpl::PrepareStatements()
{
    using namespace AngelScript;
    m_reset = Prepare("void reset()", "reset();");
    m_updateInputParameters = Prepare("void updateInputParameters()", "updateInputParameters();");
    if (m_engine.GetModule()->GetFunctionByDecl("void updateInputParametersForBlock(const TransportInfo@)") !=
            nullptr &&
        RegisterOnce("TransportInfo@ __transportInfo", "__transportInfo", &m_transportHandle))
    {
        m_transportHandle = &m_metadata.transport;
        m_updateForBlock = Prepare("void updateInputParametersForBlock(const TransportInfo@)",
                                   "updateInputParametersForBlock(__transportInfo);");
    }
    m_computeOutputData = Prepare("void computeOutputData()", "computeOutputData();");
    m_getTailSize = Prepare("int getTailSize()", "return getTailSize();", asTYPEID_INT32);
    m_getLatency = Prepare("int getLatency()", "return getLatency();", asTYPEID_INT32);
    m_wantSilence = Prepare("bool wantSilence()", "return wantSilence();", asTYPEID_BOOL);
    m_shutdown = Prepare("void shutdown()", "shutdown();");
}

void CHalvaneFilter::CASImpl::ReadTexts()
{
    const auto* description = static_cast<const std::string*>(FindVariable("string description"));
    m_metadata.description.Assign(description != nullptr ? description->c_str() : "");
    if (const auto* name = static_cast<const std::string*>(FindVariable("string name")))
        m_metadata.name.Assign(name->c_str());
    const auto* author = static_cast<const std::string*>(FindVariable("string author"));
    m_metadata.author.Assign(author != nullptr ? author->c_str() : "");
}

void CHalvaneFilter::CASImpl::LookUpArrays(bool loaded)
{
    m_inputParameters = static_cast<CScriptArray*>(FindVariable("array<double> inputParameters"));
    m_inputStrings = static_cast<CScriptArray*>(FindVariable("array<string> inputStrings"));
    m_outputParameters = static_cast<CScriptArray*>(FindVariable("array<double> outputParameters"));
    m_outputStrings = static_cast<CScriptArray*>(FindVariable("array<string> outputStrings"));
    m_outputStringsMaxLengths = static_cast<CScriptArray*>(FindVariable("array<int> outputStringsMaxLengths"));
    // A script that failed declares nothing: the filter keeps its layout.
    if (loaded && m_metadata.useScriptParameters && m_metadata.reservedParamsCount == 0)
    {
        m_metadata.inputDeclarations.resize(static_cast<std::size_t>(Length(m_inputParameters)));
        m_metadata.outputDeclarations.resize(static_cast<std::size_t>(Length(m_outputParameters)));
    }
    // Room for typical texts up front: later assignments then do not allocate.
    for (std::int32_t i = 0; i < Length(m_inputStrings); ++i)
    {
        auto* text = static_cast<std::string*>(m_inputStrings->At(static_cast<AngelScript::asUINT>(i)));
        if (text->size() <= kInputStringCapacity)
            text->reserve(kInputStringCapacity);
    }
    if (m_hasBlockData)
    {
        const auto count = static_cast<AngelScript::asUINT>(Length(m_inputParameters));
        m_beginParams->Resize(count);
        m_endParams->Resize(count);
    }
    KeepBlockParams();
}

void CHalvaneFilter::CASImpl::KeepBlockParams()
{
    const bool arrays = m_hasBlockData && m_beginParams != nullptr && m_endParams != nullptr;
    m_blockParamsCount = arrays ? std::min(Length(m_beginParams), Length(m_endParams)) : 0;
    m_beginValues = m_blockParamsCount > 0 ? static_cast<double*>(m_beginParams->GetBuffer()) : nullptr;
    m_endValues = m_blockParamsCount > 0 ? static_cast<double*>(m_endParams->GetBuffer()) : nullptr;
}

void CHalvaneFilter::CASImpl::ReadStringLists()
{
    const auto names = [this](const char* declaration, std::vector<Orvex::Core::CCharString>& target) {
        const auto* list = static_cast<const CScriptArray*>(FindVariable(declaration));
        for (std::size_t k = 0; k < target.size(); ++k)
        {
            const auto index = static_cast<std::int32_t>(k);
            if (index < Length(list))
                target[k].Assign(
                    static_cast<const std::string*>(list->At(static_cast<AngelScript::asUINT>(k)))->c_str());
            else
                target[k].Assign(("S " + std::to_string(index)).c_str());
        }
    };
    names("array<string> inputStringsNames", m_metadata.inputStringNames);
    names("array<string> outputStringsNames", m_metadata.outputStringNames);
    const auto* persistency = static_cast<const CScriptArray*>(FindVariable("array<int> inputStringsPersistency"));
    // Entry 0 is "Script File", always kept.
    for (std::size_t k = 1; k < m_metadata.inputStringPersistency.size(); ++k)
    {
        const auto index = static_cast<std::int32_t>(k - 1);
        m_metadata.inputStringPersistency[k] =
            index >= Length(persistency) ||
            *static_cast<const int*>(persistency->At(static_cast<AngelScript::asUINT>(index))) != 0;
    }
}

const CScriptArray* CHalvaneFilter::CASImpl::FindList(const char* type, const char* prefix, const char* field) const
{
    char declaration[96];
    std::snprintf(declaration, sizeof(declaration), "array<%s> %sParameters%s", type, prefix, field);
    return static_cast<const CScriptArray*>(FindVariable(declaration));
}

void CHalvaneFilter::CASImpl::ReadDeclarations(std::vector<ParamDeclaration>& declarations, const char* prefix,
                                               char namePrefix) const
{
    const CScriptArray* names = FindList("string", prefix, "Names");
    const CScriptArray* mins = FindList("double", prefix, "Min");
    const CScriptArray* maxs = FindList("double", prefix, "Max");
    const CScriptArray* defaults = FindList("double", prefix, "Default");
    const CScriptArray* steps = namePrefix == 'C' ? FindList("int", prefix, "Steps") : nullptr;
    const CScriptArray* units = FindList("string", prefix, "Units");
    const CScriptArray* enums = FindList("string", prefix, "Enums");
    const CScriptArray* formats = FindList("string", prefix, "Formats");
    const auto text = [](const CScriptArray* list, std::int32_t i) -> const std::string* {
        return i < Length(list) ? static_cast<const std::string*>(list->At(static_cast<AngelScript::asUINT>(i)))
                                : nullptr;
    };
    const auto number = [](const CScriptArray* list, std::int32_t i) -> const double* {
        return i < Length(list) ? static_cast<const double*>(list->At(static_cast<AngelScript::asUINT>(i))) : nullptr;
    };
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(declarations.size()); ++i)
    {
        ParamDeclaration& declaration = declarations[static_cast<std::size_t>(i)];
        if (const std::string* name = text(names, i))
            declaration.name.Assign(name->c_str());
        else
        {
            char fallback[16];
            std::snprintf(fallback, sizeof(fallback), "%c %d", namePrefix, static_cast<int>(i));
            declaration.name.Assign(fallback);
        }
        const std::string* unit = text(units, i);
        ApplyDeclaredRange(declaration, number(mins, i), number(maxs, i), number(defaults, i),
                           unit != nullptr ? unit->c_str() : nullptr);
        declaration.steps =
            i < Length(steps) ? *static_cast<const int*>(steps->At(static_cast<AngelScript::asUINT>(i))) : 0;
        const std::string* enumValues = text(enums, i);
        AssignDeclaredText(declaration.enumValues, enumValues != nullptr ? enumValues->c_str() : nullptr);
        const std::string* format = text(formats, i);
        AssignDeclaredText(declaration.format, format != nullptr ? format->c_str() : nullptr);
    }
}

void* CHalvaneFilter::CASImpl::FindVariable(const char* declaration) const
{
    AngelScript::asIScriptModule* module = m_engine.GetModule();
    if (module == nullptr)
        return nullptr;
    // By name, then the type: a load looks up some thirty variables of a
    // handful of types, and parsing each declaration cost more than the rest
    // of the look-up. A constant is not the variable asked for.
    const char* space = std::strrchr(declaration, ' ');
    if (space == nullptr)
        return nullptr;
    const int index = module->GetGlobalVarIndexByName(space + 1);
    int typeId = 0;
    bool isConst = false;
    const auto at = static_cast<AngelScript::asUINT>(index);
    if (index < 0 || module->GetGlobalVar(at, nullptr, nullptr, &typeId, &isConst) < 0 || isConst)
        return nullptr;
    return typeId == TypeIdOf(std::string(declaration, space)) ? module->GetAddressOfGlobalVar(at) : nullptr;
}

int CHalvaneFilter::CASImpl::TypeIdOf(const std::string& type) const
{
    for (const auto& [known, typeId] : m_typeIds)
        if (known == type)
            return typeId;
    const int typeId = m_engine.GetScriptEngine()->GetTypeIdByDecl(type.c_str());
    m_typeIds.emplace_back(type, typeId);
    return typeId;
}

CHalvaneFilter::CASImpl::Statement CHalvaneFilter::CASImpl::Prepare(const char* declaration, const char* code,
                                                                    int returnTypeId)
{
    if (m_engine.GetModule()->GetFunctionByDecl(declaration) == nullptr)
        return nullptr;
    if (returnTypeId == 0)
        return Statement(m_engine.CompileFunction(code, m_log));
    return Statement(m_engine.CompileTypedFunction(code, returnTypeId, m_log));
}

[[gnu::hot]] bool CHalvaneFilter::CASImpl::Run(Orvex::AngelScriptEngine::IASScript* statement, Limit limit,
                                               bool audioPath)
{
    return Execute(statement, m_engine.GetContext(), nullptr, 0, limit, audioPath);
}

bool CHalvaneFilter::CASImpl::RunTyped(Orvex::AngelScriptEngine::IASScript* statement, void* value, int typeId)
{
    return Execute(statement, m_engine.GetContext(), value, typeId, Limit::kOther, false);
}

bool CHalvaneFilter::CASImpl::RunQuery(Orvex::AngelScriptEngine::IASScript* statement, void* value, int typeId)
{
    // The queries run on whichever thread asked, the audio thread among them,
    // on the engine's context: the block call's stays as the block left it.
    CThreadScriptData::Keep();
    return Execute(statement, m_engine.GetContext(), value, typeId, Limit::kOther, true);
}

[[gnu::hot]] void CHalvaneFilter::CASImpl::Guard(AngelScript::asIScriptContext* context)
{
    if (context == m_guarded)
        return;
    m_guarded = context;
    m_timer.SetContext(context);
}

template <typename TStatement>
[[gnu::hot]] bool CHalvaneFilter::CASImpl::Execute(TStatement* statement, AngelScript::asIScriptContext* context,
                                                   void* value, int typeId, Limit limit, bool audioPath)
{
    if (statement == nullptr)
        return true;
    Guard(context);
    Arm(limit);
    Orvex::Core::IMessageLog* log = audioPath ? m_audioLog : m_log;
    bool ok = false;
    // The frames of a block that has used up its time are stopped unrun.
    if (limit == Limit::kKeep && m_timer.HasExpired())
        m_aborted = true;
    else
    {
        m_timer.Start();
        try
        {
            ok = typeId == 0 ? statement->Execute(log) : statement->ExecuteTyped(value, typeId, log);
        }
        catch (...)
        {
            // A registered function that throws must not unwind into the host.
            if (log != nullptr)
                log->LogMessage(0, "Error: the script call failed with an unexpected error", 0);
            ok = false;
        }
        StopTimer();
    }
    if (__builtin_expect(m_aborted, 0) && ReportStopped(log))
        ok = false;
    return ok;
}

bool CHalvaneFilter::CASImpl::ReportStopped(Orvex::Core::IMessageLog* log)
{
    m_aborted = false;
    if (log != nullptr)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "Error: script call stopped after %d ms",
                      static_cast<int>(m_limitMilliseconds));
        log->LogMessage(0, text, 0);
    }
    return true;
}

[[gnu::hot]] void CHalvaneFilter::CASImpl::Arm(Limit limit)
{
    if (limit == Limit::kKeep)
        return;
    m_sampleBlock = false;
    m_limitMilliseconds =
        limit == Limit::kOther ? HalvaneSettings::kCallLimitMilliseconds : HalvaneSettings::kBlockCallLimitMilliseconds;
    // A block's call reads no clock: the watchdog times it.
    if (limit == Limit::kBlockCall)
        m_timer.SetCallLimit(m_limitMilliseconds);
    else
        m_timer.SetDeadline(m_limitMilliseconds);
}

[[gnu::hot]] void CHalvaneFilter::CASImpl::StopTimer()
{
    if (__builtin_expect(!m_timer.Stop(), 1))
        return;
    // Stopped, even when the call ended just as the watchdog aborted it: the
    // context may still hold that abort, which the next Prepare would keep
    // after a finished run. The block call prepares its own context anew.
    m_aborted = true;
    if (m_processBlock.has_value() && m_guarded == m_blockContext)
        m_processBlock->Unprepare();
    else if (m_guarded != nullptr)
        m_guarded->Unprepare();
}

bool CHalvaneFilter::CASImpl::computeOutputData()
{
    // The output pass runs on the thread that refreshes the outputs, often
    // the audio thread at the end of a block.
    CThreadScriptData::Keep();
    return Run(m_computeOutputData.get(), Limit::kOther, true);
}

bool CHalvaneFilter::CASImpl::getTailSize(std::int32_t& samples)
{
    return RunQuery(m_getTailSize.get(), &samples, AngelScript::asTYPEID_INT32);
}

bool CHalvaneFilter::CASImpl::getLatency(std::int32_t& samples)
{
    return RunQuery(m_getLatency.get(), &samples, AngelScript::asTYPEID_INT32);
}

bool CHalvaneFilter::CASImpl::wantSilence(bool& silence)
{
    return RunQuery(m_wantSilence.get(), &silence, AngelScript::asTYPEID_BOOL);
}

bool CHalvaneFilter::CASImpl::GetOutputParameter(std::int32_t index, double& value) const
{
    if (index < 0 || index >= Length(m_outputParameters))
        return false;
    value = *static_cast<const double*>(m_outputParameters->At(static_cast<AngelScript::asUINT>(index)));
    return true;
}

bool CHalvaneFilter::CASImpl::GetOutputString(std::int32_t index, const char*& text) const
{
    if (index < 0 || index >= Length(m_outputStrings))
        return false;
    text = static_cast<const std::string*>(m_outputStrings->At(static_cast<AngelScript::asUINT>(index)))->c_str();
    return true;
}

bool CHalvaneFilter::CASImpl::GetOutputStringMaxLength(std::int32_t index, std::int32_t& length) const
{
    if (index < 0 || index >= Length(m_outputStringsMaxLengths))
        return false;
    length = *static_cast<const int*>(m_outputStringsMaxLengths->At(static_cast<AngelScript::asUINT>(index)));
    return true;
}

bool CHalvaneFilter::CASImpl::ClampInputParametersCount()
{
    m_metadata.scriptInputParamsCount =
        std::min(static_cast<std::int32_t>(m_metadata.inputDeclarations.size()), Length(m_inputParameters));
    return true;
}

bool CHalvaneFilter::CASImpl::UpdateInputs()
{
    m_sampleBlock = false;
    const std::int32_t strings = std::min(Length(m_inputStrings), kInputStringsCount);
    for (std::int32_t k = 0; k < strings; ++k)
    {
        const char* text = m_metadata.inputStringValues[k];
        static_cast<std::string*>(m_inputStrings->At(static_cast<AngelScript::asUINT>(k)))
            ->assign(text != nullptr ? text : "");
    }
    ClampInputParametersCount();
    const bool parameters = updateInputParameters();
    return updateInputParametersForBlock() && parameters;
}

bool CHalvaneFilter::CASImpl::updateInputParameters()
{
    if (m_inputParameters != nullptr && m_metadata.inputParamValues != nullptr)
    {
        const std::int32_t count = std::min(Length(m_inputParameters), m_metadata.scriptInputParamsCount);
        for (std::int32_t i = 0; i < count; ++i)
            *static_cast<double*>(m_inputParameters->At(static_cast<AngelScript::asUINT>(i))) =
                m_metadata.inputParamValues[i];
    }
    return Run(m_updateInputParameters.get(), m_sampleBlock ? Limit::kKeep : Limit::kOther, m_sampleBlock);
}

bool CHalvaneFilter::CASImpl::updateInputParametersForBlock()
{
    CThreadScriptData::Keep();
    return Run(m_updateForBlock.get(), Limit::kBlockCall, true);
}

[[gnu::hot]] bool CHalvaneFilter::CASImpl::processBlock(const Orvex::Audio::DSP::FilterProcessData& data)
{
    CThreadScriptData::Keep();
    if (!m_hasBlockData)
    {
        CopyDryInput(data, 0);
        return true;
    }
    // What the copies and the call read was asked for ahead (WarmBlock).
    const bool call = !m_blockCallDoesNothing && m_processBlock.has_value();
    CopyBlockParams();
    const auto frames = static_cast<AngelScript::asUINT>(std::max(data.samplesCount, 0));
    m_blockData.samplesToProcess = frames;
    WidenInputs(data, frames);
    // The script's queue is empty between blocks (see below), and a host's
    // list mostly is too: the copy and its lines are left out then.
    if (data.midiInput != nullptr && data.midiInput->GetCount() > 0)
        CopyMidiInput(*data.midiInput);
    m_blockData.transport = data.transport;
    // A call that would change nothing is not made: the outputs are the
    // arrays as filled, as after the call.
    const bool ok = !call || Execute(&*m_processBlock, m_blockContext, nullptr, 0, Limit::kBlockCall, true);
    // What the script did not write (all of it when the call failed) carries
    // the dry input.
    const std::int32_t outputs = data.outputs != nullptr ? data.outputs->GetCount() : 0;
    const std::int32_t written = ok ? NarrowOutputs(data, outputs, frames) : 0;
    if (__builtin_expect(written < outputs, 0))
        CopyDryInput(data, written);
    // Most blocks carry no MIDI either way: the queues are left alone then.
    if (__builtin_expect(m_inputMidi.GetLength() != 0 || m_outputMidi.GetLength() != 0, 0))
        SendMidiOutput(data);
    return ok;
}

[[gnu::hot]] void CHalvaneFilter::CASImpl::WarmBlock() const
{
    if (!m_hasBlockData)
        return;
    WarmBlockLines();
    if (!m_blockCallDoesNothing && m_processBlock.has_value())
        m_processBlock->Warm();
}

void CHalvaneFilter::CASImpl::SendMidiOutput(const Orvex::Audio::DSP::FilterProcessData& data)
{
    // What the script sent before it failed still goes out.
    if (data.midiOutput != nullptr)
        for (std::uint32_t i = 0; i < m_outputMidi.GetLength(); ++i)
        {
            const ScriptApi::MidiEvent& event = *m_outputMidi.At(i);
            // A 3-byte event that still carries the fourth data byte.
            Orvex::Audio::MIDI::CMIDIEvent sent(event.byte0, event.byte1, event.byte2, event.timeStamp, 3);
            sent.GetData()[3] = event.byte3;
            data.midiOutput->ReceiveEvent(sent);
        }
    m_inputMidi.SetLength(0);
    m_outputMidi.SetLength(0);
}

[[gnu::hot]] void CHalvaneFilter::CASImpl::CopyBlockParams()
{
    // Into the arrays' buffers as kept at load: a script without parameters
    // touches neither array.
    if (m_blockParamsCount <= 0)
        return;
    if (m_metadata.blockBeginParamValues != nullptr && m_metadata.blockEndParamValues != nullptr)
    {
        const std::int32_t params =
            std::min(m_blockParamsCount, static_cast<std::int32_t>(m_metadata.inputDeclarations.size()));
        CopyValues(m_metadata.blockBeginParamValues, params, m_beginValues);
        CopyValues(m_metadata.blockEndParamValues, params, m_endValues);
        return;
    }
    // The script's own array, which it may have resized.
    const std::int32_t params = std::min(static_cast<std::int32_t>(ElementsOf(m_inputParameters)), m_blockParamsCount);
    if (params <= 0)
        return;
    const auto* values = static_cast<const double*>(BufferOf(m_inputParameters));
    CopyValues(values, params, m_beginValues);
    CopyValues(values, params, m_endValues);
}

[[gnu::hot, gnu::always_inline]] inline std::uint32_t CHalvaneFilter::CASImpl::ElementsOf(
    const CScriptArray* array) const
{
    if (array == nullptr)
        return 0;
    if (__builtin_expect(!m_arrayLayout.valid, 0))
        return array->GetSize();
    const char* buffer = nullptr;
    std::memcpy(&buffer, reinterpret_cast<const char*>(array) + m_arrayLayout.buffer, sizeof(buffer));
    std::uint32_t length = 0;
    if (buffer != nullptr)
        std::memcpy(&length, buffer + m_arrayLayout.length, sizeof(length));
    return length;
}

[[gnu::hot, gnu::always_inline]] inline void* CHalvaneFilter::CASImpl::BufferOf(CScriptArray* array) const
{
    if (__builtin_expect(!m_arrayLayout.valid, 0))
        return array->GetBuffer();
    char* buffer = nullptr;
    std::memcpy(&buffer, reinterpret_cast<const char*>(array) + m_arrayLayout.buffer, sizeof(buffer));
    return buffer != nullptr ? buffer + m_arrayLayout.data : nullptr;
}

void CHalvaneFilter::CASImpl::NoteBlockLines()
{
    m_warmRangesCount = 0;
    if (!m_hasBlockData)
        return;
    // In the order the block reads them: the parameters' copies, then the
    // channels' fill.
    NoteArrayLines(m_inputParameters, ElementsOf(m_inputParameters) * sizeof(double));
    NoteArrayLines(m_beginParams, ElementsOf(m_beginParams) * sizeof(double));
    NoteArrayLines(m_endParams, ElementsOf(m_endParams) * sizeof(double));
    CScriptArray* channels = m_blockData.samples;
    const std::uint32_t arrays = ElementsOf(channels);
    // An array of arrays holds a pointer to each.
    NoteArrayLines(channels, arrays * sizeof(void*));
    auto* const* samplesOf = arrays > 0 ? static_cast<CScriptArray* const*>(BufferOf(channels)) : nullptr;
    // The channels' objects and lengths alone: the fill writes their
    // elements from the start, which the processor's own prefetcher
    // streams, and asking for them as well only crowds the misses that
    // hold the block up (measured).
    for (std::uint32_t channel = 0; channel < arrays; ++channel)
        NoteArrayLines(samplesOf[channel], 0);
}

void CHalvaneFilter::CASImpl::NoteArrayLines(const CScriptArray* array, std::size_t elementBytes)
{
    if (array == nullptr)
        return;
    NoteLines(array, sizeof(CScriptArray));
    // The length sits just ahead of the elements in the add-on's buffer.
    const auto* buffer = static_cast<const char*>(BufferOf(const_cast<CScriptArray*>(array)));
    if (buffer != nullptr)
        NoteLines(buffer - 2 * sizeof(AngelScript::asUINT), 2 * sizeof(AngelScript::asUINT) + elementBytes);
}

void CHalvaneFilter::CASImpl::NoteLines(const void* start, std::size_t bytes)
{
    constexpr std::uintptr_t kLine = kWarmLineBytes;
    // The count fits the low bits of a line's address; longer runs the
    // processor's own prefetcher streams in anyway.
    constexpr std::uintptr_t kMaxLines = kLine;
    if (start == nullptr || bytes == 0)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(start) & ~(kLine - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(start) + bytes;
    const std::uintptr_t lines = std::min<std::uintptr_t>((end - begin + kLine - 1) / kLine, kMaxLines);
    // A range that starts on or right after the last one's lines joins it.
    if (m_warmRangesCount > 0)
    {
        std::uintptr_t& last = m_warmRanges[m_warmRangesCount - 1];
        const std::uintptr_t lastBegin = last & ~(kLine - 1);
        const std::uintptr_t lastEnd = WarmRangeEnd(last);
        if (begin >= lastBegin && begin <= lastEnd)
        {
            const std::uintptr_t joined =
                std::min((std::max(lastEnd, begin + lines * kLine) - lastBegin) / kLine, kMaxLines);
            last = lastBegin | (joined - 1);
            return;
        }
    }
    if (m_warmRangesCount < kWarmRanges)
        m_warmRanges[m_warmRangesCount++] = begin | (lines - 1);
}

[[gnu::hot, gnu::always_inline]] inline std::uintptr_t CHalvaneFilter::CASImpl::WarmRangeEnd(std::uintptr_t range)
{
    return (range & ~(kWarmLineBytes - 1)) + ((range & (kWarmLineBytes - 1)) + 1) * kWarmLineBytes;
}

[[gnu::hot, gnu::always_inline]] inline void CHalvaneFilter::CASImpl::WarmBlockLines() const
{
    for (std::int32_t i = 0; i < m_warmRangesCount; ++i)
    {
        const std::uintptr_t end = WarmRangeEnd(m_warmRanges[i]);
        for (std::uintptr_t line = m_warmRanges[i] & ~(kWarmLineBytes - 1); line < end; line += kWarmLineBytes)
            __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 3);
    }
}

[[gnu::hot]] void CHalvaneFilter::CASImpl::WidenInputs(const Orvex::Audio::DSP::FilterProcessData& data,
                                                       AngelScript::asUINT frames)
{
    // The channels' arrays straight from the outer array's buffer, read in
    // place: no call into the array library unless a length changes.
    CScriptArray* channels = m_blockData.samples;
    const auto arrays = static_cast<std::int32_t>(ElementsOf(channels));
    if (arrays <= 0)
        return;
    auto* const* samplesOf = static_cast<CScriptArray* const*>(BufferOf(channels));
    const std::int32_t inputs = data.inputs != nullptr ? std::min(data.inputs->GetCount(), arrays) : 0;
    for (std::int32_t channel = 0; channel < arrays; ++channel)
    {
        CScriptArray* samples = samplesOf[channel];
        // Resizing to the same length still checks the size limit each time;
        // a new length may move the elements, whose length line the block
        // warms.
        if (ElementsOf(samples) != frames)
        {
            samples->Resize(frames);
            NoteBlockLines();
        }
        if (channel >= inputs)
            continue;
        const Orvex::Audio::DSP::IAudioStream* stream = data.inputs->GetAt(channel);
        const float* source = stream->GetSamples();
        const std::int32_t stride = stream->GetIncrement();
        auto* target = static_cast<double*>(BufferOf(samples));
        // A contiguous stream gets a loop the compiler vectorises.
        if (__builtin_expect(stride == 1, 1))
            m_converters.widen(source, target, frames);
        else
            for (AngelScript::asUINT frame = 0; frame < frames; ++frame)
                target[frame] = static_cast<double>(source[static_cast<std::ptrdiff_t>(frame) * stride]);
    }
}

[[gnu::hot]] std::int32_t CHalvaneFilter::CASImpl::NarrowOutputs(const Orvex::Audio::DSP::FilterProcessData& data,
                                                                 std::int32_t outputsCount, AngelScript::asUINT frames)
{
    // The script may have replaced, shortened or emptied its arrays: read
    // them afresh, and only as far as they reach.
    CScriptArray* channels = m_blockData.samples;
    const std::int32_t outputs = std::min(outputsCount, static_cast<std::int32_t>(ElementsOf(channels)));
    if (outputs <= 0)
        return 0;
    auto* const* samplesOf = static_cast<CScriptArray* const*>(BufferOf(channels));
    for (std::int32_t channel = 0; channel < outputs; ++channel)
    {
        CScriptArray* samples = samplesOf[channel];
        if (__builtin_expect(samples == nullptr || ElementsOf(samples) < frames, 0))
        {
            CopyDryInput(data, channel, channel + 1);
            continue;
        }
        Orvex::Audio::DSP::IAudioStream* stream = data.outputs->GetAt(channel);
        float* target = stream->GetWriteSamples();
        const std::int32_t stride = stream->GetIncrement();
        const auto* source = static_cast<const double*>(BufferOf(samples));
        if (__builtin_expect(stride == 1, 1))
            m_converters.narrow(source, target, frames);
        else
            for (AngelScript::asUINT frame = 0; frame < frames; ++frame)
                target[static_cast<std::ptrdiff_t>(frame) * stride] = FlushToOutput(source[frame]);
    }
    return outputs;
}

void CHalvaneFilter::CASImpl::CopyMidiInput(
    const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events)
{
    // Beyond the reserved room the queue would allocate on the audio thread.
    const auto count = static_cast<std::uint32_t>(std::max(events.GetCount(), 0));
    m_inputMidi.SetLength(std::min(count, m_inputMidi.GetCapacity()));
    for (std::uint32_t i = 0; i < m_inputMidi.GetLength(); ++i)
    {
        const Orvex::Audio::MIDI::IConstMIDIEvent& source = *events.GetAt(static_cast<std::int32_t>(i));
        ScriptApi::MidiEvent& target = *m_inputMidi.At(i);
        std::uint8_t bytes[4] = {};
        std::memcpy(bytes, source.GetData(), static_cast<std::size_t>(std::clamp(source.GetSize(), 0, 4)));
        target.byte0 = bytes[0];
        target.byte1 = bytes[1];
        target.byte2 = bytes[2];
        target.byte3 = bytes[3];
        target.timeStamp = source.GetTimeStamp();
    }
}

bool CHalvaneFilter::CASImpl::ClearIOSample()
{
    CThreadScriptData::Keep();
    // A new block of frames: its calls share the block's time.
    Arm(Limit::kBlock);
    m_sampleBlock = true;
    const std::int32_t count = Length(m_ioSample);
    for (std::int32_t i = 0; i < count; ++i)
        *static_cast<double*>(m_ioSample->At(static_cast<AngelScript::asUINT>(i))) = 0.0;
    return true;
}

bool CHalvaneFilter::CASImpl::processSample(const SampleFrameChannels& frame)
{
    if (m_ioSample == nullptr)
        return true;
    auto* io = static_cast<double*>(m_ioSample->GetBuffer());
    const std::int32_t length = Length(m_ioSample);
    const std::int32_t inputs = std::min(frame.inputsCount, length);
    for (std::int32_t i = 0; i < inputs; ++i)
        io[i] = static_cast<double>(frame.inputs[i][frame.inputPositions[i]]);
    // Frames called without ClearIOSample start a block's time of their own.
    const bool ok = Run(m_processSample.get(), m_sampleBlock ? Limit::kKeep : Limit::kBlock, true);
    m_sampleBlock = true;
    // Channels the array does not cover (more than at load) get silence.
    for (std::int32_t i = 0; i < frame.outputsCount; ++i)
        frame.outputs[i][frame.outputPositions[i]] = i < length ? FlushToOutput(io[i]) : 0.0f;
    return ok;
}

} // namespace PluginsFilters
