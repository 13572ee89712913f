// Every class of the math library that registers itself with the object
// factory, one row per (class, interface) pair, with the GUID texts of the
// table that saved state uses.
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Support/RegisteredClassCheck.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace
{

namespace GUIDs = Orvex::Runtime::GUIDs;
using Orvex::Math::IBinaryFunction;
using Orvex::Math::IConstant;
using Orvex::Math::IFunction;
using OrvexTests::DestroyAs;
using OrvexTests::SRegisteredClass;

// A created object comes back as a bare void pointer, so the interface GUID in its row is what
// tells the tests its type. The third and fourth entries of a row must therefore name the same
// interface, as in the CConstant row, which pairs the IConstant GUID with DestroyAs<IConstant>.
// The first entry becomes part of a test name, so it must still differ from every other row once
// its punctuation has been turned into underscores.
const SRegisteredClass kMathClasses[] = {
    {"CConstantFunction", GUIDs::Class::CConstantFunction, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"CConstantBinaryFunction", GUIDs::Class::CConstantBinaryFunction, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"CConstant", GUIDs::Class::CConstant, GUIDs::Interface::IConstant, &DestroyAs<IConstant>},
    {"CFunctionsIf", GUIDs::Class::CFunctionsIf, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"CBinaryFunctionsIf", GUIDs::Class::CBinaryFunctionsIf, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"CConstantsIf", GUIDs::Class::CConstantsIf, GUIDs::Interface::IConstant, &DestroyAs<IConstant>},
    {"CConstantsCombination", GUIDs::Class::CConstantsCombination, GUIDs::Interface::IConstant, &DestroyAs<IConstant>},
    {"CFunctionsCombination", GUIDs::Class::CFunctionsCombination, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"CBinaryFunctionsCombination", GUIDs::Class::CBinaryFunctionsCombination, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"CFunctionsComposition", GUIDs::Class::CFunctionsComposition, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"CConstantComposition", GUIDs::Class::CConstantComposition, GUIDs::Interface::IConstant, &DestroyAs<IConstant>},
    {"CBinaryFunctionComposition", GUIDs::Class::CBinaryFunctionComposition, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"CFunctionProxy", GUIDs::Class::CFunctionProxy, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"CBinaryFunctionProxy", GUIDs::Class::CBinaryFunctionProxy, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TFunction<Abs>", GUIDs::Function::Abs, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Ceil>", GUIDs::Function::Ceil, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Cos>", GUIDs::Function::Cos, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Cosh>", GUIDs::Function::Cosh, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Exp>", GUIDs::Function::Exp, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Floor>", GUIDs::Function::Floor, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<FromdB>", GUIDs::Function::FromdB, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Identity>", GUIDs::Function::Identity, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Log>", GUIDs::Function::Log, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Negate>", GUIDs::Function::Negate, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<NormExp>", GUIDs::Function::NormExp, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<NormExp1>", GUIDs::Function::NormExp1, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<NormExp2>", GUIDs::Function::NormExp2, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<NormExp3>", GUIDs::Function::NormExp3, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<NormLog>", GUIDs::Function::NormLog, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<NormLog1>", GUIDs::Function::NormLog1, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<NormLog2>", GUIDs::Function::NormLog2, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<NormLog3>", GUIDs::Function::NormLog3, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<NormSymSquare>", GUIDs::Function::NormSymSquare, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<NormSymSquareRoot>", GUIDs::Function::NormSymSquareRoot, GUIDs::Interface::IFunction,
     &DestroyAs<IFunction>},
    {"TFunction<Not>", GUIDs::Function::Not, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Round>", GUIDs::Function::Round, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<SignedSquare>", GUIDs::Function::SignedSquare, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<SignedSquareRoot>", GUIDs::Function::SignedSquareRoot, GUIDs::Interface::IFunction,
     &DestroyAs<IFunction>},
    {"TFunction<Sin>", GUIDs::Function::Sin, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Sinh>", GUIDs::Function::Sinh, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Square>", GUIDs::Function::Square, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<SquareRoot>", GUIDs::Function::SquareRoot, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Tan>", GUIDs::Function::Tan, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<Tanh>", GUIDs::Function::Tanh, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunction<TodB>", GUIDs::Function::TodB, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TBinaryFunction<And>", GUIDs::BinaryFunction::And, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Average>", GUIDs::BinaryFunction::Average, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<BitValue>", GUIDs::BinaryFunction::BitValue, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Difference>", GUIDs::BinaryFunction::Difference, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Distance>", GUIDs::BinaryFunction::Distance, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Division>", GUIDs::BinaryFunction::Division, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Equality>", GUIDs::BinaryFunction::Equality, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<GreaterThan>", GUIDs::BinaryFunction::GreaterThan, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<GreaterThanEqual>", GUIDs::BinaryFunction::GreaterThanEqual, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<LowerThan>", GUIDs::BinaryFunction::LowerThan, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<LowerThanEqual>", GUIDs::BinaryFunction::LowerThanEqual, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Max>", GUIDs::BinaryFunction::Max, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Min>", GUIDs::BinaryFunction::Min, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Module>", GUIDs::BinaryFunction::Module, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Modulo>", GUIDs::BinaryFunction::Modulo, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<NotEqual>", GUIDs::BinaryFunction::NotEqual, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Or>", GUIDs::BinaryFunction::Or, GUIDs::Interface::IBinaryFunction, &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Power>", GUIDs::BinaryFunction::Power, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Product>", GUIDs::BinaryFunction::Product, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Sum>", GUIDs::BinaryFunction::Sum, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<X>", GUIDs::BinaryFunction::X, GUIDs::Interface::IBinaryFunction, &DestroyAs<IBinaryFunction>},
    {"TBinaryFunction<Y>", GUIDs::BinaryFunction::Y, GUIDs::Interface::IBinaryFunction, &DestroyAs<IBinaryFunction>},
    {"TFunctionsOperation<Sum>", GUIDs::FunctionsOperation::Sum, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"TFunctionsOperation<Product>", GUIDs::FunctionsOperation::Product, GUIDs::Interface::IFunction,
     &DestroyAs<IFunction>},
    {"TFunctionsOperation<Difference>", GUIDs::FunctionsOperation::Difference, GUIDs::Interface::IFunction,
     &DestroyAs<IFunction>},
    {"TFunctionsOperation<Division>", GUIDs::FunctionsOperation::Division, GUIDs::Interface::IFunction,
     &DestroyAs<IFunction>},
    {"CSweptValues", GUIDs::Class::CSweptValues, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"CSweptCurvesFunction", GUIDs::Class::CSweptCurvesFunction, GUIDs::Interface::IBinaryFunction,
     &DestroyAs<IBinaryFunction>},
    {"CBiquadGain", GUIDs::Class::CBiquadGain, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"CBiquadPhaseShift", GUIDs::Class::CBiquadPhaseShift, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"CFilterCascadeGainResponse", GUIDs::Class::CFilterCascadeGainResponse, GUIDs::Interface::IFunction,
     &DestroyAs<IFunction>},
    {"CMonoQuadGain", GUIDs::Class::CMonoQuadGain, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
    {"CMonoQuadPhaseShift", GUIDs::Class::CMonoQuadPhaseShift, GUIDs::Interface::IFunction, &DestroyAs<IFunction>},
};

// The interfaces each class is tried against once its own has worked. The list must agree with the
// branches that choose a cast in the second test: a row with a fourth interface would need an
// entry here, a branch there and a DestroyAs for that interface.
const char* const kMathInterfaces[] = {GUIDs::Interface::IFunction, GUIDs::Interface::IBinaryFunction,
                                       GUIDs::Interface::IConstant};

// Holds no state and only fixes SRegisteredClass as the parameter type. Each TEST_P below runs
// once per table row, so a failure is reported against a single class and the remaining rows still
// run.
class RegisteredMathClass : public testing::TestWithParam<SRegisteredClass>
{
};

// The row is the only input the shared helper gets, so covering another class takes a new row in
// kMathClasses and no new test code.
TEST_P(RegisteredMathClass, IsRegisteredAndCreatesFreshObjects)
{
    OrvexTests::ExpectRegisteredAndCreatable(GetParam());
}

// The object made names its own class GUID (what a typed pointer writes), and
// the class is made as no other interface.
TEST_P(RegisteredMathClass, CreatedObjectReportsItsClassGUIDAndOnlyItsInterface)
{
    // GetParam returns a reference to the parameter that gtest keeps for the running test, so the
    // row can be used without a copy until the body ends.
    const SRegisteredClass& row = GetParam();
    // The result is a void pointer, and a static_cast from void* adjusts nothing. It must be cast
    // back to exactly the interface requested here, since a cast to another type would call
    // through the wrong vtable.
    void* created = Orvex::Runtime::CreateObject(row.classGUID, row.interfaceGUID);
    // A fatal check, because each branch below calls a method on the object. With a null result
    // the test has to stop here instead of dereferencing it.
    ASSERT_NE(created, nullptr);
    const char* reported = nullptr;
    // GUIDs are C strings, so they are compared by content; comparing the pointers would depend on
    // where each text is stored. The last branch takes whatever is neither IFunction nor
    // IBinaryFunction as IConstant, which holds only while the rows name no interface outside
    // kMathInterfaces. For the CBiquadGain row the first branch is taken, for CSweptValues too,
    // and for CConstantsIf the last.
    if (std::strcmp(row.interfaceGUID, GUIDs::Interface::IFunction) == 0)
        reported = static_cast<IFunction*>(created)->GetClassGUID();
    else if (std::strcmp(row.interfaceGUID, GUIDs::Interface::IBinaryFunction) == 0)
        reported = static_cast<IBinaryFunction*>(created)->GetClassGUID();
    else
        reported = static_cast<IConstant*>(created)->GetClassGUID();
    // Non-fatal on purpose of order: a wrong GUID is recorded as a failure, yet control still
    // reaches the destroy call below. The comparison also runs while the object is alive.
    EXPECT_STREQ(reported, row.classGUID);
    // The test owns what CreateObject made. The row's function is used because deleting through
    // void* is undefined, and the right static type is known only from the row. The pointer must
    // not be used after this.
    row.destroy(created);

    // Asks for the same class under the interfaces it was not listed with. A CConstant row, for
    // example, skips IConstant and makes two requests, one for IFunction and one for
    // IBinaryFunction, and both must be refused.
    for (const char* other : kMathInterfaces)
    {
        // The row's own interface has to be left out, since that request is the one that succeeded
        // above and would return an object instead of null.
        if (std::strcmp(other, row.interfaceGUID) != 0)
        {
            // A refusal is a null result, so there is nothing to destroy on the expected path. The
            // streamed GUID tells which interface was accepted when the check fails, as the row
            // alone would not show it.
            EXPECT_EQ(Orvex::Runtime::CreateObject(row.classGUID, other), nullptr) << other;
        }
    }
}

// ValuesIn copies the rows into the suite, and the lambda supplies the last part of each test name
// in place of a plain index. The first row's run of the first test is
// MathLibrary/RegisteredMathClass.IsRegisteredAndCreatesFreshObjects/CConstantFunction, so one
// class can be chosen with a filter.
INSTANTIATE_TEST_SUITE_P(MathLibrary, RegisteredMathClass, testing::ValuesIn(kMathClasses),
                         [](const testing::TestParamInfo<SRegisteredClass>& info) {
                             // gtest accepts only letters, digits and underscores in a parameter
                             // name, while many labels contain angle brackets. Each other
                             // character becomes one underscore, so TFunction<Abs> turns into
                             // TFunction_Abs_.
                             std::string name;
                             // The cast to unsigned char is needed because isalnum is undefined
                             // for negative values other than EOF, which a plain char can hold.
                             for (const char* c = info.param.name; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             // Names must be unique within the suite, or gtest aborts when it
                             // registers the tests. Labels that differ in a letter or digit stay
                             // apart: TFunction<Sin> and TFunction<Sinh> give TFunction_Sin_ and
                             // TFunction_Sinh_.
                             return name;
                         });

} // namespace
