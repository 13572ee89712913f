#pragma once

#include "Orvex/System/CPreciseCPUWatch.h"

#include <cstdint>

namespace AngelScript
{
class asIScriptEngine;
}

namespace Orvex::AngelScriptEngine
{

// The script type "StopWatch": a reference-counted precise watch that scripts
// start, stop and read in milliseconds. Belongs to the thread that runs the
// engine's scripts.
class CScriptStopWatch
{
public:
    // Count 1, stopped, reading 0.
    CScriptStopWatch() = default;
    CScriptStopWatch(const CScriptStopWatch&) = delete;
    CScriptStopWatch& operator=(const CScriptStopWatch&) = delete;

    void AddRef() { ++m_refCount; }
    // Frees the watch at count zero.
    void Release();

    // Starts (or restarts from zero) the watch.
    void Start() { m_watch.Start(); }
    // Stops a running watch; a stopped one keeps its first stop time.
    void Stop();
    // Milliseconds since Start (running) or between Start and Stop; never
    // negative.
    double GetElapsed() const;

private:
    ~CScriptStopWatch() = default;

    std::int32_t m_refCount = 1;
    System::CPreciseCPUWatch m_watch;
};

// Registers "StopWatch" in the global namespace with its factory, reference
// behaviours, "Start", "Stop" and the property "elapsed".
void RegisterStopWatchAPI(AngelScript::asIScriptEngine* engine);

} // namespace Orvex::AngelScriptEngine
