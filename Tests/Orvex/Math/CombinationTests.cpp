/*
 * Tests combinations that feed two operands into a binary function, for one-variable functions,
 * two-variable functions and constants. Much of it concerns ownership: one flag covers both
 * operands and the combining function, and operands may be borrowed, shared or owned. Counting
 * functions reveal leaks and double deletes through their number of live instances. The reading
 * tests write operands to a store, reload it, and check which operands are kept, updated, copied
 * or replaced by defaults.
 */
#include "Orvex/Math/CBinaryFunctionsCombination.h"
#include "Orvex/Math/CConstant.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/CConstantsCombination.h"
#include "Orvex/Math/CFunctionsCombination.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

namespace FL = Orvex::Math::FunctionsLibrary;
namespace GUIDs = Orvex::Runtime::GUIDs;
using Orvex::Math::CBinaryFunctionsCombination;
using Orvex::Math::CConstant;
using Orvex::Math::CConstantBinaryFunction;
using Orvex::Math::CConstantFunction;
using Orvex::Math::CConstantsCombination;
using Orvex::Math::CFunctionsCombination;
using Orvex::Math::IBinaryFunction;
using Orvex::Math::IConstant;
using Orvex::Math::IFunction;
using Orvex::Math::TBinaryFunction;
using Orvex::Math::TFunction;
using Orvex::Serialization::CTypeSerializer;
using Orvex::Serialization::IWriteDataStream;
using OrvexTests::CCountingFunction;
using OrvexTests::CCountingScope;
using OrvexTests::EStoreKind;
using OrvexTests::MakeSerializer;
using OrvexTests::SharedAverage;
using OrvexTests::SharedIdentity;

// Returns a new object that the caller must own; the tests here pass it straight to a combination
// with the owned flag set to 1.
IBinaryFunction* NewProduct()
{
    return new TBinaryFunction<&FL::Product>();
}

TEST(Combination, CombinesTheOperandValues)
{
    // The counting function computes 2x + 1, so at 3 the operands are 7 and 9. Difference is not
    // symmetric, so swapped operands would give 2 and not -2; Power and Modulo below serve the
    // same end.
    const CFunctionsCombination functions(new CCountingFunction(2.0, 1.0), new TFunction<&FL::Square>(),
                                          new TBinaryFunction<&FL::Difference>(), 1);
    EXPECT_EQ(functions.Evaluate(3.0), 7.0 - 9.0);

    const CBinaryFunctionsCombination surfaces(new TBinaryFunction<&FL::X>(), new TBinaryFunction<&FL::Y>(),
                                               new TBinaryFunction<&FL::Power>(), 1);
    EXPECT_EQ(surfaces.Evaluate(2.0, 10.0), 1024.0);

    const CConstantsCombination constants(new CConstant(6.0), new CConstant(4.0), new TBinaryFunction<&FL::Modulo>(),
                                          1);
    EXPECT_EQ(constants.GetValue(), 2.0);
}

TEST(Combination, FactoryObjectsHaveTheirDefaultValues)
{
    // The static_cast checks nothing at run time, so the interface GUID asked for must match the
    // type of the cast.
    std::unique_ptr<IFunction> functions(static_cast<IFunction*>(
        Orvex::Runtime::CreateObject(GUIDs::Class::CFunctionsCombination, GUIDs::Interface::IFunction)));
    std::unique_ptr<IBinaryFunction> surfaces(static_cast<IBinaryFunction*>(
        Orvex::Runtime::CreateObject(GUIDs::Class::CBinaryFunctionsCombination, GUIDs::Interface::IBinaryFunction)));
    std::unique_ptr<IConstant> constants(static_cast<IConstant*>(
        Orvex::Runtime::CreateObject(GUIDs::Class::CConstantsCombination, GUIDs::Interface::IConstant)));
    ASSERT_TRUE(functions && surfaces && constants);
    // By default both operands are the identity and the combining function is the average, so x
    // comes back unchanged: (-4.5 - 4.5) / 2 = -4.5.
    EXPECT_EQ(functions->Evaluate(-4.5), -4.5);
    EXPECT_EQ(surfaces->Evaluate(1.0, 4.0), 2.5);
    EXPECT_EQ(constants->GetValue(), 0.0);

    const auto* fresh = dynamic_cast<const CFunctionsCombination*>(functions.get());
    ASSERT_NE(fresh, nullptr);
    // Owned is 0 because the defaults are shared instances, which the destructor must leave alone.
    EXPECT_EQ(fresh->GetOwned(), 0);
    EXPECT_EQ(fresh->GetFirstOperand(), SharedIdentity());
    EXPECT_EQ(fresh->GetCombineFunction(), SharedAverage());
}

TEST(Combination, OwningCombinationDeletesItsOperandsOnce)
{
    CCountingScope scope;
    {
        const CFunctionsCombination combination(new CCountingFunction(), new CCountingFunction(), NewProduct(), 1);
        EXPECT_EQ(CCountingFunction::Live(), 2);
    }
    EXPECT_EQ(CCountingFunction::Live(), 0);
}

TEST(Combination, CopyOwnsClonesWhateverTheSourceOwned)
{
    CCountingScope scope;
    CCountingFunction first(2.0);
    CCountingFunction second(3.0);
    TBinaryFunction<&FL::Sum> sum;
    // The operands live on the stack, so the flag has to be 0, or the destructor would delete
    // them.
    const CFunctionsCombination source(&first, &second, &sum, 0);
    {
        std::unique_ptr<IFunction> copy(source.Clone());
        // Two originals and two clones. The clones belong to the copy, so the count must fall back
        // to 2 when it goes.
        EXPECT_EQ(CCountingFunction::Live(), 4);
        EXPECT_EQ(copy->Evaluate(1.0), 5.0);
        const auto* combination = dynamic_cast<const CFunctionsCombination*>(copy.get());
        ASSERT_NE(combination, nullptr);
        EXPECT_EQ(combination->GetOwned(), 1);
        EXPECT_NE(combination->GetFirstOperand(), &first);
    }
    EXPECT_EQ(CCountingFunction::Live(), 2);
    EXPECT_EQ(source.Evaluate(1.0), 5.0);
}

TEST(Combination, NullPointersAreReplacedByOwnedDefaults)
{
    CCountingScope scope;
    CCountingFunction first(2.0);
    {
        // A null pointer is filled with a default the combination owns, but the single flag cannot
        // mark one operand as owned and another as borrowed. The borrowed first operand is
        // therefore replaced by a copy and the flag becomes 1 despite the 0 passed in. At 4 the
        // operands give 8 and 4, with average 6.
        const CFunctionsCombination combination(&first, nullptr, nullptr, 0);
        EXPECT_EQ(combination.GetOwned(), 1);
        EXPECT_NE(combination.GetFirstOperand(), &first);
        EXPECT_EQ(combination.Evaluate(4.0), (8.0 + 4.0) * 0.5);
    }
    const CConstantsCombination constants(nullptr, new CConstant(3.0), nullptr, 1);
    EXPECT_EQ(constants.GetValue(), 1.5);
}

class CombinationReading : public OrvexTests::CStoreTest
{
};

TEST_P(CombinationReading, RoundTripsIntoAFreshObject)
{
    const CFunctionsCombination source(new TFunction<&FL::Sin>(), new CConstantFunction(0.5),
                                       new TBinaryFunction<&FL::Max>(), 1);
    ASSERT_TRUE(source.SerializeTo(m_store->Stream()));
    m_store->Reload();

    CFunctionsCombination read;
    EXPECT_TRUE(read.DeSerializeFrom(m_store->Stream()));
    EXPECT_EQ(read.GetOwned(), 1);
    OrvexTests::ExpectSameFunction(source, read);
}

TEST_P(CombinationReading, OwnedOperandsOfTheStoredClassAreUpdatedInPlace)
{
    const CConstantsCombination source(new CConstant(7.0), new CConstant(-2.0), new TBinaryFunction<&FL::Sum>(), 1);
    ASSERT_TRUE(source.SerializeTo(m_store->Stream()));
    m_store->Reload();

    CConstantsCombination read;
    // Taken before reading, so the later comparison shows that the same object received the 7 and
    // was not replaced.
    const IConstant* first = read.GetFirstOperand();
    EXPECT_TRUE(read.DeSerializeFrom(m_store->Stream()));
    EXPECT_EQ(read.GetFirstOperand(), first);
    EXPECT_EQ(read.GetValue(), 5.0);
}

TEST_P(CombinationReading, MissingCombineFunctionAveragesOnAFullStream)
{
    const CTypeSerializer first(static_cast<const IFunction*>(TFunction<&FL::Square>::GetInstance()));
    const CTypeSerializer second(static_cast<const IFunction*>(SharedIdentity()));
    ASSERT_TRUE(m_store->Stream().WriteObject("func1", first));
    ASSERT_TRUE(m_store->Stream().WriteObject("func2", second));
    m_store->Reload();

    CFunctionsCombination read(new CConstantFunction(1.0), new CConstantFunction(2.0), NewProduct(), 1);
    // The absent function counts as a failure on a full read, yet the stored operands are still
    // used. The average gives (16 + 4) / 2 = 10, whereas the old product would give 64.
    EXPECT_FALSE(read.DeSerializeFrom(m_store->Stream()));
    EXPECT_EQ(read.Evaluate(4.0), (16.0 + 4.0) * 0.5);
    EXPECT_STREQ(read.GetCombineFunction()->GetClassGUID(), GUIDs::BinaryFunction::Average);
    // The combination owns its operands, so the fallback has to be a private instance; deleting
    // the shared average would break its other users.
    EXPECT_NE(read.GetCombineFunction(), SharedAverage());
}

TEST_P(CombinationReading, IncrementalReadKeepsPrivateCopiesOfSharedOperands)
{
    CCountingScope scope;
    // Only the first operand and the combining function are stored.
    const CConstantFunction stored(10.0);
    ASSERT_TRUE(m_store->Stream().WriteObject("func1", CTypeSerializer(&stored)));
    ASSERT_TRUE(m_store->Stream().WriteObject("combineFunction",
                                              CTypeSerializer(static_cast<const IBinaryFunction*>(SharedAverage()))));
    m_store->Reload();

    CCountingFunction sharedFirst(1.0);
    CCountingFunction sharedSecond(3.0);
    TBinaryFunction<&FL::Product> productShared;
    {
        // All three pointers are borrowed at first. Reading brings in a new first operand that
        // must be owned, so the second, which is not in the store, is kept as a private copy. At 2
        // that gives 10 and 6, with average 8, and the two originals outlive the combination.
        CFunctionsCombination read(&sharedFirst, &sharedSecond, &productShared, 0);
        const auto incremental = m_store->Incremental();
        EXPECT_TRUE(read.DeSerializeFrom(*incremental));
        EXPECT_EQ(read.GetOwned(), 1);
        EXPECT_NE(read.GetSecondOperand(), &sharedSecond);
        EXPECT_EQ(read.Evaluate(2.0), (10.0 + 6.0) * 0.5);
    }
    EXPECT_EQ(CCountingFunction::Live(), 2);
    EXPECT_EQ(sharedSecond.Evaluate(2.0), 6.0);
}

TEST_P(CombinationReading, StoredNullOperandKeepsTheOperandWithoutEverDeletingASharedOne)
{
    ASSERT_TRUE(m_store->Stream().WriteObject("func1", CTypeSerializer(nullptr)));
    ASSERT_TRUE(m_store->Stream().WriteObject("func2", CTypeSerializer(nullptr)));
    ASSERT_TRUE(m_store->Stream().WriteObject("combineFunction", CTypeSerializer(nullptr)));
    m_store->Reload();

    // Going round twice matters: if the first combination deleted a shared instance when it was
    // destroyed, the second would start from dangling defaults. A stored null keeps the current
    // operand, here as an owned copy, and does not count as a failure.
    for (int round = 0; round < 2; ++round)
    {
        // A factory-made combination refers to the shared instances.
        auto read = std::make_unique<CFunctionsCombination>();
        EXPECT_TRUE(read->DeSerializeFrom(m_store->Stream()));
        EXPECT_EQ(read->GetOwned(), 1);
        EXPECT_NE(read->GetFirstOperand(), SharedIdentity());
        EXPECT_NE(read->GetCombineFunction(), SharedAverage());
        EXPECT_EQ(read->Evaluate(3.0), 3.0);
    }
    // The shared instances are still alive and usable.
    EXPECT_EQ(SharedIdentity()->Evaluate(2.0), 2.0);
    EXPECT_EQ(SharedAverage()->Evaluate(2.0, 4.0), 3.0);
}

TEST_P(CombinationReading, UnreadableOperandsBecomeDefaultsOnAFullStream)
{
    // A class of another interface and an unknown class.
    const CConstantBinaryFunction wrongKind(4.0);
    ASSERT_TRUE(m_store->Stream().WriteObject("func1", CTypeSerializer(&wrongKind)));
    // The object is written by hand with isNull set to false, so that the reader goes on to the
    // type and has to deal with a class it does not know.
    ASSERT_TRUE(m_store->Stream().WriteObject(
        "func2", MakeSerializer([](IWriteDataStream& s) {
            return s.WriteBool("isNull", false) && s.WriteString("type", "{12345678-1234-1234-1234-123456789ABC}");
        })));
    m_store->Reload();

    CCountingScope scope;
    CFunctionsCombination read(new CCountingFunction(5.0), new CCountingFunction(7.0), NewProduct(), 1);
    EXPECT_FALSE(read.DeSerializeFrom(m_store->Stream()));
    // Both old operands must be deleted and not kept after the failed read. Identity and average
    // take their places, since the combining function was not stored either, so 3 comes back as 3.
    EXPECT_EQ(CCountingFunction::Live(), 0);
    EXPECT_EQ(read.Evaluate(3.0), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Stores, CombinationReading, testing::Values(EStoreKind::Xml, EStoreKind::Memory),
                         OrvexTests::StoreKindName);

} // namespace
