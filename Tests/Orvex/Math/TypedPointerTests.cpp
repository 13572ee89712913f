/*
 * Checks how an object is saved behind a pointer, as an "isNull" flag, a class GUID under "type"
 * and a content sub-object, and how it is read back. CTypeSerializer writes the record and
 * TRuntimeDeSerializer reads it into a raw slot, creating an object, updating the held one or
 * clearing the slot. Further tests feed hand-written records, XML texts and a failing stream to
 * pin down errors. The last group repeats the reading through a holder that knows whether it owns
 * its object. Full and incremental streams differ throughout: missing data that fails a full read
 * is often accepted by an incremental one.
 */
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/Core/TOwnershipWithClone.h"
#include "Orvex/CoreUtilities/Base64.h"
#include "Orvex/Math/CConstant.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/TOwnershipWithCloneTypeDeSerializer.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"
#include "Orvex/Serialization/TypedPointerContent.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{

namespace GUIDs = Orvex::Runtime::GUIDs;
namespace FL = Orvex::Math::FunctionsLibrary;
using Orvex::Math::CConstant;
using Orvex::Math::CConstantBinaryFunction;
using Orvex::Math::CConstantFunction;
using Orvex::Math::IBinaryFunction;
using Orvex::Math::IConstant;
using Orvex::Math::IFunction;
using Orvex::Serialization::CTypeSerializer;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;
using Orvex::Serialization::TRuntimeDeSerializer;
using OrvexTests::EStoreKind;
using OrvexTests::MakeDeSerializer;
using OrvexTests::MakeSerializer;

// Builds the key under which the content of a class is stored: the word "content" followed by the
// GUID, encoded as a name. The encoder returns an array that the caller must release with
// delete[], so it is copied into a string first.
std::string EncodedContentName(const char* guid)
{
    const std::string text = std::string("content") + guid;
    char* encoded = Orvex::CoreUtilities::Base64EncodeName(text.data(), text.size());
    const std::string name(encoded);
    delete[] encoded;
    return name;
}

// Writes a hand-made typed pointer: "isNull", an optional "type" and an
// optional content sub-object holding the double "value".
bool WriteRecord(IWriteDataStream& stream, bool isNull, const char* type, const char* contentName, double value)
{
    bool ok = stream.WriteBool("isNull", isNull);
    // A null type or contentName leaves the key out altogether, which differs from writing an
    // empty one.
    if (type != nullptr)
        ok = stream.WriteString("type", type) && ok;
    if (contentName != nullptr)
    {
        const auto content = MakeSerializer([value](IWriteDataStream& s) { return s.WriteDouble("value", value); });
        ok = stream.WriteObject(contentName, content) && ok;
    }
    return ok;
}

// Adds typed-pointer helpers to the store fixture. Tests write to Out(), call Reload() and then
// read from In().
class TypedPointer : public OrvexTests::CStoreTest
{
protected:
    // Writes the object as a typed pointer and reloads the store.
    template <typename T>
    void SaveAndReload(const T& object)
    {
        // A failed ASSERT returns only from this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop their own test as well.
        ASSERT_TRUE(CTypeSerializer(&object).SerializeTo(Out()));
        Reload();
    }

    // The reader gets the address of the caller's slot and may replace the pointer in it. It does
    // not take ownership: the caller must delete a newly created object and still owns a replaced
    // one.
    template <typename T>
    bool ReadInto(T*& slot, const IReadDataStream& stream)
    {
        TRuntimeDeSerializer<T> reader(&slot);
        return reader.DeSerializeFrom(stream);
    }
};

TEST_P(TypedPointer, ConstantFunctionIsWrittenWithTypeAndContent)
{
    const CConstantFunction constant(2.5);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(constant));

    // Starts at the opposite of the expected value, so a read that succeeds without storing
    // anything is noticed.
    bool isNull = true;
    ASSERT_TRUE(In().ReadBool("isNull", isNull));
    EXPECT_FALSE(isNull);
    char* type = nullptr;
    ASSERT_TRUE(In().ReadString("type", type));
    EXPECT_STREQ(type, "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}");
    // The string read from the stream is an array owned by the caller.
    delete[] type;

    const std::string contentName = EncodedContentName(GUIDs::Class::CConstantFunction);
    // "content" has 7 characters and the GUID with braces 38. These 45 bytes form 15 groups of
    // three, and each group becomes four Base64 characters, giving 60.
    EXPECT_EQ(contentName.size(), 60u);
    EXPECT_EQ(Orvex::Serialization::TypedPointerContent::EncodedName(GUIDs::Class::CConstantFunction),
              contentName.c_str());
    double value = 0.0;
    const auto readValue =
        MakeDeSerializer([&value](const IReadDataStream& s) { return s.ReadDouble("value", value); });
    auto content = readValue;
    ASSERT_TRUE(In().ReadObject(contentName.c_str(), content));
    EXPECT_EQ(value, 2.5);

    // With an empty slot the reader has to create the object from the stored type, and the test
    // takes ownership of it.
    IFunction* slot = nullptr;
    ASSERT_TRUE(ReadInto(slot, In()));
    std::unique_ptr<IFunction> read(slot);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetClassGUID(), GUIDs::Class::CConstantFunction);
    EXPECT_EQ(read->Evaluate(-100.0), 2.5);
}

TEST_P(TypedPointer, HeldObjectOfTheStoredClassIsUpdatedInPlace)
{
    const CConstantFunction constant(2.5);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(constant));

    auto held = std::make_unique<CConstantFunction>(-1.0);
    // The slot only borrows the object. An unchanged address together with the new value 2.5 shows
    // that the content was read into it and nothing was created.
    IFunction* slot = held.get();
    ASSERT_TRUE(ReadInto(slot, In()));
    EXPECT_EQ(slot, held.get());
    EXPECT_EQ(held->GetValue(), 2.5);
}

TEST_P(TypedPointer, HeldObjectOfAnotherClassIsReplacedAndLeftToTheOwner)
{
    const CConstantFunction constant(2.5);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(constant));

    OrvexTests::CCountingScope scope;
    auto held = std::make_unique<OrvexTests::CCountingFunction>(3.0);
    IFunction* slot = held.get();
    // The stored class differs from the held one, so the slot gets a new object. The old one is
    // neither deleted nor changed, which the last check proves by evaluating it, so an owner that
    // keeps only the slot would lose it.
    ASSERT_TRUE(ReadInto(slot, In()));
    std::unique_ptr<IFunction> read(slot);
    EXPECT_NE(slot, static_cast<IFunction*>(held.get()));
    EXPECT_EQ(read->Evaluate(0.0), 2.5);
    EXPECT_EQ(held->Evaluate(1.0), 3.0);
}

TEST_P(TypedPointer, GUIDsAreComparedExactly)
{
    const std::string exact = GUIDs::Class::CConstantFunction;
    std::string lower = exact;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Variants such as lower case, missing braces or an added space must not match, since the GUID
    // is compared as plain text.
    const std::string variants[] = {
        lower, exact.substr(1, exact.size() - 2), " " + exact, exact + " ", "",
    };
    for (const std::string& variant : variants)
    {
        SCOPED_TRACE(variant);
        auto store = OrvexTests::MakeStore(GetParam());
        // The content is stored under both the encoded and the plain name, so the read can only
        // fail because of the type.
        ASSERT_TRUE(
            WriteRecord(store->Stream(), false, variant.c_str(), EncodedContentName(exact.c_str()).c_str(), 4.0));
        ASSERT_TRUE(store->Stream().WriteObject(
            "content", MakeSerializer([](IWriteDataStream& s) { return s.WriteDouble("value", 4.0); })));
        store->Reload();
        auto held = std::make_unique<CConstantFunction>(1.0);
        IFunction* slot = held.get();
        EXPECT_FALSE(ReadInto(slot, store->Stream()));
        // On an unknown type the slot is cleared even though it held an object. That object keeps
        // its value 1.0 and stays with its owner.
        EXPECT_EQ(slot, nullptr);
        EXPECT_EQ(held->GetValue(), 1.0);
    }
}

TEST_P(TypedPointer, ClassOfAnotherInterfaceMakesNoObject)
{
    const CConstantBinaryFunction surface(3.0);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(surface));
    IFunction* slot = nullptr;
    // The stored class exists but is not an IFunction. The same record then reads well as an
    // IBinaryFunction, which shows that the failure comes from the requested interface and not
    // from the data.
    EXPECT_FALSE(ReadInto(slot, In()));
    EXPECT_EQ(slot, nullptr);

    IBinaryFunction* binarySlot = nullptr;
    EXPECT_TRUE(ReadInto(binarySlot, In()));
    std::unique_ptr<IBinaryFunction> read(binarySlot);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Evaluate(1.0, 2.0), 3.0);
}

TEST_P(TypedPointer, IsNullTrueYieldsNoObjectEvenWithTypeAndContent)
{
    ASSERT_TRUE(WriteRecord(Out(), true, GUIDs::Class::CConstantFunction,
                            EncodedContentName(GUIDs::Class::CConstantFunction).c_str(), 9.0));
    Reload();
    auto held = std::make_unique<CConstantFunction>(1.0);
    IFunction* slot = held.get();
    // The flag wins over a valid type and content: reading succeeds, the slot is cleared, and the
    // 9.0 does not reach the held object.
    EXPECT_TRUE(ReadInto(slot, In()));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(held->GetValue(), 1.0);
}

TEST_P(TypedPointer, NullPointerIsWrittenAsIsNullAlone)
{
    ASSERT_TRUE(CTypeSerializer(nullptr).SerializeTo(Out()));
    Reload();
    bool isNull = false;
    EXPECT_TRUE(In().ReadBool("isNull", isNull));
    EXPECT_TRUE(isNull);
    char* type = nullptr;
    // Nothing but the flag was written, so there is no type to read.
    EXPECT_FALSE(In().ReadString("type", type));

    auto held = std::make_unique<CConstantFunction>(1.0);
    IFunction* slot = held.get();
    // Reading a null record is a success, so callers must test the slot as well as the result.
    EXPECT_TRUE(ReadInto(slot, In()));
    EXPECT_EQ(slot, nullptr);
}

TEST_P(TypedPointer, ContentUnderThePlainNameIsRead)
{
    // The content does not have to carry the encoded name: the plain "content" is accepted too,
    // and the type alone decides the class.
    ASSERT_TRUE(WriteRecord(Out(), false, GUIDs::Class::CConstant, "content", -6.5));
    Reload();
    IConstant* slot = nullptr;
    ASSERT_TRUE(ReadInto(slot, In()));
    std::unique_ptr<IConstant> read(slot);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetValue(), -6.5);
}

TEST_P(TypedPointer, MissingContentDeletesTheNewObject)
{
    ASSERT_TRUE(WriteRecord(Out(), false, GUIDs::Class::CConstant, nullptr, 0.0));
    Reload();
    IConstant* slot = nullptr;
    // The type can be created, but without content the read fails and the slot stays null, so the
    // caller has nothing to release.
    EXPECT_FALSE(ReadInto(slot, In()));
    EXPECT_EQ(slot, nullptr);
}

TEST_P(TypedPointer, ContentWithoutValueFailsOnAFullStream)
{
    // The content object exists under the right name but holds only an unrelated key, so the
    // failure comes from the content's own reader.
    ASSERT_TRUE(WriteRecord(Out(), false, GUIDs::Class::CConstant, nullptr, 0.0));
    ASSERT_TRUE(Out().WriteObject(EncodedContentName(GUIDs::Class::CConstant).c_str(),
                                  MakeSerializer([](IWriteDataStream& s) { return s.WriteInt("other", 1); })));
    Reload();

    IConstant* slot = nullptr;
    // With no held object, a failed content read leaves the slot null and not a half-read object.
    EXPECT_FALSE(ReadInto(slot, In()));
    EXPECT_EQ(slot, nullptr);

    // Updated in place: the object stays, with the reset value its reader set.
    auto held = std::make_unique<CConstant>(5.0);
    slot = held.get();
    EXPECT_FALSE(ReadInto(slot, In()));
    EXPECT_EQ(slot, held.get());
    EXPECT_EQ(held->GetValue(), 0.0);

    // Incremental: the value is kept and the read succeeds.
    held->SetValue(5.0);
    const auto incremental = m_store->Incremental();
    EXPECT_TRUE(ReadInto(slot, *incremental));
    EXPECT_EQ(held->GetValue(), 5.0);
}

// Without a header only an object already in the slot can say which class, and so which content
// name, to look for.
TEST_P(TypedPointer, MissingHeaderFailsOnAFullStreamAndContinuesOnAnIncrementalOne)
{
    // Content only: no "isNull", no "type".
    ASSERT_TRUE(Out().WriteObject(EncodedContentName(GUIDs::Class::CConstant).c_str(),
                                  MakeSerializer([](IWriteDataStream& s) { return s.WriteDouble("value", 8.0); })));
    Reload();

    auto held = std::make_unique<CConstant>(1.0);
    IConstant* slot = held.get();
    // The full read stops at the missing header: the value stays 1.0 although matching content
    // with 8.0 is there.
    EXPECT_FALSE(ReadInto(slot, In()));
    EXPECT_EQ(slot, held.get());
    EXPECT_EQ(held->GetValue(), 1.0);

    const auto incremental = m_store->Incremental();
    EXPECT_TRUE(ReadInto(slot, *incremental));
    EXPECT_EQ(slot, held.get());
    EXPECT_EQ(held->GetValue(), 8.0);

    IConstant* empty = nullptr;
    // Even an incremental read fails here, because there is neither a stored type nor a held
    // object to take the class from.
    EXPECT_FALSE(ReadInto(empty, *incremental));
    EXPECT_EQ(empty, nullptr);
}

TEST_P(TypedPointer, MissingTypeFailsOnAFullStream)
{
    ASSERT_TRUE(WriteRecord(Out(), false, nullptr, EncodedContentName(GUIDs::Class::CConstant).c_str(), 8.0));
    Reload();
    auto held = std::make_unique<CConstant>(1.0);
    IConstant* slot = held.get();
    // The flag is present but the type is not. A full read does not fall back to the class of the
    // held object, which keeps its 1.0.
    EXPECT_FALSE(ReadInto(slot, In()));
    EXPECT_EQ(slot, held.get());
    EXPECT_EQ(held->GetValue(), 1.0);
}

TEST_P(TypedPointer, CreationCommandRunsBeforeTheContentIsRead)
{
    const CConstant constant(3.0);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(constant));

    // Notes the new object and its value at the time of the call. The -1.0 would remain if the
    // command did not run.
    struct CRecorder final : Orvex::Core::TIArgCommand<IConstant*>
    {
        void Execute(IConstant* created) override
        {
            seen = created;
            valueSeen = created->GetValue();
        }
        IConstant* seen = nullptr;
        double valueSeen = -1.0;
    } recorder;

    IConstant* slot = nullptr;
    TRuntimeDeSerializer<IConstant> reader(&slot, &recorder);
    ASSERT_TRUE(reader.DeSerializeFrom(In()));
    std::unique_ptr<IConstant> read(slot);
    EXPECT_EQ(recorder.seen, slot);
    // The stored value is 3.0, so seeing 0.0 here proves that the command got the object before
    // its content was read.
    EXPECT_EQ(recorder.valueSeen, 0.0);
    EXPECT_EQ(read->GetValue(), 3.0);

    // No command for an object updated in place.
    recorder.seen = nullptr;
    // The reader still points to the same slot, which now holds an object of the stored class, so
    // this read takes the update path.
    ASSERT_TRUE(reader.DeSerializeFrom(In()));
    EXPECT_EQ(slot, read.get());
    EXPECT_EQ(recorder.seen, nullptr);
}

TEST_P(TypedPointer, ReaderWithoutSlotFails)
{
    const CConstant constant(3.0);
    ASSERT_TRUE(CTypeSerializer(&constant).SerializeTo(Out()));
    // There is no slot at all here, unlike the other tests, where the slot exists but may hold
    // null.
    TRuntimeDeSerializer<IConstant> reader(nullptr);
    EXPECT_FALSE(reader.DeSerializeFrom(In()));
}

TEST_P(TypedPointer, ObjectWithoutClassGUIDIsWrittenAsIsNullFalseAlone)
{
    // A class that gives no GUID cannot be named in the record, so there is nothing from which a
    // reader could create it.
    struct CNoGUID final : IConstant
    {
        double GetValue() const override { return 1.0; }
        IConstant* Clone() const override { return new CNoGUID(); }
        const char* GetClassGUID() const override { return nullptr; }
        bool SerializeTo(IWriteDataStream& stream) const override { return stream.WriteDouble("value", 1.0); }
        bool DeSerializeFrom(const IReadDataStream&) override { return true; }
    } object;
    // Writing reports success even though the record cannot be read back, as the failing ReadInto
    // at the end shows.
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(object));
    bool isNull = true;
    EXPECT_TRUE(In().ReadBool("isNull", isNull));
    EXPECT_FALSE(isNull);
    char* type = nullptr;
    EXPECT_FALSE(In().ReadString("type", type));
    IConstant* slot = nullptr;
    EXPECT_FALSE(ReadInto(slot, In()));
}

TEST_P(TypedPointer, ConstantsReadTheirValue)
{
    // "value" missing: 0 with failure on a full stream, unchanged with success
    // on an incremental one.
    ASSERT_TRUE(Out().WriteInt("other", 1));
    Reload();
    // The starting value 4.0 differs from the reset value 0.0, so a reset and an untouched object
    // can be told apart.
    CConstant constant(4.0);
    CConstantFunction function(4.0);
    CConstantBinaryFunction surface(4.0);
    EXPECT_FALSE(constant.DeSerializeFrom(In()));
    EXPECT_FALSE(function.DeSerializeFrom(In()));
    EXPECT_FALSE(surface.DeSerializeFrom(In()));
    EXPECT_EQ(constant.GetValue(), 0.0);
    EXPECT_EQ(function.GetValue(), 0.0);
    EXPECT_EQ(surface.GetValue(), 0.0);

    // The full reads above left the values at 0.0, so they are set again before the incremental
    // reads.
    constant.SetValue(4.0);
    function.SetValue(4.0);
    surface.SetValue(4.0);
    const auto incremental = m_store->Incremental();
    EXPECT_TRUE(constant.DeSerializeFrom(*incremental));
    EXPECT_TRUE(function.DeSerializeFrom(*incremental));
    EXPECT_TRUE(surface.DeSerializeFrom(*incremental));
    EXPECT_EQ(constant.GetValue(), 4.0);
    EXPECT_EQ(function.GetValue(), 4.0);
    EXPECT_EQ(surface.GetValue(), 4.0);
}

INSTANTIATE_TEST_SUITE_P(Stores, TypedPointer, testing::Values(EStoreKind::Xml, EStoreKind::Memory),
                         OrvexTests::StoreKindName);

// Saved XML texts as a user or another program may have left them.
TEST(TypedPointerXmlText, MalformedRecordsFailWithoutAnObject)
{
    // Each row gives the expected result of the read, whether an object appears, and its value.
    // Only isNull="1" reads well without an object, and only a known type with a numeric value
    // gives one. A flag of "maybe", missing or non-numeric content, and a GUID differing only in
    // the case of "cb" all fail.
    const struct
    {
        const char* text;
        bool read;
        bool hasObject;
        double value;
    } cases[] = {
        {"<state/>", false, false, 0.0},
        {"<state isNull=\"maybe\" type=\"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}\"/>", false, false, 0.0},
        {"<state isNull=\"1\" type=\"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}\"/>", true, false, 0.0},
        {"<state isNull=\"0\" type=\"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}\"/>", false, false, 0.0},
        {"<state isNull=\"0\" type=\"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}\"><content/></state>", false, false, 0.0},
        {"<state isNull=\"0\" type=\"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}\"><content value=\"x\"/></state>", false,
         false, 0.0},
        {"<state isNull=\"0\" type=\"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}\"><content value=\"3.5\"/></state>", true,
         true, 3.5},
        {"<state isNull=\"0\" type=\"{72E2E475-5248-41CB-BBE2-9E1F1E4BAF30}\"><content value=\"3.5\"/></state>", false,
         false, 0.0},
        {"<state isNull=\"0\" type=\"{D21815E0-885C-4996-B493-90E08E953055}\"><content value=\"3.5\"/></state>", false,
         false, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Orvex::Serialization::CXmlDataObject document("state", 0);
        ASSERT_TRUE(document.Parse(c.text, std::strlen(c.text)));
        IFunction* slot = nullptr;
        TRuntimeDeSerializer<IFunction> reader(&slot);
        EXPECT_EQ(reader.DeSerializeFrom(document), c.read);
        // Takes ownership before the next assertion, which may leave the test early.
        std::unique_ptr<IFunction> read(slot);
        ASSERT_EQ(read != nullptr, c.hasObject);
        if (read)
        {
            EXPECT_EQ(read->Evaluate(0.0), c.value);
        }
    }
}

// A stream whose writes all fail, so the writer's early stops show.
class CFailingWriteStream final : public IWriteDataStream
{
public:
    // Only the write whose name equals failingName returns false. The pointer is stored without
    // copying the text, so the string must outlive the stream.
    explicit CFailingWriteStream(const char* failingName) : m_failingName(failingName) {}

    // The nested object is not asked to serialize itself, so only names from the top level of the
    // record are noted.
    bool WriteObject(const char* name, const Orvex::Serialization::ISerialize&) override { return Record(name); }
    bool WriteBytes(const char* name, const void*, std::size_t) override { return Record(name); }
    bool WriteString(const char* name, const char*) override { return Record(name); }
    bool WriteDouble(const char* name, double) override { return Record(name); }
    bool WriteFloat(const char* name, float) override { return Record(name); }
    bool WriteInt64(const char* name, std::int64_t) override { return Record(name); }
    bool WriteInt(const char* name, std::int32_t) override { return Record(name); }
    bool WriteBool(const char* name, bool) override { return Record(name); }
    const Orvex::Containers::IConstNamedAttributes* GetAttributes() const override { return nullptr; }

    // The names in the order they were written, each followed by a semicolon.
    std::string written;

private:
    // Notes the name before deciding on the result, so a failing write appears in the list too, as
    // its last entry if the writer stops there.
    bool Record(const char* name)
    {
        written += name;
        written += ";";
        return std::strcmp(name, m_failingName) != 0;
    }

    const char* m_failingName;
};

TEST(TypedPointerWriter, StopsAtAFailedHeaderWrite)
{
    const CConstant constant(1.0);
    CFailingWriteStream failIsNull("isNull");
    EXPECT_FALSE(CTypeSerializer(&constant).SerializeTo(failIsNull));
    // No later name was tried, so the writer gave up at the first failure.
    EXPECT_EQ(failIsNull.written, "isNull;");

    CFailingWriteStream failType("type");
    EXPECT_FALSE(CTypeSerializer(&constant).SerializeTo(failType));
    EXPECT_EQ(failType.written, "isNull;type;");

    // Kept in a variable because the stream holds on to the pointer from c_str().
    const std::string contentName = EncodedContentName(GUIDs::Class::CConstant);
    CFailingWriteStream failContent(contentName.c_str());
    EXPECT_FALSE(CTypeSerializer(&constant).SerializeTo(failContent));
    EXPECT_EQ(failContent.written, "isNull;type;" + contentName + ";");
}

// ---- The reader of cloning holders ----

using Holder = Orvex::Core::TOwnershipWithClone<const IFunction>;
using HolderReader = Orvex::Serialization::TOwnershipWithCloneTypeDeSerializer<IFunction>;

// Reuses the helpers of TypedPointer under its own suite name, so it needs its own instantiation
// at the end.
class HolderReading : public TypedPointer
{
};

TEST_P(HolderReading, OwnedObjectOfTheStoredClassIsUpdatedInPlace)
{
    const CConstantFunction constant(2.5);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(constant));
    auto* owned = new CConstantFunction(1.0);
    // The second argument is the ownership flag. With 1 the holder deletes the object itself,
    // which is why no unique_ptr is used here.
    Holder holder(owned, 1);
    HolderReader reader(holder);
    EXPECT_TRUE(reader.DeSerializeFrom(In()));
    // An owned object of the stored class may be changed directly, so the address stays and
    // "owned" remains valid for the checks below.
    EXPECT_EQ(holder.Get(), owned);
    EXPECT_EQ(holder.GetOwned(), 1);
    EXPECT_EQ(owned->GetValue(), 2.5);
}

TEST_P(HolderReading, SharedObjectIsNeverChangedOrDeleted)
{
    const CConstantFunction constant(2.5);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(constant));
    // Lives on the stack with flag 0, so the holder must not delete it. Even though its class
    // matches the stored one, it is not updated in place, because others may be using it.
    CConstantFunction shared(1.0);
    Holder holder(&shared, 0);
    HolderReader reader(holder);
    EXPECT_TRUE(reader.DeSerializeFrom(In()));
    EXPECT_NE(holder.Get(), &shared);
    // The new object belongs to the holder, so the flag has to change from 0 to 1 along with the
    // pointer.
    EXPECT_EQ(holder.GetOwned(), 1);
    EXPECT_EQ(holder.Get()->Evaluate(0.0), 2.5);
    EXPECT_EQ(shared.GetValue(), 1.0);
}

TEST_P(HolderReading, IncrementalContentChangesGoIntoAPrivateClone)
{
    // Only content and no header, so the class comes from the shared object. TRuntimeDeSerializer
    // would change such an object in place, but here a clone receives the 6.0 and the shared one
    // keeps 1.0.
    ASSERT_TRUE(Out().WriteObject(EncodedContentName(GUIDs::Class::CConstantFunction).c_str(),
                                  MakeSerializer([](IWriteDataStream& s) { return s.WriteDouble("value", 6.0); })));
    Reload();
    CConstantFunction shared(1.0);
    Holder holder(&shared, 0);
    HolderReader reader(holder);
    const auto incremental = m_store->Incremental();
    EXPECT_TRUE(reader.DeSerializeFrom(*incremental));
    EXPECT_NE(holder.Get(), &shared);
    EXPECT_EQ(holder.GetOwned(), 1);
    EXPECT_EQ(holder.Get()->Evaluate(0.0), 6.0);
    EXPECT_EQ(shared.GetValue(), 1.0);
}

TEST_P(HolderReading, IsNullEmptiesTheHolderWithoutDeletingWhatItDoesNotOwn)
{
    ASSERT_TRUE(WriteRecord(Out(), true, nullptr, nullptr, 0.0));
    Reload();
    OrvexTests::CCountingScope scope;
    {
        // Declared before the holders and so destroyed after them, which keeps the pointer they
        // share valid for their whole life.
        OrvexTests::CCountingFunction shared;
        Holder holder(&shared, 0);
        HolderReader reader(holder);
        EXPECT_TRUE(reader.DeSerializeFrom(In()));
        EXPECT_EQ(holder.Get(), nullptr);
        // The emptied holder reports ownership although it borrowed its object before.
        EXPECT_EQ(holder.GetOwned(), 1);

        // Incremental and without "type": the private clone made for the read
        // is dropped as well.
        Holder sharing(&shared, 0);
        HolderReader incrementalReader(sharing);
        const auto incremental = m_store->Incremental();
        EXPECT_TRUE(incrementalReader.DeSerializeFrom(*incremental));
        EXPECT_EQ(sharing.Get(), nullptr);
        // Only the stack object is left, so the clone made during the incremental read was
        // deleted.
        EXPECT_EQ(OrvexTests::CCountingFunction::Live(), 1);

        Holder owning(new OrvexTests::CCountingFunction(), 1);
        HolderReader owningReader(owning);
        EXPECT_TRUE(owningReader.DeSerializeFrom(In()));
        EXPECT_EQ(owning.Get(), nullptr);
        // The owned object is gone and the stack object remains. A count of 2 would mean a leak.
        EXPECT_EQ(OrvexTests::CCountingFunction::Live(), 1);
    }
}

TEST_P(HolderReading, FailureLeavesTheHolderAndReportsTheIncrementalFlag)
{
    ASSERT_TRUE(WriteRecord(Out(), false, "{00000000-0000-0000-0000-000000000000}", "content", 1.0));
    Reload();
    OrvexTests::CCountingScope scope;
    auto* owned = new OrvexTests::CCountingFunction(2.0);
    Holder holder(owned, 1);
    HolderReader reader(holder);
    // A raw slot is cleared when the type cannot be created, but the holder keeps its object.
    EXPECT_FALSE(reader.DeSerializeFrom(In()));
    EXPECT_EQ(holder.Get(), owned);
    const auto incremental = m_store->Incremental();
    // The incremental read reports success although nothing was replaced, so a true result does
    // not mean that the object is new.
    EXPECT_TRUE(reader.DeSerializeFrom(*incremental));
    EXPECT_EQ(holder.Get(), owned);
    EXPECT_EQ(holder.GetOwned(), 1);
}

TEST_P(HolderReading, ReplacedOwnedObjectIsDeleted)
{
    const CConstantFunction constant(2.5);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(constant));
    OrvexTests::CCountingScope scope;
    Holder holder(new OrvexTests::CCountingFunction(2.0), 1);
    HolderReader reader(holder);
    EXPECT_TRUE(reader.DeSerializeFrom(In()));
    // Unlike a raw slot, which leaves the old object to its owner, an owning holder deletes what
    // it replaces. The new object is a CConstantFunction and is not counted, hence 0.
    EXPECT_EQ(OrvexTests::CCountingFunction::Live(), 0);
    EXPECT_EQ(holder.Get()->Evaluate(9.0), 2.5);
}

INSTANTIATE_TEST_SUITE_P(Stores, HolderReading, testing::Values(EStoreKind::Xml, EStoreKind::Memory),
                         OrvexTests::StoreKindName);

} // namespace
