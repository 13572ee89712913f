#pragma once

namespace AngelScript
{
class asIScriptGeneric;
}

// Generic-convention forms of the script engine's global functions and of the
// "bytecode" behaviours. Each reads its arguments from the generic call, takes
// the CASEngine from the call's auxiliary object, calls the same
// implementation as the native form and stores its result. A function with a
// result whose generic call has no return location does nothing at all.
namespace Orvex::AngelScriptEngine::GenericCalls
{

void Print(AngelScript::asIScriptGeneric* generic);
void Rand(AngelScript::asIScriptGeneric* generic);
void System(AngelScript::asIScriptGeneric* generic);
void SystemWithOutput(AngelScript::asIScriptGeneric* generic);
void ExecText(AngelScript::asIScriptGeneric* generic);
void ExecBytecode(AngelScript::asIScriptGeneric* generic);
void Compile(AngelScript::asIScriptGeneric* generic);
void EvalText(AngelScript::asIScriptGeneric* generic);
void EvalBytecode(AngelScript::asIScriptGeneric* generic);
void CompileEval(AngelScript::asIScriptGeneric* generic);
// The behaviours of "bytecode", on the object the call is made on.
void AddRef(AngelScript::asIScriptGeneric* generic);
void Release(AngelScript::asIScriptGeneric* generic);

} // namespace Orvex::AngelScriptEngine::GenericCalls
