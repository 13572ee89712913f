#pragma once

namespace Orvex::Core
{

// The firing side of an event that carries an argument.
template <typename A>
class TIArgNotify
{
public:
    virtual void Notify(A argument) = 0;
    virtual ~TIArgNotify() = default;
};

} // namespace Orvex::Core
