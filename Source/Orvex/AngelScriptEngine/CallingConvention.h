#pragma once

#include <angelscript.h>

namespace Orvex::AngelScriptEngine
{

// The one place that picks how bindings are registered: generic-convention
// adapters when the AngelScript library was built with "AS_MAX_PORTABILITY"
// (it cannot call native functions then) or when a test forces them, native
// calls otherwise. Every registration asks at the time it registers.
bool UseGenericConvention();

// Test seam: forces the generic convention on every engine initialised
// afterwards, so both paths run on a library that can call natively. Set it
// while no engine is being initialised.
void ForceGenericConvention(bool force);

// Registers the standard add-ons in the order every engine has them: string,
// array (the default array type), string utilities, math, datetime, file,
// filesystem, ref, any, dictionary and the exception routines, each in the
// chosen convention where the add-on offers both. Results are not checked:
// an add-on that fails reports through the engine's message callback.
void RegisterStandardAddOns(AngelScript::asIScriptEngine* engine);

// Registrations given both forms of a binding: the native function with its
// convention, and its generic adapter. They answer the engine's result.
int RegisterFunction(AngelScript::asIScriptEngine* engine, const char* declaration,
                     const AngelScript::asSFuncPtr& native, AngelScript::asDWORD convention,
                     const AngelScript::asSFuncPtr& generic, void* auxiliary = nullptr);
int RegisterMethod(AngelScript::asIScriptEngine* engine, const char* type, const char* declaration,
                   const AngelScript::asSFuncPtr& native, AngelScript::asDWORD convention,
                   const AngelScript::asSFuncPtr& generic);
int RegisterBehaviour(AngelScript::asIScriptEngine* engine, const char* type, AngelScript::asEBehaviours behaviour,
                      const char* declaration, const AngelScript::asSFuncPtr& native, AngelScript::asDWORD convention,
                      const AngelScript::asSFuncPtr& generic);

} // namespace Orvex::AngelScriptEngine
