/*
 * Unpacks calls that the script library hands over as an asIScriptGeneric and forwards them to a
 * CASEngine or a BytecodeItem. The helpers in the unnamed namespace turn raw argument, auxiliary
 * and return addresses into typed ones. CASEngine::RegisterGlobalFunctions ties these callbacks to
 * script declarations, so the argument indexes and result types used here must match those
 * declarations.
 */
#include "Orvex/AngelScriptEngine/ASEngineGenericCalls.h"

#include "Orvex/AngelScriptEngine/CASEngine.h"

#include <angelscript.h>

#include <string>

namespace Orvex::AngelScriptEngine::GenericCalls
{

using AngelScript::asIScriptGeneric;

namespace
{

// The pointer is the `this` that RegisterGlobalFunctions passes as auxiliary object, so it must be
// registered as a CASEngine*: the cast from void* checks nothing.
CASEngine& Engine(asIScriptGeneric* generic)
{
    return *static_cast<CASEngine*>(generic->GetAuxiliary());
}

// The script parameters are declared `const string &in`, so the argument address is that of the
// string itself and no further copy is made here.
const std::string& TextArgument(asIScriptGeneric* generic, unsigned index)
{
    return *static_cast<const std::string*>(generic->GetArgAddress(index));
}

const BytecodeItem& ItemArgument(asIScriptGeneric* generic, unsigned index)
{
    return *static_cast<const BytecodeItem*>(generic->GetArgAddress(index));
}

// T must be exactly the declared result type, as callers write through the pointer: double for
// rand, int for system, a pointer for a handle.
template <typename T>
T* ReturnLocation(asIScriptGeneric* generic)
{
    return static_cast<T*>(generic->GetAddressOfReturnLocation());
}

} // namespace

void Print(asIScriptGeneric* generic)
{
    const std::string& text = TextArgument(generic, 0);
    Engine(generic).Print(text);
}

void Rand(asIScriptGeneric* generic)
{
    double* result = ReturnLocation<double>(generic);
    if (result == nullptr)
        return;
    const double max = generic->GetArgDouble(1);
    const double min = generic->GetArgDouble(0);
    *result = Engine(generic).RandomValue(min, max);
}

void System(asIScriptGeneric* generic)
{
    int* result = ReturnLocation<int>(generic);
    if (result == nullptr)
        return;
    *result = Engine(generic).RunShellCommand(TextArgument(generic, 0), nullptr);
}

void SystemWithOutput(asIScriptGeneric* generic)
{
    int* result = ReturnLocation<int>(generic);
    if (result == nullptr)
        return;
    // The `string& out` parameter of the declaration; RunShellCommand replaces the contents of
    // this string.
    std::string* output = static_cast<std::string*>(generic->GetArgAddress(1));
    *result = Engine(generic).RunShellCommand(TextArgument(generic, 0), output);
}

void ExecText(asIScriptGeneric* generic)
{
    bool* result = ReturnLocation<bool>(generic);
    if (result == nullptr)
        return;
    *result = Engine(generic).ExecuteText(TextArgument(generic, 0));
}

void ExecBytecode(asIScriptGeneric* generic)
{
    bool* result = ReturnLocation<bool>(generic);
    if (result == nullptr)
        return;
    *result = Engine(generic).ExecuteItem(ItemArgument(generic, 0));
}

// The pointer goes into the return slot without an AddRef here, so the script's handle takes over
// the reference that came with it.
void Compile(asIScriptGeneric* generic)
{
    BytecodeItem** result = ReturnLocation<BytecodeItem*>(generic);
    if (result == nullptr)
        return;
    *result = Engine(generic).CompileFunctionItem(TextArgument(generic, 0));
}

void EvalText(asIScriptGeneric* generic)
{
    AngelScript::CScriptAny** result = ReturnLocation<AngelScript::CScriptAny*>(generic);
    if (result == nullptr)
        return;
    *result = Engine(generic).EvaluateText(TextArgument(generic, 0));
}

void EvalBytecode(asIScriptGeneric* generic)
{
    AngelScript::CScriptAny** result = ReturnLocation<AngelScript::CScriptAny*>(generic);
    if (result == nullptr)
        return;
    *result = Engine(generic).EvaluateItem(ItemArgument(generic, 0));
}

void CompileEval(asIScriptGeneric* generic)
{
    BytecodeItem** result = ReturnLocation<BytecodeItem*>(generic);
    if (result == nullptr)
        return;
    *result = Engine(generic).CompileExpression(TextArgument(generic, 0));
}

// The behaviours are registered without an auxiliary object, so Engine() must not be used here or
// in Release.
void AddRef(asIScriptGeneric* generic)
{
    static_cast<BytecodeItem*>(generic->GetObject())->AddRef();
}

void Release(asIScriptGeneric* generic)
{
    static_cast<BytecodeItem*>(generic->GetObject())->Release();
}

} // namespace Orvex::AngelScriptEngine::GenericCalls
