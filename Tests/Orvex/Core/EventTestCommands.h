#pragma once

#include "Orvex/Core/ICommand.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest
{

// A command that appends its name to a shared log and then runs an optional
// action (disconnect someone, notify again, ...).
class CLoggingCommand : public Orvex::Core::ICommand
{
public:
    CLoggingCommand(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void SetAction(std::function<void()> action) { m_action = std::move(action); }

    void Execute() override
    {
        m_log.push_back(m_name);
        if (m_action)
            m_action();
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    std::function<void()> m_action;
};

// Counts how many instances were destroyed, to prove deletion happened (once).
class CDeletionCountingCommand : public Orvex::Core::ICommand
{
public:
    explicit CDeletionCountingCommand(int& deletions) : m_deletions(deletions) {}
    ~CDeletionCountingCommand() override { ++m_deletions; }
    void Execute() override {}

private:
    int& m_deletions;
};

} // namespace OrvexTest
