// A command that runs a function: what a test hands to an invoker, a timer
// or an event to do its work from inside a loop it cannot reach otherwise.
#pragma once

#include "Orvex/Core/ICommand.h"

#include <functional>
#include <utility>

namespace HalvaneTests
{

class CFunctionCommand final : public Orvex::Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> run) : m_run(std::move(run)) {}
    void Execute() override { m_run(); }

private:
    std::function<void()> m_run;
};

} // namespace HalvaneTests
