#pragma once

#include "Orvex/Core/TOwnershipWithClone.h"
#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/IFunction.h"

#include <cstdint>

namespace Orvex::Math
{

// function(constant): a library call applied to a constant subexpression.
// Both holders always hold an object. Saved as the typed pointers "function"
// and "constFunction".
class CConstantComposition final : public IConstant
{
public:
    // Made by the factory: an owned identity clone and an owned zero
    // constant, so the value is 0.
    CConstantComposition();
    // Holds both pointers with the owned flag, copying nothing. A null
    // function stands for the shared identity, a null constant for an owned
    // zero constant.
    CConstantComposition(IFunction* function, IConstant* constFunction, std::int32_t owned);
    // The copy owns clones of both objects.
    CConstantComposition(const CConstantComposition& other) = default;
    CConstantComposition& operator=(const CConstantComposition&) = delete;

    double GetValue() const override;
    IConstant* Clone() const override;
    const char* GetClassGUID() const override;
    // Both values are written even when the first fails.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A value that is missing or unreadable (or stored as no object) becomes
    // its default on a full stream, with failure; on an incremental stream
    // the current object stays and the read succeeds.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    const IFunction* GetFunction() const { return m_function.Get(); }
    const IConstant* GetConstFunction() const { return m_constFunction.Get(); }

    static const char* GetStaticTypeName() { return "CConstantComposition"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CConstantComposition; }

private:
    void FillEmptyHolders();

    Core::TOwnershipWithClone<const IFunction> m_function;
    Core::TOwnershipWithClone<const IConstant> m_constFunction;
};

} // namespace Orvex::Math
