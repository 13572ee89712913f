/*
 * Checks that each creator returns a separate, empty operation on every call, and that the
 * operation folds with the function its creator was made for.
 */
#include "Orvex/Math/TFunctionsOperationCreator.h"

#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/FunctionsLibrary.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Orvex::Math::IFunctionsOperationCreator;
using Orvex::Math::TFunctionsOperationCreator;
namespace Library = Orvex::Math::FunctionsLibrary;

TEST(FunctionsOperationCreatorTest, EachCreatorMakesANewEmptyOperationOfItsKind)
{
    const TFunctionsOperationCreator<&Library::Sum> sum;
    const TFunctionsOperationCreator<&Library::Difference> difference;
    const TFunctionsOperationCreator<&Library::Product> product;
    const TFunctionsOperationCreator<&Library::Division> division;
    // Every case folds the constants 6 and 2, chosen so that the four operations give different
    // results: 8, 4, 12 and 3. A creator that made the wrong kind would therefore fail.
    const struct
    {
        const IFunctionsOperationCreator* creator;
        double expected;
    } cases[] = {{&sum, 8.0}, {&difference, 4.0}, {&product, 12.0}, {&division, 3.0}};

    for (const auto& c : cases)
    {
        std::unique_ptr<Orvex::Math::TNFunctionsAggregate<Orvex::Math::IFunction>> first(c.creator->CreateOperation());
        std::unique_ptr<Orvex::Math::TNFunctionsAggregate<Orvex::Math::IFunction>> second(c.creator->CreateOperation());
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(first->GetCount(), 0);

        // Ownership is switched on so that the operation deletes the constants. The count must be
        // set before the entries, because SetFunction ignores an index outside the list.
        first->SetOwned(1);
        first->SetCount(2);
        first->SetFunction(0, new Orvex::Math::CConstantFunction(6.0));
        first->SetFunction(1, new Orvex::Math::CConstantFunction(2.0));
        EXPECT_EQ(first->Evaluate(0.0), c.expected);
    }
}

} // namespace
