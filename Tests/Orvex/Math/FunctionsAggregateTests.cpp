/*
 * Tests the two kinds of function list: operations that fold their entries' values with a binary
 * library function, and the composition that feeds a value through its entries in turn. The first
 * tests work in memory and cover null entries, resizing, ownership and cloning. The
 * AggregateReading tests write a list to a store, reload the store and read it back, once for each
 * store kind. Ownership runs through both halves: an owning list deletes its entries, and the live
 * count of CCountingFunction shows which ones are left.
 */
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/CFunctionsComposition.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Math/TFunctionsOperation.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CTypeSerializer.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

namespace FL = Orvex::Math::FunctionsLibrary;
namespace GUIDs = Orvex::Runtime::GUIDs;
using Orvex::Math::CConstantFunction;
using Orvex::Math::CFunctionsComposition;
using Orvex::Math::IFunction;
using Orvex::Math::TFunction;
using Orvex::Math::TFunctionsOperation;
using Orvex::Serialization::CTypeSerializer;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;
using OrvexTests::CCountingFunction;
using OrvexTests::CCountingScope;
using OrvexTests::EStoreKind;
using OrvexTests::MakeDeSerializer;
using OrvexTests::MakeSerializer;

using Sum = TFunctionsOperation<&FL::Sum>;
using Product = TFunctionsOperation<&FL::Product>;
using Difference = TFunctionsOperation<&FL::Difference>;
using Division = TFunctionsOperation<&FL::Division>;

// With no entries the result is 0 whatever the operation, so an empty product is not 1 and an
// empty division is not NaN.
TEST(FunctionsOperation, EmptyOperationsAreZero)
{
    for (double x : {-2.0, 0.0, 3.5})
    {
        EXPECT_EQ(Sum().Evaluate(x), 0.0);
        EXPECT_EQ(Product().Evaluate(x), 0.0);
        EXPECT_EQ(Difference().Evaluate(x), 0.0);
        EXPECT_EQ(Division().Evaluate(x), 0.0);
    }
}

TEST(FunctionsOperation, FoldsFromTheLeftSkippingNullEntries)
{
    // The constructor takes the entry count and the owned flag. At x = 1 the entries give 10, 2,
    // null and 1 * 1 + 1 = 2, so the fold runs 10 - 2 = 8, skips entry 2, and ends at 8 - 2 = 6.
    Difference difference(4, 1);
    difference.SetFunction(0, new CCountingFunction(10.0));
    difference.SetFunction(1, new CCountingFunction(2.0));
    difference.SetFunction(3, new CCountingFunction(1.0, 1.0));
    EXPECT_EQ(difference.Evaluate(1.0), 10.0 - 2.0 - 2.0);

    Sum single(1, 1);
    single.SetFunction(0, new TFunction<&FL::Square>());
    EXPECT_EQ(single.Evaluate(3.0), 9.0);

    // A null first entry starts the fold from 0.
    Product product(2, 1);
    product.SetFunction(1, new CCountingFunction(1.0));
    EXPECT_EQ(product.Evaluate(5.0), 0.0);
    // 0 * -5 is negative zero, which compares equal to 0.0, so the sign bit is what proves that
    // the multiplication took place.
    EXPECT_TRUE(std::signbit(product.Evaluate(-5.0)));
}

TEST(FunctionsOperation, DivisionByAZeroValueFollowsIEEE)
{
    Division division(2, 1);
    // The first entry returns x itself and the second a constant 0, so the three calls compute 2 /
    // 0, -2 / 0 and 0 / 0. The last is NaN, which equals nothing and needs isnan.
    division.SetFunction(0, new CCountingFunction(1.0));
    division.SetFunction(1, new CConstantFunction(0.0));
    EXPECT_EQ(division.Evaluate(2.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(division.Evaluate(-2.0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(division.Evaluate(0.0)));
}

TEST(FunctionsOperation, SetCountDeletesOwnedEntriesItDrops)
{
    CCountingScope scope;
    Sum sum(3, 1);
    for (int i = 0; i < 3; ++i)
        sum.SetFunction(i, new CCountingFunction(i));
    // Setting the count it already has must leave the owned entries alone.
    sum.SetCount(3);
    EXPECT_EQ(CCountingFunction::Live(), 3);
    // Entries 1 and 2 fall outside the new count, and because the list owns them they are deleted
    // at once rather than when the list dies.
    sum.SetCount(1);
    EXPECT_EQ(CCountingFunction::Live(), 1);
    // Growing creates no functions; the added places are null until SetFunction fills them.
    sum.SetCount(4);
    EXPECT_EQ(sum.GetCount(), 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(sum.GetFunction(i), nullptr);
    sum.SetCount(0);
    EXPECT_EQ(CCountingFunction::Live(), 0);
    // A negative count is treated as 0.
    sum.SetCount(-3);
    EXPECT_EQ(sum.GetCount(), 0);
}

TEST(FunctionsOperation, GrowingAfterShrinkingGivesNullEntries)
{
    // The list's storage keeps its old elements beyond the count.
    CCountingFunction kept;
    // The owned flag is 0, which lets one stack object fill several places; an owning list would
    // try to delete it.
    Sum sum(3, 0);
    for (int i = 0; i < 3; ++i)
        sum.SetFunction(i, &kept);
    sum.SetCount(1);
    sum.SetCount(3);
    // If growing did not clear the reused storage, places 1 and 2 would still point to kept.
    EXPECT_EQ(sum.GetFunction(1), nullptr);
    EXPECT_EQ(sum.GetFunction(2), nullptr);
}

TEST(FunctionsOperation, SetFunctionOutsideTheListDoesNothing)
{
    CCountingScope scope;
    Sum sum(2, 1);
    CCountingFunction outside;
    // With a count of 2 the valid indexes are 0 and 1. An ignored call also takes no ownership,
    // which matters here because outside lives on the stack of a test whose list is owning.
    sum.SetFunction(2, &outside);
    sum.SetFunction(-1, &outside);
    EXPECT_EQ(sum.GetFunction(0), nullptr);
    EXPECT_EQ(sum.GetFunction(1), nullptr);

    auto* first = new CCountingFunction(1.0);
    sum.SetFunction(0, first);
    // Storing the pointer that is already there must not delete it, or the list would be left with
    // a dangling entry. The live count of 2 is outside plus first.
    sum.SetFunction(0, first);
    EXPECT_EQ(CCountingFunction::Live(), 2);
    // Replacing an owned entry deletes the old one, so one object goes as another comes and the
    // count stays at 2.
    sum.SetFunction(0, new CCountingFunction(2.0));
    EXPECT_EQ(CCountingFunction::Live(), 2);
}

TEST(FunctionsOperation, OwningOperationDeletesItsOperandsOnce)
{
    CCountingScope scope;
    {
        auto sum = std::make_unique<Sum>(16, 1);
        for (int i = 0; i < 16; ++i)
            sum->SetFunction(i, new CCountingFunction(1.0, i));
        EXPECT_EQ(CCountingFunction::Live(), 16);
        // At x = 1 entry i gives 1 + i, so the sixteen ones add 16 and the offsets 0 to 15 add
        // 120.
        EXPECT_EQ(sum->Evaluate(1.0), 16.0 + 120.0);
    }
    EXPECT_EQ(CCountingFunction::Live(), 0);
}

TEST(FunctionsOperation, CopyOfANonOwningOperationOwnsClones)
{
    CCountingScope scope;
    CCountingFunction f(2.0);
    CCountingFunction g(3.0);
    Sum source(3, 0);
    source.SetFunction(0, &f);
    source.SetFunction(2, &g);
    {
        // The source merely borrows f and g, but its clone must not depend on their lifetime, so
        // it holds copies and owns them.
        std::unique_ptr<IFunction> copy(source.Clone());
        auto* operation = dynamic_cast<Sum*>(copy.get());
        ASSERT_NE(operation, nullptr);
        EXPECT_EQ(operation->GetOwned(), 1);
        EXPECT_EQ(operation->GetCount(), 3);
        EXPECT_EQ(operation->GetFunction(1), nullptr);
        EXPECT_NE(operation->GetFunction(0), &f);
        // The four are f, g and one clone of each; the null entry in the middle stays null and
        // adds nothing.
        EXPECT_EQ(CCountingFunction::Live(), 4);
        EXPECT_EQ(copy->Evaluate(1.0), 5.0);
    }
    // Destroying the copy removes its two clones and leaves the borrowed originals usable by the
    // source.
    EXPECT_EQ(CCountingFunction::Live(), 2);
    EXPECT_EQ(source.Evaluate(1.0), 5.0);
}

TEST(FunctionsOperation, FreshFromTheFactoryIsEmptyAndNotOwning)
{
    for (const char* guid :
         {GUIDs::FunctionsOperation::Sum, GUIDs::FunctionsOperation::Product, GUIDs::FunctionsOperation::Difference,
          GUIDs::FunctionsOperation::Division, GUIDs::Class::CFunctionsComposition})
    {
        std::unique_ptr<IFunction> created(
            static_cast<IFunction*>(Orvex::Runtime::CreateObject(guid, GUIDs::Interface::IFunction)));
        ASSERT_NE(created, nullptr) << guid;
        // The cast to the common base lets one loop check the four operations and the composition
        // alike.
        auto* aggregate = dynamic_cast<Orvex::Math::TNFunctionsAggregate<IFunction>*>(created.get());
        ASSERT_NE(aggregate, nullptr);
        EXPECT_EQ(aggregate->GetCount(), 0);
        EXPECT_EQ(aggregate->GetOwned(), 0);
    }
}

TEST(FunctionsComposition, AppliesItsChainInOrderSkippingNullEntries)
{
    // An empty composition returns its input unchanged, where an empty operation returns 0.
    EXPECT_EQ(CFunctionsComposition().Evaluate(4.25), 4.25);

    CFunctionsComposition chain(4, 1);
    // From 2 the chain gives 2 + 1 = 3, skips the null entry, squares to 9 and negates to -9.
    // Another order would show: squaring first would end at -3.
    chain.SetFunction(0, new CCountingFunction(1.0, 1.0));
    chain.SetFunction(2, new TFunction<&FL::Square>());
    chain.SetFunction(3, new TFunction<&FL::Negate>());
    EXPECT_EQ(chain.Evaluate(2.0), -9.0);

    std::unique_ptr<IFunction> copy(chain.Clone());
    EXPECT_STREQ(copy->GetClassGUID(), GUIDs::Class::CFunctionsComposition);
    EXPECT_EQ(copy->Evaluate(2.0), -9.0);
}

// Adds a helper to the store fixture for hand-written content, so tests can store lists that
// SerializeTo would not produce, such as one with a wrong count.
class AggregateReading : public OrvexTests::CStoreTest
{
protected:
    // "functions" holding the count and the given sub-objects as items.
    template <typename F>
    void WriteFunctions(F writeItems)
    {
        // The ASSERT macros return from the enclosing function, which therefore has to be void; a
        // failure here leaves the helper before the reload.
        ASSERT_TRUE(Out().WriteObject("functions", MakeSerializer(writeItems)));
        Reload();
    }
};

TEST_P(AggregateReading, WritesTheCountAndOneTypedPointerPerEntry)
{
    Sum sum(3, 1);
    sum.SetFunction(0, new CConstantFunction(1.5));
    sum.SetFunction(2, new TFunction<&FL::Exp>());
    ASSERT_TRUE(sum.SerializeTo(Out()));
    // What was written is read back after a reload, so the test checks the stored form.
    m_store->Reload();

    std::int32_t count = 0;
    bool nullEntry = false;
    char* type = nullptr;
    auto check = MakeDeSerializer([&](const IReadDataStream& functions) {
        bool ok = functions.ReadInt("itemCount", count);
        auto item1 = MakeDeSerializer([&](const IReadDataStream& s) { return s.ReadBool("isNull", nullEntry); });
        auto item2 = MakeDeSerializer([&](const IReadDataStream& s) { return s.ReadString("type", type); });
        // The read stands to the left of && so that it runs even when an earlier one failed, and
        // every output is filled where possible.
        ok = functions.ReadObject("item1", item1) && ok;
        ok = functions.ReadObject("item2", item2) && ok;
        return ok;
    });
    ASSERT_TRUE(In().ReadObject("functions", check));
    EXPECT_EQ(count, 3);
    // A null entry still takes up its numbered item, marked by isNull, so the entries after it
    // keep their indexes.
    EXPECT_TRUE(nullEntry);
    EXPECT_STREQ(type, GUIDs::Function::Exp);
    // ReadString hands over an array that the caller has to release.
    delete[] type;
}

TEST_P(AggregateReading, RoundTripsIntoAFreshObject)
{
    Difference source(3, 1);
    source.SetFunction(0, new TFunction<&FL::Cosh>());
    source.SetFunction(2, new CConstantFunction(0.25));
    ASSERT_TRUE(source.SerializeTo(Out()));
    m_store->Reload();

    // A default list is empty and does not own. Reading turns ownership on, since the entries are
    // now objects that the read created and the list must delete.
    Difference read;
    EXPECT_TRUE(read.DeSerializeFrom(In()));
    EXPECT_EQ(read.GetOwned(), 1);
    EXPECT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read.GetFunction(1), nullptr);
    OrvexTests::ExpectSameFunction(source, read);
}

TEST_P(AggregateReading, OwnedEntriesOfTheStoredClassAreUpdatedInPlace)
{
    Sum source(2, 1);
    source.SetFunction(0, new CConstantFunction(3.0));
    source.SetFunction(1, new CConstantFunction(4.0));
    ASSERT_TRUE(source.SerializeTo(Out()));
    m_store->Reload();

    CCountingScope scope;
    Sum read(3, 1);
    // Three cases meet here: entry 0 already has the stored class, entry 1 has another class, and
    // entry 2 lies beyond the stored count of 2.
    auto* first = new CConstantFunction(-1.0);
    read.SetFunction(0, first);
    read.SetFunction(1, new CCountingFunction());
    read.SetFunction(2, new CCountingFunction());
    EXPECT_TRUE(read.DeSerializeFrom(In()));
    // The same pointer with the new value 3 shows an update in place. Callers that hold a pointer
    // to such an entry can still use it after the read.
    EXPECT_EQ(read.GetFunction(0), first);
    EXPECT_EQ(first->GetValue(), 3.0);
    EXPECT_EQ(read.GetCount(), 2);
    // Entry 1 was replaced by a constant and entry 2 dropped, so both counting functions are gone
    // and the sum is 3 + 4 = 7.
    EXPECT_EQ(CCountingFunction::Live(), 0);
    EXPECT_EQ(read.Evaluate(0.0), 7.0);
}

TEST_P(AggregateReading, StoredNullEntryKeepsAPrivateCopyOfASharedEntry)
{
    WriteFunctions([](IWriteDataStream& s) {
        // Stores one item that holds a null pointer instead of a function.
        return s.WriteInt("itemCount", 1) && s.WriteObject("item0", CTypeSerializer(nullptr));
    });
    CCountingScope scope;
    CCountingFunction shared(2.0);
    {
        Sum read(1, 0);
        read.SetFunction(0, &shared);
        // The read first swaps the borrowed entry for a clone that the list owns. The stored null
        // then leaves that clone in place instead of clearing it, so the list still gives 2 * 3 =
        // 6.
        EXPECT_TRUE(read.DeSerializeFrom(In()));
        EXPECT_EQ(read.GetOwned(), 1);
        EXPECT_NE(read.GetFunction(0), &shared);
        EXPECT_EQ(read.Evaluate(3.0), 6.0);
    }
    // The clone died with the list, and the one survivor is the shared object on the stack, which
    // the list must not delete.
    EXPECT_EQ(CCountingFunction::Live(), 1);
}

TEST_P(AggregateReading, CorruptCountsSizeNothing)
{
    // Two items are stored, so none of these counts fits: two are too large and two are negative.
    // The largest would also ask for a huge allocation if it were believed.
    const std::int32_t counts[] = {std::numeric_limits<std::int32_t>::max(), 5, -1,
                                   std::numeric_limits<std::int32_t>::min()};
    for (std::int32_t count : counts)
    {
        SCOPED_TRACE(count);
        // Every count gets a store of its own, because each pass writes an object under the same
        // name.
        auto store = OrvexTests::MakeStore(GetParam());
        const CConstantFunction item(1.0);
        ASSERT_TRUE(store->Stream().WriteObject("functions", MakeSerializer([&](IWriteDataStream& s) {
                                                    return s.WriteInt("itemCount", count) &&
                                                           s.WriteObject("item0", CTypeSerializer(&item)) &&
                                                           s.WriteObject("item1", CTypeSerializer(&item));
                                                })));
        store->Reload();

        CCountingScope scope;
        Sum full(1, 1);
        full.SetFunction(0, new CCountingFunction());
        // On a full stream a bad count fails the read and empties the list, deleting the entry it
        // owned.
        EXPECT_FALSE(full.DeSerializeFrom(store->Stream()));
        EXPECT_EQ(full.GetCount(), 0);

        Sum kept(1, 1);
        kept.SetFunction(0, new CCountingFunction(2.0));
        const auto incremental = store->Incremental();
        // On an incremental stream the same bad count is not an error: the read succeeds and the
        // old entry stays with its value, 2 * 1 = 2.
        EXPECT_TRUE(kept.DeSerializeFrom(*incremental));
        EXPECT_EQ(kept.GetCount(), 1);
        EXPECT_EQ(kept.Evaluate(1.0), 2.0);
    }
}

TEST_P(AggregateReading, FailedItemDeletesEverythingTheReadMade)
{
    const CConstantFunction good(1.0);
    WriteFunctions([&](IWriteDataStream& s) {
        return s.WriteInt("itemCount", 3) && s.WriteObject("item0", CTypeSerializer(&good)) &&
               s.WriteObject("item1", CTypeSerializer(&good)) &&
               s.WriteObject("item2", MakeSerializer([](IWriteDataStream& item) {
                                 return item.WriteBool("isNull", false) &&
                                        item.WriteString("type", "{00000000-1111-2222-3333-444444444444}");
                             }));
    });
    CCountingScope scope;
    CCountingFunction shared;
    Sum read(1, 0);
    read.SetFunction(0, &shared);
    EXPECT_FALSE(read.DeSerializeFrom(In()));
    EXPECT_EQ(read.GetCount(), 0);
    // Only CCountingFunction objects are counted, so the 1 is shared itself and no clone of it is
    // left behind.
    EXPECT_EQ(CCountingFunction::Live(), 1);
}

TEST_P(AggregateReading, MissingFunctionsEmptiesOnAFullStreamAndKeepsOnAnIncrementalOne)
{
    // An unrelated value gives the store some content while "functions" stays absent.
    ASSERT_TRUE(Out().WriteInt("other", 1));
    m_store->Reload();
    CCountingScope scope;
    CCountingFunction shared(4.0);

    Sum full(1, 0);
    full.SetFunction(0, &shared);
    // A full stream has to hold the whole state, so the missing object is a failure and leaves the
    // list empty. Nothing is deleted, as the entry was borrowed.
    EXPECT_FALSE(full.DeSerializeFrom(In()));
    EXPECT_EQ(full.GetCount(), 0);

    Sum kept(1, 0);
    kept.SetFunction(0, &shared);
    const auto incremental = m_store->Incremental();
    // An incremental stream holds just what changed, so a missing object means no change and the
    // read succeeds.
    EXPECT_TRUE(kept.DeSerializeFrom(*incremental));
    EXPECT_EQ(kept.GetCount(), 1);
    // Incremental reads work on private copies.
    EXPECT_EQ(kept.GetOwned(), 1);
    EXPECT_NE(kept.GetFunction(0), &shared);
    EXPECT_EQ(kept.Evaluate(1.0), 4.0);
}

// Runs each AggregateReading test once against the XML store and once against the memory store.
INSTANTIATE_TEST_SUITE_P(Stores, AggregateReading, testing::Values(EStoreKind::Xml, EStoreKind::Memory),
                         OrvexTests::StoreKindName);

} // namespace
