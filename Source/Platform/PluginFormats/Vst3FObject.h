#pragma once

#include "Platform/PluginFormats/Vst3Base.h"

#include <atomic>
#include <type_traits>

namespace Steinberg
{

// The counted base of host objects handed to plug-ins: it starts with one
// reference, the creator's, and deletes itself when the last is released.
// A class that adds interfaces (each with its own FUnknown) forwards its
// three FUnknown operations here and answers its interfaces first in
// queryInterface. Class identification is by name: isA() gives the class's
// own, isTypeOf() accepts it and, when base classes are asked for, theirs.
// Counting is thread-safe.
class FObject : public FUnknown
{
public:
    FObject() = default;
    virtual ~FObject() = default;
    FObject(const FObject&) = delete;
    FObject& operator=(const FObject&) = delete;

    // Answers FUnknown only.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override;
    uint32 PLUGIN_API release() override;
    uint32 getRefCount() const { return m_refCount.load(std::memory_order_acquire); }

    static constexpr const char8* kClassName = "FObject";
    virtual FIDString isA() const { return kClassName; }
    virtual bool isTypeOf(FIDString name, bool askBaseClass = true) const;

protected:
    // The isTypeOf of a subclass named className over this base.
    bool IsTypeOfClass(FIDString name, FIDString className, bool askBaseClass) const;

private:
    std::atomic<uint32> m_refCount{1};
};

// One interface of an object whose owner controls its life (a member or a
// local, like the host's lists of one block): queryInterface answers
// FUnknown and TInterface; addRef and release only count, and an unbalanced
// release stops at 0. Not thread-safe.
template <typename TInterface>
class OwnedInterface : public TInterface
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        if (FUnknown::iid.equals(iid) || TInterface::iid.equals(iid))
        {
            ++m_refCount;
            *obj = static_cast<TInterface*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++m_refCount; }
    uint32 PLUGIN_API release() override { return m_refCount > 0 ? --m_refCount : 0; }

protected:
    OwnedInterface() = default;
    ~OwnedInterface() = default;

private:
    uint32 m_refCount = 1;
};

// Hands obj the interface at pointer with an added reference, answering
// kResultOk; the common tail of every queryInterface.
tresult ReturnInterface(FUnknown* pointer, void** obj);

// The queryInterface of an object over several interfaces (TFirst, then
// TOthers): FUnknown, and IPluginBase when TFirst derives from it, answer as
// TFirst; each listed interface answers as itself; anything else gives
// kNoInterface with obj null.
template <typename TFirst, typename... TOthers, typename TObject>
tresult QueryListedInterfaces(TObject* object, const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknown::iid.equals(iid) || TFirst::iid.equals(iid) ||
        (std::is_base_of_v<IPluginBase, TFirst> && IPluginBase::iid.equals(iid)))
        return ReturnInterface(static_cast<TFirst*>(object), obj);
    FUnknown* found = nullptr;
    (void)((TOthers::iid.equals(iid) && (found = static_cast<TOthers*>(object)) != nullptr) || ...);
    if (found != nullptr)
        return ReturnInterface(found, obj);
    *obj = nullptr;
    return kNoInterface;
}

} // namespace Steinberg
