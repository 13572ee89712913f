#pragma once

namespace Orvex::Core
{

// An object whose derived state (a text, a position) is recomputed from what it
// watches on request.
class IUpdate
{
public:
    virtual void Update() = 0;
    virtual ~IUpdate() = default;
};

} // namespace Orvex::Core
