/*
 * Decides between native and generic calls for script bindings and registers the standard add-ons
 * accordingly. UseGenericConvention combines a fixed property of the AngelScript library with a
 * process-wide switch, and the registration helpers ask it on each call, so a change of the switch
 * affects later registrations and leaves earlier ones as they are. The core add-ons go in before
 * the optional ones, which build on their types.
 */
#include "Orvex/AngelScriptEngine/CallingConvention.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace Orvex::AngelScriptEngine
{

namespace
{
std::atomic<bool> g_forceGeneric{false};
// The string add-on makes its process-wide string factory on first use
// without a lock: engines set up on two threads at once could both make one.
std::mutex g_addOnRegistration;
} // namespace

bool UseGenericConvention()
{
    // Looked up once, as the options are fixed when the library is built; the static's
    // initialisation is thread-safe.
    static const bool portableLibrary =
        std::strstr(AngelScript::asGetLibraryOptions(), "AS_MAX_PORTABILITY") != nullptr;
    // Forcing can add the generic convention but not remove it: with a portable library,
    // ForceGenericConvention(false) changes nothing.
    return portableLibrary || g_forceGeneric.load();
}

void ForceGenericConvention(bool force)
{
    g_forceGeneric.store(force);
}

namespace
{

void RegisterString(AngelScript::asIScriptEngine* engine, bool generic)
{
    // Both variants take the same lock, because they share the one string factory.
    const std::lock_guard<std::mutex> lock(g_addOnRegistration);
    generic ? AngelScript::RegisterStdString_Generic(engine) : AngelScript::RegisterStdString(engine);
}

} // namespace

void RegisterStandardAddOns(AngelScript::asIScriptEngine* engine)
{
    RegisterCoreAddOns(engine);
    // The list order matters: datetime stands before filesystem, which uses its type.
    for (const OptionalAddOn addOn : {OptionalAddOn::kDateTime, OptionalAddOn::kFile, OptionalAddOn::kFileSystem,
                                      OptionalAddOn::kRef, OptionalAddOn::kDictionary})
        RegisterOptionalAddOn(engine, addOn);
}

void RegisterCoreAddOns(AngelScript::asIScriptEngine* engine)
{
    using namespace AngelScript;
    const bool generic = UseGenericConvention();
    // The array, string utilities, datetime and exception add-ons choose
    // their convention from the library options only.
    RegisterString(engine, generic);
    // True makes this the engine's default array type, so scripts can write T[] for array<T>.
    RegisterScriptArray(engine, true);
    // Needs string and array registered above, because split and join work on array<string>.
    RegisterStdStringUtils(engine);
    generic ? RegisterScriptMath_Generic(engine) : RegisterScriptMath(engine);
    generic ? RegisterScriptAny_Generic(engine) : RegisterScriptAny(engine);
    RegisterExceptionRoutines(engine);
}

void RegisterOptionalAddOn(AngelScript::asIScriptEngine* engine, OptionalAddOn addOn)
{
    using namespace AngelScript;
    const bool generic = UseGenericConvention();
    // A value outside the enumeration matches no case and registers nothing.
    switch (addOn)
    {
    // No choice here: this add-on follows the library options, so the test switch does not reach
    // it.
    case OptionalAddOn::kDateTime: RegisterScriptDateTime(engine); break;
    case OptionalAddOn::kFile: generic ? RegisterScriptFile_Generic(engine) : RegisterScriptFile(engine); break;
    case OptionalAddOn::kFileSystem:
        generic ? RegisterScriptFileSystem_Generic(engine) : RegisterScriptFileSystem(engine);
        break;
    case OptionalAddOn::kRef: generic ? RegisterScriptHandle_Generic(engine) : RegisterScriptHandle(engine); break;
    case OptionalAddOn::kDictionary:
        generic ? RegisterScriptDictionary_Generic(engine) : RegisterScriptDictionary(engine);
        break;
    }
}

int RegisterFunction(AngelScript::asIScriptEngine* engine, const char* declaration,
                     const AngelScript::asSFuncPtr& native, AngelScript::asDWORD convention,
                     const AngelScript::asSFuncPtr& generic, void* auxiliary)
{
    // The auxiliary pointer goes along in both forms; a generic adapter reads it from the call's
    // asIScriptGeneric. The native convention is ignored on this path.
    if (UseGenericConvention())
        return engine->RegisterGlobalFunction(declaration, generic, AngelScript::asCALL_GENERIC, auxiliary);
    return engine->RegisterGlobalFunction(declaration, native, convention, auxiliary);
}

int RegisterMethod(AngelScript::asIScriptEngine* engine, const char* type, const char* declaration,
                   const AngelScript::asSFuncPtr& native, AngelScript::asDWORD convention,
                   const AngelScript::asSFuncPtr& generic)
{
    // The generic adapter finds the object through asIScriptGeneric, so the type and declaration
    // stay the same in both forms.
    if (UseGenericConvention())
        return engine->RegisterObjectMethod(type, declaration, generic, AngelScript::asCALL_GENERIC);
    return engine->RegisterObjectMethod(type, declaration, native, convention);
}

int RegisterBehaviour(AngelScript::asIScriptEngine* engine, const char* type, AngelScript::asEBehaviours behaviour,
                      const char* declaration, const AngelScript::asSFuncPtr& native, AngelScript::asDWORD convention,
                      const AngelScript::asSFuncPtr& generic)
{
    // The behaviour and its declaration are the same for both forms; just the function pointer and
    // the convention differ.
    if (UseGenericConvention())
        return engine->RegisterObjectBehaviour(type, behaviour, declaration, generic, AngelScript::asCALL_GENERIC);
    return engine->RegisterObjectBehaviour(type, behaviour, declaration, native, convention);
}

} // namespace Orvex::AngelScriptEngine
