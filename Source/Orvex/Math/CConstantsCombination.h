#pragma once

#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/TNFunctionsCombination.h"

namespace Orvex::Math
{

// combine(first constant, second constant). Made by the factory it owns two
// zero constants and an average function: its value is 0.
class CConstantsCombination final : public TNFunctionsCombination<IConstant>
{
public:
    CConstantsCombination();
    CConstantsCombination(IConstant* func1, IConstant* func2, IBinaryFunction* combineFunction, std::int32_t owned);
    CConstantsCombination(const CConstantsCombination& other);

    double GetValue() const override;
    IConstant* Clone() const override;
    const char* GetClassGUID() const override;
    // A new zero constant.
    IConstant* CreateDefaultOperand() const override;

    static const char* GetStaticTypeName() { return "CConstantsCombination"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CConstantsCombination; }
};

} // namespace Orvex::Math
