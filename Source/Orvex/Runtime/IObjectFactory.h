#pragma once

namespace Orvex::Runtime
{

// Creates objects by class GUID and interface GUID texts. The factories that
// the registry holds live until the process exits.
class IObjectFactory
{
public:
    // A new object of the class, as a pointer to the requested interface (cast
    // it back to exactly that interface), or null when this factory does not
    // make that class as that interface. The caller owns the object.
    virtual void* CreateObject(const char* classGUID, const char* interfaceGUID) = 0;
    virtual ~IObjectFactory() = default;
};

} // namespace Orvex::Runtime
