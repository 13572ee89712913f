#pragma once

#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/TIfFunction.h"

#include <cstdint>

// The conditional constant: then's value when the condition's value is true,
// else else's value. Made by the factory it owns three zero constants.
class CConstantsIf final : public TIfFunction<Orvex::Math::IConstant>
{
public:
    CConstantsIf();
    CConstantsIf(Orvex::Math::IConstant* condition, Orvex::Math::IConstant* thenFunction,
                 Orvex::Math::IConstant* elseFunction, std::int32_t owned);
    CConstantsIf(const CConstantsIf& other);

    double GetValue() const override;
    Orvex::Math::IConstant* Clone() const override;
    const char* GetClassGUID() const override;
    // A new zero constant.
    Orvex::Math::IConstant* CreateDefaultOperand() const override;

    static const char* GetStaticTypeName() { return "CConstantsIf"; }
    static const char* GetStaticTypeGUID() { return Orvex::Runtime::GUIDs::Class::CConstantsIf; }
};
