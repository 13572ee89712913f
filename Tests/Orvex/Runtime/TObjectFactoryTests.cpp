/*
 * Tests the factory for one class and interface directly, without going through the registry. Each
 * factory is reached through Instance(), creates only for its exact pair of GUID texts, and hands
 * out a void* that already points at the interface. An object is released either by delete through
 * that interface or by DestroyObject with the interface's GUID. CTestSquare's static live count is
 * shared between the tests, so each must release the squares it makes.
 */
#include "Orvex/Runtime/ObjectFactoryTestTypes.h"
#include "Orvex/Runtime/TObjectFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace TObjectFactoryTests
{

using namespace OrvexTests;
using Orvex::Runtime::TObjectFactory;

using SquareFactory = TObjectFactory<CTestSquare, ITestShape>;

const char* const kSquare = CTestSquare::GetStaticTypeGUID();
const char* const kShape = ITestShape::GetStaticTypeGUID();

TEST(TObjectFactory, CreatesTheClassOnlyForItsOwnPair)
{
    void* created = SquareFactory::Instance()->CreateObject(kSquare, kShape);
    ASSERT_NE(created, nullptr);
    ITestShape* shape = static_cast<ITestShape*>(created);
    EXPECT_EQ(shape->GetCorners(), 4);
    delete shape;
}

TEST(TObjectFactory, AnswersNullForAnyOtherPair)
{
    // The same digits in other letter case: upperShape differs from the real text only in "4C1A"
    // for "4c1a", and that is enough to be refused. These strings must outlive the table below,
    // which keeps pointers into them.
    const std::string lowerSquare = "{0f1e2d3c-4b5a-4c6d-8e7f-9a0b1c2d3e4f}";
    const std::string upperShape = "{5D0C2A71-0B7E-4C1A-9F3E-2A6B1C0D9E11}";
    const std::string squareWithoutBrace = std::string(kSquare).substr(1);
    const struct
    {
        const char* classGUID;
        const char* interfaceGUID;
    } cases[] = {
        {lowerSquare.c_str(), kShape},
        {kSquare, upperShape.c_str()},
        {kShape, kSquare},
        {squareWithoutBrace.c_str(), kShape},
        {kSquare, ITestNamed::GetStaticTypeGUID()},
        {nullptr, kShape},
        {kSquare, nullptr},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.classGUID ? c.classGUID : "(null)") << " / "
                                        << (c.interfaceGUID ? c.interfaceGUID : "(null)"));
        EXPECT_EQ(SquareFactory::Instance()->CreateObject(c.classGUID, c.interfaceGUID), nullptr);
    }
    // A refused request must not leave a square behind, which a null result alone would not show.
    EXPECT_EQ(CTestSquare::s_alive, 0);
}

TEST(TObjectFactory, ReturnsThePointerOfTheRequestedInterface)
{
    using NamedFactory = TObjectFactory<CTestNamedTriangle, ITestNamed>;
    void* created = NamedFactory::Instance()->CreateObject(CTestNamedTriangle::GetStaticTypeGUID(),
                                                           ITestNamed::GetStaticTypeGUID());
    ASSERT_NE(created, nullptr);
    ITestNamed* named = static_cast<ITestNamed*>(created);
    EXPECT_STREQ(named->GetLabel(), "triangle");
    // The two interfaces are unrelated bases, so this cast finds ITestShape through the complete
    // object. It can succeed only if the pointer really is the ITestNamed part of a triangle.
    EXPECT_EQ(dynamic_cast<ITestShape*>(named)->GetCorners(), 3);
    EXPECT_TRUE(NamedFactory::Instance()->DestroyObject(ITestNamed::GetStaticTypeGUID(), named));
}

TEST(TObjectFactory, DestroyObjectDeletesOnlyForItsInterface)
{
    ITestShape* shape = static_cast<ITestShape*>(SquareFactory::Instance()->CreateObject(kSquare, kShape));
    ASSERT_NE(shape, nullptr);
    // Fixes the starting count, so the checks below can tell a refusal from a deletion.
    ASSERT_EQ(CTestSquare::s_alive, 1);

    EXPECT_FALSE(SquareFactory::Instance()->DestroyObject(ITestNamed::GetStaticTypeGUID(), shape));
    // The class's own GUID is refused too: DestroyObject goes by the interface text alone.
    EXPECT_FALSE(SquareFactory::Instance()->DestroyObject(kSquare, shape));
    EXPECT_FALSE(SquareFactory::Instance()->DestroyObject(nullptr, shape));
    EXPECT_EQ(CTestSquare::s_alive, 1);

    EXPECT_TRUE(SquareFactory::Instance()->DestroyObject(kShape, shape));
    EXPECT_EQ(CTestSquare::s_alive, 0);
    // Null under the right interface counts as success, with nothing to delete. The true result
    // therefore tells that the GUID matched, not that an object existed.
    EXPECT_TRUE(SquareFactory::Instance()->DestroyObject(kShape, nullptr));
}

TEST(TObjectFactory, ValueTypesAreTheirOwnInterfaceAndStartAtZero)
{
    namespace GUIDs = Orvex::Runtime::GUIDs;
    auto* doubles = TObjectFactory<double, double>::Instance();
    double* value = static_cast<double*>(doubles->CreateObject(GUIDs::Class::Double, GUIDs::Class::Double));
    ASSERT_NE(value, nullptr);
    // A plain new double would leave the value indeterminate, so the factory has to
    // value-initialise it.
    EXPECT_EQ(*value, 0.0);
    EXPECT_EQ(doubles->CreateObject(GUIDs::Class::Double, GUIDs::Class::Float), nullptr);
    EXPECT_TRUE(doubles->DestroyObject(GUIDs::Class::Double, value));

    auto* chars = TObjectFactory<char, char>::Instance();
    char* c = static_cast<char*>(chars->CreateObject(GUIDs::Class::Char, GUIDs::Class::Char));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(*c, '\0');
    EXPECT_TRUE(chars->DestroyObject(GUIDs::Class::Char, c));
}

TEST(TObjectFactory, InstanceIsOneObjectForAllThreads)
{
    // Sized before the threads start: each thread writes only its own element, so no lock is
    // needed as long as the vector does not grow.
    std::vector<const void*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = TObjectFactory<CTestNamedTriangle, ITestShape>::Instance(); });
    for (auto& t : threads)
        t.join();
    // Safe to read only after the joins, which make the threads' writes visible here.
    for (const void* p : seen)
        EXPECT_EQ(p, seen[0]);
    // Another class and interface pair is another template instance, with a factory object of its
    // own.
    EXPECT_NE(static_cast<const void*>(SquareFactory::Instance()), seen[0]);
}

} // namespace TObjectFactoryTests
