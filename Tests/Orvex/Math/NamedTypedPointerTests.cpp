/*
 * Checks how a named pointer entry saves, reads, shares and drops its object, once per kind of
 * store. Saved data passes through Reload() before it is read, and instance counts show when
 * objects are deleted.
 */
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Serialization/TSerializableNamedTypedPointer.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

namespace FL = Orvex::Math::FunctionsLibrary;
using Orvex::Math::CConstantFunction;
using Orvex::Math::IFunction;
using Orvex::Math::TFunction;
using Orvex::Serialization::IWriteDataStream;
using OrvexTests::CCountingFunction;
using OrvexTests::CCountingScope;
using OrvexTests::EStoreKind;
using Entry = Orvex::Serialization::TSerializableNamedTypedPointer<IFunction>;

// Counts its runs in the caller's int, so the test can still read the total without keeping a
// pointer to the command. That int must outlive the command.
class CCountingCommand final : public Orvex::Core::TIArgCommand<IFunction*>
{
public:
    explicit CCountingCommand(int* runs) : m_runs(runs) {}
    void Execute(IFunction*) override { ++*m_runs; }

private:
    int* m_runs;
};

class NamedTypedPointer : public OrvexTests::CStoreTest
{
};

TEST_P(NamedTypedPointer, RoundTripsNameAndObject)
{
    const Entry saved("gain", new CConstantFunction(0.75));
    ASSERT_TRUE(saved.SerializeTo(m_store->Stream()));
    m_store->Reload();

    int runs = 0;
    // Starts without a name or an object, so the read has to create one, and that runs the command
    // once.
    Entry read(nullptr, nullptr, new CCountingCommand(&runs));
    EXPECT_TRUE(read.DeSerializeFrom(m_store->Stream()));
    EXPECT_STREQ(read.GetName(), "gain");
    ASSERT_NE(read.GetObject(), nullptr);
    EXPECT_EQ(read.GetObject()->Evaluate(3.0), 0.75);
    EXPECT_EQ(runs, 1);

    // The held object of the stored class is read in place, without a new one.
    const IFunction* held = read.GetObject();
    EXPECT_TRUE(read.DeSerializeFrom(m_store->Stream()));
    EXPECT_EQ(read.GetObject(), held);
    EXPECT_EQ(runs, 1);
}

TEST_P(NamedTypedPointer, CopiesShareTheObjectAndTheLastOneDeletesIt)
{
    CCountingScope scope;
    {
        // Two objects are alive after SetObject: first holds the new one and copy keeps the old
        // one, hence the 2.0 below.
        Entry first("f", new CCountingFunction(2.0));
        Entry copy(first);
        EXPECT_EQ(copy.GetObject(), first.GetObject());
        first.SetObject(new CCountingFunction(3.0));
        EXPECT_EQ(CCountingFunction::Live(), 2);
        EXPECT_EQ(copy.GetObject()->Evaluate(1.0), 2.0);
    }
    EXPECT_EQ(CCountingFunction::Live(), 0);
}

TEST_P(NamedTypedPointer, UnreadableValueDropsTheObjectOnlyOnAFullStream)
{
    // Only the name is stored, so reading the object has nothing to work on.
    ASSERT_TRUE(m_store->Stream().WriteString("name", "renamed"));
    m_store->Reload();
    CCountingScope scope;

    Entry kept("old", new CCountingFunction(2.0));
    const auto incremental = m_store->Incremental();
    // On an incremental stream a missing object is no error: the name changes and the object
    // stays.
    EXPECT_TRUE(kept.DeSerializeFrom(*incremental));
    EXPECT_STREQ(kept.GetName(), "renamed");
    ASSERT_NE(kept.GetObject(), nullptr);

    Entry dropped("old", new CCountingFunction(2.0));
    EXPECT_FALSE(dropped.DeSerializeFrom(m_store->Stream()));
    EXPECT_EQ(dropped.GetObject(), nullptr);
    // The one left belongs to kept; the failed full read deleted the other.
    EXPECT_EQ(CCountingFunction::Live(), 1);
}

// Each test runs twice, under names such as Stores/NamedTypedPointer.RoundTripsNameAndObject/Xml.
INSTANTIATE_TEST_SUITE_P(Stores, NamedTypedPointer, testing::Values(EStoreKind::Xml, EStoreKind::Memory),
                         OrvexTests::StoreKindName);

} // namespace
