#pragma once

namespace Orvex::Core
{

// An action without argument that gives a result.
template <typename R>
class TIReturnCommand
{
public:
    using ResultType = R;

    virtual R Execute() = 0;
    virtual ~TIReturnCommand() = default;
};

} // namespace Orvex::Core
