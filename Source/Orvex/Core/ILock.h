#pragma once

namespace Orvex::Core
{

// A lock that can be taken and released. Implementations say whether they are
// re-entrant; the critical section of Orvex::System is.
class ILock
{
public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual ~ILock() = default;
};

} // namespace Orvex::Core
