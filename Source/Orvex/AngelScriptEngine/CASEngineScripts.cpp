// Building, compiling and running scripts and snippets.
#include "Orvex/AngelScriptEngine/CASEngine.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AngelScriptEngine/CASLogScope.h"
#include "Orvex/AngelScriptEngine/CSectionCallbackBuilder.h"
#include "Orvex/Core/OwnedPtr.h"
#include "Orvex/Core/RefCountItem.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Orvex::AngelScriptEngine
{

using namespace AngelScript;

namespace
{

constexpr const char* kLocalScriptName = "_LocalScript_";
// Where a module set aside compares the sections a load would add.
constexpr const char* kReadingModuleName = "_Reading_";

int KeepSection(const char* text, std::size_t length, const char* sectionName, int lineOffset,
                CSectionCallbackBuilder& /*builder*/, void* record)
{
    CASEngine::RecordSectionInto(*static_cast<std::string*>(record), text, length, sectionName, lineOffset);
    return 0;
}

using BytecodeItemImpl = Core::RefCountItem<IASScript&, Core::OwnedPtr<IASScript>>;

// eval and compileEval take an expression, or a text that returns its own
// any handle (any "return" inside counts, also within a longer word).
std::string WrapExpression(const std::string& code)
{
    if (code.find("return") != std::string::npos)
        return code;
    std::string expression = code;
    if (!expression.empty() && expression.back() == ';')
        expression.pop_back();
    return "return any(" + expression + ");";
}

BytecodeItem* MakeItem(IASScript* script)
{
    return script != nullptr ? new BytecodeItemImpl(script) : nullptr;
}

// Entries for the JIT, suspend polls and a return: nothing that a run would
// change, nothing that could fail.
bool ByteCodeDoesNothing(asIScriptFunction* function)
{
    asUINT length = 0;
    const asDWORD* bc = function != nullptr ? function->GetByteCode(&length) : nullptr;
    if (bc == nullptr || length == 0)
        return false;
    for (asUINT pos = 0; pos < length;)
    {
        const auto op = static_cast<asEBCInstr>(*reinterpret_cast<const asBYTE*>(bc + pos));
        if (op != asBC_JitEntry && op != asBC_SUSPEND && op != asBC_RET)
            return false;
        pos += static_cast<asUINT>(asBCTypeSize[asBCInfo[op].type]);
    }
    return true;
}

} // namespace

class CASEngine::CRunScope
{
public:
    CRunScope(CASEngine& engine, asIScriptContext* context) : m_engine(engine), m_previous(engine.m_running)
    {
        m_engine.m_running = context;
    }
    ~CRunScope() { m_engine.m_running = m_previous; }
    CRunScope(const CRunScope&) = delete;
    CRunScope& operator=(const CRunScope&) = delete;

private:
    CASEngine& m_engine;
    asIScriptContext* m_previous;
};

CASEngine::CASScript::CASScript(CASEngine& engine, asIScriptFunction* function, void* argument,
                                asIScriptContext* context)
    : m_function(function), m_engine(engine), m_argument(argument), m_ownContext(context),
      m_doesNothing(ByteCodeDoesNothing(function))
{
    // Prepared now, where the script is made: the context's stack is
    // reserved here rather than on the first run. Learning the direct
    // call's frame leaves the context to be prepared again.
    if (m_ownContext == nullptr)
        return;
    m_prepared = PrepareOwnContext();
    if (m_prepared && m_engine.m_jitCompiler != nullptr)
    {
        m_direct.Set(m_ownContext, m_function, *m_engine.m_jitCompiler);
        m_prepared = PrepareOwnContext();
    }
}

CASEngine::CASScript::~CASScript()
{
    if (m_ownContext != nullptr)
        m_ownContext->Release();
    if (m_function != nullptr)
        m_function->Release();
}

asIScriptContext* CASEngine::CASScript::GetContext() const
{
    return m_ownContext != nullptr ? m_ownContext : m_engine.m_context;
}

void CASEngine::CASScript::Unprepare()
{
    m_prepared = false;
    if (asIScriptContext* context = GetContext())
        context->Unprepare();
}

// A block's call runs these: hot, they share its code pages.
[[gnu::hot]] bool CASEngine::CASScript::Execute(Core::IMessageLog* log)
{
    const CLogScope scope(m_engine, log);
    return Run(nullptr, 0) == asEXECUTION_FINISHED;
}

bool CASEngine::CASScript::ExecuteTyped(void* storage, int returnTypeId, Core::IMessageLog* log)
{
    const CLogScope scope(m_engine, log);
    // A run whose return type is not the asked one still runs, but delivers
    // nothing and answers false.
    const bool typeMatches = m_function != nullptr && m_function->GetReturnTypeId() == returnTypeId;
    const int result = typeMatches ? Run(storage, returnTypeId) : Run(nullptr, 0);
    return typeMatches && result == asEXECUTION_FINISHED;
}

[[gnu::hot]] int CASEngine::CASScript::Run(void* storage, int returnTypeId)
{
    // A run from within a running script nests on that run's context.
    if (m_ownContext != nullptr && m_engine.m_running == nullptr)
        return RunOnOwnContext(storage, returnTypeId);
    if (m_function == nullptr || m_engine.m_context == nullptr)
        return -1;
    return m_engine.RunOnContext(m_function, m_engine.m_context, storage, returnTypeId, m_argument);
}

[[gnu::hot]] int CASEngine::CASScript::RunOnOwnContext(void* storage, int returnTypeId)
{
    if (!m_prepared && !PrepareOwnContext())
        return -1;
    int result = 0;
    {
        const CRunScope running(m_engine, m_ownContext);
        // A direct run that ends leaves the context prepared; one that
        // hands back leaves it for Execute to carry on.
        if (m_direct.Run())
            return asEXECUTION_FINISHED;
        m_prepared = false;
        result = m_ownContext->Execute();
    }
    if (result != asEXECUTION_FINISHED)
        return result;
    if (storage != nullptr && returnTypeId != 0)
        m_engine.CopyReturnValue(m_ownContext, storage, returnTypeId, result);
    // The next run's preparation now, while the context and the function
    // are in the cache: a run that comes after a pause then only executes.
    m_prepared = PrepareOwnContext();
    return result;
}

[[gnu::hot]] bool CASEngine::CASScript::PrepareOwnContext()
{
    // Preparing the function that the context ran last only resets its
    // stack.
    return m_function != nullptr && m_ownContext->Prepare(m_function) >= 0 &&
           (m_argument == nullptr || m_ownContext->SetArgAddress(0, m_argument) >= 0);
}

bool CASEngine::StartModule()
{
    DropAsideModule();
    if (m_module != nullptr)
        return true;
    m_sections.clear();
    m_moduleBuilt = false;
    if (m_engine == nullptr || m_builder == nullptr || m_builder->StartNewModule(m_engine, "") < 0)
        return false;
    // The engine's own module: the builder's may be the section callback's
    // stand-in.
    m_module = m_engine->GetModule("", asGM_ONLY_IF_EXISTS);
    return m_module != nullptr;
}

bool CASEngine::DiscardScripts()
{
    if (m_engine == nullptr || m_context == nullptr)
        return false;
    m_context->Unprepare();
    if (m_module != nullptr)
        m_module->Discard();
    m_module = nullptr;
    m_moduleBuilt = false;
    m_moduleAside = false;
    if (asIScriptModule* local = m_engine->GetModule(kLocalScriptName, asGM_ONLY_IF_EXISTS))
        local->Discard();
    // The old scripts' objects go now, not at some later collection that
    // the next script would pay for.
    m_engine->GarbageCollect(asGC_FULL_CYCLE);
    // A builder of its own for the next module: nothing of the old module's
    // includes or metadata carries over.
    MakeBuilder();
    return true;
}

bool CASEngine::SetScriptsAside()
{
    if (!m_moduleBuilt || m_moduleAside)
        return DiscardScripts();
    if (m_engine == nullptr || m_context == nullptr)
        return false;
    m_context->Unprepare();
    if (asIScriptModule* local = m_engine->GetModule(kLocalScriptName, asGM_ONLY_IF_EXISTS))
        local->Discard();
    m_engine->GarbageCollect(asGC_FULL_CYCLE);
    m_moduleAside = true;
    m_asideRegistrations = CountRegistrations();
    MakeBuilder();
    return true;
}

bool CASEngine::ResumeScripts(const char* path, const char* code, Core::IMessageLog* log)
{
    if (!m_moduleAside || path == nullptr)
        return false;
    const CLogScope scope(*this, log);
    // Registrations made after the build, before the module was set aside
    // (the user's own properties, add-ons a snippet named), are names its
    // sections did not use: a build now would resolve the same.
    bool same = false;
    std::vector<std::pair<int, std::string>> messages;
    if (CountRegistrations() == m_asideRegistrations)
    {
        std::string sections;
        CSectionCallbackBuilder reader;
        reader.SetSectionCallback(&KeepSection, &sections);
        m_capture = &messages;
        if (reader.StartNewModule(m_engine, kReadingModuleName) >= 0)
        {
            const int added =
                code != nullptr ? reader.AddSectionFromMemory(path, code) : reader.AddSectionFromFile(path);
            same = added >= 0 && !reader.SectionFailed() && sections == m_builtSections;
        }
        m_capture = nullptr;
        if (asIScriptModule* reading = m_engine->GetModule(kReadingModuleName, asGM_ONLY_IF_EXISTS))
            reading->Discard();
    }
    if (!same)
    {
        DropAsideModule();
        return false;
    }
    m_moduleAside = false;
    MakeBuilder();
    for (const auto& [type, text] : messages)
        Report(type, text);
    for (const auto& [type, text] : m_buildMessages)
        Report(type, text);
    return true;
}

void CASEngine::DropAsideModule()
{
    if (!m_moduleAside)
        return;
    m_moduleAside = false;
    m_moduleBuilt = false;
    if (m_module != nullptr)
        m_module->Discard();
    m_module = nullptr;
    m_engine->GarbageCollect(asGC_FULL_CYCLE);
}

bool CASEngine::Registrations::operator==(const Registrations& other) const
{
    return std::equal(std::begin(counts), std::end(counts), std::begin(other.counts)) &&
           pendingAddOns == other.pendingAddOns;
}

CASEngine::Registrations CASEngine::CountRegistrations() const
{
    Registrations registrations;
    if (m_engine == nullptr)
        return registrations;
    registrations.counts[0] = m_engine->GetGlobalFunctionCount();
    registrations.counts[1] = m_engine->GetGlobalPropertyCount();
    registrations.counts[2] = m_engine->GetObjectTypeCount();
    registrations.counts[3] = m_engine->GetEnumCount();
    registrations.counts[4] = m_engine->GetTypedefCount();
    registrations.counts[5] = m_engine->GetFuncdefCount();
    registrations.pendingAddOns = m_pendingAddOns;
    return registrations;
}

bool CASEngine::AddSectionFromFile(const char* path, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    return path != nullptr && StartModule() && m_builder->GetModule() != nullptr &&
           m_builder->AddSectionFromFile(path) >= 0;
}

bool CASEngine::AddSectionFromMemory(const char* sectionName, const char* code, Core::IMessageLog* log, int lineOffset)
{
    const CLogScope scope(*this, log);
    return sectionName != nullptr && code != nullptr && StartModule() && m_builder->GetModule() != nullptr &&
           m_builder->AddSectionFromMemory(sectionName, code, 0, lineOffset) >= 0;
}

bool CASEngine::Build(Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    if (!StartModule() || m_builder->GetModule() == nullptr)
        return false;
    m_buildMessages.clear();
    m_recordBuild = true;
    m_moduleBuilt = m_builder->BuildModule() >= 0;
    m_recordBuild = false;
    if (m_moduleBuilt)
        m_builtSections = m_sections;
    return m_moduleBuilt;
}

asIScriptFunction* CASEngine::CompileSnippet(const char* code, int returnTypeId, asIScriptModule* module,
                                             const char* sectionName, int line)
{
    if (code != nullptr)
        RegisterNamedAddOns(code, std::strlen(code));
    std::string text = returnTypeId == 0 ? "void" : m_engine->GetTypeDeclaration(returnTypeId, true);
    text += " _LocalScript_() {\n";
    text += code != nullptr ? code : "";
    text += "\n;}";

    // Keeps an object return type alive while a fresh module replaces the
    // one it may have come from.
    asITypeInfo* returnType =
        (returnTypeId & asTYPEID_MASK_OBJECT) != 0 ? m_engine->GetTypeInfoById(returnTypeId) : nullptr;
    if (returnType != nullptr)
        returnType->AddRef();
    if (module == nullptr)
        module = m_engine->GetModule(kLocalScriptName, asGM_ALWAYS_CREATE);
    if (sectionName == nullptr || sectionName[0] == '\0')
        sectionName = kLocalScriptName;

    // The snippet starts on the text's second line, so a message about its
    // first line carries `line` + 1.
    asIScriptFunction* function = nullptr;
    const int result =
        module != nullptr ? module->CompileFunction(sectionName, text.c_str(), line - 1, 0, &function) : -1;
    if (returnType != nullptr)
        returnType->Release();
    if (result < 0)
    {
        if (function != nullptr)
            function->Release();
        return nullptr;
    }
    return function;
}

IASScript* CASEngine::CompileFunction(const char* code, Core::IMessageLog* log, const char* sectionName, int line)
{
    const CLogScope scope(*this, log);
    if (!StartModule() || m_context == nullptr)
        return nullptr;
    asIScriptFunction* function = CompileSnippet(code, 0, m_module, sectionName, line);
    return function != nullptr ? new CASScript(*this, function) : nullptr;
}

IASScript* CASEngine::CompileTypedFunction(const char* code, int returnTypeId, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    if (!StartModule() || m_context == nullptr)
        return nullptr;
    asIScriptFunction* function = CompileSnippet(code, returnTypeId, m_module, nullptr, 0);
    return function != nullptr ? new CASScript(*this, function) : nullptr;
}

template <typename TPlace>
CASEngine::CASScript* CASEngine::MakeCall(const char* declaration, void* argument, Core::IMessageLog* log,
                                          bool ownContext, const TPlace& place)
{
    const CLogScope scope(*this, log);
    if (m_module == nullptr || m_context == nullptr || declaration == nullptr)
        return nullptr;
    asIScriptFunction* function = m_module->GetFunctionByDecl(declaration);
    const asUINT parameters = argument != nullptr ? 1 : 0;
    if (function == nullptr || function->GetParamCount() != parameters)
        return nullptr;
    asIScriptContext* context = nullptr;
    if (ownContext)
    {
        context = m_engine->CreateContext();
        if (context == nullptr)
            return nullptr;
        context->SetExceptionCallback(asFUNCTION(OnException), this, asCALL_CDECL);
    }
    function->AddRef();
    return place(*this, function, argument, context);
}

CASEngine::CASScript* CASEngine::PrepareCall(const char* declaration, void* argument, Core::IMessageLog* log,
                                             bool ownContext)
{
    const auto place = [](CASEngine& owner, asIScriptFunction* function, void* parameter,
                          asIScriptContext* context) -> CASScript* {
        return new CASScript(owner, function, parameter, context);
    };
    return MakeCall(declaration, argument, log, ownContext, place);
}

bool CASEngine::PrepareCallIn(std::optional<CASScript>& slot, const char* declaration, void* argument,
                              Core::IMessageLog* log, bool ownContext)
{
    slot.reset();
    const auto place = [&slot](CASEngine& owner, asIScriptFunction* function, void* parameter,
                               asIScriptContext* context) -> CASScript* {
        return &slot.emplace(owner, function, parameter, context);
    };
    return MakeCall(declaration, argument, log, ownContext, place) != nullptr;
}

int CASEngine::ExecuteString(const char* code, void* storage, int returnTypeId)
{
    if (!StartModule() || m_context == nullptr)
        return -1;
    asIScriptFunction* function = CompileSnippet(code, returnTypeId, m_module, nullptr, 0);
    if (function == nullptr)
        return -1;
    const int result = RunOnContext(function, m_context, storage, returnTypeId);
    function->Release();
    return result;
}

[[gnu::hot]] int CASEngine::RunOnContext(asIScriptFunction* function, asIScriptContext* context, void* storage,
                                         int returnTypeId, void* argument)
{
    // A script of the wrapper that calls back into it nests: the run goes on
    // the context that the script runs on, whose state is kept, and the
    // script resumes after the inner run. Without a run of the wrapper's,
    // the context may still run a script that its owner started on it
    // directly (global initialisers): the thread-local look-up is made only
    // for a context that is running.
    const bool nested =
        m_running != nullptr || (context->GetState() == asEXECUTION_ACTIVE && asGetActiveContext() == context);
    if (m_running != nullptr)
        context = m_running;
    if (nested && context->PushState() < 0)
        return -1;
    // Preparing the function the context ran last only resets its stack.
    int result = context->Prepare(function);
    if (result >= 0 && argument != nullptr)
        result = context->SetArgAddress(0, argument);
    if (result >= 0)
    {
        {
            const CRunScope running(*this, context);
            result = context->Execute();
        }
        if (result == asEXECUTION_FINISHED && storage != nullptr && returnTypeId != 0)
            CopyReturnValue(context, storage, returnTypeId, result);
    }
    if (nested)
        context->PopState();
    return result;
}

void CASEngine::CopyReturnValue(asIScriptContext* context, void* storage, int returnTypeId, int& result)
{
    void* value = context->GetAddressOfReturnValue();
    if (value == nullptr)
    {
        result = -1;
        return;
    }
    if ((returnTypeId & asTYPEID_OBJHANDLE) != 0)
    {
        void* handle = *static_cast<void**>(value);
        if (handle != nullptr)
            m_engine->AddRefScriptObject(handle, m_engine->GetTypeInfoById(returnTypeId));
        *static_cast<void**>(storage) = handle;
    }
    else if ((returnTypeId & asTYPEID_MASK_OBJECT) != 0)
        m_engine->AssignScriptObject(storage, value, m_engine->GetTypeInfoById(returnTypeId));
    else
    {
        const int size = m_engine->GetSizeOfPrimitiveType(returnTypeId);
        if (size <= 0)
            result = -1;
        else
            std::memcpy(storage, value, static_cast<std::size_t>(size));
    }
}

bool CASEngine::Execute(const char* code, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    return ExecuteString(code, nullptr, 0) == asEXECUTION_FINISHED;
}

bool CASEngine::ExecuteToText(const char* code, char*& text, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    text = nullptr;
    std::string result;
    if (ExecuteString(code, &result, m_stringTypeId) != asEXECUTION_FINISHED)
        return false;
    text = new char[result.size() + 1];
    std::memcpy(text, result.c_str(), result.size() + 1);
    return true;
}

bool CASEngine::ExecuteTyped(const char* code, void* storage, int returnTypeId, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    return ExecuteString(code, storage, returnTypeId) == asEXECUTION_FINISHED;
}

bool CASEngine::ExecuteText(const std::string& code)
{
    return ExecuteString(code.c_str(), nullptr, 0) == asEXECUTION_FINISHED;
}

bool CASEngine::ExecuteItem(const BytecodeItem& item)
{
    return item.Get().Execute(nullptr);
}

CScriptAny* CASEngine::EvaluateText(const std::string& code)
{
    CScriptAny* value = nullptr;
    if (ExecuteString(WrapExpression(code).c_str(), &value, m_anyTypeId) != asEXECUTION_FINISHED)
        return nullptr;
    return value;
}

CScriptAny* CASEngine::EvaluateItem(const BytecodeItem& item)
{
    CScriptAny* value = nullptr;
    if (!item.Get().ExecuteTyped(&value, m_anyTypeId, nullptr))
        return nullptr;
    return value;
}

BytecodeItem* CASEngine::CompileFunctionItem(const std::string& code)
{
    return MakeItem(CompileFunction(code.c_str(), nullptr, nullptr, 0));
}

BytecodeItem* CASEngine::CompileExpression(const std::string& code)
{
    return MakeItem(CompileTypedFunction(WrapExpression(code).c_str(), m_anyTypeId, nullptr));
}

} // namespace Orvex::AngelScriptEngine
