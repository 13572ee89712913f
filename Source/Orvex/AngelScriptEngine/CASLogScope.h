#pragma once

#include "Orvex/AngelScriptEngine/CASEngine.h"

namespace Orvex::AngelScriptEngine
{

// Makes a non-null log the wrapper's current log until the scope ends, then
// puts the previous one back, also when the call unwinds.
class CASEngine::CLogScope
{
public:
    CLogScope(CASEngine& engine, Core::IMessageLog* log) : m_engine(engine), m_previous(engine.m_log)
    {
        if (log != nullptr)
            m_engine.m_log = log;
    }
    ~CLogScope() { m_engine.m_log = m_previous; }
    CLogScope(const CLogScope&) = delete;
    CLogScope& operator=(const CLogScope&) = delete;

private:
    CASEngine& m_engine;
    Core::IMessageLog* m_previous;
};

} // namespace Orvex::AngelScriptEngine
