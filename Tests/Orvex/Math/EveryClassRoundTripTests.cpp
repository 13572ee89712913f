// Every class of the math library written as a typed pointer into the XML and
// memory data objects, saved, loaded and read back: the object read has the
// same class and the same values over a grid of points, whether it is made
// anew or read into a factory-made object of its class in place.
#include "Orvex/Math/CBinaryFunctionComposition.h"
#include "Orvex/Math/CBinaryFunctionProxy.h"
#include "Orvex/Math/CBinaryFunctionsCombination.h"
#include "Orvex/Math/CBinaryFunctionsIf.h"
#include "Orvex/Math/CConstant.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantComposition.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/CConstantsCombination.h"
#include "Orvex/Math/CConstantsIf.h"
#include "Orvex/Math/CFunctionProxy.h"
#include "Orvex/Math/CFunctionsCombination.h"
#include "Orvex/Math/CFunctionsComposition.h"
#include "Orvex/Math/CFunctionsIf.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Math/TFunctionsOperation.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace FL = Orvex::Math::FunctionsLibrary;
using namespace Orvex::Math;
using Orvex::Serialization::CTypeSerializer;
using Orvex::Serialization::TRuntimeDeSerializer;
using OrvexTests::EStoreKind;

// Each operator makes a class of its own with its own GUID, so the four uses below count as four
// classes. The caller owns the object returned.
template <double (*Op)(double, double)>
IFunction* MakeOperation()
{
    auto* operation = new TFunctionsOperation<Op>(4, 1);
    // Slot 2 stays unset between filled slots, so the round trip also has to keep an empty slot in
    // its place.
    operation->SetFunction(0, new TFunction<&FL::Cos>());
    operation->SetFunction(1, new CConstantFunction(1.75));
    operation->SetFunction(3, new TFunction<&FL::Square>());
    return operation;
}

// Gives one outermost object for each class that implements the one-variable interface. Classes
// that hold other functions get operands of different classes, so the saved form is nested. A new
// class needs a sample here and a higher class count in the test at the end.
std::vector<std::unique_ptr<IFunction>> SampleFunctions()
{
    std::vector<std::unique_ptr<IFunction>> functions;
    functions.emplace_back(new CConstantFunction(2.5));
    functions.emplace_back(new TFunction<&FL::Abs>());
    functions.emplace_back(new TFunction<&FL::Ceil>());
    functions.emplace_back(new TFunction<&FL::Cos>());
    functions.emplace_back(new TFunction<&FL::Cosh>());
    functions.emplace_back(new TFunction<&FL::Exp>());
    functions.emplace_back(new TFunction<&FL::Floor>());
    functions.emplace_back(new TFunction<&FL::FromdB>());
    functions.emplace_back(new TFunction<&FL::Identity>());
    functions.emplace_back(new TFunction<&FL::Log>());
    functions.emplace_back(new TFunction<&FL::Negate>());
    functions.emplace_back(new TFunction<&FL::NormExp>());
    functions.emplace_back(new TFunction<&FL::NormExp1>());
    functions.emplace_back(new TFunction<&FL::NormExp2>());
    functions.emplace_back(new TFunction<&FL::NormExp3>());
    functions.emplace_back(new TFunction<&FL::NormLog>());
    functions.emplace_back(new TFunction<&FL::NormLog1>());
    functions.emplace_back(new TFunction<&FL::NormLog2>());
    functions.emplace_back(new TFunction<&FL::NormLog3>());
    functions.emplace_back(new TFunction<&FL::NormSymSquare>());
    functions.emplace_back(new TFunction<&FL::NormSymSquareRoot>());
    functions.emplace_back(new TFunction<&FL::Not>());
    functions.emplace_back(new TFunction<&FL::Round>());
    functions.emplace_back(new TFunction<&FL::SignedSquare>());
    functions.emplace_back(new TFunction<&FL::SignedSquareRoot>());
    functions.emplace_back(new TFunction<&FL::Sin>());
    functions.emplace_back(new TFunction<&FL::Sinh>());
    functions.emplace_back(new TFunction<&FL::Square>());
    functions.emplace_back(new TFunction<&FL::SquareRoot>());
    functions.emplace_back(new TFunction<&FL::Tan>());
    functions.emplace_back(new TFunction<&FL::Tanh>());
    functions.emplace_back(new TFunction<&FL::TodB>());
    // The three operands are of three different classes, so reading them back in the wrong order
    // shows up as different values.
    functions.emplace_back(
        new CFunctionsIf(new TFunction<&FL::Floor>(), new TFunction<&FL::Exp>(), new CConstantFunction(-1.0), 1));
    functions.emplace_back(new CFunctionsCombination(new TFunction<&FL::Sin>(), new CConstantFunction(0.5),
                                                     new TBinaryFunction<&FL::Max>(), 1));
    // Filled through the raw pointer first and then handed to the vector, which owns it from there
    // on. Slot 1 is left empty on purpose of coverage: the stages before and after it must return
    // to slots 0 and 2.
    auto* chain = new CFunctionsComposition(3, 1);
    chain->SetFunction(0, new CFunctionsCombination(new TFunction<&FL::Identity>(), new CConstantFunction(0.5),
                                                    new TBinaryFunction<&FL::Sum>(), 1));
    chain->SetFunction(2, new TFunction<&FL::NormSymSquare>());
    functions.emplace_back(chain);
    // A proxy is a class of its own and must come back as a proxy, not as the function it wraps.
    functions.emplace_back(new CFunctionProxy(new TFunction<&FL::Tanh>(), 1));
    functions.emplace_back(MakeOperation<&FL::Sum>());
    functions.emplace_back(MakeOperation<&FL::Product>());
    functions.emplace_back(MakeOperation<&FL::Difference>());
    functions.emplace_back(MakeOperation<&FL::Division>());
    return functions;
}

// The counterpart for functions of two variables, again with one outermost object per class.
// Classes that appear only inside another sample would not be counted, which is why the proxy has
// an entry of its own besides its use as an operand.
std::vector<std::unique_ptr<IBinaryFunction>> SampleSurfaces()
{
    std::vector<std::unique_ptr<IBinaryFunction>> surfaces;
    surfaces.emplace_back(new CConstantBinaryFunction(-1.25));
    surfaces.emplace_back(new TBinaryFunction<&FL::And>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Average>());
    surfaces.emplace_back(new TBinaryFunction<&FL::BitValue>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Difference>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Distance>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Division>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Equality>());
    surfaces.emplace_back(new TBinaryFunction<&FL::GreaterThan>());
    surfaces.emplace_back(new TBinaryFunction<&FL::GreaterThanEqual>());
    surfaces.emplace_back(new TBinaryFunction<&FL::LowerThan>());
    surfaces.emplace_back(new TBinaryFunction<&FL::LowerThanEqual>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Max>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Min>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Module>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Modulo>());
    surfaces.emplace_back(new TBinaryFunction<&FL::NotEqual>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Or>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Power>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Product>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Sum>());
    surfaces.emplace_back(new TBinaryFunction<&FL::X>());
    surfaces.emplace_back(new TBinaryFunction<&FL::Y>());
    surfaces.emplace_back(new CBinaryFunctionsIf(new TBinaryFunction<&FL::LowerThan>(),
                                                 new TBinaryFunction<&FL::Module>(), new CConstantBinaryFunction(3.0),
                                                 1));
    // Power is not symmetric, so exchanged operands are noticed: 2 to the power 3 is 8, while 3 to
    // the power 2 is 9. The second operand is a proxy, which adds one more level of nesting.
    surfaces.emplace_back(new CBinaryFunctionsCombination(new TBinaryFunction<&FL::X>(),
                                                          new CBinaryFunctionProxy(new TBinaryFunction<&FL::Y>(), 1),
                                                          new TBinaryFunction<&FL::Power>(), 1));
    // The one-variable function takes the result of the two-variable one, so at 1 and 3 this gives
    // 2.
    surfaces.emplace_back(
        new CBinaryFunctionComposition(new TFunction<&FL::Abs>(), new TBinaryFunction<&FL::Difference>(), 1));
    surfaces.emplace_back(new CBinaryFunctionProxy(new TBinaryFunction<&FL::Distance>(), 1));
    return surfaces;
}

// Constants take no argument, so each sample has a single value to compare.
std::vector<std::unique_ptr<IConstant>> SampleConstants()
{
    std::vector<std::unique_ptr<IConstant>> constants;
    constants.emplace_back(new CConstant(7.0));
    constants.emplace_back(new CConstantsIf(new CConstant(0.0), new CConstant(1.0), new CConstant(2.0), 1));
    constants.emplace_back(
        new CConstantsCombination(new CConstant(6.0), new CConstant(4.0), new TBinaryFunction<&FL::Modulo>(), 1));
    // Three levels deep: 9 and 7 add up to 16, whose square root is 4. A constant lost or changed
    // at the lowest level alters the outer value.
    constants.emplace_back(new CConstantComposition(
        new TFunction<&FL::SquareRoot>(),
        new CConstantsCombination(new CConstant(9.0), new CConstant(7.0), new TBinaryFunction<&FL::Sum>(), 1), 1));
    return constants;
}

// The test body runs once for each kind of store, and each run gets a new fixture object.
class EveryClassRoundTrip : public testing::TestWithParam<EStoreKind>
{
protected:
    // T is the interface and not the class of the sample, so the class has to be recovered from
    // the stored data. A fatal assertion leaves only this call, so the remaining samples of the
    // same list are skipped while the caller continues with its next list.
    template <typename T>
    void RoundTrip(const std::vector<std::unique_ptr<T>>& samples)
    {
        for (const std::unique_ptr<T>& sample : samples)
        {
            // Adds the class GUID to every failure message, as all samples share the same lines.
            SCOPED_TRACE(sample->GetClassGUID());
            // Recorded before anything can fail, so the final count tells which classes had their
            // turn, not which ones passed.
            m_classes.insert(sample->GetClassGUID());
            auto store = OrvexTests::MakeStore(GetParam());
            const CTypeSerializer writer(sample.get());
            ASSERT_TRUE(store->Stream().WriteObject("f", writer));
            store->Reload();

            // A null pointer asks the reader to create the object. The reader writes the address
            // of the new object into this variable, and the smart pointer below then takes
            // ownership of it.
            T* created = nullptr;
            TRuntimeDeSerializer<T> reader(&created);
            ASSERT_TRUE(store->Stream().ReadObject("f", reader));
            std::unique_ptr<T> read(created);
            // Success of the read alone does not prove that an object was made, and the next lines
            // dereference it.
            ASSERT_NE(read, nullptr);
            // Compared separately because two classes can give equal values, as a proxy does with
            // the function it wraps.
            EXPECT_STREQ(read->GetClassGUID(), sample->GetClassGUID());
            OrvexTests::ExpectSameFunction(*sample, *read);

            // The cast is unchecked, so the interface GUID passed here has to be the one of T. The
            // object starts in its default state, and whatever it computes afterwards must come
            // from the data read into it.
            std::unique_ptr<T> fresh(static_cast<T*>(
                Orvex::Runtime::CreateObject(sample->GetClassGUID(), Orvex::Runtime::TTypeTraits<T>::GetGUID())));
            ASSERT_NE(fresh, nullptr);
            // A pointer that is already set makes the reader fill that object in place. The reader
            // gets a plain copy of the pointer, while the smart pointer keeps ownership
            // throughout.
            T* slot = fresh.get();
            TRuntimeDeSerializer<T> inPlace(&slot);
            // The same entry is read a second time, so the first read must not have used it up.
            ASSERT_TRUE(store->Stream().ReadObject("f", inPlace));
            // Had the reader replaced the object, the slot would point elsewhere and the
            // comparison below would look at the untouched one.
            EXPECT_EQ(slot, fresh.get());
            OrvexTests::ExpectSameFunction(*sample, *fresh);
        }
    }

    // Gathers the GUIDs of all three sample lists. A set ignores repeats, so two classes sharing
    // one GUID would make the final count too low.
    std::set<std::string> m_classes;
};

TEST_P(EveryClassRoundTrip, ReadsBackTheSameClassAndValues)
{
    // The interface type is deduced from each list, and the temporary list lives until its call
    // returns.
    RoundTrip(SampleFunctions());
    RoundTrip(SampleSurfaces());
    RoundTrip(SampleConstants());
    // 31 + 22 library functions, 4 operations and the 14 other classes.
    EXPECT_EQ(m_classes.size(), 71u);
}

// StoreKindName turns the parameter into the last part of the test name, so a failure shows which
// store was in use.
INSTANTIATE_TEST_SUITE_P(Stores, EveryClassRoundTrip, testing::Values(EStoreKind::Xml, EStoreKind::Memory),
                         OrvexTests::StoreKindName);

} // namespace
