/*
 * Checks the property value that keeps a filter's state as XML text, and the property that ties
 * such a value to a live filter. The value tests look at the content through DataOf, which
 * serializes a value and returns its "data" string, so two values are compared by their text. The
 * property tests use a filter whose state counts the reads into it, which tells taking state from
 * the filter apart from pushing state into it.
 */
#include "Orvex/Audio/Plugin/CDSPStateProperty.h"
#include "Orvex/Audio/Plugin/CDSPStatePropertyValue.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/System/CCriticalSection.h"

#include "Orvex/Audio/Support/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using Orvex::Audio::Plugin::CDSPStateProperty;
using Orvex::Audio::Plugin::CDSPStatePropertyValue;
using Orvex::DataModel::Objects::IDynamicPropertyValue;
using Orvex::Serialization::CMemDataObject;

// A learnt table: one number, with a count of the reads into it.
struct CLearntState : Orvex::Serialization::ISerializable
{
    double level = 0.0;
    // Raised by DeSerializeFrom alone, so it counts pushes into the filter and not the times its
    // state is written out.
    int reads = 0;
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteDouble("level", level);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        ++reads;
        return stream.ReadDouble("level", level);
    }
};

class CStatefulFilter : public OrvexTest::Audio::CTestFilter
{
public:
    CStatefulFilter() : CTestFilter(1, 1) {}
    // The pointer refers to the filter's own member, so it is valid only while the filter lives
    // and must not be deleted.
    Orvex::Serialization::ISerializable* GetInternalState() override { return &state; }
    CLearntState state;
};

std::string DataOf(const IDynamicPropertyValue& value)
{
    CMemDataObject stream;
    EXPECT_TRUE(value.SerializeTo(stream));
    // ReadString hands over an array that the caller frees with delete[], so the text is copied
    // into a string first. A null result counts as empty text.
    char* text = nullptr;
    EXPECT_TRUE(stream.ReadString("data", text));
    const std::string data = text != nullptr ? text : "";
    delete[] text;
    return data;
}

TEST(DSPStatePropertyValueTest, FreshValueHoldsAnEmptyRoot)
{
    const CDSPStatePropertyValue value;
    const std::string data = DataOf(value);
    Orvex::Serialization::CXmlDataObject parsed("x", 0);
    ASSERT_TRUE(parsed.Parse(data.c_str(), data.size())) << data;
    EXPECT_NE(std::string::npos, data.find("<Root/>")) << data;
}

TEST(DSPStatePropertyValueTest, ReadingWithoutData)
{
    CDSPStatePropertyValue value;
    // What is written to this stream lands in the value itself, which gives the failed reads below
    // something to clear.
    auto* writer =
        static_cast<Orvex::Serialization::IWriteDataStream*>(value.GetObject(CDSPStatePropertyValue::kWriteStreamKey));
    ASSERT_NE(nullptr, writer);
    writer->WriteDouble("level", 3.0);
    const std::string filled = DataOf(value);

    CMemDataObject empty;
    // A record without "data" fails and also empties the value: its text then equals that of a
    // fresh value, not the filled one.
    EXPECT_FALSE(value.DeSerializeFrom(empty));
    EXPECT_EQ(DataOf(CDSPStatePropertyValue()), DataOf(value));

    CMemDataObject broken;
    broken.WriteString("data", "<Root level=");
    EXPECT_FALSE(value.DeSerializeFrom(broken));
    EXPECT_EQ(DataOf(CDSPStatePropertyValue()), DataOf(value));

    CMemDataObject good;
    good.WriteString("data", filled.c_str());
    // Earlier failures do not stick: good text is accepted and comes back character for character.
    EXPECT_TRUE(value.DeSerializeFrom(good));
    EXPECT_EQ(filled, DataOf(value));

    EXPECT_EQ(nullptr, value.GetObject("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(nullptr, value.GetObject(nullptr));
}

TEST(DSPStatePropertyValueTest, FactoryAnswersOnlyItsPair)
{
    // The factory is asked for a class and an interface together. Its untyped result is cast to
    // that same interface, and the unique_ptr takes ownership.
    void* created = Orvex::Runtime::CreateObject(CDSPStatePropertyValue::GetStaticTypeGUID(),
                                                 IDynamicPropertyValue::GetStaticTypeGUID());
    ASSERT_NE(nullptr, created);
    std::unique_ptr<IDynamicPropertyValue> value(static_cast<IDynamicPropertyValue*>(created));
    EXPECT_STREQ(CDSPStatePropertyValue::GetStaticTypeGUID(), value->GetClassGUID());
    EXPECT_EQ(nullptr, Orvex::Runtime::CreateObject(CDSPStatePropertyValue::GetStaticTypeGUID(),
                                                    "{1DADCCFF-B8D2-4C7D-9AAD-952FAAA2269E}"));
}

TEST(DSPStatePropertyTest, CreationReadsTheFilterState)
{
    CStatefulFilter filter;
    filter.state.level = 0.25;
    Orvex::System::CCriticalSection lock;
    CDSPStateProperty property(&filter, &lock);
    // Creating the property never pushes anything into the filter.
    EXPECT_EQ(0, filter.state.reads);
    EXPECT_EQ(0.25, filter.state.level);

    // The clone belongs to the caller and keeps level 0.25 while the property moves on to 0.75.
    std::unique_ptr<IDynamicPropertyValue> earlier(property.GetValue().Clone());
    filter.state.level = 0.75;
    property.Refresh();
    EXPECT_FALSE(earlier->IsEqual(property.GetValue()));

    // SetValue works towards the filter: one read puts 0.25 back. The count of exactly 1 also
    // shows that Refresh pushed nothing in.
    property.SetValue(*earlier);
    EXPECT_EQ(1, filter.state.reads);
    EXPECT_EQ(0.25, filter.state.level);
    EXPECT_TRUE(earlier->IsEqual(property.GetValue()));
}

TEST(DSPStatePropertyTest, FilterWithoutStateOnlyStores)
{
    OrvexTest::Audio::CTestFilter filter(1, 1);
    // The property accepts a null lock, and with no internal state to push into, SetValue still
    // keeps the value.
    CDSPStateProperty property(&filter, nullptr);
    CDSPStatePropertyValue value;
    static_cast<Orvex::Serialization::IWriteDataStream*>(value.GetObject(CDSPStatePropertyValue::kWriteStreamKey))
        ->WriteInt("x", 1);
    property.SetValue(value);
    EXPECT_TRUE(value.IsEqual(property.GetValue()));
}

} // namespace
