#pragma once

#include "Orvex/Math/IFunctionsOperationCreator.h"
#include "Orvex/Math/TFunctionsOperation.h"

namespace Orvex::Math
{

// Creates TFunctionsOperation<Op> objects; Op is one of the library's
// operations of two variables (FunctionsLibrary::Sum, Difference, Product,
// Division).
template <double (*Op)(double, double)>
class TFunctionsOperationCreator final : public IFunctionsOperationCreator
{
public:
    TNFunctionsAggregate<IFunction>* CreateOperation() const override { return new TFunctionsOperation<Op>(); }
};

} // namespace Orvex::Math
