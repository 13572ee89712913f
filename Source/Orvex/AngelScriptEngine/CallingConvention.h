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

// Registers the standard add-ons in the order every engine has them: the
// core below, then datetime, file, filesystem, ref and dictionary, each in
// the chosen convention where the add-on offers both. Results are not
// checked: an add-on that fails reports through the engine's message
// callback.
void RegisterStandardAddOns(AngelScript::asIScriptEngine* engine);

// The same add-ons in two parts, for engines that add the rarely used ones
// only when a script names them: the core (string, array, string utilities,
// math, any and the exception routines), then each optional one alone.
// Filesystem needs datetime registered first.
enum class OptionalAddOn
{
    kDateTime,
    kFile,
    kFileSystem,
    kRef,
    kDictionary
};
void RegisterCoreAddOns(AngelScript::asIScriptEngine* engine);
void RegisterOptionalAddOn(AngelScript::asIScriptEngine* engine, OptionalAddOn addOn);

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
