/*
 * Tests a dynamic property value that carries no data, so its class GUID is its whole identity.
 * The tests look it up by GUID, compare and clone it, create it through the object factory, and
 * write it to XML and read it back. GUID texts are matched exactly, including letter case, both in
 * the lookup and in the factory. Clones, created objects and values read back are owned by the
 * caller, who holds them in a unique_ptr.
 */
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
using Orvex::DataModel::Objects::CEmptyDynamicPropertyValue;
using Orvex::DataModel::Objects::IDynamicPropertyValue;
namespace GUIDs = Orvex::Runtime::GUIDs;

// A value of another class that claims to equal everything, so the test can
// tell whose IsEqual decides.
class CGreedyValue : public IDynamicPropertyValue
{
public:
    const void* GetObject(const char*) const override { return nullptr; }
    void* GetObject(const char*) override { return nullptr; }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }
    const char* GetClassGUID() const override { return "{00000000-0000-0000-0000-000000000000}"; }
    // Returns a new object that the caller must delete.
    IDynamicPropertyValue* Clone() const override { return new CGreedyValue(); }
    bool IsEqual(const IDynamicPropertyValue&) const override { return true; }
};

TEST(EmptyDynamicPropertyValue, AnswersOnlyItsClassGUID)
{
    CEmptyDynamicPropertyValue value;
    const CEmptyDynamicPropertyValue& constValue = value;
    EXPECT_EQ(value.GetObject(GUIDs::Class::CEmptyDynamicPropertyValue), &value);
    EXPECT_EQ(constValue.GetObject(GUIDs::Class::CEmptyDynamicPropertyValue), &value);
    // The lookup answers the class GUID only; asking for the interface gives null even though the
    // object implements it.
    EXPECT_EQ(value.GetObject(GUIDs::Interface::IDynamicPropertyValue), nullptr);
    // The same GUID in lower case finds nothing, because the texts are compared with regard to
    // case.
    EXPECT_EQ(value.GetObject("{161949fe-1a10-44e5-80f6-0b946ca65f5b}"), nullptr);
    // A null GUID is a valid question with a null answer, in both the const and the non-const
    // overload.
    EXPECT_EQ(value.GetObject(nullptr), nullptr);
    EXPECT_EQ(constValue.GetObject(nullptr), nullptr);
    EXPECT_STREQ(value.GetClassGUID(), "{161949FE-1A10-44e5-80F6-0B946CA65F5B}");
}

TEST(EmptyDynamicPropertyValue, EqualityBelongsToTheClass)
{
    CEmptyDynamicPropertyValue a;
    CEmptyDynamicPropertyValue b;
    CGreedyValue other;
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_TRUE(a.IsEqual(a));
    // The left object decides. The empty value refuses another class, while the greedy one accepts
    // anything, so IsEqual is not symmetric across classes.
    EXPECT_FALSE(a.IsEqual(other));
    EXPECT_TRUE(other.IsEqual(a));

    std::unique_ptr<IDynamicPropertyValue> clone(a.Clone());
    // The clone must be a separate object, since the unique_ptr deletes it while the original
    // lives on the stack.
    EXPECT_NE(clone.get(), &a);
    EXPECT_STREQ(clone->GetClassGUID(), GUIDs::Class::CEmptyDynamicPropertyValue);
    EXPECT_TRUE(clone->IsEqual(a));
}

TEST(EmptyDynamicPropertyValue, FactoryNeedsBothExactGUIDs)
{
    struct Case
    {
        const char* classGUID;
        const char* interfaceGUID;
        bool creates;
    };
    // Only the first row has both GUIDs right. The others fail on a different interface, an
    // unmatched GUID, a null interface, and a class GUID that differs only in writing E5 for e5.
    const Case cases[] = {
        {GUIDs::Class::CEmptyDynamicPropertyValue, GUIDs::Interface::IDynamicPropertyValue, true},
        {GUIDs::Class::CEmptyDynamicPropertyValue, GUIDs::Interface::IFunction, false},
        {GUIDs::Class::CEmptyDynamicPropertyValue, "{DED55871-A4C3-4CCF-856E-9EBFB0637FD9}", false},
        {GUIDs::Class::CEmptyDynamicPropertyValue, nullptr, false},
        {"{161949FE-1A10-44E5-80F6-0B946CA65F5B}", GUIDs::Interface::IDynamicPropertyValue, false},
    };
    for (const Case& c : cases)
    {
        void* const created = Orvex::Runtime::CreateObject(c.classGUID, c.interfaceGUID);
        // The message replaces a null GUID with "null", because a null pointer must not be
        // streamed as text.
        EXPECT_EQ(created != nullptr, c.creates) << (c.interfaceGUID ? c.interfaceGUID : "null");
        if (created != nullptr)
        {
            // A static_cast from void* adjusts nothing, so the factory must return the pointer as
            // the requested interface type. The unique_ptr then deletes the object through that
            // interface.
            std::unique_ptr<IDynamicPropertyValue> value(static_cast<IDynamicPropertyValue*>(created));
            EXPECT_STREQ(value->GetClassGUID(), GUIDs::Class::CEmptyDynamicPropertyValue);
        }
    }
}

TEST(EmptyDynamicPropertyValue, RoundTripsAsTypedRecordWithEmptyContent)
{
    CEmptyDynamicPropertyValue value;
    Orvex::Serialization::CXmlDataObject document("Root", 0);
    // The serializer writes the class GUID along with the value, and reading depends on it to know
    // which class to create.
    ASSERT_TRUE(document.WriteObject("value", Orvex::Serialization::CTypeSerializer(&value)));

    char* text = nullptr;
    ASSERT_TRUE(document.ToText(text));
    const std::string xml(text);
    // ToText allocates the array and leaves it to the caller, so it is freed once the text has
    // been copied into the string.
    delete[] text;
    EXPECT_NE(xml.find(GUIDs::Class::CEmptyDynamicPropertyValue), std::string::npos) << xml;
    // The content node, if any, carries no attribute and no child.
    const std::size_t content = xml.find("<content");
    if (content != std::string::npos)
    {
        // The text "<content/>" is ten characters long, so this accepts only a self-closed node
        // with no attribute and no child. A missing node passes as well.
        EXPECT_EQ(xml.compare(content, 10, "<content/>"), 0) << xml;
    }

    // Starts as null so that a reader which reports success without creating an object is caught
    // by the check below.
    IDynamicPropertyValue* read = nullptr;
    Orvex::Serialization::TRuntimeDeSerializer<IDynamicPropertyValue> reader(&read);
    ASSERT_TRUE(document.ReadObject("value", reader));
    ASSERT_NE(read, nullptr);
    // The reader created the object for the caller, and from here the unique_ptr deletes it.
    std::unique_ptr<IDynamicPropertyValue> owned(read);
    EXPECT_TRUE(owned->IsEqual(value));
}

} // namespace
