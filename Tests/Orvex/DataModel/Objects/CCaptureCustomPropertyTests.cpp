/*
 * Checks a property that holds values of differing classes behind one interface and lets the
 * values decide whether a write is a change. A write clones the caller's value, lets an optional
 * initialiser prepare the clone and then holds that clone. The initialiser comes from a factory on
 * the first write and is reused afterwards. Recording versions of both note their calls in one
 * InitRecord, which outlives the initialisers, so tests can compare addresses and see deletions.
 */
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInitFactory.h"
#include "Orvex/Runtime/TTypeInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Orvex::DataModel::Objects;
using OrvexTest::CaptureTest::CCountingCommand;
using OrvexTest::CaptureTest::CIntPropertyValue;

namespace
{

// Returns -1 for a value of another class, a number the tests do not store. The cast is valid
// because the GUID asked for belongs to the class cast to.
int NumberOf(const IDynamicPropertyValue& value)
{
    const auto* number = static_cast<const CIntPropertyValue*>(value.GetObject(CIntPropertyValue::kClassGUID));
    return number != nullptr ? number->number : -1;
}

// The lookup by class GUID serves as a type test; the returned pointer is not used further.
bool IsEmptyValue(const IDynamicPropertyValue& value)
{
    return value.GetObject(Orvex::Runtime::GUIDs::Class::CEmptyDynamicPropertyValue) != nullptr;
}

// Kept outside the initialiser so that destroyed can be read after the initialiser is gone. The
// pointers in executed may refer to clones that have since been replaced, so compare them as
// addresses and do not follow them.
struct InitRecord
{
    int connects = 0;
    const IConstCustomPropertyInfo* connectedInfo = nullptr;
    std::vector<IDynamicPropertyValue*> executed;
    int destroyed = 0;
};

// Records its calls and adds 100 to each integer value it prepares.
class CRecordingInit : public ICustomPropertyInit
{
public:
    explicit CRecordingInit(InitRecord& record) : m_record(record) {}
    ~CRecordingInit() override { ++m_record.destroyed; }

    void Connect(const IConstCustomPropertyInfo& info) override
    {
        ++m_record.connects;
        m_record.connectedInfo = &info;
    }

    void Execute(IDynamicPropertyValue* value) override
    {
        m_record.executed.push_back(value);
        if (auto* number = static_cast<CIntPropertyValue*>(value->GetObject(CIntPropertyValue::kClassGUID)))
            number->number += 100;
    }

private:
    InitRecord& m_record;
};

class CRecordingFactory : public ICustomPropertyInitFactory
{
public:
    ICustomPropertyInit* Create() override
    {
        ++creates;
        // The caller owns the new initialiser. A call answered with null is counted too, which
        // makes repeated attempts visible.
        return giveNull ? nullptr : new CRecordingInit(record);
    }

    bool giveNull = false;
    int creates = 0;
    InitRecord record;
};

TEST(CaptureCustomProperty, NewPropertyHoldsAPrivateEmptyValue)
{
    CCaptureCustomProperty property;
    EXPECT_TRUE(IsEmptyValue(property.GetValue()));
    // Both are empty values but must be separate objects, or the property would share its value
    // with the default in its info.
    EXPECT_NE(&property.GetValue(), &property.GetInfo().GetDefaultValue());
}

TEST(CaptureCustomProperty, ChangeIsDecidedByTheValuesOwnEquality)
{
    CCaptureCustomProperty property;
    CCountingCommand changed;
    CCountingCommand written;
    property.GetValueChangedEvent().Connect(changed);
    property.GetValueWrittenEvent().Connect(written);

    // Empty over empty is equal, so this is a write but not a change. The test makes five writes
    // in all, and only those storing 5 and then 6 for the first time are changes.
    property.SetValue(CEmptyDynamicPropertyValue());
    EXPECT_EQ(changed.count, 0);

    property.SetValue(CIntPropertyValue(5));
    EXPECT_EQ(changed.count, 1);
    property.SetValue(CIntPropertyValue(5));
    EXPECT_EQ(changed.count, 1);
    property.SetValue(CIntPropertyValue(6));
    EXPECT_EQ(changed.count, 2);
    // The argument is the held value itself, so the property must not release the old value before
    // it has finished reading from it.
    property.SetValue(property.GetValue());
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(written.count, 5);
    EXPECT_EQ(NumberOf(property.GetValue()), 6);
}

TEST(CaptureCustomProperty, KeepsAPrivateCloneOfTheCallersValue)
{
    CIntPropertyValue mine(5);
    CCaptureCustomProperty property;
    property.SetValue(mine);
    mine.number = 9;
    EXPECT_NE(&property.GetValue(), &mine);
    EXPECT_EQ(NumberOf(property.GetValue()), 5);

    CRecordingFactory factory;
    CCaptureCustomProperty initialised(&factory);
    CIntPropertyValue other(1);
    initialised.SetValue(other);
    other.number = 2;
    // The held clone is 1 + 100 = 101, while the caller's object keeps the 2 written after the
    // call; the initialiser worked on the clone alone.
    EXPECT_EQ(NumberOf(initialised.GetValue()), 101);
    EXPECT_EQ(other.number, 2);
    ASSERT_EQ(factory.record.executed.size(), 1u);
    EXPECT_NE(factory.record.executed[0], &other);
}

TEST(CaptureCustomProperty, InitialiserIsMadeOnceConnectedOnceAndPreparesEveryFreshClone)
{
    CRecordingFactory factory;
    {
        CCaptureCustomProperty property(&factory);
        // Creating the initialiser waits for the first write.
        EXPECT_EQ(factory.creates, 0);
        CCountingCommand changed;
        property.GetValueChangedEvent().Connect(changed);

        const CIntPropertyValue value(1);
        property.SetValue(value);
        // Equal only when compared after preparation: the new clone becomes 101 and matches the
        // held 101. Comparing the raw 1 with the held 101 would announce a change.
        property.SetValue(value);
        property.SetValue(CIntPropertyValue(2));

        EXPECT_EQ(factory.creates, 1);
        EXPECT_EQ(factory.record.connects, 1);
        EXPECT_EQ(factory.record.connectedInfo, &property.GetInfo());
        ASSERT_EQ(factory.record.executed.size(), 3u);
        for (IDynamicPropertyValue* executed : factory.record.executed)
            EXPECT_NE(executed, &value);
        // The addresses differ because the second clone is made while the first is still held. The
        // first and third are not compared, since the memory of a released clone may be used
        // again.
        EXPECT_NE(factory.record.executed[0], factory.record.executed[1]);
        // The equal second value is stored but not announced.
        EXPECT_EQ(changed.count, 2);
        EXPECT_EQ(&property.GetValue(), factory.record.executed[2]);
        EXPECT_EQ(NumberOf(property.GetValue()), 102);
        EXPECT_EQ(factory.record.destroyed, 0);
    }
    // The initialiser lives as long as the property and is deleted once with it.
    EXPECT_EQ(factory.record.destroyed, 1);
}

TEST(CaptureCustomProperty, FactoryGivingNullIsAskedAgainAndWritesArePlain)
{
    CRecordingFactory factory;
    factory.giveNull = true;
    CCaptureCustomProperty property(&factory);
    CCountingCommand changed;
    property.GetValueChangedEvent().Connect(changed);

    // A null from the factory is not remembered, so two writes ask twice and store the plain 3.
    // Once the factory delivers, the next write asks a third time and stores 4 + 100 = 104.
    property.SetValue(CIntPropertyValue(3));
    property.SetValue(CIntPropertyValue(3));
    EXPECT_EQ(factory.creates, 2);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(NumberOf(property.GetValue()), 3);

    factory.giveNull = false;
    property.SetValue(CIntPropertyValue(4));
    EXPECT_EQ(factory.creates, 3);
    EXPECT_EQ(NumberOf(property.GetValue()), 104);
}

// A value class whose Clone fails must not make the property share or lose
// its value.
class CUnclonableValue : public CIntPropertyValue
{
public:
    using CIntPropertyValue::CIntPropertyValue;
    IDynamicPropertyValue* Clone() const override { return nullptr; }
};

TEST(CaptureCustomProperty, FailedCloneLeavesTheHeldValue)
{
    CRecordingFactory factory;
    CCaptureCustomProperty plain;
    CCaptureCustomProperty initialised(&factory);
    // Both ways of writing are covered, with and without an initialiser. The address is compared,
    // so even replacing the held value by an equal copy would fail.
    for (CCaptureCustomProperty* property : {&plain, &initialised})
    {
        property->SetValue(CIntPropertyValue(1));
        const IDynamicPropertyValue* before = &property->GetValue();
        property->SetValue(CUnclonableValue(8));
        EXPECT_EQ(&property->GetValue(), before);
    }
    // The single execution belongs to the write of 1. A failed clone must not reach Execute, which
    // would call GetObject through a null pointer.
    EXPECT_EQ(factory.record.executed.size(), 1u);
}

TEST(CaptureCustomProperty, TextShowsTheInfoName)
{
    CCaptureCustomProperty property;
    property.GetEditableInfo().SetName("State");
    // The text is a new array that the caller frees with delete[].
    std::unique_ptr<char[]> text(property.GetValueAsString());
    EXPECT_STREQ(text.get(), "State");
    // Text is refused for such a property, and the held value stays as it was.
    EXPECT_FALSE(property.SetValueFromString("x"));
    EXPECT_TRUE(IsEmptyValue(property.GetValue()));
}

TEST(CaptureCustomProperty, ReportsItsTypeNamesAndGUIDs)
{
    using Orvex::Runtime::TTypeInfo;
    const auto& writable = TTypeInfo<Orvex::DataModel::ICaptureCustomProperty>::GetInstance();
    const auto& readOnly = TTypeInfo<Orvex::DataModel::IConstCaptureCustomProperty>::GetInstance();
    EXPECT_STREQ(writable.GetName(), "ICaptureCustomProperty");
    EXPECT_STREQ(writable.GetGUID(), "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}");
    EXPECT_STREQ(readOnly.GetName(), "IConstCaptureCustomProperty");
    // The comparison is case-sensitive, so the lower-case letter in this GUID is part of what is
    // checked.
    EXPECT_STREQ(readOnly.GetGUID(), "{3DBC9638-F75F-40c4-866D-74377031ECC8}");
}

} // namespace
