/*
 * Checks the run-time description of a type: its name, its GUID and its identity. TTypeInfo gives
 * one instance per type, reached by reference as IRTTypeInfo, so comparing addresses compares
 * types. The texts may come from static functions of the class, as in ITestShape, or from a
 * TTypeTraits specialisation, as for ITestHolder<double> below.
 */
#include "Orvex/Runtime/TTypeInfo.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/ObjectFactoryTestTypes.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace OrvexTests
{

// A template interface named by its arguments, described by specialising the
// traits as the capture-object interfaces are.
template <typename TValue>
class ITestHolder
{
public:
    virtual TValue GetHeld() const = 0;
    virtual ~ITestHolder() = default;
};

} // namespace OrvexTests

// Must come before the first use of TTypeInfo<ITestHolder<double>>, since a template cannot be
// specialised after it has been instantiated for the same argument. It stands outside the test
// namespaces because it specialises a template of Orvex::Runtime.
template <>
struct Orvex::Runtime::TTypeTraits<OrvexTests::ITestHolder<double>>
{
    static const char* GetName() { return Orvex::Runtime::GUIDs::TypeName::ICaptureParam; }
    static const char* GetGUID() { return Orvex::Runtime::GUIDs::TypeGUID::ICaptureParam; }
};

namespace
{

using namespace OrvexTests;
using Orvex::Runtime::IRTTypeInfo;
using Orvex::Runtime::TTypeInfo;

TEST(TTypeInfo, ReportsTheTypesNameAndGUID)
{
    const IRTTypeInfo& shape = TTypeInfo<ITestShape>::GetInstance();
    EXPECT_STREQ(shape.GetName(), "ITestShape");
    EXPECT_STREQ(shape.GetGUID(), ITestShape::GetStaticTypeGUID());

    // The expected texts are those of ICaptureParam, which the specialisation above borrows;
    // nothing is derived from the C++ name ITestHolder.
    const IRTTypeInfo& holder = TTypeInfo<ITestHolder<double>>::GetInstance();
    EXPECT_STREQ(holder.GetName(), "ICaptureParam");
    EXPECT_STREQ(holder.GetGUID(), "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}");

    const IRTTypeInfo& value = TTypeInfo<double>::GetInstance();
    EXPECT_STREQ(value.GetName(), "double");
    EXPECT_STREQ(value.GetGUID(), "{78341601-E4A6-4c98-88F4-79B2619C9AE1}");
}

TEST(TTypeInfo, DescribesTheLibrarysInterfacesWithTheirSavedTexts)
{
    const IRTTypeInfo& dynamicObject = TTypeInfo<Orvex::Runtime::IDynamicObject>::GetInstance();
    // Compared with literals rather than the constants, so an edit to a constant fails here. One
    // name has a qualifier and the other none, so neither can be rebuilt by a common rule.
    EXPECT_STREQ(dynamicObject.GetName(), "Runtime::IDynamicObject");
    EXPECT_STREQ(dynamicObject.GetGUID(), "{D8677D56-C42F-4831-BB39-F0F1036244A9}");

    const IRTTypeInfo& eventProvider = TTypeInfo<Orvex::Core::IEventProvider>::GetInstance();
    EXPECT_STREQ(eventProvider.GetName(), "IEventProvider");
    EXPECT_STREQ(eventProvider.GetGUID(), "{BC06277B-720E-490E-A863-C52138618F0B}");
}

TEST(TTypeInfo, TypesAreEqualExactlyWhenTheirInstancesAre)
{
    EXPECT_EQ(&TTypeInfo<ITestShape>::GetInstance(), &TTypeInfo<ITestShape>::GetInstance());
    EXPECT_NE(&TTypeInfo<ITestShape>::GetInstance(), &TTypeInfo<ITestNamed>::GetInstance());
    // A template instance and its argument are different types, so they must not share a
    // description.
    EXPECT_NE(&TTypeInfo<ITestHolder<double>>::GetInstance(), &TTypeInfo<double>::GetInstance());
}

TEST(TTypeInfo, ConcurrentFirstUseYieldsOneInstance)
{
    std::vector<const IRTTypeInfo*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // No other test in this file touches TTypeInfo<float>, which leaves its first use to these
    // threads. Each captures its index by value, because i changes while they run.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &TTypeInfo<float>::GetInstance(); });
    for (auto& t : threads)
        t.join();
    for (const IRTTypeInfo* p : seen)
        EXPECT_EQ(p, seen[0]);
}

} // namespace
