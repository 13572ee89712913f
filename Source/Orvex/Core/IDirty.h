#pragma once

namespace Orvex::Core
{

// A change flag: set by whoever changes a value, cleared by whoever consumed
// the change.
class IDirty
{
public:
    virtual bool IsDirty() const = 0;
    virtual void ClearDirty() = 0;
    virtual void SetDirty() = 0;
    virtual ~IDirty() = default;
};

} // namespace Orvex::Core
