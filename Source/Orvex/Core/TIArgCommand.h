#pragma once

namespace Orvex::Core
{

// An action that takes one argument.
template <typename A>
class TIArgCommand
{
public:
    using ArgumentType = A;

    virtual void Execute(A argument) = 0;
    virtual ~TIArgCommand() = default;
};

} // namespace Orvex::Core
