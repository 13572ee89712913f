#pragma once

#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/TLocalFormulaBuilder.h"

// Builds a constant from a formula that names nothing but "pi".
class CConstantFormulaBuilder : public TLocalFormulaBuilder<Orvex::Math::IConstant>
{
public:
    CConstantFormulaBuilder() = default;
};
