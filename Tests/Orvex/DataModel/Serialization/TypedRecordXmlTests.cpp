/*
 * Saves a default custom property as a typed record in XML and reads it back, once as written and
 * once with the content element renamed. SavedText and Restore are the two halves of the trip and
 * must agree on the element mode and on the record name "state". The test edits the text between
 * them.
 */
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Serialization/ModelTypedValueDeSerializer.h"
#include "Orvex/DataModel/Serialization/ModelTypedValueSerializer.h"
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace OrvexTest::TypedRecordXml
{

using Orvex::DataModel::ICaptureCustomProperty;
using Orvex::DataModel::IConstCaptureCustomProperty;
using Orvex::DataModel::Objects::CCaptureCustomProperty;
using Orvex::Serialization::CReadDataStreamAttribute;
using Orvex::Serialization::CWriteDataStreamAttribute;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::ModelTypedValueDeSerializer;
using Orvex::Serialization::ModelTypedValueSerializer;

constexpr char kEmptyValueClass[] = "{161949FE-1A10-44e5-80F6-0B946CA65F5B}";
// The element name expected for the content of a default property.
constexpr char kEmptyValueContent[] = "Y29udGVudHsxNjE5NDlGRS0xQTEwLTQ0ZTUtODBGNi0wQjk0NkNBNjVGNUJ9";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The text is copied
// into a string before the buffer is released.
std::string SavedText(const CCaptureCustomProperty& property)
{
    CXmlDataObject document("State", CXmlBaseDataObject::kElementMode);
    CWriteDataStreamAttribute holder(document, "state");
    EXPECT_TRUE(ModelTypedValueSerializer<IConstCaptureCustomProperty>(&property).Serialize(holder));
    char* text = nullptr;
    EXPECT_TRUE(document.ToText(text));
    std::string saved = text != nullptr ? text : "";
    delete[] text;
    return saved;
}

// Returns false both when the text does not parse and when the record cannot be read.
bool Restore(const std::string& text, CCaptureCustomProperty& property)
{
    CXmlDataObject document("State", CXmlBaseDataObject::kElementMode);
    if (!document.Parse(text.c_str(), text.size()))
        return false;
    ModelTypedValueDeSerializer<ICaptureCustomProperty> reader(&property);
    return reader.DeSerialize(CReadDataStreamAttribute(document, "state"));
}

// A saved custom property names its content after its class, in the name
// form of Base64 that every data object accepts; a document that holds the
// content under the plain name "content" reads back the same.
TEST(TypedRecordXml, ContentIsNamedAfterTheClassAndThePlainNameReadsTheSame)
{
    CCaptureCustomProperty saved;
    const std::string text = SavedText(saved);
    ASSERT_EQ(std::strlen(kEmptyValueContent), 60u);
    // A default property is saved as a present value with a class, not as null.
    EXPECT_NE(text.find(std::string("<isNull>0</isNull>")), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("<type>") + kEmptyValueClass + "</type>"), std::string::npos) << text;
    // The closing bracket is left out of the search, so whatever follows the name in the tag does
    // not matter.
    const std::size_t content = text.find(std::string("<") + kEmptyValueContent);
    ASSERT_NE(content, std::string::npos) << text;

    CCaptureCustomProperty restored;
    EXPECT_TRUE(Restore(text, restored));
    EXPECT_STREQ(restored.GetValue().GetClassGUID(), kEmptyValueClass);

    std::string plain = text;
    // The offset of 1 skips the "<". Only this one occurrence is renamed, and the next check
    // proves that the old name is gone everywhere, so no closing tag is left that would not match.
    plain.replace(content + 1, std::strlen(kEmptyValueContent), "content");
    ASSERT_EQ(plain.find(kEmptyValueContent), std::string::npos) << plain;
    CCaptureCustomProperty fromPlain;
    EXPECT_TRUE(Restore(plain, fromPlain)) << plain;
    EXPECT_STREQ(fromPlain.GetValue().GetClassGUID(), kEmptyValueClass);
}

} // namespace OrvexTest::TypedRecordXml
