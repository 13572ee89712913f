#pragma once

#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TNFunctionsAggregate.h"

#include <cstdint>

namespace Orvex::Math
{

// A chain of functions of one variable applied in list order: the result of
// each is the argument of the next. Null entries are skipped and an empty
// chain returns its argument. Formula builders make one of two entries for
// every one-argument library call: the argument first, the function second.
class CFunctionsComposition final : public TNFunctionsAggregate<IFunction>
{
public:
    explicit CFunctionsComposition(std::int32_t count = 0, std::int32_t owned = 0);
    CFunctionsComposition(const CFunctionsComposition& other);

    double Evaluate(double x) const override;
    TNFunctionsAggregate<IFunction>* CreateCopy() const override;
    const char* GetClassGUID() const override;

    static const char* GetStaticTypeName() { return "CFunctionsComposition"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CFunctionsComposition; }
};

} // namespace Orvex::Math
