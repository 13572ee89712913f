/*
 * Tests function objects that wrap others: compositions, which feed the value of an inner constant
 * or two-argument function into an outer function, and proxies, which pass a call on to a
 * replaceable target. The last constructor or SetTarget argument settles deletion: 1 hands the
 * parts to the wrapper, 0 leaves them with the caller. Where no part is given, shared instances
 * step in, identity for one argument and the average for two, and a wrapper must not delete those.
 * The reading cases write to a store, call Reload, then read back, and run once per store kind.
 */
#include "Orvex/Math/CBinaryFunctionComposition.h"
#include "Orvex/Math/CBinaryFunctionProxy.h"
#include "Orvex/Math/CConstant.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantComposition.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/CFunctionProxy.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CTypeSerializer.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

namespace FL = Orvex::Math::FunctionsLibrary;
namespace GUIDs = Orvex::Runtime::GUIDs;
using Orvex::Math::CBinaryFunctionComposition;
using Orvex::Math::CBinaryFunctionProxy;
using Orvex::Math::CConstant;
using Orvex::Math::CConstantBinaryFunction;
using Orvex::Math::CConstantComposition;
using Orvex::Math::CConstantFunction;
using Orvex::Math::CFunctionProxy;
using Orvex::Math::IBinaryFunction;
using Orvex::Math::IConstant;
using Orvex::Math::IFunction;
using Orvex::Math::TBinaryFunction;
using Orvex::Math::TFunction;
using Orvex::Serialization::CTypeSerializer;
using OrvexTests::CCountingFunction;
using OrvexTests::CCountingScope;
using OrvexTests::EStoreKind;
using OrvexTests::SharedAverage;
using OrvexTests::SharedIdentity;

TEST(Composition, AppliesTheFunctionToTheInnerValue)
{
    const CConstantComposition constant(new TFunction<&FL::SquareRoot>(), new CConstant(16.0), 1);
    EXPECT_EQ(constant.GetValue(), 4.0);
    // The inner surface runs first: 3 * 4 = 12, then Negate gives -12.
    const CBinaryFunctionComposition surface(new TFunction<&FL::Negate>(), new TBinaryFunction<&FL::Product>(), 1);
    EXPECT_EQ(surface.Evaluate(3.0, 4.0), -12.0);
}

TEST(Composition, FactoryObjectsHaveTheirDefaultValues)
{
    // The static_cast is only right while its target type matches the interface GUID passed to
    // CreateObject. The unique_ptr then takes over deletion.
    std::unique_ptr<IConstant> constant(static_cast<IConstant*>(
        Orvex::Runtime::CreateObject(GUIDs::Class::CConstantComposition, GUIDs::Interface::IConstant)));
    std::unique_ptr<IBinaryFunction> surface(static_cast<IBinaryFunction*>(
        Orvex::Runtime::CreateObject(GUIDs::Class::CBinaryFunctionComposition, GUIDs::Interface::IBinaryFunction)));
    ASSERT_TRUE(constant && surface);
    EXPECT_EQ(constant->GetValue(), 0.0);
    // The default surface is the average passed through identity: (2 + 5) / 2 = 3.5.
    EXPECT_EQ(surface->Evaluate(2.0, 5.0), 3.5);
}

TEST(Composition, CopyOwnsClonesOfSharedParts)
{
    CCountingScope scope;
    CCountingFunction outer(2.0);
    CConstant inner(3.0);
    // Flag 0 keeps the composition from deleting these two stack objects.
    const CConstantComposition source(&outer, &inner, 0);
    std::unique_ptr<IConstant> copy(source.Clone());
    // Clone returns the interface type, so the cast is needed to reach the parts and compare their
    // addresses.
    const auto* composition = dynamic_cast<const CConstantComposition*>(copy.get());
    ASSERT_NE(composition, nullptr);
    EXPECT_NE(composition->GetFunction(), &outer);
    EXPECT_NE(composition->GetConstFunction(), &inner);
    EXPECT_EQ(copy->GetValue(), 6.0);
    // Two live functions are outer and its clone; the constants are not counted. A copy that
    // borrowed outer would leave the count at 1.
    EXPECT_EQ(CCountingFunction::Live(), 2);
}

TEST(Composition, NullPartsStandForTheDefaults)
{
    // Flag 1 is passed on purpose together with null parts: the shared identity that fills in must
    // survive the destructor all the same.
    const CConstantComposition constant(nullptr, nullptr, 1);
    EXPECT_EQ(constant.GetFunction(), SharedIdentity());
    EXPECT_EQ(constant.GetValue(), 0.0);
    const CBinaryFunctionComposition surface(nullptr, nullptr, 1);
    // Average of 1 and 2, again passed through identity.
    EXPECT_EQ(surface.Evaluate(1.0, 2.0), 1.5);
}

TEST(Proxy, ForwardsToItsTargetAndDefaultsToTheSharedFunctions)
{
    CFunctionProxy proxy;
    EXPECT_EQ(proxy.GetTarget(), SharedIdentity());
    EXPECT_EQ(proxy.Evaluate(-3.0), -3.0);
    proxy.SetTarget(new TFunction<&FL::Square>(), 1);
    EXPECT_EQ(proxy.Evaluate(-3.0), 9.0);
    proxy.SetTarget(nullptr, 1);
    EXPECT_EQ(proxy.GetTarget(), SharedIdentity());
    // Although 1 was passed, a null target drops the ownership flag to 0, because the proxy now
    // points at the shared identity, which other proxies use too.
    EXPECT_EQ(proxy.GetTargetOwned(), 0);

    CBinaryFunctionProxy binary;
    // With no target set, the two-argument proxy averages: (1 + 3) / 2 = 2.
    EXPECT_EQ(binary.Evaluate(1.0, 3.0), 2.0);
    binary.SetTarget(new TBinaryFunction<&FL::Power>(), 1);
    EXPECT_EQ(binary.Evaluate(2.0, 3.0), 8.0);

    std::unique_ptr<IFunction> created(static_cast<IFunction*>(
        Orvex::Runtime::CreateObject(GUIDs::Class::CFunctionProxy, GUIDs::Interface::IFunction)));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Evaluate(7.0), 7.0);
}

TEST(Proxy, SeveralProxiesShareOneTargetDeletedOnce)
{
    // The inner block below ends before the last count, so that the destructors of the proxies and
    // of the copy are included in it.
    CCountingScope scope;
    {
        std::vector<std::unique_ptr<CFunctionProxy>> proxies;
        for (int i = 0; i < 3; ++i)
            proxies.push_back(std::make_unique<CFunctionProxy>());
        const IFunction* target = new CCountingFunction(3.0);
        // Just one proxy may get flag 1 for a given target; a second owner would delete it twice.
        // The other two borrow it and must not be evaluated after the owner is gone.
        proxies[0]->SetTarget(target, 1);
        proxies[1]->SetTarget(target, 0);
        proxies[2]->SetTarget(target, 0);
        EXPECT_EQ(CCountingFunction::Live(), 1);
        for (const auto& proxy : proxies)
            EXPECT_EQ(proxy->Evaluate(2.0), 6.0);

        // A copy of a sharing proxy owns its own clone.
        std::unique_ptr<IFunction> copy(proxies[2]->Clone());
        // The shared target plus the clone made for the copy, even though proxies[2] itself owned
        // nothing.
        EXPECT_EQ(CCountingFunction::Live(), 2);
        EXPECT_NE(static_cast<CFunctionProxy*>(copy.get())->GetTarget(), target);
        // The sharing proxies go first, the owner last.
        proxies[2].reset();
        proxies[1].reset();
        // Destroying the two borrowers leaves both functions alive. At the end of the block the
        // copy is destroyed first, being declared later, and then the vector with the owner.
        EXPECT_EQ(CCountingFunction::Live(), 2);
    }
    EXPECT_EQ(CCountingFunction::Live(), 0);
}

// Supplies m_store, a store of the kind given by the test parameter, to the cases below.
class CompositionReading : public OrvexTests::CStoreTest
{
};

TEST_P(CompositionReading, RoundTripsIntoFreshObjects)
{
    const CConstantComposition constant(new TFunction<&FL::Exp>(), new CConstant(1.5), 1);
    const CBinaryFunctionComposition surface(new TFunction<&FL::Abs>(), new TBinaryFunction<&FL::Difference>(), 1);
    CFunctionProxy proxy(new TFunction<&FL::Tanh>(), 1);
    CBinaryFunctionProxy binaryProxy(new CConstantBinaryFunction(-2.0), 1);
    ASSERT_TRUE(m_store->Stream().WriteObject("constant", constant));
    ASSERT_TRUE(m_store->Stream().WriteObject("surface", surface));
    ASSERT_TRUE(m_store->Stream().WriteObject("proxy", proxy));
    ASSERT_TRUE(m_store->Stream().WriteObject("binaryProxy", binaryProxy));
    // Reload stands between the last write and the first read, here and in the other reading
    // cases.
    m_store->Reload();

    // The targets start with default parts, so a match with the originals can only come from what
    // was read.
    CConstantComposition constantRead;
    CBinaryFunctionComposition surfaceRead;
    CFunctionProxy proxyRead;
    CBinaryFunctionProxy binaryProxyRead;
    EXPECT_TRUE(m_store->Stream().ReadObject("constant", constantRead));
    EXPECT_TRUE(m_store->Stream().ReadObject("surface", surfaceRead));
    EXPECT_TRUE(m_store->Stream().ReadObject("proxy", proxyRead));
    EXPECT_TRUE(m_store->Stream().ReadObject("binaryProxy", binaryProxyRead));
    OrvexTests::ExpectSameFunction(constant, constantRead);
    OrvexTests::ExpectSameFunction(surface, surfaceRead);
    OrvexTests::ExpectSameFunction(proxy, proxyRead);
    OrvexTests::ExpectSameFunction(binaryProxy, binaryProxyRead);
    // The target was created during the read, so the proxy has to own it or nobody would delete
    // it.
    EXPECT_EQ(proxyRead.GetTargetOwned(), 1);
}

// An absent entry means "unchanged" to an incremental read, which succeeds and keeps the parts. A
// full read fails on it and falls back to the defaults.
TEST_P(CompositionReading, MissingValuesResetOnAFullStreamAndStayOnAnIncrementalOne)
{
    // An unrelated entry, so the store has content but none of the names the three objects look
    // for.
    ASSERT_TRUE(m_store->Stream().WriteInt("other", 1));
    m_store->Reload();
    CCountingScope scope;

    CConstantComposition constant(new CCountingFunction(2.0), new CConstant(5.0), 1);
    CFunctionProxy proxy(new CCountingFunction(3.0), 1);
    CBinaryFunctionProxy binaryProxy(new TBinaryFunction<&FL::Sum>(), 1);
    const auto incremental = m_store->Incremental();
    EXPECT_TRUE(constant.DeSerializeFrom(*incremental));
    EXPECT_TRUE(proxy.DeSerializeFrom(*incremental));
    EXPECT_TRUE(binaryProxy.DeSerializeFrom(*incremental));
    // Still the original parts: 2 * 5 = 10.
    EXPECT_EQ(constant.GetValue(), 10.0);
    EXPECT_EQ(proxy.Evaluate(1.0), 3.0);
    EXPECT_EQ(binaryProxy.Evaluate(1.0, 2.0), 3.0);

    EXPECT_FALSE(constant.DeSerializeFrom(m_store->Stream()));
    EXPECT_FALSE(proxy.DeSerializeFrom(m_store->Stream()));
    EXPECT_FALSE(binaryProxy.DeSerializeFrom(m_store->Stream()));
    // Failing does not leak: the owned functions of the composition and of the proxy were deleted
    // when the defaults replaced them.
    EXPECT_EQ(CCountingFunction::Live(), 0);
    EXPECT_EQ(constant.GetValue(), 0.0);
    EXPECT_EQ(proxy.GetTarget(), SharedIdentity());
    EXPECT_EQ(binaryProxy.GetTarget(), SharedAverage());
}

// Only "function" is stored, so the outer function becomes Square while the constant stays the
// very same object: 3 * 3 = 9.
TEST_P(CompositionReading, IncrementalReadWithoutConstFunctionKeepsTheConstant)
{
    const CTypeSerializer outer(static_cast<const IFunction*>(TFunction<&FL::Square>::GetInstance()));
    ASSERT_TRUE(m_store->Stream().WriteObject("function", outer));
    m_store->Reload();
    CConstantComposition composition(new TFunction<&FL::Identity>(), new CConstant(3.0), 1);
    const IConstant* inner = composition.GetConstFunction();
    const auto incremental = m_store->Incremental();
    EXPECT_TRUE(composition.DeSerializeFrom(*incremental));
    EXPECT_EQ(composition.GetConstFunction(), inner);
    EXPECT_EQ(composition.GetValue(), 9.0);
}

// A stored null differs from a missing entry: the full read succeeds, yet the result is the
// default part.
TEST_P(CompositionReading, StoredNullRestoresTheDefaultsWithoutDeletingSharedTargets)
{
    ASSERT_TRUE(m_store->Stream().WriteObject("value", CTypeSerializer(nullptr)));
    ASSERT_TRUE(m_store->Stream().WriteObject("function", CTypeSerializer(nullptr)));
    ASSERT_TRUE(m_store->Stream().WriteObject("binaryFunction", CTypeSerializer(nullptr)));
    ASSERT_TRUE(m_store->Stream().WriteObject("constFunction", CTypeSerializer(nullptr)));
    m_store->Reload();
    CCountingScope scope;
    CCountingFunction shared(2.0);

    CFunctionProxy owning(new CCountingFunction(5.0), 1);
    CFunctionProxy sharing(&shared, 0);
    EXPECT_TRUE(owning.DeSerializeFrom(m_store->Stream()));
    EXPECT_TRUE(sharing.DeSerializeFrom(m_store->Stream()));
    EXPECT_EQ(owning.GetTarget(), SharedIdentity());
    EXPECT_EQ(sharing.GetTarget(), SharedIdentity());
    // Only the stack object is left. The target of the owning proxy was deleted, while the
    // borrowed one was merely let go.
    EXPECT_EQ(CCountingFunction::Live(), 1);

    CBinaryFunctionComposition surface;
    EXPECT_TRUE(surface.DeSerializeFrom(m_store->Stream()));
    EXPECT_EQ(surface.Evaluate(1.0, 3.0), 2.0);
    CConstantComposition constant(new CCountingFunction(), new CConstant(2.0), 1);
    EXPECT_TRUE(constant.DeSerializeFrom(m_store->Stream()));
    EXPECT_EQ(constant.GetValue(), 0.0);
    // The composition's own counting function is gone as well, so the count is back to the single
    // stack object.
    EXPECT_EQ(CCountingFunction::Live(), 1);
}

// The stored function has the same class as the borrowed target, so reading into that target would
// be possible but would change an object the proxy does not own. The proxy builds a new one with
// 4.0 and owns it, and shared keeps 1.0.
TEST_P(CompositionReading, SharedTargetIsReplacedNotChanged)
{
    const CConstantFunction stored(4.0);
    ASSERT_TRUE(m_store->Stream().WriteObject("value", CTypeSerializer(&stored)));
    m_store->Reload();
    CConstantFunction shared(1.0);
    CFunctionProxy proxy(&shared, 0);
    EXPECT_TRUE(proxy.DeSerializeFrom(m_store->Stream()));
    EXPECT_NE(proxy.GetTarget(), &shared);
    EXPECT_EQ(proxy.GetTargetOwned(), 1);
    EXPECT_EQ(proxy.Evaluate(0.0), 4.0);
    EXPECT_EQ(shared.GetValue(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Stores, CompositionReading, testing::Values(EStoreKind::Xml, EStoreKind::Memory),
                         OrvexTests::StoreKindName);

} // namespace
