/*
 * Checks which facts a CTypeDeSerializerTester records about the stream it reads from. Plain
 * streams come from a CMemDataObject, incremental ones from a second reader laid over the root
 * element of an XML document written just before. Only for an incremental stream does the probe
 * note whether "isNull" and "type" are there, and DeSerializeFrom returns true in each of these
 * tests.
 */
#include "Orvex/Serialization/CTypeDeSerializerTester.h"

#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlBaseDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CTypeDeSerializerTester;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;

constexpr char kSomeClass[] = "{161949FE-1A10-44e5-80F6-0B946CA65F5B}";

TEST(CTypeDeSerializerTester, StartsWithEveryFlagCleared)
{
    CTypeDeSerializerTester probe;
    EXPECT_FALSE(probe.HasRun());
    EXPECT_FALSE(probe.IsIncremental());
    EXPECT_FALSE(probe.HasIsNull());
    EXPECT_FALSE(probe.HasType());
}

// Both values are present in the record, yet their flags stay false because the stream is not
// incremental.
TEST(CTypeDeSerializerTester, FullStreamIsNotInspected)
{
    CMemDataObject record;
    record.WriteBool("isNull", false);
    record.WriteString("type", kSomeClass);

    CTypeDeSerializerTester probe;
    EXPECT_TRUE(probe.DeSerializeFrom(record));
    EXPECT_TRUE(probe.HasRun());
    EXPECT_FALSE(probe.IsIncremental());
    EXPECT_FALSE(probe.HasIsNull());
    EXPECT_FALSE(probe.HasType());
}

// The two flags decide what is written and serve again as the expected answers.
struct IncrementalCase
{
    const char* label;
    bool writeIsNull;
    bool writeType;
};

class CTypeDeSerializerTesterIncremental : public ::testing::TestWithParam<IncrementalCase>
{
};

TEST_P(CTypeDeSerializerTesterIncremental, RecordsWhichHeadValuesArePresent)
{
    const IncrementalCase& c = GetParam();
    CXmlDataObject document("Record", CXmlBaseDataObject::kAttributeMode);
    if (c.writeIsNull)
        document.WriteBool("isNull", true);
    if (c.writeType)
        document.WriteString("type", kSomeClass);
    // The last argument makes the reader incremental. It works on the document's own element, so
    // the document has to stay alive as long as the reader.
    CXmlBaseDataObject incremental(document.GetDocument().RootElement(), CXmlBaseDataObject::kAttributeMode, nullptr,
                                   true);

    CTypeDeSerializerTester probe;
    EXPECT_TRUE(probe.DeSerializeFrom(incremental));
    EXPECT_TRUE(probe.HasRun());
    EXPECT_TRUE(probe.IsIncremental());
    EXPECT_EQ(probe.HasIsNull(), c.writeIsNull);
    EXPECT_EQ(probe.HasType(), c.writeType);
}

// The label becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Heads, CTypeDeSerializerTesterIncremental,
                         ::testing::Values(IncrementalCase{"Both", true, true},
                                           IncrementalCase{"OnlyIsNull", true, false},
                                           IncrementalCase{"OnlyType", false, true},
                                           IncrementalCase{"Neither", false, false}),
                         [](const ::testing::TestParamInfo<IncrementalCase>& info) { return info.param.label; });

// The attribute exists, but "maybe" does not read as a boolean, so the value counts as absent.
TEST(CTypeDeSerializerTester, IsNullStoredAsNonBooleanDoesNotCount)
{
    CXmlDataObject document("Record", CXmlBaseDataObject::kAttributeMode);
    document.WriteString("isNull", "maybe");
    CXmlBaseDataObject incremental(document.GetDocument().RootElement(), CXmlBaseDataObject::kAttributeMode, nullptr,
                                   true);
    CTypeDeSerializerTester probe;
    EXPECT_TRUE(probe.DeSerializeFrom(incremental));
    EXPECT_FALSE(probe.HasIsNull());
}

} // namespace
