/*
 * Exercises the process-wide registry that turns a class GUID and an interface GUID into a new
 * object. The explicit instantiations below put three pairs into it while the program loads, and
 * the tests then look pairs up, create through them and try to register over them. Objects come
 * back as void*, so a test must cast to the interface whose GUID it asked for, and then delete the
 * object itself. The registry and the live count of CTestSquare are shared by all tests in the
 * process.
 */
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/ObjectFactoryTestTypes.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Support/RegisteredClassCheck.h"

#include <gtest/gtest.h>

#include <string>

// Registered at load like any class of the system; the triangle under both of
// its interfaces with one class GUID.
template struct Orvex::Runtime::TStaticFactory<OrvexTests::CTestSquare, OrvexTests::ITestShape>;
// An explicit instantiation also defines the template's static members, registered among them,
// even where no code names them.
template struct Orvex::Runtime::TStaticFactory<OrvexTests::CTestNamedTriangle, OrvexTests::ITestShape>;
template struct Orvex::Runtime::TStaticFactory<OrvexTests::CTestNamedTriangle, OrvexTests::ITestNamed>;

namespace CObjectsFactoryTests
{

using namespace OrvexTests;
namespace Runtime = Orvex::Runtime;

// Filled by function calls during start-up, so test bodies can use them, but an initialiser in
// another source file must not count on them being set.
const char* const kSquare = CTestSquare::GetStaticTypeGUID();
const char* const kTriangle = CTestNamedTriangle::GetStaticTypeGUID();
const char* const kShape = ITestShape::GetStaticTypeGUID();
const char* const kNamed = ITestNamed::GetStaticTypeGUID();

// Answers every request with a marker and counts them, so a test can tell
// which factory the registry asked.
class CCountingFactory : public virtual Runtime::IObjectFactory
{
public:
    // Ignores both GUIDs and returns an address inside the factory itself, so the result may only
    // be compared, never cast to an interface or deleted.
    void* CreateObject(const char*, const char*) override
    {
        ++calls;
        return &marker;
    }

    int calls = 0;
    // Only its address matters: each factory has its own, which identifies the one that answered.
    int marker = 0;
};

TEST(CObjectsFactory, LoadTimeRegistrationsAreAccepted)
{
    // The inner parentheses keep the preprocessor from splitting the macro argument at the comma
    // between the template arguments.
    EXPECT_TRUE((Runtime::TStaticFactory<CTestSquare, ITestShape>::registered));
    EXPECT_TRUE((Runtime::TStaticFactory<CTestNamedTriangle, ITestShape>::registered));
    EXPECT_TRUE((Runtime::TStaticFactory<CTestNamedTriangle, ITestNamed>::registered));
}

TEST(CObjectsFactory, RegisteredPairsAreCreatedAndFoundCaseSensitively)
{
    // The destroy function must name the same interface as the GUID beside it, because a void*
    // carries no type to check against.
    const SRegisteredClass rows[] = {
        {"square as shape", kSquare, kShape, &DestroyAs<ITestShape>},
        {"triangle as shape", kTriangle, kShape, &DestroyAs<ITestShape>},
        {"triangle as named", kTriangle, kNamed, &DestroyAs<ITestNamed>},
    };
    for (const auto& row : rows)
        ExpectRegisteredAndCreatable(row);
    // The counter is static, so this holds only if every square made earlier in the process was
    // deleted too.
    EXPECT_EQ(CTestSquare::s_alive, 0);
}

TEST(CObjectsFactory, OneClassAnswersAsEachRegisteredInterface)
{
    // Two separate triangles are made here. ITestNamed is the second base, so the factory must
    // convert to the interface before the pointer becomes void*; otherwise GetLabel would be
    // called through the wrong part of the object.
    auto* named = static_cast<ITestNamed*>(Runtime::CreateObject(kTriangle, kNamed));
    auto* shape = static_cast<ITestShape*>(Runtime::CreateObject(kTriangle, kShape));
    ASSERT_NE(named, nullptr);
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(named->GetLabel(), "triangle");
    EXPECT_EQ(shape->GetCorners(), 3);
    delete named;
    delete shape;
}

TEST(CObjectsFactory, UnregisteredPairsGiveNull)
{
    // Unknown, null and empty texts share one answer: not registered, and no object.
    const struct
    {
        const char* classGUID;
        const char* interfaceGUID;
    } cases[] = {
        {kSquare, kNamed}, // a registered class, not for this interface
        {kShape, kSquare}, // the two texts swapped
        {"{00000000-0000-0000-0000-000000000000}", kShape},
        {nullptr, kShape},
        {kSquare, nullptr},
        {"", kShape},
        {kSquare, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.classGUID ? c.classGUID : "(null)") << " / "
                                        << (c.interfaceGUID ? c.interfaceGUID : "(null)"));
        EXPECT_FALSE(Runtime::IsClassRegistered(c.classGUID, c.interfaceGUID));
        EXPECT_EQ(Runtime::CreateObject(c.classGUID, c.interfaceGUID), nullptr);
    }
}

TEST(CObjectsFactory, TheKeyIsTheExactTextOfBothGUIDs)
{
    // The registry joins the two texts with '-'; another split of the same
    // joined text must still not create the class.
    const std::string joined = std::string(kSquare) + "-" + kShape;
    const std::string head = joined.substr(0, joined.size() - 5);
    const std::string tail = joined.substr(joined.size() - 4);
    EXPECT_EQ(Runtime::CreateObject(head.c_str(), tail.c_str()), nullptr);
}

TEST(CObjectsFactory, ASecondRegistrationOfAPairIsRefusedAndTheFirstKept)
{
    CCountingFactory first;
    CCountingFactory second;
    const char* classGUID = "{3E1D5C2B-6A79-4f80-9B1C-2D3E4F5A6B7C}";
    const char* interfaceGUID = "{8F7E6D5C-4B3A-4291-8807-F6E5D4C3B2A1}";

    EXPECT_TRUE(Runtime::RegisterClassFactory(classGUID, interfaceGUID, &first));
    EXPECT_FALSE(Runtime::RegisterClassFactory(classGUID, interfaceGUID, &second));
    // Offering the factory that already holds the pair is refused as well, so false does not mean
    // that a different factory is in place.
    EXPECT_FALSE(Runtime::RegisterClassFactory(classGUID, interfaceGUID, &first));

    EXPECT_EQ(Runtime::CreateObject(classGUID, interfaceGUID), &first.marker);
    // Exactly one call: neither registering nor the refused attempts made the registry ask the
    // factory for an object.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);

    // The load-time registration of a real pair is not replaced either.
    EXPECT_FALSE(Runtime::RegisterClassFactory(kSquare, kShape, &second));
    // Four corners show that a real square came back; CCountingFactory would have returned its
    // marker.
    auto* shape = static_cast<ITestShape*>(Runtime::CreateObject(kSquare, kShape));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetCorners(), 4);
    delete shape;
    EXPECT_EQ(second.calls, 0);
}

TEST(CObjectsFactory, RegistrationRefusesMissingTextsAndFactories)
{
    CCountingFactory factory;
    const char* guid = "{6B5A4938-2716-4a5b-9c8d-7E6F5A4B3C2D}";
    EXPECT_FALSE(Runtime::RegisterClassFactory(nullptr, guid, &factory));
    EXPECT_FALSE(Runtime::RegisterClassFactory(guid, nullptr, &factory));
    EXPECT_FALSE(Runtime::RegisterClassFactory("", guid, &factory));
    EXPECT_FALSE(Runtime::RegisterClassFactory(guid, "", &factory));
    EXPECT_FALSE(Runtime::RegisterClassFactory(guid, guid, nullptr));
    // The refused null factory must leave no entry behind, or the pair would be reported as
    // registered with nothing to create it.
    EXPECT_FALSE(Runtime::IsClassRegistered(guid, guid));
}

TEST(CObjectsFactory, TheRegistryIsOneObject)
{
    EXPECT_EQ(&Runtime::CObjectsFactory::GetInstance(), &Runtime::CObjectsFactory::GetInstance());
    // Binding to IObjectFactory shows that the registry offers the same interface as the factories
    // it asks.
    Runtime::IObjectFactory& registry = Runtime::CObjectsFactory::GetInstance();
    auto* shape = static_cast<ITestShape*>(registry.CreateObject(kSquare, kShape));
    ASSERT_NE(shape, nullptr);
    delete shape;
}

} // namespace CObjectsFactoryTests
