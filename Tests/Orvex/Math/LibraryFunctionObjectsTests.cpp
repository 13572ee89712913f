/*
 * Tests the objects that wrap each library function behind IFunction or IBinaryFunction. Two
 * tables list, for every wrapper, the plain function, the expected class GUID and ways to obtain
 * an object, and the parameterised tests compare the object's results with direct calls. They also
 * cover cloning, the stored form, creation by GUID through the factory and the shared instances.
 * Objects that were made, cloned or created belong to the test, while shared ones do not and must
 * not be deleted.
 */
#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TObjectFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CMemDataObject.h"

#include "Support/RegisteredClassCheck.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace FL = Orvex::Math::FunctionsLibrary;
namespace GUIDs = Orvex::Runtime::GUIDs;
using Orvex::Math::IBinaryFunction;
using Orvex::Math::IFunction;
using Orvex::Math::TBinaryFunction;
using Orvex::Math::TFunction;
using OrvexTests::SameValue;

// Each instantiation is an ordinary function without parameters, so a table row can hold its
// address even though every wrapper is a type of its own. The caller owns the result.
template <double (*F)(double)>
IFunction* MakeUnary()
{
    return new TFunction<F>();
}

// Returns the one instance kept by the wrapper class; callers must not delete it.
template <double (*F)(double)>
IFunction* SharedUnary()
{
    return TFunction<F>::GetInstance();
}

// Two-argument counterpart of MakeUnary; the caller owns the new object.
template <double (*F)(double, double)>
IBinaryFunction* MakeBinary()
{
    return new TBinaryFunction<F>();
}

// Two-argument counterpart of SharedUnary; the object stays with its class.
template <double (*F)(double, double)>
IBinaryFunction* SharedBinary()
{
    return TBinaryFunction<F>::GetInstance();
}

// All fields of a row must describe the same library function, since the tests check the object
// against the function and GUID beside it.
struct SUnaryObject
{
    const char* name;
    double (*function)(double);
    const char* guid;
    IFunction* (*make)();
    // Null when the row takes no part in the shared-instance test; SharedUnaryObjects filters such
    // rows out before anything calls the pointer.
    IFunction* (*shared)();
};

// Has GoogleTest show a row by its name instead of its bytes.
void PrintTo(const SUnaryObject& row, std::ostream* os)
{
    *os << row.name;
}

// A new row needs a unique name, which becomes part of the test name, and a GUID that no other row
// uses. The total in ClassGUIDsAreAllDistinct has to grow with it.
const SUnaryObject kUnaryObjects[] = {
    {"Abs", &FL::Abs, GUIDs::Function::Abs, &MakeUnary<&FL::Abs>, &SharedUnary<&FL::Abs>},
    {"Ceil", &FL::Ceil, GUIDs::Function::Ceil, &MakeUnary<&FL::Ceil>, &SharedUnary<&FL::Ceil>},
    {"Cos", &FL::Cos, GUIDs::Function::Cos, &MakeUnary<&FL::Cos>, &SharedUnary<&FL::Cos>},
    {"Cosh", &FL::Cosh, GUIDs::Function::Cosh, &MakeUnary<&FL::Cosh>, &SharedUnary<&FL::Cosh>},
    {"Exp", &FL::Exp, GUIDs::Function::Exp, &MakeUnary<&FL::Exp>, &SharedUnary<&FL::Exp>},
    {"Floor", &FL::Floor, GUIDs::Function::Floor, &MakeUnary<&FL::Floor>, &SharedUnary<&FL::Floor>},
    {"FromdB", &FL::FromdB, GUIDs::Function::FromdB, &MakeUnary<&FL::FromdB>, nullptr},
    {"Identity", &FL::Identity, GUIDs::Function::Identity, &MakeUnary<&FL::Identity>, &SharedUnary<&FL::Identity>},
    {"Log", &FL::Log, GUIDs::Function::Log, &MakeUnary<&FL::Log>, &SharedUnary<&FL::Log>},
    {"Negate", &FL::Negate, GUIDs::Function::Negate, &MakeUnary<&FL::Negate>, &SharedUnary<&FL::Negate>},
    {"NormExp", &FL::NormExp, GUIDs::Function::NormExp, &MakeUnary<&FL::NormExp>, &SharedUnary<&FL::NormExp>},
    {"NormExp1", &FL::NormExp1, GUIDs::Function::NormExp1, &MakeUnary<&FL::NormExp1>, &SharedUnary<&FL::NormExp1>},
    {"NormExp2", &FL::NormExp2, GUIDs::Function::NormExp2, &MakeUnary<&FL::NormExp2>, &SharedUnary<&FL::NormExp2>},
    {"NormExp3", &FL::NormExp3, GUIDs::Function::NormExp3, &MakeUnary<&FL::NormExp3>, &SharedUnary<&FL::NormExp3>},
    {"NormLog", &FL::NormLog, GUIDs::Function::NormLog, &MakeUnary<&FL::NormLog>, &SharedUnary<&FL::NormLog>},
    {"NormLog1", &FL::NormLog1, GUIDs::Function::NormLog1, &MakeUnary<&FL::NormLog1>, &SharedUnary<&FL::NormLog1>},
    {"NormLog2", &FL::NormLog2, GUIDs::Function::NormLog2, &MakeUnary<&FL::NormLog2>, &SharedUnary<&FL::NormLog2>},
    {"NormLog3", &FL::NormLog3, GUIDs::Function::NormLog3, &MakeUnary<&FL::NormLog3>, &SharedUnary<&FL::NormLog3>},
    {"NormSymSquare", &FL::NormSymSquare, GUIDs::Function::NormSymSquare, &MakeUnary<&FL::NormSymSquare>, nullptr},
    {"NormSymSquareRoot", &FL::NormSymSquareRoot, GUIDs::Function::NormSymSquareRoot,
     &MakeUnary<&FL::NormSymSquareRoot>, nullptr},
    {"Not", &FL::Not, GUIDs::Function::Not, &MakeUnary<&FL::Not>, &SharedUnary<&FL::Not>},
    {"Round", &FL::Round, GUIDs::Function::Round, &MakeUnary<&FL::Round>, &SharedUnary<&FL::Round>},
    {"SignedSquare", &FL::SignedSquare, GUIDs::Function::SignedSquare, &MakeUnary<&FL::SignedSquare>, nullptr},
    {"SignedSquareRoot", &FL::SignedSquareRoot, GUIDs::Function::SignedSquareRoot, &MakeUnary<&FL::SignedSquareRoot>,
     nullptr},
    {"Sin", &FL::Sin, GUIDs::Function::Sin, &MakeUnary<&FL::Sin>, &SharedUnary<&FL::Sin>},
    {"Sinh", &FL::Sinh, GUIDs::Function::Sinh, &MakeUnary<&FL::Sinh>, &SharedUnary<&FL::Sinh>},
    {"Square", &FL::Square, GUIDs::Function::Square, &MakeUnary<&FL::Square>, &SharedUnary<&FL::Square>},
    {"SquareRoot", &FL::SquareRoot, GUIDs::Function::SquareRoot, &MakeUnary<&FL::SquareRoot>,
     &SharedUnary<&FL::SquareRoot>},
    {"Tan", &FL::Tan, GUIDs::Function::Tan, &MakeUnary<&FL::Tan>, &SharedUnary<&FL::Tan>},
    {"Tanh", &FL::Tanh, GUIDs::Function::Tanh, &MakeUnary<&FL::Tanh>, &SharedUnary<&FL::Tanh>},
    {"TodB", &FL::TodB, GUIDs::Function::TodB, &MakeUnary<&FL::TodB>, nullptr},
};

// Two-argument counterpart of SUnaryObject, with the same rule that shared may be null.
struct SBinaryObject
{
    const char* name;
    double (*function)(double, double);
    const char* guid;
    IBinaryFunction* (*make)();
    IBinaryFunction* (*shared)();
};

void PrintTo(const SBinaryObject& row, std::ostream* os)
{
    *os << row.name;
}

// The rules for rows of kUnaryObjects hold here as well, and GUIDs must also differ from those in
// that table.
const SBinaryObject kBinaryObjects[] = {
    {"And", &FL::And, GUIDs::BinaryFunction::And, &MakeBinary<&FL::And>, &SharedBinary<&FL::And>},
    {"Average", &FL::Average, GUIDs::BinaryFunction::Average, &MakeBinary<&FL::Average>, &SharedBinary<&FL::Average>},
    {"BitValue", &FL::BitValue, GUIDs::BinaryFunction::BitValue, &MakeBinary<&FL::BitValue>,
     &SharedBinary<&FL::BitValue>},
    {"Difference", &FL::Difference, GUIDs::BinaryFunction::Difference, &MakeBinary<&FL::Difference>,
     &SharedBinary<&FL::Difference>},
    {"Distance", &FL::Distance, GUIDs::BinaryFunction::Distance, &MakeBinary<&FL::Distance>, nullptr},
    {"Division", &FL::Division, GUIDs::BinaryFunction::Division, &MakeBinary<&FL::Division>,
     &SharedBinary<&FL::Division>},
    {"Equality", &FL::Equality, GUIDs::BinaryFunction::Equality, &MakeBinary<&FL::Equality>,
     &SharedBinary<&FL::Equality>},
    {"GreaterThan", &FL::GreaterThan, GUIDs::BinaryFunction::GreaterThan, &MakeBinary<&FL::GreaterThan>,
     &SharedBinary<&FL::GreaterThan>},
    {"GreaterThanEqual", &FL::GreaterThanEqual, GUIDs::BinaryFunction::GreaterThanEqual,
     &MakeBinary<&FL::GreaterThanEqual>, &SharedBinary<&FL::GreaterThanEqual>},
    {"LowerThan", &FL::LowerThan, GUIDs::BinaryFunction::LowerThan, &MakeBinary<&FL::LowerThan>,
     &SharedBinary<&FL::LowerThan>},
    {"LowerThanEqual", &FL::LowerThanEqual, GUIDs::BinaryFunction::LowerThanEqual, &MakeBinary<&FL::LowerThanEqual>,
     &SharedBinary<&FL::LowerThanEqual>},
    {"Max", &FL::Max, GUIDs::BinaryFunction::Max, &MakeBinary<&FL::Max>, &SharedBinary<&FL::Max>},
    {"Min", &FL::Min, GUIDs::BinaryFunction::Min, &MakeBinary<&FL::Min>, &SharedBinary<&FL::Min>},
    {"Module", &FL::Module, GUIDs::BinaryFunction::Module, &MakeBinary<&FL::Module>, nullptr},
    {"Modulo", &FL::Modulo, GUIDs::BinaryFunction::Modulo, &MakeBinary<&FL::Modulo>, &SharedBinary<&FL::Modulo>},
    {"NotEqual", &FL::NotEqual, GUIDs::BinaryFunction::NotEqual, &MakeBinary<&FL::NotEqual>,
     &SharedBinary<&FL::NotEqual>},
    {"Or", &FL::Or, GUIDs::BinaryFunction::Or, &MakeBinary<&FL::Or>, &SharedBinary<&FL::Or>},
    {"Power", &FL::Power, GUIDs::BinaryFunction::Power, &MakeBinary<&FL::Power>, &SharedBinary<&FL::Power>},
    {"Product", &FL::Product, GUIDs::BinaryFunction::Product, &MakeBinary<&FL::Product>, &SharedBinary<&FL::Product>},
    {"Sum", &FL::Sum, GUIDs::BinaryFunction::Sum, &MakeBinary<&FL::Sum>, &SharedBinary<&FL::Sum>},
    {"X", &FL::X, GUIDs::BinaryFunction::X, &MakeBinary<&FL::X>, &SharedBinary<&FL::X>},
    {"Y", &FL::Y, GUIDs::BinaryFunction::Y, &MakeBinary<&FL::Y>, &SharedBinary<&FL::Y>},
};

// The points include both zeros, fractions, negative values and 3e9, which is beyond the 32-bit
// integer range. Some results are NaN, as in 0 / 0 for Division, so the tests compare through
// SameValue; a plain == would fail there even when object and function agree.
const double kPoints[] = {-1e9, -3.5, -1.0, -0.5, -0.0, 0.0, 0.25, 0.5, 1.0, 2.5, 3e9};

// The saved form of a stateless library function holds no values.
template <typename TObject>
void ExpectNothingSerialized(TObject& object)
{
    // Comparing sizes with an untouched data object shows that nothing was added, without the test
    // having to know how large an empty one is.
    Orvex::Serialization::CMemDataObject written;
    const Orvex::Serialization::CMemDataObject empty;
    EXPECT_TRUE(object.SerializeTo(written));
    EXPECT_EQ(written.GetBinarySize(), empty.GetBinarySize());
    // Reading must succeed without any stored values, because that is just what SerializeTo leaves
    // behind.
    EXPECT_TRUE(object.DeSerializeFrom(empty));
}

// GoogleTest's name generators work with std::string, so the table's C string is converted here.
std::string Name(const char* name)
{
    return name;
}

// Runs over every row of kUnaryObjects, with or without a shared instance.
class UnaryFunctionObject : public testing::TestWithParam<SUnaryObject>
{
};

TEST_P(UnaryFunctionObject, EvaluatesItsLibraryFunctionAndClonesIndependently)
{
    const SUnaryObject& row = GetParam();
    std::unique_ptr<IFunction> object(row.make());
    EXPECT_STREQ(object->GetClassGUID(), row.guid);
    for (double x : kPoints)
        EXPECT_PRED2(SameValue, object->Evaluate(x), row.function(x)) << x;

    std::unique_ptr<IFunction> clone(object->Clone());
    EXPECT_NE(clone.get(), object.get());
    // The original is destroyed before the clone is used, so a clone that still leaned on it would
    // be exposed.
    object.reset();
    EXPECT_STREQ(clone->GetClassGUID(), row.guid);
    EXPECT_PRED2(SameValue, clone->Evaluate(0.25), row.function(0.25));
    ExpectNothingSerialized(*clone);
}

// Kept apart from UnaryFunctionObject because it must run on rows with a shared getter only.
class SharedUnaryFunctionObject : public testing::TestWithParam<SUnaryObject>
{
};

TEST_P(SharedUnaryFunctionObject, IsOneObjectThatOutlivesItsClones)
{
    const SUnaryObject& row = GetParam();
    // Held as a raw pointer on purpose: a unique_ptr would delete an object that the wrapper class
    // keeps for everyone.
    IFunction* shared = row.shared();
    EXPECT_EQ(row.shared(), shared);
    EXPECT_STREQ(shared->GetClassGUID(), row.guid);
    // Clone must give a separate object even for the shared instance; if it returned the instance
    // itself, this delete would destroy it and the call below would use freed memory.
    delete shared->Clone();
    EXPECT_PRED2(SameValue, shared->Evaluate(0.5), row.function(0.5));
}

TEST_P(UnaryFunctionObject, FactoryMakesItOnlyAsIFunctionUnderItsExactGUID)
{
    const SUnaryObject& row = GetParam();
    // The GUID is known, but the class does not offer this interface, so the factory returns null
    // rather than an object of the wrong type.
    EXPECT_EQ(Orvex::Runtime::CreateObject(row.guid, GUIDs::Interface::IBinaryFunction), nullptr);
    // GUIDs are matched by exact spelling, so the same one with its letter case swapped is not
    // found.
    EXPECT_EQ(Orvex::Runtime::CreateObject(OrvexTests::SwapLetterCase(row.guid).c_str(), GUIDs::Interface::IFunction),
              nullptr);
    // The cast is valid because the object was requested as IFunction; the two must be changed
    // together.
    std::unique_ptr<IFunction> created(
        static_cast<IFunction*>(Orvex::Runtime::CreateObject(row.guid, GUIDs::Interface::IFunction)));
    ASSERT_NE(created, nullptr);
    EXPECT_PRED2(SameValue, created->Evaluate(0.75), row.function(0.75));
}

std::vector<SUnaryObject> SharedUnaryObjects()
{
    std::vector<SUnaryObject> rows;
    for (const SUnaryObject& row : kUnaryObjects)
    {
        // Rows without a shared getter are left out, as the test would otherwise call a null
        // function pointer.
        if (row.shared != nullptr)
            rows.push_back(row);
    }
    return rows;
}

// The generator names each test after its row instead of a number. GoogleTest requires such names
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Library, SharedUnaryFunctionObject, testing::ValuesIn(SharedUnaryObjects()),
                         [](const testing::TestParamInfo<SUnaryObject>& info) { return Name(info.param.name); });

// Uses the full table, since every row has a make function.
INSTANTIATE_TEST_SUITE_P(Library, UnaryFunctionObject, testing::ValuesIn(kUnaryObjects),
                         [](const testing::TestParamInfo<SUnaryObject>& info) { return Name(info.param.name); });

// Runs over every row of kBinaryObjects.
class BinaryFunctionObject : public testing::TestWithParam<SBinaryObject>
{
};

TEST_P(BinaryFunctionObject, EvaluatesItsLibraryFunctionAndClonesIndependently)
{
    const SBinaryObject& row = GetParam();
    std::unique_ptr<IBinaryFunction> object(row.make());
    EXPECT_STREQ(object->GetClassGUID(), row.guid);
    // Each point is paired with each point, itself included, which gives 11 * 11 = 121 calls per
    // function and covers both argument orders.
    for (double x : kPoints)
        for (double y : kPoints)
            EXPECT_PRED2(SameValue, object->Evaluate(x, y), row.function(x, y)) << x << ", " << y;

    std::unique_ptr<IBinaryFunction> clone(object->Clone());
    EXPECT_NE(clone.get(), object.get());
    // As in the unary test, the original goes first, so that the clone has to stand on its own.
    object.reset();
    EXPECT_STREQ(clone->GetClassGUID(), row.guid);
    ExpectNothingSerialized(*clone);
}

// Receives only the rows that SharedBinaryObjects lets through.
class SharedBinaryFunctionObject : public testing::TestWithParam<SBinaryObject>
{
};

TEST_P(SharedBinaryFunctionObject, IsOneObjectThatOutlivesItsClones)
{
    const SBinaryObject& row = GetParam();
    // Not owned by the test, so it is neither wrapped nor deleted.
    IBinaryFunction* shared = row.shared();
    EXPECT_EQ(row.shared(), shared);
    EXPECT_STREQ(shared->GetClassGUID(), row.guid);
    // Destroys the clone alone; the shared object has to keep working for the comparison below.
    delete shared->Clone();
    EXPECT_PRED2(SameValue, shared->Evaluate(0.5, 2.0), row.function(0.5, 2.0));
}

TEST_P(BinaryFunctionObject, FactoryMakesItOnlyAsIBinaryFunctionUnderItsExactGUID)
{
    const SBinaryObject& row = GetParam();
    // The mirror of the unary case: a two-argument class must not be handed out as IFunction,
    // whose Evaluate takes a single value.
    EXPECT_EQ(Orvex::Runtime::CreateObject(row.guid, GUIDs::Interface::IFunction), nullptr);
    EXPECT_EQ(
        Orvex::Runtime::CreateObject(OrvexTests::SwapLetterCase(row.guid).c_str(), GUIDs::Interface::IBinaryFunction),
        nullptr);
    // Ownership of the created object passes to the test, and the cast again matches the interface
    // requested.
    std::unique_ptr<IBinaryFunction> created(
        static_cast<IBinaryFunction*>(Orvex::Runtime::CreateObject(row.guid, GUIDs::Interface::IBinaryFunction)));
    ASSERT_NE(created, nullptr);
    EXPECT_PRED2(SameValue, created->Evaluate(0.75, -2.0), row.function(0.75, -2.0));
}

std::vector<SBinaryObject> SharedBinaryObjects()
{
    std::vector<SBinaryObject> rows;
    for (const SBinaryObject& row : kBinaryObjects)
    {
        // Same filter as for the unary rows: a null getter must not reach the test.
        if (row.shared != nullptr)
            rows.push_back(row);
    }
    return rows;
}

// Takes the filtered rows, while the instantiation below takes the whole table.
INSTANTIATE_TEST_SUITE_P(Library, SharedBinaryFunctionObject, testing::ValuesIn(SharedBinaryObjects()),
                         [](const testing::TestParamInfo<SBinaryObject>& info) { return Name(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Library, BinaryFunctionObject, testing::ValuesIn(kBinaryObjects),
                         [](const testing::TestParamInfo<SBinaryObject>& info) { return Name(info.param.name); });

TEST(LibraryFunctionObjects, ClassGUIDsAreAllDistinct)
{
    // One set serves both tables, so a GUID used by a one-argument and a two-argument function is
    // caught as well. The set stores the text, not the pointer, so equal strings at different
    // addresses still clash.
    std::set<std::string> guids;
    // insert reports false in second when the GUID is already present, and the message then names
    // the later of the two rows.
    for (const SUnaryObject& row : kUnaryObjects)
        EXPECT_TRUE(guids.insert(row.guid).second) << row.name;
    for (const SBinaryObject& row : kBinaryObjects)
        EXPECT_TRUE(guids.insert(row.guid).second) << row.name;
    // 31 unary plus 22 binary rows. The fixed number also reveals a row that was removed by
    // accident.
    EXPECT_EQ(guids.size(), 53u);
}

TEST(LibraryFunctionObjects, FactoryDestroysOnlyAsItsInterface)
{
    using Factory = Orvex::Runtime::TObjectFactory<TFunction<&FL::Abs>, IFunction>;
    IFunction* object = new TFunction<&FL::Abs>();
    // A refused call must leave the object alive, because the next line destroys the same pointer
    // through the right interface.
    EXPECT_FALSE(Factory::Instance()->DestroyObject(GUIDs::Interface::IBinaryFunction, object));
    EXPECT_TRUE(Factory::Instance()->DestroyObject(GUIDs::Interface::IFunction, object));
    // Destroying null counts as success as long as the interface matches.
    EXPECT_TRUE(Factory::Instance()->DestroyObject(GUIDs::Interface::IFunction, nullptr));
}

// Concurrent first users of a shared instance all receive the one instance.
TEST(LibraryFunctionObjects, SharedInstanceIsTheSameOnEveryThread)
{
    // The vector has its full size before any thread starts and is not resized later, so each
    // thread writes to its own element and no lock is needed.
    std::vector<const IFunction*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value; by reference, a thread could read it after the loop has
    // moved on.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = TFunction<&FL::NormExp3>::GetInstance(); });
    // Joining makes the threads' writes visible here, so the results may be read only after this
    // loop.
    for (std::thread& thread : threads)
        thread.join();
    for (const IFunction* instance : seen)
        EXPECT_EQ(instance, TFunction<&FL::NormExp3>::GetInstance());
}

} // namespace
