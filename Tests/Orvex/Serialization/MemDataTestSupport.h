/*
 * Supplies test inputs and checks for values that go through a holder or the binary form.
 * AllValueCases builds rows that each write one value and later verify it, while ToBinary turns an
 * object or buffer into bytes. The Append helpers build such bytes by hand, and
 * CBinaryFormDescriber walks them with one shared offset to produce a comparable text.
 * CIncrementalView wraps any read stream and changes only its incremental flag, renewing itself
 * for each nested object.
 */
#pragma once

// Shared by the tests of the memory data object and the typed data buffer:
// value cases, function-backed serializers, an incremental view over a stream,
// and an independent reader of the binary form that describes it in a
// canonical order (names sorted), so two objects with equal content compare
// equal whatever their map order.
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Serialization/CDataBuffer.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataHolder.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/IWriteDataHolder.h"

#include "FunctionSerializers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace OrvexTests::MemData
{

using Orvex::Serialization::CDataBuffer;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::IDeSerialize;
using Orvex::Serialization::IReadDataHolder;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::ISerialize;
using Orvex::Serialization::IWriteDataHolder;
using Orvex::Serialization::IWriteDataStream;
using Bytes = std::vector<unsigned char>;

using OrvexTest::CFunctionDeSerializer;
using OrvexTest::CFunctionSerializer;

// Context attributes with one fixed attribute, for tests that follow the
// table through nested streams.
class CContextAttributes : public Orvex::Containers::IConstNamedAttributes
{
public:
    const char* GetAttribute(const char* name) const override
    {
        // The null check comes first because strcmp needs two valid strings. Any other name gives
        // nullptr, the sign of an absent attribute.
        return name != nullptr && std::strcmp(name, "ApplicativeContext") == 0 ? "Preset" : nullptr;
    }
    // The table can be asked by name but not walked: both iterator getters return null.
    Orvex::Containers::IConstValueIterator<const char*>* GetNamesIterator() const override { return nullptr; }
    Orvex::Containers::IConstValueIterator<const char*>* GetValuesIterator() const override { return nullptr; }
};

// A stream that reports itself incremental, as the undo snapshots do, over
// another stream; its sub-node streams are incremental too.
class CIncrementalView : public virtual IReadDataStream
{
public:
    // Keeps only a reference, so the inner stream must outlive the view.
    explicit CIncrementalView(const IReadDataStream& inner) : m_inner(inner) {}

    bool IsIncremental() const override { return true; }
    bool ReadObject(const char* name, IDeSerialize& deserializer) const override
    {
        // The inner stream calls this wrapper with its sub-node stream; the wrapper puts a new
        // view around that and runs the real deserializer on it. Without this step nested objects
        // would see the inner stream's own flag. The view lives on the stack, so the deserializer
        // must not keep a reference to it after returning.
        CFunctionDeSerializer wrap([&deserializer](const IReadDataStream& sub) {
            CIncrementalView view(sub);
            return deserializer.DeSerializeFrom(view);
        });
        return m_inner.ReadObject(name, wrap);
    }
    bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const override
    {
        return m_inner.ReadBytes(name, data, size);
    }
    bool ReadBytes(const char* name, unsigned char*& data, int& size) const override
    {
        return m_inner.ReadBytes(name, data, size);
    }
    bool ReadString(const char* name, char*& text) const override { return m_inner.ReadString(name, text); }
    bool ReadDouble(const char* name, double& value) const override { return m_inner.ReadDouble(name, value); }
    bool ReadFloat(const char* name, float& value) const override { return m_inner.ReadFloat(name, value); }
    bool ReadInt64(const char* name, std::int64_t& value) const override { return m_inner.ReadInt64(name, value); }
    bool ReadInt(const char* name, std::int32_t& value) const override { return m_inner.ReadInt(name, value); }
    bool ReadBool(const char* name, bool& value) const override { return m_inner.ReadBool(name, value); }
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override
    {
        return m_inner.ReadBytes(name, buffer, size);
    }
    // The inner stream's table is passed on as it is, so nested readers see the same attributes
    // with or without the view.
    const Orvex::Containers::IConstNamedAttributes* GetAttributes() const override { return m_inner.GetAttributes(); }

private:
    const IReadDataStream& m_inner;
};

// One value of one kind: how to write it through a holder and what a holder
// must then give back.
struct SValueCase
{
    const char* label;
    // The CDataBuffer type code that belongs to the kind that write stores.
    std::int32_t type;
    std::function<bool(IWriteDataHolder&)> write;
    // Returns void because the ASSERT macros used inside leave the function with a plain return.
    std::function<void(const IReadDataHolder&)> expect;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SValueCase. Failure messages then show the label instead of the raw bytes of the struct.
inline void PrintTo(const SValueCase& row, std::ostream* os)
{
    *os << row.label;
}

// Copies the object representation for an exact comparison. With == a NaN differs even from
// itself, while 0.0f equals -0.0f although their sign bits differ. T must be trivially copyable
// for memcpy.
template <typename T>
std::vector<unsigned char> BitsOf(T value)
{
    std::vector<unsigned char> bits(sizeof(T));
    std::memcpy(bits.data(), &value, sizeof(T));
    return bits;
}

// Each add helper appends one row to the local vector. The helpers capture that vector by
// reference, but the stored lambdas capture v by value, so the returned rows stay valid after this
// function ends.
inline std::vector<SValueCase> AllValueCases()
{
    std::vector<SValueCase> cases;
    auto addBool = [&](const char* label, bool v) {
        cases.push_back({label, CDataBuffer::eBool, [v](IWriteDataHolder& h) { return h.WriteBool(v); },
                         [v](const IReadDataHolder& h) {
                             // Starts at the opposite value, so a read that stores nothing fails
                             // the comparison.
                             bool out = !v;
                             ASSERT_TRUE(h.ReadBool(out));
                             EXPECT_EQ(out, v);
                         }});
    };
    auto addInt = [&](const char* label, std::int32_t v) {
        cases.push_back({label, CDataBuffer::eInt32, [v](IWriteDataHolder& h) { return h.WriteInt(v); },
                         [v](const IReadDataHolder& h) {
                             // XOR with a non-zero mask gives a start value that differs from v
                             // whatever v is; for 0 it is 0x5a5a5a5a.
                             std::int32_t out = v ^ 0x5a5a5a5a;
                             ASSERT_TRUE(h.ReadInt(out));
                             EXPECT_EQ(out, v);
                         }});
    };
    auto addInt64 = [&](const char* label, std::int64_t v) {
        cases.push_back({label, CDataBuffer::eInt64, [v](IWriteDataHolder& h) { return h.WriteInt64(v); },
                         [v](const IReadDataHolder& h) {
                             // The complement never equals v: for the minimum it is the maximum,
                             // and the other way round.
                             std::int64_t out = ~v;
                             ASSERT_TRUE(h.ReadInt64(out));
                             EXPECT_EQ(out, v);
                         }});
    };
    // Floating values compare by their bits, so NaN payloads and the sign of
    // zero must survive too.
    auto addFloat = [&](const char* label, float v) {
        cases.push_back({label, CDataBuffer::eFloat32, [v](IWriteDataHolder& h) { return h.WriteFloat(v); },
                         [v](const IReadDataHolder& h) {
                             float out = 12345.0f;
                             ASSERT_TRUE(h.ReadFloat(out));
                             EXPECT_EQ(BitsOf(out), BitsOf(v));
                         }});
    };
    auto addDouble = [&](const char* label, double v) {
        cases.push_back({label, CDataBuffer::eFloat64, [v](IWriteDataHolder& h) { return h.WriteDouble(v); },
                         [v](const IReadDataHolder& h) {
                             double out = 12345.0;
                             ASSERT_TRUE(h.ReadDouble(out));
                             EXPECT_EQ(BitsOf(out), BitsOf(v));
                         }});
    };
    auto addString = [&](const char* label, std::string v) {
        // Passed as a C string, so a text case must not contain a zero byte; the rest would be cut
        // off and the comparison would fail.
        cases.push_back({label, CDataBuffer::eString, [v](IWriteDataHolder& h) { return h.WriteString(v.c_str()); },
                         [v](const IReadDataHolder& h) {
                             char* out = nullptr;
                             ASSERT_TRUE(h.ReadString(out));
                             ASSERT_NE(out, nullptr);
                             EXPECT_EQ(std::string(out), v);
                             // The holder hands over a new[] array that the reader has to release.
                             delete[] out;
                         }});
    };
    auto addBytes = [&](const char* label, Bytes v) {
        cases.push_back({label, CDataBuffer::eBytes,
                         [v](IWriteDataHolder& h) { return h.WriteBytes(v.data(), v.size()); },
                         [v](const IReadDataHolder& h) {
                             unsigned char* out = nullptr;
                             // The odd start value shows whether size is written at all; for an
                             // empty block it must become 0, and the range below is then empty
                             // although out is null.
                             std::size_t size = 12345;
                             ASSERT_TRUE(h.ReadBytes(out, size));
                             // An empty block hands out no array.
                             ASSERT_EQ(out == nullptr, v.empty());
                             EXPECT_EQ(Bytes(out, out + size), v);
                             delete[] out;
                         }});
    };

    addBool("BoolTrue", true);
    addBool("BoolFalse", false);
    addInt("Int32Zero", 0);
    addInt("Int32MinusOne", -1);
    addInt("Int32Min", std::numeric_limits<std::int32_t>::min());
    addInt("Int32Max", std::numeric_limits<std::int32_t>::max());
    addInt64("Int64Min", std::numeric_limits<std::int64_t>::min());
    addInt64("Int64Max", std::numeric_limits<std::int64_t>::max());
    // Eight different bytes, so any swapped or lost byte changes the value.
    addInt64("Int64Pattern", static_cast<std::int64_t>(0x0102030405060708ll));
    addFloat("FloatTenth", 0.1f);
    addFloat("FloatNegativeZero", -0.0f);
    addFloat("FloatInfinity", std::numeric_limits<float>::infinity());
    addFloat("FloatMinusInfinity", -std::numeric_limits<float>::infinity());
    addFloat("FloatNaN", std::numeric_limits<float>::quiet_NaN());
    addFloat("FloatDenormal", std::numeric_limits<float>::denorm_min());
    addDouble("DoubleTenth", 0.1);
    addDouble("DoubleInfinity", std::numeric_limits<double>::infinity());
    addDouble("DoubleMinusInfinity", -std::numeric_limits<double>::infinity());
    addDouble("DoubleNaN", std::numeric_limits<double>::quiet_NaN());
    addDouble("DoubleLowest", std::numeric_limits<double>::lowest());
    addString("EmptyText", "");
    addString("AsciiText", "hello, world");
    // The literal is split because a hex escape takes every hex digit that follows: "\x9Fe" would
    // be read as one escape. The text covers UTF-8 sequences of two, three and four bytes.
    addString("Utf8Text", "Gr\xC3\xBC\xC3\x9F"
                          "e \xE9\x9F\xB3\xE6\xA5\xBD \xF0\x9F\x8E\xB5");
    addBytes("EmptyBytes", Bytes{});
    // The leading zero catches code that treats the block as text and would see it as empty.
    addBytes("BytesWithZeros", Bytes{0x00, 0xFF, 0x00, 0x7F, 0x80});
    Bytes block(4096);
    // The low byte of i * 131 repeats every 256 steps; XOR with i >> 8 makes each run of 256
    // differ. Index 0 gives 0 and index 256 gives 1, so a misplaced page is noticed.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>((i * 131u) ^ (i >> 8));
    addBytes("BytesBlock4K", block);
    return cases;
}

// Used as the suffix of the parameterized test's name, so labels must be unique and made of
// letters and digits.
inline std::string CaseName(const testing::TestParamInfo<SValueCase>& info)
{
    return info.param.label;
}

inline Bytes ToBinary(const CMemDataObject& object)
{
    // The size is asked for first, then passed in as the capacity and read back as the number of
    // bytes written. Both must agree, or the vector would carry unwritten bytes at its end. EXPECT
    // is used since ASSERT cannot be placed in a function that returns a value.
    Bytes bytes(object.GetBinarySize());
    std::size_t size = bytes.size();
    EXPECT_TRUE(object.WriteBinary(bytes.data(), size));
    EXPECT_EQ(size, bytes.size());
    return bytes;
}

inline Bytes ToBinary(const CDataBuffer& buffer)
{
    Bytes bytes(buffer.GetBinarySize());
    std::size_t size = bytes.size();
    EXPECT_TRUE(buffer.WriteBinary(bytes.data(), size));
    EXPECT_EQ(size, bytes.size());
    return bytes;
}

// A heap copy of exactly the input's size, so that AddressSanitizer reports a
// read of even one byte past it.
inline std::unique_ptr<unsigned char[]> ExactCopy(const Bytes& bytes)
{
    // Empty input still gets one byte, so that the caller receives a real pointer; the copy is
    // then skipped, as data() of an empty vector may be null.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.empty() ? 1 : bytes.size()]);
    if (!bytes.empty())
        std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

// Appends eight bytes with the lowest first, whatever the machine's own order: 258 becomes 02 01
// and six zeros.
inline void AppendUInt64(Bytes& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

inline void AppendText(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    // The zero ends the name for the reader, so the text itself must not contain one.
    out.push_back(0);
}

// A hand-built binary form: "OvMm" and the count; entries are appended by the
// caller.
inline Bytes FormHeader(std::uint64_t count)
{
    // Twelve bytes in all, four of mark and eight of count. Nothing here compares count with what
    // is appended later, so a test can also build a form whose count does not match.
    Bytes out{'O', 'v', 'M', 'm'};
    AppendUInt64(out, count);
    return out;
}

// One non-object entry: name, type code, length and payload.
inline void AppendEntry(Bytes& out, const std::string& name, unsigned char type, const Bytes& payload)
{
    AppendText(out, name);
    out.push_back(type);
    // The length covers the payload alone. An entry named "a" with two payload bytes takes 2 + 1 +
    // 8 + 2 = 13 bytes.
    AppendUInt64(out, payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
}

// Reads a binary form independently of the code under test (trusting it to be
// well formed) and describes it with the names of every object sorted.
class CBinaryFormDescriber
{
public:
    static std::string Describe(const Bytes& form)
    {
        // All helpers advance this one offset, so at the end it must equal the form's size; a
        // smaller value means bytes that no entry accounts for.
        std::size_t offset = 0;
        std::string text = DescribeObject(form, offset);
        EXPECT_EQ(offset, form.size());
        return text;
    }

private:
    static std::uint64_t U64(const Bytes& form, std::size_t& offset)
    {
        std::uint64_t value = 0;
        // Goes from the last byte to the first, since the lowest byte is stored first: 02 01 and
        // six zeros give 258. at() throws if the form ends too early.
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | form.at(offset + static_cast<std::size_t>(i));
        offset += 8;
        return value;
    }

    static std::string DescribeObject(const Bytes& form, std::size_t& offset)
    {
        EXPECT_EQ(std::string(form.begin() + static_cast<std::ptrdiff_t>(offset),
                              form.begin() + static_cast<std::ptrdiff_t>(offset + 4)),
                  "OvMm");
        offset += 4;
        const std::uint64_t count = U64(form, offset);
        // The map sorts by name, which removes the order of the entries in the form from the
        // result.
        std::map<std::string, std::string> entries;
        for (std::uint64_t i = 0; i < count; ++i)
        {
            std::string name;
            while (form.at(offset) != 0)
                name.push_back(static_cast<char>(form.at(offset++)));
            // Steps over the zero that ended the name, so that the type code is next.
            ++offset;
            const unsigned type = form.at(offset++);
            std::string value = std::to_string(type) + ":";
            // An object entry has no length field: its nested form, with its own mark and count,
            // follows the type code directly. The recursive call leaves offset just behind it,
            // where the next entry starts.
            if (type == CDataBuffer::eObject)
            {
                value += DescribeObject(form, offset);
            }
            else
            {
                const std::uint64_t length = U64(form, offset);
                static const char kHex[] = "0123456789abcdef";
                for (std::uint64_t b = 0; b < length; ++b)
                {
                    // Each byte becomes two hex digits, high half first, so 0x7F is written as 7f
                    // and zero bytes stay visible.
                    const unsigned char byte = form.at(offset++);
                    value.push_back(kHex[byte >> 4]);
                    value.push_back(kHex[byte & 15]);
                }
            }
            entries.emplace(name, value);
        }
        // An object without entries gives {}. One entry "a" with the bytes 01 02 gives
        // {a=T:0102;}, where T stands for the decimal type code; a nested object puts its own
        // braces after the colon.
        std::string text = "{";
        for (const auto& entry : entries)
            text += entry.first + "=" + entry.second + ";";
        return text + "}";
    }
};

// Goes through the binary form, so comparing two descriptions tests the object's writer as well as
// its content.
inline std::string Describe(const CMemDataObject& object)
{
    return CBinaryFormDescriber::Describe(ToBinary(object));
}

} // namespace OrvexTests::MemData
