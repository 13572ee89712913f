// The binary form of the memory data object: exact bytes, sizes, nesting, and
// its reading of outside input (messages from other instances), which must
// fail cleanly on anything malformed and never read past the input.
#include "Orvex/Serialization/CMemDataObject.h"

#include "Orvex/Serialization/CDataBuffer.h"
#include "Orvex/Serialization/MemDataTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace OrvexTests::MemData;

// A message of several kinds with a nested object, used where any rich valid
// form will do.
CMemDataObject SampleMessage()
{
    // The binary form comes to 218 bytes: a 12-byte header, 150 bytes of plain entries and 56 for
    // the nested object. Fixed-size values, text, raw bytes and two levels of nesting are all
    // present, so tests that cut the form at every length end up inside each of these kinds of
    // field.
    CMemDataObject message;
    message.WriteString("type", "audio");
    message.WriteInt("samplesCount", 4);
    message.WriteInt64("time", -1234567890123ll);
    message.WriteDouble("rate", 48000.0);
    message.WriteFloat("gain", -0.5f);
    message.WriteBool("silent", false);
    // The payload contains zero bytes, so it survives only if its length is the one given here and
    // not one found by searching for a NUL.
    const unsigned char samples[] = {0, 0, 128, 63, 0, 0, 0, 191};
    message.WriteBytes("samples", samples, sizeof(samples));
    // The midi lambda holds this serializer by reference, so it has to live until WriteObject has
    // run that lambda. It writes nothing and succeeds, which makes a nested object of just a
    // 12-byte header.
    const CFunctionSerializer empty([](IWriteDataStream&) { return true; });
    const CFunctionSerializer midi(
        [&](IWriteDataStream& s) { return s.WriteInt("count", 0) && s.WriteObject("empty", empty); });
    message.WriteObject("midi", midi);
    return message;
}

// Without entries the form is still 12 bytes: four of magic and an eight-byte count. The second
// half shows that ReadBinary replaces what the target held instead of adding to it, so "old" is
// gone afterwards.
TEST(CMemDataObjectBinary, EmptyObjectIsTheMagicAndAZeroCount)
{
    CMemDataObject empty;
    const Bytes form = ToBinary(empty);
    EXPECT_EQ(form, (Bytes{'O', 'v', 'M', 'm', 0, 0, 0, 0, 0, 0, 0, 0}));

    CMemDataObject copy;
    copy.WriteInt("old", 1);
    // The size argument of ReadBinary works both ways: it goes in as the bytes available and comes
    // back as the bytes consumed, or as 0 on failure. It must be set again before each call.
    std::size_t size = form.size();
    ASSERT_TRUE(copy.ReadBinary(ExactCopy(form).get(), size));
    EXPECT_EQ(size, 12u);
    EXPECT_FALSE(copy.HasValue("old"));
}

// The size is 12 for the header, 2 for "a" and its NUL, 1 for the type code, 8 for the length and
// 4 for the value. The type code is a literal 3 here, while other tests use the CDataBuffer
// constants; those would follow a renumbered constant silently, and this one would fail.
TEST(CMemDataObjectBinary, OneInt32IsTheTwentySevenByteForm)
{
    CMemDataObject object;
    object.WriteInt("a", 7);
    const Bytes expected{'O',  'v', 'M', 'm', 1, 0, 0, 0, 0, 0, 0, 0, 0x61, 0x00,
                         0x03, 4,   0,   0,   0, 0, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(object.GetBinarySize(), 27u);
    EXPECT_EQ(ToBinary(object), expected);

    CMemDataObject copy;
    std::size_t size = expected.size();
    ASSERT_TRUE(copy.ReadBinary(ExactCopy(expected).get(), size));
    EXPECT_EQ(size, 27u);
    std::int32_t a = 0;
    EXPECT_TRUE(copy.ReadInt("a", a));
    EXPECT_EQ(a, 7);
}

// The length field holds 3 for "hi", because the terminating NUL is part of the payload. A reader
// can then tell an empty text, with a length of 1, from a text without data, with a length of 0.
TEST(CMemDataObjectBinary, TextPayloadCountsItsNul)
{
    CMemDataObject object;
    object.WriteString("s", "hi");
    const Bytes form = ToBinary(object);
    Bytes expected = FormHeader(1);
    AppendEntry(expected, "s", CDataBuffer::eString, {'h', 'i', 0});
    EXPECT_EQ(form, expected);
}

// The Int64 has eight different bytes, so a swap of any two would show. The floating-point values
// follow the same order: 1.0 is 0x3FF0000000000000 and ends in F0 3F, and -2.0f is 0xC0000000 and
// ends in C0.
TEST(CMemDataObjectBinary, MultiByteValuesAreLittleEndian)
{
    Bytes expectedW = FormHeader(1);
    AppendEntry(expectedW, "w", CDataBuffer::eInt64, {8, 7, 6, 5, 4, 3, 2, 1});

    CMemDataObject only;
    only.WriteInt64("w", 0x0102030405060708ll);
    EXPECT_EQ(ToBinary(only), expectedW);
    // Clearing between the kinds keeps the entry count at 1, which the expected header relies on.
    only.Clear();
    only.WriteDouble("d", 1.0);
    Bytes expectedD = FormHeader(1);
    AppendEntry(expectedD, "d", CDataBuffer::eFloat64, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    EXPECT_EQ(ToBinary(only), expectedD);
    only.Clear();
    only.WriteFloat("f", -2.0f);
    Bytes expectedF = FormHeader(1);
    AppendEntry(expectedF, "f", CDataBuffer::eFloat32, {0, 0, 0, 0xC0});
    EXPECT_EQ(ToBinary(only), expectedF);
}

// Unlike plain values, an object entry has no length field: the nested form starts right after the
// type code and ends where its own entries do. Here that is 12 + 2 + 1 bytes outside and 24
// inside, 39 in all.
TEST(CMemDataObjectBinary, NestedObjectFollowsItsTypeCodeDirectly)
{
    CMemDataObject object;
    object.WriteObject("n", CFunctionSerializer([](IWriteDataStream& s) { return s.WriteBool("b", true); }));
    Bytes expected = FormHeader(1);
    AppendText(expected, "n");
    expected.push_back(CDataBuffer::eObject);
    const Bytes nested = [] {
        Bytes inner = FormHeader(1);
        AppendEntry(inner, "b", CDataBuffer::eBool, {1});
        return inner;
    }();
    expected.insert(expected.end(), nested.begin(), nested.end());
    EXPECT_EQ(object.GetBinarySize(), expected.size());
    EXPECT_EQ(ToBinary(object), expected);
}

TEST(CMemDataObjectBinary, SampleMessageRoundTrips)
{
    const CMemDataObject message = SampleMessage();
    const Bytes form = ToBinary(message);
    CMemDataObject copy;
    std::size_t size = form.size();
    ASSERT_TRUE(copy.ReadBinary(ExactCopy(form).get(), size));
    EXPECT_EQ(size, form.size());
    EXPECT_EQ(Describe(copy), Describe(message));
}

// WriteBinary takes the capacity in its size argument and returns the bytes written there, or 0 on
// failure. The contents below the given capacity are left unchecked after a failure, so a caller
// can't assume that part of the buffer is unchanged.
TEST(CMemDataObjectBinary, WriteBinaryFailsForEveryShortCapacity)
{
    const CMemDataObject message = SampleMessage();
    const std::size_t needed = message.GetBinarySize();
    // The eight extra bytes leave room to detect an overrun even at the largest short capacity.
    // The successful write has to come after the loop, since it overwrites the fill value that the
    // loop compares against.
    Bytes out(needed + 8, 0xCC);
    for (std::size_t capacity = 0; capacity < needed; ++capacity)
    {
        std::size_t size = capacity;
        ASSERT_FALSE(message.WriteBinary(out.data(), size)) << "capacity " << capacity;
        EXPECT_EQ(size, 0u);
        // Nothing is written past the capacity given.
        for (std::size_t i = capacity; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xCC) << "capacity " << capacity << ", byte " << i;
    }
    std::size_t size = out.size();
    EXPECT_TRUE(message.WriteBinary(out.data(), size));
    EXPECT_EQ(size, needed);

    // A null destination fails even when the capacity would be enough, and it reports 0 bytes like
    // any other failure.
    size = needed;
    EXPECT_FALSE(message.WriteBinary(nullptr, size));
    EXPECT_EQ(size, 0u);
}

TEST(CMemDataObjectBinary, BytesAfterTheFormAreNotConsumed)
{
    const CMemDataObject message = SampleMessage();
    Bytes form = ToBinary(message);
    const std::size_t formSize = form.size();
    // The extra bytes begin like another form, so the reader must stop because its entry count is
    // reached, not because it meets something it can't recognise. The consumed size tells a caller
    // where the following data starts.
    form.insert(form.end(), {'O', 'v', 'M', 'm', 0xFF});
    CMemDataObject copy;
    std::size_t size = form.size();
    ASSERT_TRUE(copy.ReadBinary(ExactCopy(form).get(), size));
    EXPECT_EQ(size, formSize);
}

// Reading differs from writing here: a second WriteInt under one name replaces the value, while a
// repeated name in the input is passed over. Its bytes still count as consumed, so all 42 bytes
// are reported.
TEST(CMemDataObjectBinary, NameReadTwiceKeepsItsFirstValue)
{
    Bytes form = FormHeader(2);
    AppendEntry(form, "x", CDataBuffer::eInt32, {1, 0, 0, 0});
    AppendEntry(form, "x", CDataBuffer::eInt32, {2, 0, 0, 0});
    CMemDataObject object;
    std::size_t size = form.size();
    ASSERT_TRUE(object.ReadBinary(ExactCopy(form).get(), size));
    EXPECT_EQ(size, form.size());
    std::int32_t x = 0;
    EXPECT_TRUE(object.ReadInt("x", x));
    EXPECT_EQ(x, 1);
}

// A failed ReadBinary does not roll back. The empty name makes the second entry invalid, but
// "first" is already stored, so a caller that needs all or nothing has to discard the object when
// the result is false.
TEST(CMemDataObjectBinary, FailedReadKeepsTheEntriesBeforeTheFaultyOne)
{
    Bytes form = FormHeader(2);
    AppendEntry(form, "first", CDataBuffer::eInt32, {1, 0, 0, 0});
    AppendEntry(form, "", CDataBuffer::eInt32, {2, 0, 0, 0});
    CMemDataObject object;
    std::size_t size = form.size();
    EXPECT_FALSE(object.ReadBinary(ExactCopy(form).get(), size));
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(object.HasValue("first"));
}

// An object nested `depth` levels deep, each level holding "v" and "n".
Bytes NestedForm(int depth)
{
    Bytes form;
    // Each level adds 15 bytes: a 12-byte header with a count of 1, the name "n" with its NUL, and
    // the object type code. With the empty innermost object, a depth of 3 gives 3 * 15 + 12 = 57
    // bytes.
    for (int level = 0; level < depth; ++level)
    {
        const Bytes header = FormHeader(1);
        form.insert(form.end(), header.begin(), header.end());
        AppendText(form, "n");
        form.push_back(CDataBuffer::eObject);
    }
    const Bytes innermost = FormHeader(0);
    form.insert(form.end(), innermost.begin(), innermost.end());
    return form;
}

// The limit counts the objects below the outermost one, so 64 nested objects are accepted and 65
// are refused.
TEST(CMemDataObjectBinary, NestingIsBoundedWhenReading)
{
    const int limit = CMemDataObject::kMaxNestingDepth;
    // The number itself is pinned because it decides which messages a reader accepts. The tests
    // that use only the constant would still pass if it changed.
    ASSERT_EQ(limit, 64);
    const Bytes deepest = NestedForm(limit);
    CMemDataObject object;
    std::size_t size = deepest.size();
    EXPECT_TRUE(object.ReadBinary(ExactCopy(deepest).get(), size));
    EXPECT_EQ(size, deepest.size());

    const Bytes tooDeep = NestedForm(limit + 1);
    size = tooDeep.size();
    EXPECT_FALSE(object.ReadBinary(ExactCopy(tooDeep).get(), size));
    EXPECT_EQ(size, 0u);

    // Far deeper than any stack would take unbounded.
    const Bytes crafted = NestedForm(200000);
    // This input is 200000 * 15 + 12 = 3000012 bytes long. The reader has to check the depth
    // before it descends, since recursing first would exhaust the stack.
    size = crafted.size();
    EXPECT_FALSE(object.ReadBinary(ExactCopy(crafted).get(), size));
}

// WriteObject itself accepts the deeper object; the limit applies when the binary form is written.
// This keeps WriteBinary from producing a form that ReadBinary would refuse.
TEST(CMemDataObjectBinary, NestingIsBoundedWhenWriting)
{
    // Built in memory one level deeper than a reader accepts.
    std::function<bool(IWriteDataStream&, int)> nest = [&](IWriteDataStream& s, int left) -> bool {
        if (left == 0)
            return s.WriteInt("leaf", 1);
        // The lambda calls the std::function that contains it, which is why nest is captured by
        // reference. At a count of zero a plain value is written, so the starting count equals the
        // number of nested objects.
        return s.WriteObject("n", CFunctionSerializer([&, left](IWriteDataStream& d) { return nest(d, left - 1); }));
    };
    CMemDataObject ok;
    ASSERT_TRUE(nest(ok, CMemDataObject::kMaxNestingDepth));
    Bytes out(ok.GetBinarySize());
    std::size_t size = out.size();
    EXPECT_TRUE(ok.WriteBinary(out.data(), size));

    CMemDataObject tooDeep;
    ASSERT_TRUE(nest(tooDeep, CMemDataObject::kMaxNestingDepth + 1));
    // The buffer has the full size the object asks for, so the failure below comes from the depth
    // and not from a short capacity.
    out.resize(tooDeep.GetBinarySize());
    size = out.size();
    EXPECT_FALSE(tooDeep.WriteBinary(out.data(), size));
    EXPECT_EQ(size, 0u);
}

// One row of the table of inputs that ReadBinary must refuse. The label also becomes part of the
// test name, so it has to be unique and made of letters, digits or underscores.
struct SMalformedForm
{
    const char* label;
    Bytes input;
};

// GoogleTest finds this overload through the type of its argument and prints the label for a
// failing row instead of the raw bytes of the struct.
void PrintTo(const SMalformedForm& row, std::ostream* os)
{
    *os << row.label;
}

// Takes the length apart from the payload so that the two can disagree, which AppendEntry has no
// argument for. Nothing is checked, and any type code can be passed.
Bytes WithEntry(std::uint64_t count, const std::string& name, unsigned char type, std::uint64_t length,
                const Bytes& payload)
{
    Bytes form = FormHeader(count);
    AppendText(form, name);
    form.push_back(type);
    AppendUInt64(form, length);
    form.insert(form.end(), payload.begin(), payload.end());
    return form;
}

std::vector<SMalformedForm> MalformedForms()
{
    std::vector<SMalformedForm> rows;
    rows.push_back({"Empty", {}});
    rows.push_back({"ShorterThanTheHeader", {'O', 'v', 'M', 'm', 0, 0, 0}});
    rows.push_back({"WrongMagic", {'O', 'v', 'M', 'M', 0, 0, 0, 0, 0, 0, 0, 0}});
    rows.push_back({"OtherFormatsMagic", {'O', 't', 'c', 'p', 0, 0, 0, 0, 0, 0, 0, 0}});
    rows.push_back({"TypeCode9", WithEntry(1, "a", 9, 0, {})});
    rows.push_back({"TypeCode200", WithEntry(1, "a", 200, 0, {})});
    rows.push_back({"LengthPastTheEnd", WithEntry(1, "a", CDataBuffer::eBytes, 100, Bytes(20, 1))});
    rows.push_back({"LengthOneBytePastTheEnd", WithEntry(1, "a", CDataBuffer::eBytes, 5, Bytes(4, 1))});
    // The payload would start at offset 23, and adding a length of 2^64 - 1 to that wraps round to
    // 22, which is below the input size of 31. The length therefore has to be compared with the
    // bytes remaining, not added to the position.
    rows.push_back({"HugeLength", WithEntry(1, "a", CDataBuffer::eBytes, ~std::uint64_t{0}, Bytes(8, 1))});
    // The count comes from the input and can be anything, so it can't be used to reserve memory
    // before entries have been read.
    rows.push_back({"HugeCount", FormHeader(~std::uint64_t{0})});
    rows.push_back({"CountAboveTheEntries", [] {
                        Bytes form = FormHeader(3);
                        AppendEntry(form, "a", CDataBuffer::eInt32, {1, 0, 0, 0});
                        AppendEntry(form, "b", CDataBuffer::eInt32, {2, 0, 0, 0});
                        return form;
                    }()});
    rows.push_back({"CountAboveTheEntriesWithSpareBytes", [] {
                        Bytes form = FormHeader(2);
                        AppendEntry(form, "a", CDataBuffer::eInt32, {1, 0, 0, 0});
                        // The zeros leave enough bytes for another entry, but its name would begin
                        // with a NUL and so be empty, which is refused.
                        form.insert(form.end(), 16, 0);
                        return form;
                    }()});
    rows.push_back({"EmptyName", WithEntry(1, "", CDataBuffer::eInt32, 4, {1, 0, 0, 0})});
    rows.push_back({"NameWithoutNul", [] {
                        Bytes form = FormHeader(1);
                        form.insert(form.end(), {'a', 'b', 'c'});
                        return form;
                    }()});
    rows.push_back({"NameThenNothing", [] {
                        Bytes form = FormHeader(1);
                        AppendText(form, "a");
                        return form;
                    }()});
    rows.push_back({"LoneTypeByte", [] {
                        Bytes form = FormHeader(1);
                        AppendText(form, "a");
                        form.push_back(CDataBuffer::eBytes);
                        return form;
                    }()});
    rows.push_back({"ObjectWithoutItsNestedObject", [] {
                        Bytes form = FormHeader(1);
                        AppendText(form, "a");
                        form.push_back(CDataBuffer::eObject);
                        return form;
                    }()});
    rows.push_back({"NestedObjectWithWrongMagic", [] {
                        Bytes form = FormHeader(1);
                        AppendText(form, "a");
                        form.push_back(CDataBuffer::eObject);
                        form.insert(form.end(), {'X', 'v', 'M', 'm', 0, 0, 0, 0, 0, 0, 0, 0});
                        return form;
                    }()});
    rows.push_back({"NestedObjectMissingAnEntry", [] {
                        Bytes form = FormHeader(1);
                        AppendText(form, "a");
                        form.push_back(CDataBuffer::eObject);
                        const Bytes inner = FormHeader(1);
                        form.insert(form.end(), inner.begin(), inner.end());
                        return form;
                    }()});
    // The kinds with a fixed size need exactly that length. Both shorter and longer payloads are
    // refused, as the eight-byte Float32 below shows.
    rows.push_back({"Int32OfTwoBytes", WithEntry(1, "a", CDataBuffer::eInt32, 2, {1, 0})});
    rows.push_back({"Int64OfFourBytes", WithEntry(1, "a", CDataBuffer::eInt64, 4, {1, 0, 0, 0})});
    rows.push_back({"Float32OfEightBytes", WithEntry(1, "a", CDataBuffer::eFloat32, 8, Bytes(8, 0))});
    rows.push_back({"EmptyBool", WithEntry(1, "a", CDataBuffer::eBool, 0, {})});
    // None is valid only with a length of 0.
    rows.push_back({"NoneWithAPayload", WithEntry(1, "a", CDataBuffer::eNone, 2, {0, 0})});
    rows.push_back({"TextWithoutItsNul", WithEntry(1, "a", CDataBuffer::eString, 3, {'a', 'b', 'c'})});
    return rows;
}

class CMemDataObjectMalformedTest : public testing::TestWithParam<SMalformedForm>
{
};

TEST_P(CMemDataObjectMalformedTest, ReadBinaryFailsWithNothingConsumed)
{
    const Bytes& form = GetParam().input;
    const auto input = ExactCopy(form);
    CMemDataObject object;
    std::size_t size = form.size();
    // The empty row passes a null pointer with a size of 0, so the size has to be checked before
    // the input is touched.
    EXPECT_FALSE(object.ReadBinary(form.empty() ? nullptr : input.get(), size));
    EXPECT_EQ(size, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, CMemDataObjectMalformedTest, testing::ValuesIn(MalformedForms()),
                         [](const testing::TestParamInfo<SMalformedForm>& info) {
                             return std::string(info.param.label);
                         });

// Every prefix of a valid form is input that ended early: with the count no
// longer reached, each must fail, and none may read past its end.
TEST(CMemDataObjectBinary, EveryTruncationFailsWithoutReadingPastTheEnd)
{
    CMemDataObject single;
    single.WriteInt("a", 7);
    // The three forms cover a rich message, a single plain entry and pure nesting, where the cut
    // can fall inside the header of an inner object.
    const Bytes forms[] = {ToBinary(SampleMessage()), ToBinary(single), NestedForm(3)};
    for (const Bytes& form : forms)
    {
        for (std::size_t length = 0; length < form.size(); ++length)
        {
            const Bytes prefix(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(length));
            const auto input = ExactCopy(prefix);
            CMemDataObject object;
            std::size_t size = length;
            ASSERT_FALSE(object.ReadBinary(input.get(), size)) << "prefix of " << length << " of " << form.size();
            ASSERT_EQ(size, 0u);
        }
        // Reading the whole form is the control: it shows that the prefixes failed because they
        // were cut and not because the form was invalid.
        CMemDataObject object;
        std::size_t size = form.size();
        EXPECT_TRUE(object.ReadBinary(ExactCopy(form).get(), size));
        EXPECT_EQ(size, form.size());
    }
}

// CDataBuffer can be read on its own, outside an object, and it follows the same rule for the size
// argument: 0 after a failure.
TEST(CMemDataObjectBinary, EveryTruncationOfAValueFails)
{
    CDataBuffer value;
    value.WriteString("payload");
    const Bytes form = ToBinary(value);
    for (std::size_t length = 0; length < form.size(); ++length)
    {
        const Bytes prefix(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(length));
        const auto input = ExactCopy(prefix);
        CDataBuffer copy;
        std::size_t size = length;
        ASSERT_FALSE(copy.ReadBinary(input.get(), size)) << length;
        ASSERT_EQ(size, 0u);
    }
}

// The fuzzing seeds are valid forms; keep them so as the form evolves.
TEST(CMemDataObjectBinary, FuzzSeedsAreValidForms)
{
    const std::filesystem::path folder = std::filesystem::path(HALVANE_TEST_DATA_DIR) / "fuzz" / "binary";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const Bytes form((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        CMemDataObject object;
        std::size_t size = form.size();
        EXPECT_TRUE(object.ReadBinary(ExactCopy(form).get(), size)) << entry.path();
        EXPECT_EQ(size, form.size()) << entry.path();
        // Writing the object again must give the same length. A seed with a repeated name would be
        // read without error but come out shorter, because only the first value is kept.
        EXPECT_EQ(ToBinary(object).size(), form.size()) << entry.path();
        ++seen;
    }
    // Without this check an empty folder would let the test pass with nothing tested.
    EXPECT_GT(seen, 0);
}

} // namespace
