#pragma once

namespace Orvex::Core
{

// An object that can be cut from what it wraps or watches; it stays usable
// but inert afterwards.
class IDisconnect
{
public:
    virtual void Disconnect() = 0;
    virtual ~IDisconnect() = default;
};

} // namespace Orvex::Core
