/*
 * Checks that a property value wrapping a function survives being saved and reloaded, and settles
 * what copying and comparing such a value mean. One test sends a wrapper through RoundTrip, over
 * an XML store and then a memory store, and gets back a new object known only by its interface.
 * The EvaluateHeld helpers therefore ask that object for its function by interface GUID and
 * evaluate the answer. The other tests serialize a wrapper directly, without the typed layer, to
 * look at the null form and at what clones share.
 */
#include "Orvex/DataModel/Objects/GenericPropertyValueWrapper.h"

#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Orvex::DataModel::Objects::GenericPropertyValueWrapper;
using Orvex::DataModel::Objects::IDynamicPropertyValue;
using Orvex::Math::CConstantBinaryFunction;
using Orvex::Math::CConstantFunction;
using Orvex::Math::IBinaryFunction;
using Orvex::Math::IFunction;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;

// Writes the value as a typed object and reads it back by its class GUID, as
// saved custom properties are.
template <typename TStream>
std::unique_ptr<IDynamicPropertyValue> RoundTrip(const IDynamicPropertyValue& value, TStream& stream)
{
    const Orvex::Serialization::CTypeSerializer writer(&value);
    EXPECT_TRUE(static_cast<IWriteDataStream&>(stream).WriteObject("value", writer));
    // Starts as null, so a read that creates nothing ends as an empty unique_ptr; callers check
    // for that with ASSERT_NE before using the result. On success the unique_ptr takes over
    // deletion.
    IDynamicPropertyValue* read = nullptr;
    Orvex::Serialization::TRuntimeDeSerializer<IDynamicPropertyValue> reader(&read);
    EXPECT_TRUE(static_cast<const IReadDataStream&>(stream).ReadObject("value", reader));
    return std::unique_ptr<IDynamicPropertyValue>(read);
}

// GetObject returns an untyped pointer, so the cast holds only while the GUID asked for names the
// same interface as the cast. The -1.0 for a missing function differs from the constants compared
// here, so a lost function fails the test.
double EvaluateHeld(const IDynamicPropertyValue* value)
{
    const auto* function = static_cast<const IFunction*>(value->GetObject(Orvex::Runtime::GUIDs::Interface::IFunction));
    return function != nullptr ? function->Evaluate(0.0) : -1.0;
}

// Zero arguments are enough because a constant function gives the same result everywhere.
double EvaluateHeldBinary(const IDynamicPropertyValue* value)
{
    const auto* function =
        static_cast<const IBinaryFunction*>(value->GetObject(Orvex::Runtime::GUIDs::Interface::IBinaryFunction));
    return function != nullptr ? function->Evaluate(0.0, 0.0) : -1.0;
}

TEST(GenericPropertyValueWrapper, RoundTripsByGUIDThroughXmlAndMemory)
{
    const CConstantFunction three(3.0);
    const GenericPropertyValueWrapper<IFunction> curve(&three);
    const CConstantBinaryFunction five(5.0);
    const GenericPropertyValueWrapper<IBinaryFunction> surface(&five);

    Orvex::Serialization::CXmlDataObject xml("state", 0);
    auto fromXml = RoundTrip(curve, xml);
    ASSERT_NE(fromXml, nullptr);
    EXPECT_STREQ(fromXml->GetClassGUID(), Orvex::Runtime::GUIDs::Class::GenericPropertyValueWrapperFunction);
    EXPECT_DOUBLE_EQ(EvaluateHeld(fromXml.get()), 3.0);

    Orvex::Serialization::CMemDataObject memory;
    auto fromMemory = RoundTrip(surface, memory);
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_STREQ(fromMemory->GetClassGUID(), Orvex::Runtime::GUIDs::Class::GenericPropertyValueWrapperBinaryFunction);
    EXPECT_DOUBLE_EQ(EvaluateHeldBinary(fromMemory.get()), 5.0);
}

TEST(GenericPropertyValueWrapper, EmptyWritesANullObjectAndReadsBackEmpty)
{
    const GenericPropertyValueWrapper<IFunction> empty;
    Orvex::Serialization::CMemDataObject memory;
    // A wrapper without a function still serializes with success: it writes a child named "object"
    // whose "isNull" flag is true.
    ASSERT_TRUE(empty.SerializeTo(memory));
    // Reads the flag straight from the store, so the written form itself is checked and not just
    // that the wrapper understands its own output.
    struct CNullProbe : Orvex::Serialization::IDeSerialize
    {
        bool DeSerializeFrom(const IReadDataStream& stream) override { return stream.ReadBool("isNull", isNull); }
        bool isNull = false;
    } nullProbe;
    ASSERT_TRUE(memory.ReadObject("object", nullProbe));
    EXPECT_TRUE(nullProbe.isNull);

    const CConstantFunction one(1.0);
    // Starts out holding a function, so the null afterwards proves that the read cleared it.
    GenericPropertyValueWrapper<IFunction> filled(&one);
    ASSERT_TRUE(filled.DeSerializeFrom(memory));
    EXPECT_EQ(filled.GetFunction(), nullptr);
}

TEST(GenericPropertyValueWrapper, ClonesShareOneFunctionAndEqualityIsIdentity)
{
    const CConstantFunction two(2.0);
    const GenericPropertyValueWrapper<IFunction> value(&two);
    // Built from the same function as value, yet unequal to it below: equality compares which
    // function object is held, not what it computes, and each wrapper made from a function holds a
    // different one.
    const GenericPropertyValueWrapper<IFunction> sameContent(&two);
    std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());
    auto* typed = dynamic_cast<GenericPropertyValueWrapper<IFunction>*>(clone.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetFunction(), value.GetFunction());
    EXPECT_NE(value.GetFunction(), &two); // the value holds its own copy
    EXPECT_TRUE(value.IsEqual(*clone));
    EXPECT_FALSE(value.IsEqual(sameContent));

    // A read gives the clone a new function; the original keeps its own.
    const CConstantFunction seven(7.0);
    const GenericPropertyValueWrapper<IFunction> source(&seven);
    Orvex::Serialization::CMemDataObject memory;
    ASSERT_TRUE(source.SerializeTo(memory));
    ASSERT_TRUE(typed->DeSerializeFrom(memory));
    EXPECT_DOUBLE_EQ(EvaluateHeld(clone.get()), 7.0);
    EXPECT_DOUBLE_EQ(EvaluateHeld(&value), 2.0);
    EXPECT_FALSE(value.IsEqual(*clone));
}

} // namespace
