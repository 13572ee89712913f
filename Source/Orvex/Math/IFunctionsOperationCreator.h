#pragma once

#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TNFunctionsAggregate.h"

namespace Orvex::Math
{

// Makes new n-ary function operations of one kind (sum, difference, product,
// division), each without operands and owned by the caller.
class IFunctionsOperationCreator
{
public:
    virtual TNFunctionsAggregate<IFunction>* CreateOperation() const = 0;
    virtual ~IFunctionsOperationCreator() = default;
};

} // namespace Orvex::Math
