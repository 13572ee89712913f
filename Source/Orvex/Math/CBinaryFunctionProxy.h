#pragma once

#include "Orvex/Core/TOwnershipWithClone.h"
#include "Orvex/Math/IBinaryFunction.h"

#include <cstdint>

namespace Orvex::Math
{

// Stands for a function of two variables that its owner sets later: every
// evaluation goes to the current target, the shared average function until a
// target is set. Otherwise as CFunctionProxy.
class CBinaryFunctionProxy final : public IBinaryFunction
{
public:
    // A null target stands for the shared average function, not owned.
    explicit CBinaryFunctionProxy(IBinaryFunction* target = nullptr, std::int32_t owned = 0);
    // The copy owns a clone of the target, even of a shared one.
    CBinaryFunctionProxy(const CBinaryFunctionProxy& other) = default;
    CBinaryFunctionProxy& operator=(const CBinaryFunctionProxy&) = delete;

    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override;
    const char* GetClassGUID() const override;
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // As CFunctionProxy reads, with the average function as default.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // As CFunctionProxy::SetTarget; null sets the shared average function.
    void SetTarget(const IBinaryFunction* target, std::int32_t owned);
    const IBinaryFunction* GetTarget() const { return m_target.Get(); }
    std::int32_t GetTargetOwned() const { return m_target.GetOwned(); }

    static const char* GetStaticTypeName() { return "CBinaryFunctionProxy"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CBinaryFunctionProxy; }

private:
    Core::TOwnershipWithClone<const IBinaryFunction> m_target;
};

} // namespace Orvex::Math
