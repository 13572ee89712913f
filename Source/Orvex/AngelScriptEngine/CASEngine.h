#pragma once

#include "Orvex/AngelScriptEngine/IASScript.h"
#include "Orvex/AngelScriptEngine/MT19937.h"
#include "Orvex/Core/IRefCountItem.h"
#include "Platform/AngelScriptJIT/CDirectCall.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace AngelScript
{
class asIScriptContext;
class asIScriptEngine;
class asIScriptFunction;
class asIScriptModule;
class CScriptAny;
struct asSMessageInfo;
} // namespace AngelScript

namespace Orvex::Core
{
class IMessageLog;
}

namespace Platform::AngelScriptJIT
{
class asCJITCompiler;
}

namespace Orvex::AngelScriptEngine
{

class CSectionCallbackBuilder;

// The shared item behind the script type "bytecode": a compiled script with a
// reference count that starts at 1.
using BytecodeItem = Core::IRefCountItem<IASScript&>;

// One AngelScript engine with what every script user needs around it: one
// context that the runs share (a prepared call may have one of its own), one
// module, a script builder, the message log that currently receives reports,
// and a random generator.
//
// Every script user owns its own wrapper. A wrapper takes no lock: one thread
// uses it at a time, and scripts that run scripts nest on the context of the
// run that called.
//
// Log scope: every operation that takes a log makes a non-null log the
// current log for the duration of the call (a null one leaves the current
// log), and puts the previous one back when it returns. Compiler messages,
// script exceptions and printed text of the call go to the current log;
// failures come back as false or null with the reason there.
class CASEngine
{
public:
    // A compiled snippet. It borrows the wrapper: release it before the
    // wrapper's next Init or Reset.
    class CASScript final : public virtual IASScript
    {
    public:
        // Takes over one reference of the function. A non-null `argument`
        // is passed as the address of the function's one reference
        // parameter on every run. A non-null `context` (the engine's) is
        // the script's own, taken over: the script runs on it, prepared
        // again for the next run as soon as a run has finished. On its own
        // context, a function that the script JIT compiled is entered in
        // its code directly, the context's Execute carrying on only where
        // the code hands back (CDirectCall).
        CASScript(CASEngine& engine, AngelScript::asIScriptFunction* function, void* argument = nullptr,
                  AngelScript::asIScriptContext* context = nullptr);
        CASScript(const CASScript&) = delete;
        CASScript& operator=(const CASScript&) = delete;
        ~CASScript() override;

        // Both run on the script's own context, or else on the wrapper's;
        // nested in the run of the wrapper's scripts that calls back into
        // the wrapper, on that run's context. Neither allocates once the
        // function has run before.
        bool Execute(Core::IMessageLog* log) override;
        bool ExecuteTyped(void* storage, int returnTypeId, Core::IMessageLog* log) override;

        // The function's byte code does nothing: entries for the JIT,
        // suspend polls and its return alone. Running it changes nothing
        // but the time, so a caller may leave the run out.
        bool DoesNothing() const { return m_doesNothing; }
        // Whether the runs on the own context enter the compiled code
        // directly.
        bool RunsDirectly() const { return m_direct.IsSet(); }
        // On the thread about to run, shortly before: asks the processor
        // for the first lines a direct run reads (CDirectCall::Warm); no
        // effect on a script that does not run directly. No allocation, no
        // lock.
        [[gnu::hot]] void Warm() const { m_direct.Warm(); }

        // The context that a run (not nested) goes on: its own, or the
        // wrapper's.
        AngelScript::asIScriptContext* GetContext() const;
        // Drops what that context holds of a run, an abort request among
        // it: for a run that was aborted from another thread, which may
        // have come just after the run ended. The next run prepares anew.
        void Unprepare();

    private:
        int Run(void* storage, int returnTypeId);
        int RunOnOwnContext(void* storage, int returnTypeId);
        bool PrepareOwnContext();

        AngelScript::asIScriptFunction* m_function;
        CASEngine& m_engine;
        void* m_argument;
        AngelScript::asIScriptContext* m_ownContext;
        // The own context is prepared for the next run.
        bool m_prepared = false;
        bool m_doesNothing = false;
        Platform::AngelScriptJIT::CDirectCall m_direct;
    };

    // Adds a framework namespace to an engine, once per Init. The library
    // that provides a namespace registers its registrar under the name.
    using NamespaceRegistrar = void (*)(CASEngine& engine);
    // Process-wide; null removes the registrar. Any thread.
    static void SetNamespaceRegistrar(const char* name, NamespaceRegistrar registrar);

    // The process-wide setting for the script JIT, read at every Init: on by
    // default; HALVANE_SCRIPT_JIT=0 in the environment turns it off whatever
    // the setting says. Any thread.
    static void SetScriptJIT(bool on);
    static bool IsScriptJITEnabled();

    // No engine yet; the random generator is seeded from the clock.
    CASEngine();
    CASEngine(const CASEngine&) = delete;
    CASEngine& operator=(const CASEngine&) = delete;
    virtual ~CASEngine();

    // What Init registers: everything at once, or the rarely used add-ons
    // and bindings (datetime, file, filesystem, ref, dictionary, the XML
    // node, the UTF-8 iterator, the stop watch) only when a section, snippet
    // or property declaration that this wrapper is given first names one of
    // them, before it is built. Scripts see the same either way; an engine
    // whose users register or compile through GetScriptEngine() directly
    // needs everything.
    enum class Registration
    {
        kEverything,
        kOnDemand
    };

    // (Re)creates the engine with its properties, add-ons, framework bindings
    // and global functions, its context and its script builder; everything of
    // a previous Init is discarded. True when all three exist.
    bool Init(Core::IMessageLog* log, Registration registration = Registration::kEverything);
    // Releases everything Init made; the generator keeps its sequence.
    void Reset();
    // Discards the module and the snippets' module, with the script objects
    // they made, and keeps the rest of Init's work: the engine with all that
    // is registered on it, the context and the JIT. The next sections then
    // build over the same registrations, which cost far more than a small
    // script's build. Release the snippets and calls of the old module first.
    // False without an engine.
    bool DiscardScripts();
    // As DiscardScripts, but the module built last is set aside (its
    // globals as its run left them) for ResumeScripts; without a built
    // module it is discarded. False without an engine.
    bool SetScriptsAside();
    // Takes the module set aside back when the sections of the file at
    // `path` (or of `code`, named `path`), with their includes, are the ones
    // it was built from and nothing was registered since it was set aside:
    // a build of the same text over the same registrations would give the
    // same module. Its messages are logged again, as a build would; its
    // globals are to be reset. Otherwise the module set aside is discarded
    // and the sections are to be added and built as usual; false then.
    bool ResumeScripts(const char* path, const char* code, Core::IMessageLog* log);

    // Adds "OpenGL", "Ov::Graphics" or "Ov::GUI" on first request, through
    // the registrar of the library that provides it. True once added; false
    // for other names (compared exactly), for a namespace whose library is
    // not linked, and without an engine.
    bool RequireNamespace(const char* name);

    bool RegisterGlobalProperty(const char* declaration, void* address, Core::IMessageLog* log);
    AngelScript::asIScriptEngine* GetScriptEngine() const { return m_engine; }
    // The engine's JIT compiler; null while the JIT is off or without an engine.
    Platform::AngelScriptJIT::asCJITCompiler* GetJITCompiler() const { return m_jitCompiler; }
    // The one context that every run uses; null before Init.
    AngelScript::asIScriptContext* GetContext() const { return m_context; }
    // The module that sections are built into; null before the first section.
    AngelScript::asIScriptModule* GetModule() const { return m_moduleAside ? nullptr : m_module; }

    // True when the sections that the built module came from (included files
    // too) hold `text` anywhere, inside a comment or a longer name as well.
    // False while no module is built.
    bool BuiltSectionsContain(std::string_view text) const;

    // Automatic garbage collection is off: users call these where the cost
    // may fall. Nothing without an engine.
    virtual void CollectGarbageStep();
    virtual void CollectGarbage();

    // Sections are built into the wrapper's one module; its builder handles
    // #include and #if. The line offset is added to the lines of messages.
    bool AddSectionFromFile(const char* path, Core::IMessageLog* log);
    bool AddSectionFromMemory(const char* sectionName, const char* code, Core::IMessageLog* log, int lineOffset = 0);
    bool Build(Core::IMessageLog* log);

    // New scripts that the caller deletes, or null. A snippet is the body of
    // a function; its first line is reported as `line` + 1.
    IASScript* CompileFunction(const char* code, Core::IMessageLog* log, const char* sectionName = nullptr,
                               int line = 0);
    IASScript* CompileTypedFunction(const char* code, int returnTypeId, Core::IMessageLog* log);
    // A new script that the caller deletes: a call of the module's function
    // `declaration` itself, with `argument` as the address of its one
    // reference parameter (null: the function takes none). Unlike a snippet
    // that makes the call, it runs the function as the context's own, with
    // no script frame around it. Null when the module has no such function.
    // With `ownContext`, the call has a context of its own, kept prepared
    // between runs: a run is then the context's execution alone, and the
    // other scripts' runs in between leave that preparation be.
    CASScript* PrepareCall(const char* declaration, void* argument, Core::IMessageLog* log, bool ownContext = false);
    // The same script made in `slot` (emptied first) rather than on the
    // heap, for a caller that keeps it beside what its runs touch. False,
    // `slot` empty, where PrepareCall gives null.
    bool PrepareCallIn(std::optional<CASScript>& slot, const char* declaration, void* argument, Core::IMessageLog* log,
                       bool ownContext = false);

    // Run a snippet on the module and context; true when it ran to its end.
    bool Execute(const char* code, Core::IMessageLog* log);
    // The returned string as a new array (delete[]), else null.
    bool ExecuteToText(const char* code, char*& text, Core::IMessageLog* log);
    bool ExecuteTyped(const char* code, void* storage, int returnTypeId, Core::IMessageLog* log);

    // The implementations behind the script's global functions, for both
    // calling conventions. They run under the log scope of the call that is
    // running the script.
    void Print(const std::string& text);
    double RandomValue(double min, double max) { return m_random.RandomDouble(min, max); }
    // Empty command texts run as no command; null output: no capture.
    int RunShellCommand(const std::string& command, std::string* output);
    int System(const std::string& command) { return RunShellCommand(command, nullptr); }
    int SystemWithOutput(const std::string& command, std::string& output) { return RunShellCommand(command, &output); }
    bool ExecuteText(const std::string& code);
    bool ExecuteItem(const BytecodeItem& item);
    AngelScript::CScriptAny* EvaluateText(const std::string& code);
    AngelScript::CScriptAny* EvaluateItem(const BytecodeItem& item);
    BytecodeItem* CompileFunctionItem(const std::string& code);
    BytecodeItem* CompileExpression(const std::string& code);

    // Appends a section to a record of sections, each one unambiguous.
    static void RecordSectionInto(std::string& record, const char* text, std::size_t length, const char* sectionName,
                                  int lineOffset);

    int GetAnyTypeId() const { return m_anyTypeId; }
    int GetStringTypeId() const { return m_stringTypeId; }

private:
    // PrepareCall's checks and context; `place` makes the script, given
    // the function (one reference taken), the argument and the context.
    template <typename TPlace>
    CASScript* MakeCall(const char* declaration, void* argument, Core::IMessageLog* log, bool ownContext,
                        const TPlace& place);
    class CLogScope;
    friend class CLogScope;

    bool StartModule();
    // What a build resolves names against: what is registered on the engine.
    struct Registrations
    {
        unsigned counts[6] = {};
        unsigned pendingAddOns = 0;
        bool operator==(const Registrations& other) const;
    };
    Registrations CountRegistrations() const;
    void DropAsideModule();
    void Report(int type, const std::string& text);
    // Registers each on-demand add-on that the text names, with what it
    // needs first; then nothing more is pending for those.
    void RegisterNamedAddOns(const char* text, std::size_t length);
    void RegisterPendingAddOn(unsigned index);
    void MakeBuilder();
    static int OnSection(const char* text, std::size_t length, const char* sectionName, int lineOffset,
                         CSectionCallbackBuilder& builder, void* wrapper);
    AngelScript::asIScriptFunction* CompileSnippet(const char* code, int returnTypeId,
                                                   AngelScript::asIScriptModule* module, const char* sectionName,
                                                   int line);
    int ExecuteString(const char* code, void* storage, int returnTypeId);
    int RunOnContext(AngelScript::asIScriptFunction* function, AngelScript::asIScriptContext* context, void* storage,
                     int returnTypeId, void* argument = nullptr);
    void CopyReturnValue(AngelScript::asIScriptContext* context, void* storage, int returnTypeId, int& result);
    // Marks the context as the one a run of the wrapper is executing on,
    // until the scope ends.
    class CRunScope;
    void RegisterGlobalFunctions();
    bool* NamespaceFlag(const char* name);

    static void OnMessage(const AngelScript::asSMessageInfo* message, void* wrapper);
    static void OnException(AngelScript::asIScriptContext* context, void* wrapper);

    AngelScript::asIScriptEngine* m_engine = nullptr;
    AngelScript::asIScriptContext* m_context = nullptr;
    // The context that the innermost run of the wrapper's scripts is
    // executing on, null between runs: a call back into the wrapper from a
    // script nests on it. What a run touches sits together here.
    AngelScript::asIScriptContext* m_running = nullptr;
    Core::IMessageLog* m_log = nullptr;
    AngelScript::asIScriptModule* m_module = nullptr;
    CSectionCallbackBuilder* m_builder = nullptr;
    // Bits of the on-demand add-ons not registered yet.
    unsigned m_pendingAddOns = 0;
    // The sections added to the module since it started, in one text, and
    // those the built module came from.
    std::string m_sections;
    std::string m_builtSections;
    bool m_moduleBuilt = false;
    bool m_moduleAside = false;
    Registrations m_asideRegistrations;
    // The messages of the last build, for a module taken back; while set,
    // messages go to m_capture instead of the log.
    std::vector<std::pair<int, std::string>> m_buildMessages;
    std::vector<std::pair<int, std::string>>* m_capture = nullptr;
    bool m_recordBuild = false;
    Platform::AngelScriptJIT::asCJITCompiler* m_jitCompiler = nullptr;
    bool m_openGLRegistered = false;
    bool m_graphicsRegistered = false;
    bool m_guiRegistered = false;
    int m_anyTypeId = 0;
    int m_stringTypeId = 0;
    MT19937 m_random;
};

} // namespace Orvex::AngelScriptEngine
