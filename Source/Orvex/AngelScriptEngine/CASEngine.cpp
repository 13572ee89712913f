/*
 * Owns an AngelScript engine with its context, section builder and optional JIT compiler, and
 * receives the library's callbacks. Init clears any earlier engine, sets properties, registers the
 * script API and then makes the context and builder; Reset takes them down in dependency order.
 * During a build, sections pass through OnSection, which registers the pending add-ons they name
 * before the text joins the module. Compiler messages go through Report, script exceptions
 * straight to the log. Namespace registrars and the JIT switch are shared between engines, behind
 * a mutex and an atomic.
 */
#include "Orvex/AngelScriptEngine/CASEngine.h"

#include "Orvex/AngelScriptEngine/ASEngineGenericCalls.h"
#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AngelScriptEngine/CASLogScope.h"
#include "Orvex/AngelScriptEngine/CScriptStopWatch.h"
#include "Orvex/AngelScriptEngine/CScriptXmlNode.h"
#include "Orvex/AngelScriptEngine/CSectionCallbackBuilder.h"
#include "Orvex/AngelScriptEngine/CUTF8Iterator.h"
#include "Orvex/AngelScriptEngine/CallingConvention.h"
#include "Orvex/Core/IMessageLog.h"
#include "Platform/AngelScriptJIT/asCJITCompiler.h"
#include "Platform/OS/ShellCommand.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

namespace Orvex::AngelScriptEngine
{

using namespace AngelScript;

namespace
{

// Guards the map from Registrars. Both are function-local statics, built on first use, so a
// registrar can be set during another file's static initialization.
std::mutex& RegistrarsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The caller must hold RegistrarsMutex for as long as it uses the map.
std::map<std::string, CASEngine::NamespaceRegistrar>& Registrars()
{
    static std::map<std::string, CASEngine::NamespaceRegistrar> registrars;
    return registrars;
}

// Returns a copy of the function pointer and drops the lock, so the registrar runs unlocked and
// may itself call SetNamespaceRegistrar without a deadlock.
CASEngine::NamespaceRegistrar FindRegistrar(const char* name)
{
    std::lock_guard<std::mutex> lock(RegistrarsMutex());
    const auto found = Registrars().find(name);
    return found != Registrars().end() ? found->second : nullptr;
}

std::atomic<bool>& ScriptJITSetting()
{
    static std::atomic<bool> on{true};
    return on;
}

// The environment value "0" overrides the setting; any other value, such as "1" or an empty one,
// leaves the decision to SetScriptJIT. On processors other than x86-64 the answer is always false.
bool ScriptJITWanted()
{
#if defined(__x86_64__)
    const char* variable = std::getenv("HALVANE_SCRIPT_JIT");
    if (variable != nullptr && std::strcmp(variable, "0") == 0)
        return false;
    return ScriptJITSetting().load();
#else
    return false;
#endif
}

// The script library's thread manager, held while this image is loaded. A
// static object rather than an atexit handler: in a plug-in module, static
// objects end when the host unloads the module, while an atexit handler may
// be kept for the process's exit (a sanitizer runtime's atexit does that) and
// then jump into the unloaded image.
class CMultithreadHold
{
public:
    CMultithreadHold() { asPrepareMultithread(); }
    ~CMultithreadHold() { asUnprepareMultithread(); }
    CMultithreadHold(const CMultithreadHold&) = delete;
    CMultithreadHold& operator=(const CMultithreadHold&) = delete;
};

// Initialization of a local static is thread-safe, so when several engines start at once one
// thread prepares the library and the others wait for it.
void PrepareLibraryOnce()
{
    static const CMultithreadHold hold;
    (void)hold;
}

// The add-ons and bindings an on-demand engine registers when a text first
// names one of them (any word as a part of a longer one too: a comment or
// a longer name costs a registration, never a missing type). Entry k is bit
// k of the pending set; `needs` are the bits registered before it.
struct OnDemandAddOn
{
    // Slots without a word are null, and the search skips them.
    const char* words[4];
    unsigned needs;
    void (*registrar)(asIScriptEngine* engine);
};

// The entries' order in the table.
enum OnDemandIndex : unsigned
{
    // Each value is both a row of kOnDemandAddOns and a bit number, so a new add-on must take the
    // same position in the enum and in the table.
    kDateTimeIndex,
    kFileIndex,
    kFileSystemIndex,
    kRefIndex,
    kDictionaryIndex,
    kXmlNodeIndex,
    kUTF8Index,
    kStopWatchIndex,
    kOnDemandCount
};

constexpr unsigned kDateTimeBit = 1U << kDateTimeIndex;
constexpr unsigned kDictionaryBit = 1U << kDictionaryIndex;

const OnDemandAddOn kOnDemandAddOns[kOnDemandCount] = {
    {{"datetime"}, 0, [](asIScriptEngine* engine) { RegisterOptionalAddOn(engine, OptionalAddOn::kDateTime); }},
    {{"file"}, 0, [](asIScriptEngine* engine) { RegisterOptionalAddOn(engine, OptionalAddOn::kFile); }},
    {{"filesystem"},
     kDateTimeBit,
     [](asIScriptEngine* engine) { RegisterOptionalAddOn(engine, OptionalAddOn::kFileSystem); }},
    {{"ref"}, 0, [](asIScriptEngine* engine) { RegisterOptionalAddOn(engine, OptionalAddOn::kRef); }},
    {{"dictionary"}, 0, [](asIScriptEngine* engine) { RegisterOptionalAddOn(engine, OptionalAddOn::kDictionary); }},
    // Its nodes' attributes are a dictionary.
    {{"Xml"}, kDictionaryBit, &RegisterXmlNodeAPI},
    // All in the namespace "utf8".
    {{"utf8"}, 0, &RegisterUTF8API},
    {{"StopWatch"}, 0, &RegisterStopWatchAPI},
};

// Eight entries give (1 << 8) - 1 = 255, that is bits 0 to 7.
constexpr unsigned kAllOnDemand = (1U << kOnDemandCount) - 1;
static_assert(kOnDemandCount < 32, "one bit per on-demand add-on");

} // namespace

// A null registrar removes the name. An engine that has already registered the namespace keeps it,
// since its own flag stays set until Reset.
void CASEngine::SetNamespaceRegistrar(const char* name, NamespaceRegistrar registrar)
{
    if (name == nullptr)
        return;
    std::lock_guard<std::mutex> lock(RegistrarsMutex());
    if (registrar != nullptr)
        Registrars()[name] = registrar;
    else
        Registrars().erase(name);
}

// Read during Init, so an engine that already exists keeps the mode it was started with.
void CASEngine::SetScriptJIT(bool on)
{
    ScriptJITSetting().store(on);
}

bool CASEngine::IsScriptJITEnabled()
{
    return ScriptJITWanted();
}

CASEngine::CASEngine() = default;

CASEngine::~CASEngine()
{
    Reset();
}

// After a false result, whatever was created so far stays until the next Init or the destructor
// calls Reset.
bool CASEngine::Init(Core::IMessageLog* log, Registration registration)
{
    const CLogScope scope(*this, log);
    Reset();
    PrepareLibraryOnce();

    m_engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (m_engine == nullptr)
        return false;
    // Set before any registration, so that errors in the declarations below reach the log.
    if (m_engine->SetMessageCallback(asFUNCTION(OnMessage), this, asCALL_CDECL) < 0)
        return false;

    // With automatic collection off, cyclic garbage waits for CollectGarbageStep or
    // CollectGarbage.
    m_engine->SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, 0);
    m_engine->SetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES, 1);
    m_engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, 1);
    m_engine->SetEngineProperty(asEP_OPTIMIZE_BYTECODE, 1);
    // Single quotes then denote a character's number instead of a string.
    m_engine->SetEngineProperty(asEP_USE_CHARACTER_LITERALS, 1);
    // Virtual properties from the application and from scripts, without the
    // `property` keyword.
    const int accessorMode = m_engine->SetEngineProperty(asEP_PROPERTY_ACCESSOR_MODE, 2);
    // Without the JIT the entry instructions would only slow the virtual
    // machine down, so they are asked for only with it.
    if (ScriptJITWanted())
    {
        // The instructions are put in at compile time, so the property and the compiler must be in
        // place before any script is built.
        m_engine->SetEngineProperty(asEP_INCLUDE_JIT_INSTRUCTIONS, 1);
        m_jitCompiler = new Platform::AngelScriptJIT::asCJITCompiler(1);
        m_engine->SetJITCompiler(m_jitCompiler);
    }
    else
        m_engine->SetEngineProperty(asEP_INCLUDE_JIT_INSTRUCTIONS, 0);
    // Scripts that use virtual properties without the keyword would not compile, so a refused mode
    // fails Init.
    if (accessorMode < 0)
        return false;

    if (registration == Registration::kOnDemand)
    {
        RegisterCoreAddOns(m_engine);
        // Marks every optional add-on as pending; RegisterNamedAddOns and RequireNamespace clear
        // the bits as they register them.
        m_pendingAddOns = kAllOnDemand;
    }
    else
    {
        RegisterStandardAddOns(m_engine);
        RegisterXmlNodeAPI(m_engine);
        RegisterUTF8API(m_engine);
        RegisterStopWatchAPI(m_engine);
    }
    // The ids can be looked up only once the add-ons that define these types are registered, which
    // both branches above have done.
    m_anyTypeId = m_engine->GetTypeIdByDecl("any@");
    m_stringTypeId = m_engine->GetTypeIdByDecl("string");
    RegisterGlobalFunctions();
    // RegisterGlobalFunctions does not check its single registrations. This is the last of them
    // and depends on both string and bytecode, so finding it serves as the check for the set.
    if (m_engine->GetGlobalFunctionByDecl("bytecode@ compileEval(const string &in)") == nullptr)
        return false;

    m_context = m_engine->CreateContext();
    if (m_context == nullptr)
        return false;
    m_context->SetExceptionCallback(asFUNCTION(OnException), this, asCALL_CDECL);
    MakeBuilder();
    return true;
}

void CASEngine::MakeBuilder()
{
    delete m_builder;
    m_builder = new CSectionCallbackBuilder();
    // The sections pass by the add-ons they name on their way to the module,
    // included files too, and are recorded for a later load of the same.
    m_builder->SetSectionCallback(&OnSection, this);
}

// The section "a.as" with offset 0 and text "int x;" is recorded as "4:a.as:0:6:int x;". The
// length prefixes keep the record unambiguous even if a name or text contains colons, so equal
// records mean equal sections. A null name is recorded like an empty one.
void CASEngine::RecordSectionInto(std::string& record, const char* text, std::size_t length, const char* sectionName,
                                  int lineOffset)
{
    const std::string name = sectionName != nullptr ? sectionName : "";
    record += std::to_string(name.size()) + ':' + name + ':' + std::to_string(lineOffset) + ':' +
              std::to_string(length) + ':';
    record.append(text, length);
}

int CASEngine::OnSection(const char* text, std::size_t length, const char* sectionName, int lineOffset,
                         CSectionCallbackBuilder& /*builder*/, void* wrapper)
{
    auto& self = *static_cast<CASEngine*>(wrapper);
    // The types must exist before the module is built, or the names in this section would not
    // resolve.
    self.RegisterNamedAddOns(text, length);
    // A negative value is the library's sign of failure.
    if (self.m_module == nullptr)
        return -1;
    RecordSectionInto(self.m_sections, text, length, sectionName, lineOffset);
    return self.m_module->AddScriptSection(sectionName, text, length, lineOffset);
}

// The search is a plain, case-sensitive substring match: "filesystem" also brings in the file
// add-on, and so does "profile". Pending bits are tested afresh for each entry, because
// registering one may have cleared others.
void CASEngine::RegisterNamedAddOns(const char* text, std::size_t length)
{
    if (m_pendingAddOns == 0 || m_engine == nullptr || text == nullptr)
        return;
    const std::string_view view(text, length);
    for (unsigned index = 0; index < kOnDemandCount; ++index)
    {
        if ((m_pendingAddOns & (1U << index)) == 0)
            continue;
        for (const char* word : kOnDemandAddOns[index].words)
            if (word != nullptr && view.find(word) != std::string_view::npos)
            {
                RegisterPendingAddOn(index);
                break;
            }
    }
}

// For the XML entry, bit 5 is cleared first, then the dictionary at bit 4 is registered if still
// pending, and only then the XML binding, whose declarations use it.
void CASEngine::RegisterPendingAddOn(unsigned index)
{
    const unsigned bit = 1U << index;
    if ((m_pendingAddOns & bit) == 0)
        return;
    // Cleared before the recursion, so no add-on is registered twice and a cycle in the needs
    // would still end.
    m_pendingAddOns &= ~bit;
    for (unsigned need = 0; need < kOnDemandCount; ++need)
        if ((kOnDemandAddOns[index].needs & (1U << need)) != 0)
            RegisterPendingAddOn(need);
    kOnDemandAddOns[index].registrar(m_engine);
}

void CASEngine::RegisterGlobalFunctions()
{
    // The native forms are methods of this wrapper called as globals; the
    // generic forms take the wrapper as their auxiliary object.
    RegisterFunction(m_engine, "void print(const string &in)", asMETHOD(CASEngine, Print), asCALL_THISCALL_ASGLOBAL,
                     asFUNCTION(GenericCalls::Print), this);
    RegisterFunction(m_engine, "double rand(double min=0,double max=1)", asMETHOD(CASEngine, RandomValue),
                     asCALL_THISCALL_ASGLOBAL, asFUNCTION(GenericCalls::Rand), this);
    RegisterFunction(m_engine, "int system(const string &in)", asMETHOD(CASEngine, System), asCALL_THISCALL_ASGLOBAL,
                     asFUNCTION(GenericCalls::System), this);
    RegisterFunction(m_engine, "int system(const string &in,string& out)", asMETHOD(CASEngine, SystemWithOutput),
                     asCALL_THISCALL_ASGLOBAL, asFUNCTION(GenericCalls::SystemWithOutput), this);

    // The type must come before the functions below, whose declarations name it. It has reference
    // semantics, so its lifetime rests on the two counting behaviours.
    m_engine->RegisterObjectType("bytecode", 0, asOBJ_REF);
    RegisterBehaviour(m_engine, "bytecode", asBEHAVE_ADDREF, "void f()", asMETHOD(BytecodeItem, AddRef),
                      asCALL_THISCALL, asFUNCTION(GenericCalls::AddRef));
    RegisterBehaviour(m_engine, "bytecode", asBEHAVE_RELEASE, "void f()", asMETHOD(BytecodeItem, Release),
                      asCALL_THISCALL, asFUNCTION(GenericCalls::Release));

    RegisterFunction(m_engine, "bool exec(const string &in)", asMETHOD(CASEngine, ExecuteText),
                     asCALL_THISCALL_ASGLOBAL, asFUNCTION(GenericCalls::ExecText), this);
    RegisterFunction(m_engine, "bool exec(const bytecode &in)", asMETHOD(CASEngine, ExecuteItem),
                     asCALL_THISCALL_ASGLOBAL, asFUNCTION(GenericCalls::ExecBytecode), this);
    RegisterFunction(m_engine, "bytecode@ compile(const string &in)", asMETHOD(CASEngine, CompileFunctionItem),
                     asCALL_THISCALL_ASGLOBAL, asFUNCTION(GenericCalls::Compile), this);
    RegisterFunction(m_engine, "any@ eval(const string &in)", asMETHOD(CASEngine, EvaluateText),
                     asCALL_THISCALL_ASGLOBAL, asFUNCTION(GenericCalls::EvalText), this);
    RegisterFunction(m_engine, "any@ eval(const bytecode &in)", asMETHOD(CASEngine, EvaluateItem),
                     asCALL_THISCALL_ASGLOBAL, asFUNCTION(GenericCalls::EvalBytecode), this);
    RegisterFunction(m_engine, "bytecode@ compileEval(const string &in)", asMETHOD(CASEngine, CompileExpression),
                     asCALL_THISCALL_ASGLOBAL, asFUNCTION(GenericCalls::CompileEval), this);
}

// Can be called repeatedly and on an engine that was never started. The context goes first because
// it holds references into the engine.
void CASEngine::Reset()
{
    if (m_context != nullptr)
        m_context->Release();
    m_context = nullptr;
    // Shutting down also discards the modules, so m_module is dangling from here on and is merely
    // set to null below, not released.
    if (m_engine != nullptr)
        m_engine->ShutDownAndRelease();
    m_engine = nullptr;
    delete m_builder;
    m_builder = nullptr;
    // Only now: the engine released its functions' code through it.
    delete m_jitCompiler;
    m_jitCompiler = nullptr;
    m_module = nullptr;
    m_moduleBuilt = false;
    m_moduleAside = false;
    m_pendingAddOns = 0;
    m_openGLRegistered = false;
    m_graphicsRegistered = false;
    m_guiRegistered = false;
    // Frees the library's data for the calling thread alone; other threads that ran scripts need
    // their own cleanup.
    asThreadCleanup();
}

// Null for a name not listed here. RequireNamespace refuses such a name even if a registrar was
// set for it.
bool* CASEngine::NamespaceFlag(const char* name)
{
    if (std::strcmp(name, "OpenGL") == 0)
        return &m_openGLRegistered;
    if (std::strcmp(name, "Ov::Graphics") == 0)
        return &m_graphicsRegistered;
    if (std::strcmp(name, "Ov::GUI") == 0)
        return &m_guiRegistered;
    return nullptr;
}

// Registers a namespace at most once per engine; later calls just return true. Without a registrar
// the flag stays false, so a later call can still succeed once one has been set.
bool CASEngine::RequireNamespace(const char* name)
{
    bool* flag = name != nullptr ? NamespaceFlag(name) : nullptr;
    if (flag == nullptr || m_engine == nullptr)
        return false;
    if (!*flag)
    {
        const NamespaceRegistrar registrar = FindRegistrar(name);
        if (registrar == nullptr)
            return false;
        // A framework namespace may use any of them.
        for (unsigned index = 0; index < kOnDemandCount; ++index)
            RegisterPendingAddOn(index);
        // Runs after the add-ons are in, since its declarations may use their types.
        registrar(*this);
        *flag = true;
    }
    return true;
}

// False before a build has succeeded and while m_moduleAside is set, whatever m_builtSections
// still holds. Otherwise an empty text is always found.
bool CASEngine::BuiltSectionsContain(std::string_view text) const
{
    return m_moduleBuilt && !m_moduleAside && m_builtSections.find(text) != std::string::npos;
}

bool CASEngine::RegisterGlobalProperty(const char* declaration, void* address, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    if (m_engine == nullptr || declaration == nullptr)
        return false;
    // The declaration may itself name a pending type, as "dictionary settings" does, and would be
    // rejected if that type were not registered first.
    RegisterNamedAddOns(declaration, std::strlen(declaration));
    // The library keeps the address and not a copy of the value, so the variable must outlive its
    // use by scripts.
    return m_engine->RegisterGlobalProperty(declaration, address) >= 0;
}

// Does a small part of a collection, so that repeated calls spread the cost; CollectGarbage runs a
// full cycle in one go.
void CASEngine::CollectGarbageStep()
{
    if (m_engine != nullptr)
        m_engine->GarbageCollect(asGC_ONE_STEP, 1);
}

void CASEngine::CollectGarbage()
{
    if (m_engine != nullptr)
        m_engine->GarbageCollect(asGC_FULL_CYCLE, 1);
}

// Without a log the text goes to standard output. The "%s" format keeps percent signs in a
// script's text from being read as conversions.
void CASEngine::Print(const std::string& text)
{
    if (m_log != nullptr)
        m_log->LogMessage(Core::IMessageLog::kInformation, text.c_str(), 0);
    else if (!text.empty())
        std::printf("%s", text.c_str());
}

int CASEngine::RunShellCommand(const std::string& command, std::string* output)
{
    // Captured here first: a script's string may sit misaligned on the
    // script stack, which only this library's code is built to accept.
    std::string captured;
    const int result =
        Platform::OS::RunShellCommand(command.empty() ? nullptr : command.c_str(), output ? &captured : nullptr);
    // Assigned whatever the exit result is, so the old content of output is replaced even when the
    // command fails.
    if (output != nullptr)
        *output = std::move(captured);
    return result;
}

// Formats a compiler message as, for example, "Error: text in a.as(3:5)" with row 3 and column 5.
// Messages that are neither errors nor warnings get no prefix, and the position is dropped when
// the section has no name.
void CASEngine::OnMessage(const asSMessageInfo* message, void* wrapper)
{
    auto& self = *static_cast<CASEngine*>(wrapper);
    if (self.m_log == nullptr && self.m_capture == nullptr)
        return;
    if (message == nullptr)
    {
        self.Report(Core::IMessageLog::kInformation, "Unknown Error");
        return;
    }
    std::string text;
    int type = Core::IMessageLog::kInformation;
    if (message->type == asMSGTYPE_ERROR)
    {
        text = "Error: ";
        type = Core::IMessageLog::kError;
    }
    else if (message->type == asMSGTYPE_WARNING)
    {
        text = "Warning: ";
        type = Core::IMessageLog::kWarning;
    }
    text += message->message != nullptr ? message->message : "";
    if (message->section != nullptr && message->section[0] != '\0')
        text += " in " + std::string(message->section) + "(" + std::to_string(message->row) + ":" +
                std::to_string(message->col) + ")";
    self.Report(type, text);
}

// A capture takes the message exclusively: it reaches neither the build record nor the log.
// Otherwise it is recorded while m_recordBuild is set and also logged if there is a log.
void CASEngine::Report(int type, const std::string& text)
{
    if (m_capture != nullptr)
    {
        m_capture->emplace_back(type, text);
        return;
    }
    if (m_recordBuild)
        m_buildMessages.emplace_back(type, text);
    if (m_log != nullptr)
        m_log->LogMessage(type, text.c_str(), 0);
}

// Writes to the log directly instead of through Report, so runtime exceptions enter neither a
// capture nor the recorded build messages.
void CASEngine::OnException(asIScriptContext* context, void* wrapper)
{
    Core::IMessageLog* log = static_cast<CASEngine*>(wrapper)->m_log;
    if (log == nullptr)
        return;
    std::string text = "Exception: ";
    const char* exception = context->GetExceptionString();
    text += exception != nullptr ? exception : "";
    int column = 0;
    const char* section = nullptr;
    // Returns the line and fills in the column and section; the section may stay null, in which
    // case the text carries no position.
    const int line = context->GetExceptionLineNumber(&column, &section);
    if (section != nullptr && section[0] != '\0')
        text += " in " + std::string(section) + "(" + std::to_string(line) + ":" + std::to_string(column) + ")";
    log->LogMessage(Core::IMessageLog::kError, text.c_str(), 0);
}

} // namespace Orvex::AngelScriptEngine
