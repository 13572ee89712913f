#pragma once

#include "Orvex/Core/TOwnershipWithClone.h"
#include "Orvex/Math/IFunction.h"

#include <cstdint>

namespace Orvex::Math
{

// Stands for a function of one variable that its owner sets later (a function
// variable of a formula): every evaluation goes to the current target, the
// shared identity until a target is set. The proxy keeps no observer: the
// next evaluation simply uses the new target. Saved as the typed pointer
// "value". Used by one thread at a time.
class CFunctionProxy final : public IFunction
{
public:
    // A null target stands for the shared identity, not owned.
    explicit CFunctionProxy(IFunction* target = nullptr, std::int32_t owned = 0);
    // The copy owns a clone of the target, even of a shared one.
    CFunctionProxy(const CFunctionProxy& other) = default;
    CFunctionProxy& operator=(const CFunctionProxy&) = delete;

    double Evaluate(double x) const override;
    IFunction* Clone() const override;
    const char* GetClassGUID() const override;
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A target that is missing or unreadable (or stored as no object) resets
    // the proxy to the shared identity on a full stream, with failure; on an
    // incremental stream the target stays and the read succeeds.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Replaces the target as the holder's Set does: the previous one is
    // deleted when it was owned and differs. Null sets the shared identity.
    // Several proxies may share one target: one of them owns it, the others
    // hold it with owned 0 and must be destroyed with or before the owner.
    void SetTarget(const IFunction* target, std::int32_t owned);
    const IFunction* GetTarget() const { return m_target.Get(); }
    std::int32_t GetTargetOwned() const { return m_target.GetOwned(); }

    static const char* GetStaticTypeName() { return "CFunctionProxy"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CFunctionProxy; }

private:
    Core::TOwnershipWithClone<const IFunction> m_target;
};

} // namespace Orvex::Math
