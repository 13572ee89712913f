#pragma once

namespace Orvex::Runtime
{

// A model object asked for its interfaces by interface GUID text. The result
// points to that interface of the object (cast it to the interface named by
// the key), or is null when the object does not offer it; it lives as long as
// the object.
class IDynamicObject
{
public:
    virtual const void* GetObject(const char* key) const = 0;
    virtual void* GetObject(const char* key) = 0;
    virtual ~IDynamicObject() = default;
};

} // namespace Orvex::Runtime
