#pragma once

namespace Orvex::Runtime
{

// Run-time description of an interface type: its name and GUID text. There is
// one instance per type, so two types are the same exactly when their
// instances are the same object.
class IRTTypeInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual const char* GetGUID() const = 0;
    virtual ~IRTTypeInfo() = default;
};

} // namespace Orvex::Runtime
