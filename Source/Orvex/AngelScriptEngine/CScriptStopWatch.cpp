/*
 * Gives scripts a reference-counted stopwatch: the factory creates an object with count one, the
 * engine's add-reference and release calls keep that count, and the methods registered at the end
 * drive the precise watch inside.
 */
#include "Orvex/AngelScriptEngine/CScriptStopWatch.h"

#include "Orvex/AngelScriptEngine/CallingConvention.h"

#include <angelscript.h>
#include <angelscript/aswrappedcall.h>

namespace Orvex::AngelScriptEngine
{

using namespace AngelScript;

namespace
{

// The factory is generic in every build.
void StopWatchFactory(asIScriptGeneric* generic)
{
    *static_cast<CScriptStopWatch**>(generic->GetAddressOfReturnLocation()) = new CScriptStopWatch();
}

} // namespace

void CScriptStopWatch::Release()
{
    // The destructor is private, so objects must live on the heap and end here.
    if (--m_refCount == 0)
        delete this;
}

void CScriptStopWatch::Stop()
{
    if (m_watch.IsRunning())
        m_watch.Stop();
}

double CScriptStopWatch::GetElapsed() const
{
    // Both operands become double before the division, so fractions of a millisecond survive:
    // 25,000 ticks at 10,000,000 ticks a second give 2.5.
    return static_cast<double>(m_watch.GetElapsedTicks() * 1000) / static_cast<double>(m_watch.GetFrequency());
}

void RegisterStopWatchAPI(asIScriptEngine* engine)
{
    // The type comes first, since each later registration names it.
    engine->RegisterObjectType("StopWatch", 0, asOBJ_REF);
    engine->RegisterObjectBehaviour("StopWatch", asBEHAVE_FACTORY, "StopWatch@ f()", asFUNCTION(StopWatchFactory),
                                    asCALL_GENERIC);
    RegisterBehaviour(engine, "StopWatch", asBEHAVE_ADDREF, "void f()", asMETHOD(CScriptStopWatch, AddRef),
                      asCALL_THISCALL, WRAP_MFN(CScriptStopWatch, AddRef));
    RegisterBehaviour(engine, "StopWatch", asBEHAVE_RELEASE, "void f()", asMETHOD(CScriptStopWatch, Release),
                      asCALL_THISCALL, WRAP_MFN(CScriptStopWatch, Release));
    RegisterMethod(engine, "StopWatch", "void Start()", asMETHOD(CScriptStopWatch, Start), asCALL_THISCALL,
                   WRAP_MFN(CScriptStopWatch, Start));
    RegisterMethod(engine, "StopWatch", "void Stop()", asMETHOD(CScriptStopWatch, Stop), asCALL_THISCALL,
                   WRAP_MFN(CScriptStopWatch, Stop));
    // The get_ prefix with the property keyword lets a script read this as a plain member,
    // elapsed.
    RegisterMethod(engine, "StopWatch", "double get_elapsed() const property", asMETHOD(CScriptStopWatch, GetElapsed),
                   asCALL_THISCALL, WRAP_MFN(CScriptStopWatch, GetElapsed));
}

} // namespace Orvex::AngelScriptEngine
