#pragma once

// Shared by the skin host tests: commands that count or run what a case
// gives them.
#include "Orvex/Core/ICommand.h"

#include <functional>
#include <utility>

namespace SkinHostTest
{

struct CCounter : Orvex::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

// Runs the case's function; the second one runs when the command is deleted.
class CLambdaCommand : public Orvex::Core::ICommand
{
public:
    explicit CLambdaCommand(std::function<void()> run, std::function<void()> gone = nullptr)
        : m_run(std::move(run)), m_gone(std::move(gone))
    {
    }
    ~CLambdaCommand() override
    {
        if (m_gone)
            m_gone();
    }
    void Execute() override { m_run(); }

private:
    std::function<void()> m_run;
    std::function<void()> m_gone;
};

} // namespace SkinHostTest
