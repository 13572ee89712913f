/*
 * Implements the reference counting, interface lookup and name checks that host objects share.
 */
#include "Platform/PluginFormats/Vst3FObject.h"

#include <cstring>

namespace Steinberg
{

tresult PLUGIN_API FObject::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknown::iid.equals(iid))
        return ReturnInterface(this, obj);
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API FObject::addRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API FObject::release()
{
    // The result comes from the subtraction itself, as m_refCount must not be read after another
    // thread may have deleted the object. Acquire-release ordering makes other threads' earlier
    // writes visible to the destructor.
    const uint32 remaining = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
        delete this;
    return remaining;
}

bool FObject::isTypeOf(FIDString name, bool /*askBaseClass*/) const
{
    return name != nullptr && std::strcmp(name, kClassName) == 0;
}

bool FObject::IsTypeOfClass(FIDString name, FIDString className, bool askBaseClass) const
{
    if (name == nullptr)
        return false;
    if (std::strcmp(name, className) == 0)
        return true;
    // The qualified call bypasses virtual dispatch, which would return to the subclass's own
    // isTypeOf.
    return askBaseClass && FObject::isTypeOf(name, true);
}

tresult ReturnInterface(FUnknown* pointer, void** obj)
{
    pointer->addRef();
    *obj = pointer;
    return kResultOk;
}

} // namespace Steinberg
