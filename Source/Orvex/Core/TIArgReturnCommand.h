#pragma once

namespace Orvex::Core
{

// An action that takes one argument and gives a result.
template <typename R, typename A>
class TIArgReturnCommand
{
public:
    using ResultType = R;
    using ArgumentType = A;

    virtual R Execute(A argument) = 0;
    virtual ~TIArgReturnCommand() = default;
};

} // namespace Orvex::Core
