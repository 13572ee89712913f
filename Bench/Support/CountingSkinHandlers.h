#pragma once

// What the skin benchmarks hand the parser when only the parse is measured:
// a log that keeps nothing and a start handler that counts its elements.
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/TIArgReturnCommand.h"

namespace OrvexBench
{

class CSilentLog : public Orvex::Core::IMessageLog
{
public:
    void LogMessage(int, const char*, unsigned) override {}
};

class CCountingHandler : public Orvex::Core::TIArgReturnCommand<bool, const Orvex::Containers::IConstNamedAttributes&>
{
public:
    explicit CCountingHandler(long& count) : m_count(count) {}
    bool Execute(const Orvex::Containers::IConstNamedAttributes&) override
    {
        ++m_count;
        return true;
    }

private:
    long& m_count;
};

} // namespace OrvexBench
