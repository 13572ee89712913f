/*
 * Checks that a PCA value keeps its contents however it is stored, copied or created, and that
 * stored data which contradicts itself is refused. MakeValue builds the shared sample of four rows
 * of two variables; the first tests send it through XML, binary, Clone, the class factory and a
 * model state and compare the outcome with IsEqual. The parameterised suite writes counts and a
 * blob by hand into a memory object, then reads them into a value that is already filled, so both
 * the refusal and the clearing of old contents show.
 */
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCADataPropertyValue.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Orvex::AppEngine::ModelActions::CPCADataPropertyValue;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlDataObject;

// Reset(2) sets the number of variables before any row of two numbers is added, and Update runs
// once after the last row. The row check is an EXPECT because the ASSERT macros return without a
// value and cannot be used in a function that returns one.
CPCADataPropertyValue MakeValue()
{
    CPCADataPropertyValue value;
    value.Reset(2);
    for (const std::vector<double>& row : {std::vector<double>{0.1, 0.9}, {0.5, 0.4}, {0.8, 0.3}, {0.2, 0.25}})
        EXPECT_TRUE(value.AddObservation(row));
    value.Update();
    return value;
}

TEST(CPCADataPropertyValue, RoundTripsThroughXmlAndBinaryForms)
{
    const CPCADataPropertyValue original = MakeValue();

    CXmlDataObject xml("Root", 0);
    ASSERT_TRUE(original.SerializeTo(xml));
    char* text = nullptr;
    ASSERT_TRUE(xml.ToText(text));
    // The caller owns the array that ToText hands out. Taking it over here frees it with delete[]
    // even if a later ASSERT leaves the test early, while text still points at it for Parse.
    const std::unique_ptr<char[]> ownedText(text);
    CXmlDataObject parsed("Root", 0);
    ASSERT_TRUE(parsed.Parse(text, std::strlen(text)));
    CPCADataPropertyValue fromXml;
    ASSERT_TRUE(fromXml.DeSerializeFrom(parsed));
    EXPECT_TRUE(fromXml.IsEqual(original));
    EXPECT_EQ(fromXml.GetValuesCount(), 4);
    EXPECT_EQ(fromXml.GetVariablesCount(), 2);

    CMemDataObject memory;
    ASSERT_TRUE(original.SerializeTo(memory));
    std::vector<unsigned char> form(memory.GetBinarySize());
    std::size_t size = form.size();
    ASSERT_TRUE(memory.WriteBinary(form.data(), size));
    CMemDataObject read;
    ASSERT_TRUE(read.ReadBinary(form.data(), size));
    CPCADataPropertyValue fromBinary;
    ASSERT_TRUE(fromBinary.DeSerializeFrom(read));
    EXPECT_TRUE(fromBinary.IsEqual(original));
    EXPECT_TRUE(fromBinary.GetMap().GetTriangles().size() > 0) << "the map is rebuilt from the read data";
}

TEST(CPCADataPropertyValue, ClonesCompareAndAreMadeByClassGUID)
{
    const CPCADataPropertyValue original = MakeValue();
    const std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> clone(original.Clone());
    EXPECT_TRUE(clone->IsEqual(original));
    // The clone is held through the interface, so From is needed to reach the concrete type and
    // its map. The map is checked here by its triangle count.
    EXPECT_EQ(CPCADataPropertyValue::From(*clone)->GetMap().GetTriangles().size(),
              original.GetMap().GetTriangles().size());

    CPCADataPropertyValue other = MakeValue();
    // A fifth row against four is enough to make the values unequal, with no Update in between.
    other.AddObservation({0.6, 0.6});
    EXPECT_FALSE(other.IsEqual(original));
    // A value of another class compares as unequal; it is not an error to ask.
    EXPECT_FALSE(original.IsEqual(Orvex::DataModel::Objects::CEmptyDynamicPropertyValue()));

    // The interface GUID passed to CreateObject must match the type in the cast, since static_cast
    // checks nothing at run time.
    const std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> made(
        static_cast<Orvex::DataModel::Objects::IDynamicPropertyValue*>(Orvex::Runtime::CreateObject(
            CPCADataPropertyValue::GetStaticTypeGUID(), Orvex::Runtime::GUIDs::Interface::IDynamicPropertyValue)));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassGUID(), CPCADataPropertyValue::GetStaticTypeGUID());
    EXPECT_EQ(made->GetObject(CPCADataPropertyValue::GetStaticTypeGUID()), made.get());
    // GetObject answers the class GUID with the object itself but the interface GUID with null,
    // although CreateObject accepts that same interface GUID.
    EXPECT_EQ(made->GetObject(Orvex::Runtime::GUIDs::Interface::IDynamicPropertyValue), nullptr);
}

// A model's state names a custom property's value by its class GUID: a
// property that held no analysis gets one back.
TEST(CPCADataPropertyValue, TravelsThroughAModelStateByItsClassGUID)
{
    const Orvex::DataModel::CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
    Orvex::DataModel::Objects::CCaptureCustomProperty saved;
    saved.SetValue(MakeValue());
    Orvex::Runtime::CDynamicObjectsDictionary savedModel;
    savedModel.AddObject("pca", builder.CreateCustomPropertyObject(&saved, false, 0), 1);
    CXmlDataObject state("Preset", 0);
    ASSERT_TRUE(Orvex::Serialization::SerializeObjects(state, savedModel, nullptr));

    Orvex::DataModel::Objects::CCaptureCustomProperty restored;
    Orvex::Runtime::CDynamicObjectsDictionary restoredModel;
    // The id has to be the one used when saving, because the state is matched to objects by it.
    // Nothing sets a value on restored beforehand, so a PCA value found there comes from the
    // state.
    restoredModel.AddObject("pca", builder.CreateCustomPropertyObject(&restored, false, 0), 1);
    ASSERT_TRUE(Orvex::Serialization::DeSerializeObjectsByPriority(state, restoredModel, nullptr));
    const CPCADataPropertyValue* value = CPCADataPropertyValue::From(restored.GetValue());
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->IsEqual(saved.GetValue()));
    restoredModel.Clear();
    savedModel.Clear();
}

TEST(CPCADataPropertyValue, NoObservationsReadBackAsAnEmptyDataSet)
{
    CPCADataPropertyValue empty;
    empty.Reset(3);
    CMemDataObject memory;
    ASSERT_TRUE(empty.SerializeTo(memory));
    // The target starts with 4 rows of 2 variables, so a read that left old contents in place
    // would show up. Zero rows is a valid state: the read succeeds and still brings back the 3
    // variables.
    CPCADataPropertyValue read = MakeValue();
    EXPECT_TRUE(read.DeSerializeFrom(memory));
    EXPECT_EQ(read.GetValuesCount(), 0);
    EXPECT_EQ(read.GetVariablesCount(), 3);
}

// One stored form: the two counts it claims and the blob it really carries. The two agree only
// when variables * values equals storedDoubles, as in 2 * 3 = 6.
struct SMalformedCase
{
    const char* name;
    std::int64_t variables;
    std::int64_t values;
    // Bytes stored: -1 for none, else that many doubles from `cells`.
    std::int64_t storedDoubles;
    // Written over the last cell. With the finite 0.5 a case can fail only for its counts or blob
    // size; NaN or infinity sits in a blob of the right size, so there the cell itself is the
    // reason.
    double poison;
};

class MalformedPCAData : public ::testing::TestWithParam<SMalformedCase>
{
};

TEST_P(MalformedPCAData, ReadsFalseAndEmptyWithoutAllocatingForTheClaim)
{
    const SMalformedCase& test = GetParam();
    CMemDataObject memory;
    memory.WriteInt64("variables_count", test.variables);
    memory.WriteInt64("values_count", test.values);
    if (test.storedDoubles >= 0)
    {
        std::vector<double> cells(static_cast<std::size_t>(test.storedDoubles), 0.25);
        if (!cells.empty())
            cells.back() = test.poison;
        memory.WriteBytes("binary_data", cells.data(), cells.size() * sizeof(double));
    }

    CPCADataPropertyValue value = MakeValue();
    long allocations = 0;
    bool result = true;
    {
        // The scope holds nothing but the read, so the allocations made by MakeValue and by
        // filling memory are not counted.
        OrvexTest::CScopedAllocationCounter counter;
        result = value.DeSerializeFrom(memory);
        allocations = counter.Count();
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(value.GetValuesCount(), 0);
    EXPECT_EQ(value.GetVariablesCount(), 0);
    // Only a well-sized blob (the cases with a value that is not finite) may
    // be read into the matrix, with one allocation.
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_LE(allocations, std::isfinite(test.poison) ? 0 : 1);
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::int64_t kHuge = std::int64_t{1} << 40;

// A 2 by 3 matrix needs 6 doubles, and 5 and 7 miss that by one on either side. 2^40 * 2^40 is
// 2^80, beyond 64 bits. 1 * 2^61 still fits, but at 8 bytes each it becomes 2^64, which wraps to
// 0, so the byte size needs its own check. 2^20 * 2^20 claims 2^40 doubles with no blob at all.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedPCAData,
                         ::testing::Values(SMalformedCase{"NegativeVariables", -2, 3, 6, 0.5},
                                           SMalformedCase{"NegativeValues", 2, -3, 6, 0.5},
                                           SMalformedCase{"ProductOverflows", kHuge, kHuge, 4, 0.5},
                                           SMalformedCase{"BytesOverflow", 1, std::int64_t{1} << 61, 4, 0.5},
                                           SMalformedCase{"TooManyVariables", kHuge, 1, 4, 0.5},
                                           SMalformedCase{"HugeClaimWithoutBlob", 1 << 20, 1 << 20, -1, 0.5},
                                           SMalformedCase{"CountsWithoutBlob", 2, 3, -1, 0.5},
                                           SMalformedCase{"BlobTooShort", 2, 3, 5, 0.5},
                                           SMalformedCase{"BlobTooLong", 2, 3, 7, 0.5},
                                           SMalformedCase{"NotANumber", 2, 3, 6, kNaN},
                                           SMalformedCase{"Infinite", 2, 3, 6, kInfinity}),
                         [](const auto& info) { return info.param.name; });

} // namespace
