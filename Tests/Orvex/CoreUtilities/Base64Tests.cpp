/*
 * Checks Base64 encoding in two alphabets, and decoding both into a new array and into a buffer
 * the caller supplies. A small table of known byte strings drives the encoders and then, in
 * reverse, the decoder, while random data covers the round trip. The remaining tests fix how
 * failure looks: a null array with the size set to zero, or a zero count with the buffer left as
 * it was. Arrays that the encoders and decoders return belong to the caller, so each one goes
 * straight into an owning pointer.
 */
#include "Orvex/CoreUtilities/Base64.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

using Orvex::CoreUtilities::Base64Decode;
using Orvex::CoreUtilities::Base64DecodedSize;
using Orvex::CoreUtilities::Base64Encode;
using Orvex::CoreUtilities::Base64EncodeName;

// Takes ownership of an encoder's result and returns a copy. The return value is built before
// `owned` is destroyed, so the text is still alive while it is copied. A null result becomes
// "<null>" so that a failure can't be mistaken for an empty text.
std::string Take(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::string(text) : std::string("<null>");
}

// One row serves both encoders and the decoder. The lengths come from strlen, so a row can't hold
// a zero byte. The bytes FB FF show where the alphabets differ: their bits split into 62, 63 and
// 60, which gives "+/8=" in the standard form and "._8", without padding, in the name form.
struct KnownCase
{
    const char* bytes;
    const char* standard;
    const char* name;
};

// The standard column is RFC 4648's test vectors.
const KnownCase kKnown[] = {
    {"", "", ""},
    {"f", "Zg==", "Zg"},
    {"fo", "Zm8=", "Zm8"},
    {"foo", "Zm9v", "Zm9v"},
    {"foob", "Zm9vYg==", "Zm9vYg"},
    {"fooba", "Zm9vYmE=", "Zm9vYmE"},
    {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
    {"\xFB\xFF", "+/8=", "._8"},
    {"\xFF\xFF\xFF", "////", "____"},
};

TEST(Base64Test, EncodesKnownVectorsInBothAlphabets)
{
    for (const KnownCase& c : kKnown)
    {
        const std::size_t size = std::strlen(c.bytes);
        EXPECT_EQ(Take(Base64Encode(c.bytes, size)), c.standard) << "\"" << c.bytes << "\"";
        EXPECT_EQ(Take(Base64EncodeName(c.bytes, size)), c.name) << "\"" << c.bytes << "\"";
    }
    // A null pointer is accepted when there are no bytes to read and gives an empty text; with a
    // nonzero size it gives a null result.
    EXPECT_EQ(Take(Base64Encode(nullptr, 0)), "");
    EXPECT_EQ(Take(Base64Encode(nullptr, 3)), "<null>");
    EXPECT_EQ(Take(Base64EncodeName(nullptr, 1)), "<null>");
}

// The content is 7 + 38 = 45 bytes. That is 15 full groups of three, so the name has 15 * 4 = 60
// characters with no partial group at the end.
TEST(Base64Test, NameOfAClassContentIsSixtyCharacters)
{
    const std::string content = std::string("content") + "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}";
    ASSERT_EQ(content.size(), 45u);
    const std::string name = Take(Base64EncodeName(content.data(), content.size()));
    EXPECT_EQ(name.size(), 60u);
    // Finding no other character rules out '+', '/' and '=' in the name.
    EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._"),
              std::string::npos);
}

TEST(Base64Test, DecodesKnownVectors)
{
    for (const KnownCase& c : kKnown)
    {
        // Starts with a wrong value, so the check also shows that the decoder stores a size,
        // including zero for the empty row.
        std::size_t size = 12345;
        std::unique_ptr<unsigned char[]> bytes(Base64Decode(c.standard, size));
        ASSERT_NE(bytes, nullptr) << c.standard;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), size), c.bytes) << c.standard;

        // The type of the second argument selects the overload that reports its size as an int;
        // both must agree.
        int intSize = -1;
        std::unique_ptr<unsigned char[]> again(Base64Decode(c.standard, intSize));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(static_cast<std::size_t>(intSize), std::strlen(c.bytes));
    }
}

// Lengths 0 to 69 go through every remainder modulo three many times. The fixed seed gives the
// same data in each run, so a failure can be repeated.
TEST(Base64Test, RoundTripsEveryLengthAndByteValue)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t length = 0; length < 70; ++length)
    {
        std::vector<unsigned char> data(length);
        for (unsigned char& b : data)
            b = static_cast<unsigned char>(byte(random));
        const std::string text = Take(Base64Encode(data.data(), data.size()));
        ASSERT_EQ(text.size() % 4, 0u);
        // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 = 2 groups, so 8 characters with
        // padding.
        ASSERT_EQ(text.size(), (length + 2) / 3 * 4);

        std::size_t size = 0;
        std::unique_ptr<unsigned char[]> decoded(Base64Decode(text.c_str(), size));
        ASSERT_NE(decoded, nullptr);
        ASSERT_EQ(std::vector<unsigned char>(decoded.get(), decoded.get() + size), data) << text;
    }
}

TEST(Base64Test, RejectsMalformedTexts)
{
    const char* const malformed[] = {
        "Zm9vY",       // length 5
        "Zm9",         // length 3
        "Zm9v!A==",    // outside the alphabet
        "Zm9v YmFy",   // blank
        "Zm9vYmF\n",   // line break
        "Zm9v-_==",    // the name alphabet is not the standard one
        "Zm=v",        // padding inside a group
        "=Zm9",        // padding first
        "Z===",        // only six bits
        "====",        //
        "Zg==Zg==",    // padding before the last group
        "Zm9vYg=a",    // padding followed by data
        "Zm9\xC3\xA9", // bytes above 0x7F
    };
    for (const char* text : malformed)
    {
        // The preset 99 shows that a failed decode resets the size to zero instead of leaving the
        // caller's old value.
        std::size_t size = 99;
        std::unique_ptr<unsigned char[]> bytes(Base64Decode(text, size));
        EXPECT_EQ(bytes, nullptr) << text;
        EXPECT_EQ(size, 0u) << text;

        int intSize = 99;
        std::unique_ptr<unsigned char[]> intBytes(Base64Decode(text, intSize));
        EXPECT_EQ(intBytes, nullptr) << text;
        EXPECT_EQ(intSize, 0) << text;

        // Sixteen bytes is more than any of these texts could yield, so a zero count comes from
        // the text and not from lack of room. The fill value reveals a decoder that writes its
        // first group before it finds the error.
        unsigned char buffer[16];
        std::memset(buffer, 0xAB, sizeof(buffer));
        EXPECT_EQ(Base64Decode(buffer, sizeof(buffer), text), 0u) << text;
        EXPECT_EQ(buffer[0], 0xAB) << "nothing written for " << text;

        std::size_t decodedSize = 99;
        EXPECT_FALSE(Base64DecodedSize(text, decodedSize)) << text;
        EXPECT_EQ(decodedSize, 0u);
    }

    std::size_t size = 99;
    EXPECT_EQ(Base64Decode(static_cast<const char*>(nullptr), size), nullptr);
    EXPECT_EQ(size, 0u);
    unsigned char buffer[4];
    EXPECT_EQ(Base64Decode(buffer, sizeof(buffer), nullptr), 0u);
}

// Success with no data is a non-null array of size zero, which callers can tell from the null of a
// failure. The buffer form returns 0 in both cases, so its count alone doesn't separate them.
TEST(Base64Test, EmptyTextDecodesToAnEmptyArray)
{
    std::size_t size = 99;
    std::unique_ptr<unsigned char[]> bytes(Base64Decode("", size));
    EXPECT_NE(bytes, nullptr) << "an empty value is not a failure";
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(Base64Decode(nullptr, 0, ""), 0u);
}

TEST(Base64Test, DecodesIntoABufferOnlyWhenItFits)
{
    const char* const text = "Zm9vYmE="; // "fooba"
    std::size_t needed = 0;
    ASSERT_TRUE(Base64DecodedSize(text, needed));
    // Eight characters make two groups, or 6 bytes, less one for the single '='.
    ASSERT_EQ(needed, 5u);

    // The buffer sits inside a larger block so that a write past its end
    // shows up in the guard bytes.
    unsigned char block[8];
    std::memset(block, 0xEE, sizeof(block));
    // With one byte too few, nothing is written at all, not even the four bytes that would fit.
    EXPECT_EQ(Base64Decode(block, needed - 1, text), 0u);
    for (unsigned char b : block)
        EXPECT_EQ(b, 0xEE);

    EXPECT_EQ(Base64Decode(block, needed, text), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), 5), "fooba");
    EXPECT_EQ(block[5], 0xEE);

    // A null buffer gives 0 even when the stated size would be enough.
    EXPECT_EQ(Base64Decode(nullptr, 100, text), 0u);
}

TEST(Base64Test, DecodingReadsNoFurtherThanTheText)
{
    // An exactly sized heap copy lets the address sanitizer catch any read
    // past the terminator.
    for (const char* source : {"Zg==", "Zm9vYg=", "Zm9v", "Z", ""})
    {
        const std::size_t length = std::strlen(source);
        std::unique_ptr<char[]> text(new char[length + 1]);
        std::memcpy(text.get(), source, length + 1);
        std::size_t size = 0;
        std::unique_ptr<unsigned char[]> bytes(Base64Decode(text.get(), size));
        // This shortcut holds because the listed texts whose length is a multiple of four are all
        // well formed; the empty one counts as such.
        EXPECT_EQ(bytes != nullptr, length % 4 == 0) << source;
    }
}

} // namespace
