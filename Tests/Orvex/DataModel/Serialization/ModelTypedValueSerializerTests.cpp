/*
 * Checks how typed values are written to a stream as records and read back into a property, curve
 * or surface. A record holds a null flag, a class id and the content under an encoded or plain
 * name. From these the reader makes a new object, patches a copy of the current value, resets to
 * the default or leaves the value alone. The choice depends on the class id, the "is_reference"
 * metadata and the kind of stream, since a full stream must describe the whole value while an
 * incremental one may leave parts out. The helpers write records by hand to reach forms that the
 * serializer would not produce. The unstored origin field and the hook counters reveal which way
 * was taken.
 */
#include "Orvex/DataModel/Serialization/ModelTypedValueDeSerializer.h"
#include "Orvex/DataModel/Serialization/ModelTypedValueSerializer.h"

#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"
#include "Orvex/Serialization/TypedPointerContent.h"

#include "Orvex/DataModel/Support/CTestMetadataStore.h"
#include "SerializersTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// Explicit instantiation defines all members of these factories, static ones included, although no
// test names a factory. The reads below have to make such objects from a class id alone.
template struct Orvex::Runtime::TStaticFactory<OrvexTest::Serializers::CNumberValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
template struct Orvex::Runtime::TStaticFactory<OrvexTest::Serializers::COtherNumberValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
template struct Orvex::Runtime::TStaticFactory<OrvexTest::Serializers::CUnreadableValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
template struct Orvex::Runtime::TStaticFactory<OrvexTest::Serializers::CDelayedValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;

namespace
{

namespace GUIDs = Orvex::Runtime::GUIDs;
namespace TypedPointerContent = Orvex::Serialization::TypedPointerContent;
using Orvex::Core::TIArgCommand;
using Orvex::Core::TIConnect;
using Orvex::DataModel::ICaptureCurve;
using Orvex::DataModel::ICaptureCustomProperty;
using Orvex::DataModel::ICaptureSurface;
using Orvex::DataModel::IConstCaptureCurve;
using Orvex::DataModel::IConstCaptureCustomProperty;
using Orvex::DataModel::IConstCaptureParam;
using Orvex::DataModel::IConstCaptureSurface;
using Orvex::DataModel::Objects::CCaptureCurve;
using Orvex::DataModel::Objects::CCaptureCustomProperty;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureSurface;
using Orvex::DataModel::Objects::IConstCustomPropertyInfo;
using Orvex::DataModel::Objects::IDynamicPropertyValue;
using Orvex::Math::CConstantBinaryFunction;
using Orvex::Math::CConstantFunction;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CReadDataStreamAttribute;
using Orvex::Serialization::CWriteDataStreamAttribute;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;
using Orvex::Serialization::ModelTypedValueDeSerializer;
using Orvex::Serialization::ModelTypedValueSerializer;
using OrvexTest::DataModelSupport::CTestMetadataStore;
using namespace OrvexTest::Serializers;

using PropertyReader = ModelTypedValueDeSerializer<ICaptureCustomProperty>;

const char* ClassOf(const CCaptureCustomProperty& property)
{
    return property.GetValue().GetClassGUID();
}

// Gives null when the value offers no number interface, so callers assert on it before reading a
// field.
const CNumberValue* NumberOf(const CCaptureCustomProperty& property)
{
    return static_cast<const CNumberValue*>(property.GetValue().GetObject(CNumberValue::GetStaticTypeGUID()));
}

// Compares the text of the class ids, because equal ids need not share one address.
bool IsDefault(const CCaptureCustomProperty& property)
{
    return std::strcmp(ClassOf(property), GUIDs::Class::CEmptyDynamicPropertyValue) == 0;
}

// Writes a typed-pointer record by hand under "value" of the stream.
void WriteRecord(IWriteDataStream& stream, bool writeIsNull, bool isNull, const char* type, const char* contentName,
                 double number)
{
    CMemDataObject record;
    // Any part can be left out on its own. Passing a null type, for example, produces a record
    // with content but no class id.
    if (writeIsNull)
        record.WriteBool(TypedPointerContent::kIsNullName, isNull);
    if (type != nullptr)
        record.WriteString(TypedPointerContent::kTypeName, type);
    if (contentName != nullptr)
    {
        // Only the number is stored. The origin is left out, so after a read it tells whether the
        // object is a copy or newly made.
        CMemDataObject content;
        content.WriteDouble("number", number);
        record.WriteObject(contentName, CValuesOf(content));
    }
    stream.WriteObject("value", CValuesOf(record));
}

// Copies the text into a string while the temporary that owns it still exists. A raw pointer would
// dangle after the return.
std::string EncodedName(const char* guid)
{
    return TypedPointerContent::EncodedName(guid).GetString();
}

// Uses a reader without hooks unless one is passed in. A passed reader writes to the property it
// was built with, so callers must build it on the same property.
bool ReadProperty(const IReadDataStream& stream, CCaptureCustomProperty& property, PropertyReader* reader = nullptr)
{
    PropertyReader local(&property);
    const CReadDataStreamAttribute holder(stream, "value");
    return (reader != nullptr ? *reader : local).DeSerialize(holder);
}

// Marks what it sees with origin 99, a value that no test stores, so objects made by the reader
// can be told from copies. The counters are references because the reader deletes the hook.
class CCountingCreationHook : public TIArgCommand<IDynamicPropertyValue*>
{
public:
    explicit CCountingCreationHook(int& created, int& deleted) : m_created(created), m_deleted(deleted) {}
    ~CCountingCreationHook() override { ++m_deleted; }
    void Execute(IDynamicPropertyValue* value) override
    {
        ++m_created;
        // A created object without the number interface is still counted but gets no mark.
        if (auto* number = static_cast<CNumberValue*>(value->GetObject(CNumberValue::GetStaticTypeGUID())))
            number->origin = 99;
    }

private:
    int& m_created;
    int& m_deleted;
};

// Counts how often the reader presents the property's info. The counters belong to the test and
// outlive the hook.
class CCountingPreparationHook : public TIConnect<const IConstCustomPropertyInfo>
{
public:
    explicit CCountingPreparationHook(int& connected, int& deleted) : m_connected(connected), m_deleted(deleted) {}
    ~CCountingPreparationHook() override { ++m_deleted; }
    void Connect(const IConstCustomPropertyInfo&) override { ++m_connected; }

private:
    int& m_connected;
    int& m_deleted;
};

// Installs a store whose "is_reference" item has the given number as its value. A non-zero value
// asks for reading into a copy, and 0.0 behaves as if the item were absent.
void SetReferenceMetadata(CCaptureCustomProperty& property, double isReference)
{
    auto* metadata = new CTestMetadataStore();
    metadata->Register<IConstCaptureParam>("is_reference", GUIDs::TypeGUID::IConstCaptureParam, [isReference]() {
        auto* item = new CCaptureParam();
        // The maximum is set before the value, so that 1.0 is within range when it is assigned.
        item->GetEditableInfo().SetMax(10.0);
        item->SetValue(isReference);
        return static_cast<IConstCaptureParam*>(item);
    });
    property.GetEditableInfo().SetMetadata(metadata, true);
}

TEST(ModelTypedValueSerializer, CustomPropertyRoundTripMakesANewObjectThroughTheHooks)
{
    CCaptureCustomProperty source;
    // The source has origin 3. After the round trip the target shows 99, so the mark comes from
    // the creation hook and not from the source.
    source.SetValue(CNumberValue(12.5, 3));
    CMemDataObject stream;
    {
        CWriteDataStreamAttribute holder(stream, "value");
        ASSERT_TRUE(ModelTypedValueSerializer<IConstCaptureCustomProperty>(&source).Serialize(holder));
    }

    int created = 0, creationDeleted = 0, connected = 0, preparationDeleted = 0;
    CCaptureCustomProperty target;
    {
        // The reader owns both hooks. The deletion counts are checked after this block, once its
        // destructor has run.
        PropertyReader reader(&target, new CCountingCreationHook(created, creationDeleted),
                              new CCountingPreparationHook(connected, preparationDeleted));
        EXPECT_TRUE(ReadProperty(stream, target, &reader));
    }
    ASSERT_NE(NumberOf(target), nullptr);
    EXPECT_DOUBLE_EQ(NumberOf(target)->number, 12.5);
    EXPECT_EQ(NumberOf(target)->origin, 99) << "the creation hook saw the new object";
    EXPECT_EQ(created, 1);
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(creationDeleted, 1);
    EXPECT_EQ(preparationDeleted, 1);
}

TEST(ModelTypedValueSerializer, CurveAndSurfaceRoundTripThroughXml)
{
    // Reading needs a registered factory for the class id. Asserting it first separates a missing
    // registration from a fault in the XML round trip.
    ASSERT_TRUE(Orvex::Runtime::IsClassRegistered(CConstantFunction::GetStaticTypeGUID(), GUIDs::Interface::IFunction));
    CCaptureCurve curve;
    curve.SetValue(CConstantFunction(4.5));
    CCaptureSurface surface;
    surface.SetValue(CConstantBinaryFunction(-2.0));

    CIncrementalXml xml; // written through the document: a full stream
    {
        // Curve and surface share one document under different names, so each reader has to find
        // its own record.
        CWriteDataStreamAttribute curveHolder(xml.document, "curve");
        ASSERT_TRUE(ModelTypedValueSerializer<IConstCaptureCurve>(&curve).Serialize(curveHolder));
        CWriteDataStreamAttribute surfaceHolder(xml.document, "surface");
        ASSERT_TRUE(ModelTypedValueSerializer<IConstCaptureSurface>(&surface).Serialize(surfaceHolder));
    }

    CCaptureCurve curveCopy;
    CCaptureSurface surfaceCopy;
    ModelTypedValueDeSerializer<ICaptureCurve> curveReader(&curveCopy);
    ModelTypedValueDeSerializer<ICaptureSurface> surfaceReader(&surfaceCopy);
    EXPECT_TRUE(curveReader.DeSerialize(CReadDataStreamAttribute(xml.document, "curve")));
    EXPECT_TRUE(surfaceReader.DeSerialize(CReadDataStreamAttribute(xml.document, "surface")));
    // Both functions are constant, so the arguments do not matter: any input to the curve gives
    // 4.5.
    EXPECT_DOUBLE_EQ(curveCopy.GetValue().Evaluate(100.0), 4.5);
    EXPECT_DOUBLE_EQ(surfaceCopy.GetValue().Evaluate(1.0, 2.0), -2.0);
}

TEST(ModelTypedValueDeSerializer, NullRecordResetsFromAFullStreamOnly)
{
    // A null typed pointer is "isNull" true alone.
    CMemDataObject nullRecord;
    // A null pointer is serialized by the real serializer here, so the test also fixes the form of
    // a null record: no class id is written.
    ASSERT_TRUE(Orvex::Serialization::CTypeSerializer(nullptr).SerializeTo(nullRecord));
    EXPECT_FALSE(nullRecord.HasValue(TypedPointerContent::kTypeName));

    CMemDataObject full;
    full.WriteObject("value", CValuesOf(nullRecord));
    CCaptureCustomProperty property;
    property.SetValue(CNumberValue(5.0));
    // In a full stream null is a valid statement that there is no value. The read succeeds and the
    // property goes from 5.0 to the default.
    EXPECT_TRUE(ReadProperty(full, property));
    EXPECT_TRUE(IsDefault(property));

    CIncrementalXml incremental;
    // Written through the document but read back through the incremental stream. There the same
    // record changes nothing, although the read still reports success.
    incremental.document.WriteObject("value", CValuesOf(nullRecord));
    property.SetValue(CNumberValue(5.0));
    EXPECT_TRUE(ReadProperty(incremental.stream, property));
    ASSERT_NE(NumberOf(property), nullptr);
    EXPECT_DOUBLE_EQ(NumberOf(property)->number, 5.0);
}

// Records that cannot produce a value: a full stream resets to the default
// and fails, an incremental one keeps the value and succeeds.
struct UnreadableCase
{
    const char* label;
    // When false, nothing is written under "value" at all, which differs from a record with
    // unusable parts.
    bool writeRecord;
    const char* type;
};

class ModelTypedValueUnreadable : public ::testing::TestWithParam<UnreadableCase>
{
};

// Runs each record through both kinds of stream, starting from the value 8.0.
TEST_P(ModelTypedValueUnreadable, FollowsTheStreamKind)
{
    const UnreadableCase& c = GetParam();
    // The fallback name merely keeps the string valid for the case without a type. That case
    // writes no record, so the name is not used.
    const std::string content = c.type != nullptr ? EncodedName(c.type) : std::string("content");
    for (const bool incrementalStream : {false, true})
    {
        SCOPED_TRACE(incrementalStream ? "incremental" : "full");
        CMemDataObject full;
        CIncrementalXml incremental;
        // The cast gives both branches a common base type, which the conditional expression needs.
        // Writing goes to the XML document, while reading below goes to its incremental stream.
        IWriteDataStream& out = incrementalStream ? static_cast<IWriteDataStream&>(incremental.document) : full;
        const IReadDataStream& in = incrementalStream ? static_cast<const IReadDataStream&>(incremental.stream) : full;
        if (c.writeRecord)
            WriteRecord(out, true, false, c.type, content.c_str(), 1.0);

        CCaptureCustomProperty property;
        property.SetValue(CNumberValue(8.0));
        // The expected result equals the stream kind: true for incremental and false for full.
        EXPECT_EQ(ReadProperty(in, property), incrementalStream);
        if (incrementalStream)
        {
            ASSERT_NE(NumberOf(property), nullptr);
            EXPECT_DOUBLE_EQ(NumberOf(property)->number, 8.0);
        }
        else
        {
            EXPECT_TRUE(IsDefault(property));
        }
    }
}

// The lower-case id fails just like the unknown one, so ids are matched letter by letter including
// case. In the last case the class is found, but its content cannot be read.
INSTANTIATE_TEST_SUITE_P(
    Records, ModelTypedValueUnreadable,
    ::testing::Values(UnreadableCase{"Missing", false, nullptr},
                      UnreadableCase{"UnknownType", true, "{6D1F0A42-3B7C-4E95-A1D8-0C2B4E6F8AFF}"},
                      UnreadableCase{"TypeInOtherLetterCase", true, "{6d1f0a42-3b7c-4e95-a1d8-0c2b4e6f8a01}"},
                      UnreadableCase{"ContentFailsToRead", true, "{6D1F0A42-3B7C-4E95-A1D8-0C2B4E6F8A03}"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return info.param.label; });

TEST(ModelTypedValueDeSerializer, PlainContentNameReadsLikeTheEncodedOne)
{
    for (const bool plain : {false, true})
    {
        CMemDataObject stream;
        const std::string encoded = EncodedName(CNumberValue::GetStaticTypeGUID());
        // The class id is the same in both passes and only the content name changes, so either
        // name must lead to 6.25.
        WriteRecord(stream, true, false, CNumberValue::GetStaticTypeGUID(), plain ? "content" : encoded.c_str(), 6.25);
        CCaptureCustomProperty property;
        EXPECT_TRUE(ReadProperty(stream, property));
        ASSERT_NE(NumberOf(property), nullptr);
        EXPECT_DOUBLE_EQ(NumberOf(property)->number, 6.25);
    }
}

// "is_reference": a stored object of the current class is read into a copy of
// the current value (the unstored origin survives, nothing is created); a
// stored object of another class replaces it. Without the item a new object
// is always made.
struct ReferenceCase
{
    const char* label;
    double isReference;
    bool sameClass;
    // Compared only when the classes match. For another class, the class id and the creation count
    // are checked instead.
    int expectedOrigin;
    int expectedCreations;
};

class ModelTypedValueReference : public ::testing::TestWithParam<ReferenceCase>
{
};

TEST_P(ModelTypedValueReference, ChoosesBetweenCopyAndNewObject)
{
    const ReferenceCase& c = GetParam();
    const char* storedClass = c.sameClass ? CNumberValue::GetStaticTypeGUID() : COtherNumberValue::GetStaticTypeGUID();
    CMemDataObject stream;
    // Stores 2.5 while the property starts at 1.0 with origin 7. A result of 2.5 with origin 7
    // means the content was read into a copy. Origin 99 means a new object passed through the
    // creation hook.
    WriteRecord(stream, true, false, storedClass, EncodedName(storedClass).c_str(), 2.5);

    CCaptureCustomProperty property;
    SetReferenceMetadata(property, c.isReference);
    property.SetValue(CNumberValue(1.0, 7));

    int created = 0, deleted = 0;
    PropertyReader reader(&property, new CCountingCreationHook(created, deleted));
    EXPECT_TRUE(ReadProperty(stream, property, &reader));
    EXPECT_STREQ(ClassOf(property), storedClass);
    if (c.sameClass)
    {
        ASSERT_NE(NumberOf(property), nullptr);
        EXPECT_DOUBLE_EQ(NumberOf(property)->number, 2.5);
        EXPECT_EQ(NumberOf(property)->origin, c.expectedOrigin);
    }
    EXPECT_EQ(created, c.expectedCreations);
}

// The first case keeps origin 7 and creates nothing. The second creates one object because the
// current class cannot take the stored content. The third has matching classes too, but the
// metadata value 0.0 forces a new object with origin 99.
INSTANTIATE_TEST_SUITE_P(Metadata, ModelTypedValueReference,
                         ::testing::Values(ReferenceCase{"ReferenceSameClass", 1.0, true, 7, 0},
                                           ReferenceCase{"ReferenceOtherClass", 1.0, false, 0, 1},
                                           ReferenceCase{"NotReferenceSameClass", 0.0, true, 99, 1}),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.label; });

TEST(ModelTypedValueDeSerializer, SurfaceOfTheSameClassIsReadIntoACopyWhenReference)
{
    CCaptureSurface surface;
    surface.SetValue(CConstantBinaryFunction(3.0));
    auto* metadata = new CTestMetadataStore();
    metadata->Register<IConstCaptureParam>("is_reference", GUIDs::TypeGUID::IConstCaptureParam, []() {
        auto* item = new CCaptureParam();
        item->GetEditableInfo().SetMax(1.0);
        item->SetValue(1.0);
        return static_cast<IConstCaptureParam*>(item);
    });
    // The surface takes the store, while the local pointer is kept to count the requests at the
    // end.
    surface.GetEditableInfo().SetMetadata(metadata, true);

    CCaptureSurface stored;
    stored.SetValue(CConstantBinaryFunction(-4.0));
    CMemDataObject stream;
    CWriteDataStreamAttribute holder(stream, "value");
    ASSERT_TRUE(ModelTypedValueSerializer<IConstCaptureSurface>(&stored).Serialize(holder));

    ModelTypedValueDeSerializer<ICaptureSurface> reader(&surface);
    EXPECT_TRUE(reader.DeSerialize(CReadDataStreamAttribute(stream, "value")));
    // The value alone cannot tell a copy from a new object, since both would evaluate to -4.0.
    EXPECT_DOUBLE_EQ(surface.GetValue().Evaluate(0.0, 0.0), -4.0);
    // Shows that the reader looked at the metadata, and did so once for the whole read.
    EXPECT_EQ(metadata->Requests().size(), 1u);
}

TEST(ModelTypedValueDeSerializer, IncrementalRecordWithoutTypePatchesACopyOfTheCurrentValue)
{
    // Leaves out the class id but names the content after the current class, so the reader can
    // apply it to what is already there.
    CIncrementalXml incremental;
    WriteRecord(incremental.document, true, false, nullptr, EncodedName(CNumberValue::GetStaticTypeGUID()).c_str(),
                11.0);
    CCaptureCustomProperty property;
    property.SetValue(CNumberValue(1.0, 7));
    int created = 0, deleted = 0;
    PropertyReader reader(&property, new CCountingCreationHook(created, deleted));
    EXPECT_TRUE(ReadProperty(incremental.stream, property, &reader));
    ASSERT_NE(NumberOf(property), nullptr);
    // The number changes from 1.0 to 11.0 while origin 7 survives and the creation hook stays
    // silent, so a copy was patched.
    EXPECT_DOUBLE_EQ(NumberOf(property)->number, 11.0);
    EXPECT_EQ(NumberOf(property)->origin, 7);
    EXPECT_EQ(created, 0);

    // The same record in a full stream cannot say what to make.
    CMemDataObject full;
    WriteRecord(full, true, false, nullptr, EncodedName(CNumberValue::GetStaticTypeGUID()).c_str(), 11.0);
    // Restores the starting value, so that the default seen below results from the full read and
    // not from the earlier one.
    property.SetValue(CNumberValue(1.0, 7));
    EXPECT_FALSE(ReadProperty(full, property));
    EXPECT_TRUE(IsDefault(property));
}

TEST(ModelTypedValueDeSerializer, OneObjectServingAsBothHooksIsDeletedOnce)
{
    // Both hook arguments point into one object through different base classes, and such pointers
    // can hold different addresses. Deleting through each of them would destroy the object twice.
    struct CBothHooks : public TIArgCommand<IDynamicPropertyValue*>, public TIConnect<const IConstCustomPropertyInfo>
    {
        explicit CBothHooks(int& deleted) : m_deleted(deleted) {}
        ~CBothHooks() override { ++m_deleted; }
        void Execute(IDynamicPropertyValue*) override {}
        void Connect(const IConstCustomPropertyInfo&) override {}
        int& m_deleted;
    };
    int deleted = 0;
    {
        auto* hooks = new CBothHooks(deleted);
        CCaptureCustomProperty property;
        // No read takes place: ownership begins in the constructor, and the destructor at the end
        // of the block does the single deletion.
        PropertyReader reader(&property, hooks, hooks);
    }
    EXPECT_EQ(deleted, 1);
}

} // namespace
