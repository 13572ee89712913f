/*
 * Builds a script and runs its functions on an engine with or without the JIT, and turns what a
 * run leaves behind into plain values that two engines can be compared by. The constructor sets
 * properties, compiler and add-ons before any script is built; Build then replaces the module, and
 * Run executes one function on the single shared context and records its end state, exception,
 * return value and globals. Values become text of their bytes, so a comparison is bit-exact. Build
 * must come before Run can find a function and before the globals or entry arguments are read.
 */
#pragma once

#include "Platform/AngelScriptJIT/asCJITCompiler.h"

#include <angelscript.h>
#include <angelscript/scriptany.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scriptmath.h>
#include <angelscript/scriptstdstring.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace OrvexTest
{

// A bare AngelScript engine with the standard add-ons and the engine
// wrapper's build properties, with or without our JIT, for comparing the two
// on the same script.
class JITTestEngine
{
public:
    // What one run left behind: how it ended, the exception and where, and
    // the bytes of every global variable of a primitive type.
    struct Outcome
    {
        // The value Execute returned, or -1000 if the function was not found or could not be
        // prepared.
        int result = 0;
        std::string exception;
        int exceptionLine = 0;
        std::string exceptionFunction;
        // One "name=value" entry for each global in module order, after a "return:" entry when the
        // function finished with a primitive result.
        std::vector<std::string> globals;

        // Doubles are compared as text, so equal NaNs match while 0.0 and -0.0 differ.
        bool operator==(const Outcome& other) const
        {
            return result == other.result && exception == other.exception && exceptionLine == other.exceptionLine &&
                   exceptionFunction == other.exceptionFunction && globals == other.globals;
        }
    };

    explicit JITTestEngine(bool withJIT)
    {
        m_engine = AngelScript::asCreateScriptEngine();
        m_engine->SetEngineProperty(AngelScript::asEP_ALLOW_UNSAFE_REFERENCES, 1);
        m_engine->SetEngineProperty(AngelScript::asEP_BUILD_WITHOUT_LINE_CUES, 1);
        m_engine->SetEngineProperty(AngelScript::asEP_OPTIMIZE_BYTECODE, 1);
        // Collection happens only when a test asks for it, not at some moment during a run.
        m_engine->SetEngineProperty(AngelScript::asEP_AUTO_GARBAGE_COLLECT, 0);
        if (withJIT)
        {
            m_jit = std::make_unique<Platform::AngelScriptJIT::asCJITCompiler>(1);
            // Makes the script compiler emit the JitEntry instructions through which the VM enters
            // compiled code. It has to be set before a build, as byte code built earlier has none.
            m_engine->SetEngineProperty(AngelScript::asEP_INCLUDE_JIT_INSTRUCTIONS, 1);
            // The engine keeps a plain pointer, so m_jit has to outlive it.
            m_engine->SetJITCompiler(m_jit.get());
        }
        // Installed before the add-ons, so errors in their registration are collected too, until
        // the next Build clears them.
        m_engine->SetMessageCallback(asFUNCTION(OnMessage), &m_messages, AngelScript::asCALL_CDECL);
        // Strings and arrays come first, since the string utilities and the dictionary declare
        // functions that use both types.
        AngelScript::RegisterStdString(m_engine);
        AngelScript::RegisterScriptArray(m_engine, true);
        AngelScript::RegisterStdStringUtils(m_engine);
        AngelScript::RegisterScriptMath(m_engine);
        AngelScript::RegisterScriptAny(m_engine);
        AngelScript::RegisterScriptDictionary(m_engine);
        m_context = m_engine->CreateContext();
    }
    // The engine holds the addresses of m_messages and of the compiler, which a copy would not
    // carry over.
    JITTestEngine(const JITTestEngine&) = delete;
    JITTestEngine& operator=(const JITTestEngine&) = delete;
    ~JITTestEngine()
    {
        // The context holds references into the engine, so it goes first.
        m_context->Release();
        // The engine hands its functions' code back to the compiler first.
        m_engine->ShutDownAndRelease();
        m_jit.reset();
    }

    AngelScript::asIScriptEngine* Engine() const { return m_engine; }
    AngelScript::asIScriptContext* Context() const { return m_context; }
    Platform::AngelScriptJIT::asCJITCompiler* Compiler() const { return m_jit.get(); }
    // Null before the first Build. A later Build discards this module, and with it the addresses
    // of its globals.
    AngelScript::asIScriptModule* Module() const { return m_module; }
    const std::string& Messages() const { return m_messages; }

    // Messages are those of the last build.
    bool Build(const std::string& code)
    {
        m_messages.clear();
        // Replaces any earlier module of the same name, so globals start afresh with each build.
        m_module = m_engine->GetModule("test", AngelScript::asGM_ALWAYS_CREATE);
        m_module->AddScriptSection("script", code.c_str(), code.size());
        return m_module->Build() >= 0;
    }

    // Runs a function of the module, optionally with a double argument.
    Outcome Run(const char* declaration)
    {
        Outcome outcome;
        AngelScript::asIScriptFunction* function =
            m_module != nullptr ? m_module->GetFunctionByDecl(declaration) : nullptr;
        // Covers a missing module, an unknown declaration and a context that refuses Prepare, for
        // example one still suspended.
        if (function == nullptr || m_context->Prepare(function) < 0)
        {
            outcome.result = -1000;
            return outcome;
        }
        if (m_prepare)
            m_prepare(m_context);
        outcome.result = m_context->Execute();
        // Read at once, because the next Prepare clears the context's exception.
        if (outcome.result == AngelScript::asEXECUTION_EXCEPTION)
        {
            outcome.exception = m_context->GetExceptionString();
            outcome.exceptionLine = m_context->GetExceptionLineNumber();
            outcome.exceptionFunction = m_context->GetExceptionFunction()->GetDeclaration();
        }
        // Type ids up to asTYPEID_DOUBLE are the primitives, with void as the lowest. Objects and
        // handles have larger ids and are not recorded as return values.
        const int returnType = function->GetReturnTypeId();
        if (outcome.result == AngelScript::asEXECUTION_FINISHED && returnType != AngelScript::asTYPEID_VOID &&
            returnType <= AngelScript::asTYPEID_DOUBLE)
            outcome.globals.push_back("return:" +
                                      Bytes(m_context->GetAddressOfReturnValue(),
                                            static_cast<std::size_t>(m_engine->GetSizeOfPrimitiveType(returnType))));
        // Read however the run ended, so writes made before an exception or abort are compared as
        // well.
        ReadGlobals(outcome);
        return outcome;
    }

    // The module's globals as Run reports them.
    std::vector<std::string> Globals() const
    {
        Outcome outcome;
        ReadGlobals(outcome);
        return outcome.globals;
    }

    // Called after Prepare, to set arguments or callbacks.
    void SetPrepare(void (*prepare)(AngelScript::asIScriptContext*)) { m_prepare = prepare; }

    // The JIT entry arguments of a function: nonzero ones enter our code.
    std::vector<AngelScript::asPWORD> EntryArguments(const char* declaration) const
    {
        std::vector<AngelScript::asPWORD> arguments;
        AngelScript::asIScriptFunction* function = m_module->GetFunctionByDecl(declaration);
        AngelScript::asUINT length = 0;
        AngelScript::asDWORD* bc = function != nullptr ? function->GetByteCode(&length) : nullptr;
        for (AngelScript::asUINT pos = 0; bc != nullptr && pos < length;)
        {
            // The instruction code is the low byte of the instruction's first 32-bit word.
            const auto op = static_cast<AngelScript::asEBCInstr>(*reinterpret_cast<AngelScript::asBYTE*>(bc + pos));
            if (op == AngelScript::asBC_JitEntry)
            {
                AngelScript::asPWORD argument = 0;
                // The argument is pointer-sized but starts one 32-bit word in, so it may be
                // unaligned and is copied out bytewise.
                std::memcpy(&argument, bc + pos + 1, sizeof argument);
                arguments.push_back(argument);
            }
            // Sizes count 32-bit words and depend on the instruction's type. A wrong step would
            // read arguments as instructions.
            pos += AngelScript::asBCTypeSize[AngelScript::asBCInfo[op].type];
        }
        return arguments;
    }

private:
    // Hex in memory order without padding: an int of 256 gives "0 1 0 0 " on a little-endian
    // machine.
    static std::string Bytes(const void* address, std::size_t size)
    {
        if (address == nullptr)
            return "null";
        std::ostringstream text;
        const auto* bytes = static_cast<const unsigned char*>(address);
        for (std::size_t i = 0; i < size; ++i)
            text << std::hex << static_cast<int>(bytes[i]) << ' ';
        return text.str();
    }

    // Strings are stored as they are, and array<double> as the bytes of each element followed by a
    // bar. Types without a branch here, handles included, record just the name.
    void ReadGlobals(Outcome& outcome) const
    {
        for (AngelScript::asUINT i = 0; i < m_module->GetGlobalVarCount(); ++i)
        {
            const char* name = nullptr;
            int typeId = 0;
            m_module->GetGlobalVar(i, &name, nullptr, &typeId);
            void* address = m_module->GetAddressOfGlobalVar(i);
            std::string value;
            if (typeId == AngelScript::asTYPEID_BOOL)
                value = Bytes(address, 1);
            else if (typeId <= AngelScript::asTYPEID_DOUBLE)
                value = Bytes(address, static_cast<std::size_t>(m_engine->GetSizeOfPrimitiveType(typeId)));
            else if (typeId == m_engine->GetTypeIdByDecl("string"))
                value = *static_cast<std::string*>(address);
            else if (typeId == m_engine->GetTypeIdByDecl("array<double>"))
            {
                auto* array = static_cast<AngelScript::CScriptArray*>(address);
                for (AngelScript::asUINT e = 0; e < array->GetSize(); ++e)
                    value += Bytes(array->At(e), 8) + "| ";
            }
            outcome.globals.push_back(std::string(name) + "=" + value);
        }
    }

    // Appends each message, warnings included, as section, row and text: "script(3): ..." for row
    // 3.
    static void OnMessage(const AngelScript::asSMessageInfo* message, void* messages)
    {
        auto& text = *static_cast<std::string*>(messages);
        text += std::string(message->section) + "(" + std::to_string(message->row) + "): " + message->message + "\n";
    }

    AngelScript::asIScriptEngine* m_engine = nullptr;
    AngelScript::asIScriptContext* m_context = nullptr;
    AngelScript::asIScriptModule* m_module = nullptr;
    std::unique_ptr<Platform::AngelScriptJIT::asCJITCompiler> m_jit;
    std::string m_messages;
    void (*m_prepare)(AngelScript::asIScriptContext*) = nullptr;
};

} // namespace OrvexTest
