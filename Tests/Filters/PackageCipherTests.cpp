/*
 * Checks the package cipher from its byte functions up to the two file readers, the package
 * project and the enciphered script. A key is a text of four 32-character parts: a script digest,
 * random text or a second digest depending on the kind of key, and only the first part enters the
 * cipher. The tests therefore vary the parts separately, encipher in memory, write the bytes to
 * the temporary folder and read them back. Refusals are tested with damaged, oversized and missing
 * files, and a stored file pins the format to the standard one.
 */
#include "Filters/PackageCipher.h"

#include "Filters/CHlvPlayerProject.h"
#include "Filters/FilterTestFolders.h"
#include "Filters/HalvaneSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace PluginsFilters;
using Halvane::Testing::ReadWholeFile;

// Builds a 128-character key whose first part can be varied apart from the other three, 32 times
// `first` and then 96 times `rest`.
std::string KeyText(char first, char rest)
{
    std::string key(32, first);
    key += std::string(96, rest);
    return key;
}

// Uses EXPECT_TRUE because a fatal assertion cannot be used in a function that returns a value; a
// failure is recorded and the caller goes on with whatever the vector holds.
std::vector<std::uint8_t> Encipher(const std::string& key, const std::string& plain)
{
    std::vector<std::uint8_t> cipher;
    EXPECT_TRUE(EncipherBytes(key.data(), plain.data(), plain.size(), cipher));
    return cipher;
}

class PackageCipherTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    // Replaces a file of the same name, which lets a loop reuse one name for many cases.
    std::string WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::string path = Temp() / name;
        // The stream is a temporary: it is closed at the end of this statement, so the file is
        // complete before the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

TEST_F(PackageCipherTest, PaddingAddsOneToSixteenBytesAndDecipheringGivesThePlainTextBack)
{
    const std::string key = KeyText('A', '0');
    for (std::size_t length : {1u, 15u, 16u, 17u, 32u})
    {
        const std::string plain(length, 'x');
        const auto cipher = Encipher(key, plain);
        // Padding is added even to whole blocks: 15 bytes become 16, 16 and 17 become 32, and 32
        // become 48.
        EXPECT_EQ(16 * (length / 16 + 1), cipher.size()) << length;
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(DecipherBytes(key.data(), cipher.data(), cipher.size(), back));
        EXPECT_EQ(plain, std::string(back.begin(), back.end()));
    }
}

TEST_F(PackageCipherTest, OnlyTheFirstThirtyTwoKeyCharactersReachTheCipher)
{
    const std::string plain = "the same text for both keys";
    // Comparing ciphertexts works because the start vector is fixed: the same effective key and
    // text give the same bytes.
    EXPECT_EQ(Encipher(KeyText('B', '1'), plain), Encipher(KeyText('B', 'F'), plain));
    EXPECT_NE(Encipher(KeyText('B', '1'), plain), Encipher(KeyText('C', '1'), plain));
}

TEST_F(PackageCipherTest, PackageKeyTakesScriptDigestForPartThreeWithoutABinary)
{
    const std::string script = Temp().WriteFile("default.cxx", "void processSample() {}\n");
    const std::string binary = Temp().WriteFile("player.so", "binary");
    // The key buffers hold exactly kKeyTextLength characters with no room for a terminator, so the
    // strings below are built with an explicit length.
    char withoutBinary[kKeyTextLength];
    char missingBinary[kKeyTextLength];
    char withBinary[kKeyTextLength];
    ASSERT_TRUE(BuildPackageKey(script.c_str(), nullptr, withoutBinary));
    // A binary path that names no file counts as no binary, whereas a missing script, checked
    // last, makes the call fail.
    ASSERT_TRUE(BuildPackageKey(script.c_str(), (Temp() / "none.so").c_str(), missingBinary));
    ASSERT_TRUE(BuildPackageKey(script.c_str(), binary.c_str(), withBinary));
    const std::string a(withoutBinary, kKeyTextLength);
    EXPECT_EQ(a.substr(0, 32), a.substr(64, 32));
    EXPECT_EQ(a, std::string(missingBinary, kKeyTextLength));
    const std::string b(withBinary, kKeyTextLength);
    // The binary must leave the first two parts alone. Since the cipher takes only the first,
    // adding a binary does not change how a package is enciphered.
    EXPECT_EQ(a.substr(0, 64), b.substr(0, 64));
    EXPECT_NE(a.substr(64, 32), b.substr(64, 32));
    EXPECT_EQ(std::string::npos, a.find_first_not_of("0123456789ABCDEF"));
    EXPECT_FALSE(BuildPackageKey((Temp() / "missing.cxx").c_str(), nullptr, withBinary));
}

// Two keys for one script must agree in parts one and three, the digest, and differ in parts two
// and four, which are drawn anew for each key.
TEST_F(PackageCipherTest, ScriptKeysShareTheDigestAndDifferInTheRandomParts)
{
    const std::string script = Temp().WriteFile("echo.cxx", "// echo\n");
    CHlvPlayerConfig first;
    CHlvPlayerConfig second;
    ASSERT_TRUE(GenerateScriptCypherKey(first, script.c_str(), nullptr));
    ASSERT_TRUE(GenerateScriptCypherKey(second, script.c_str(), nullptr));
    const std::string a(first.GetCypherKey(), kKeyTextLength);
    const std::string b(second.GetCypherKey(), kKeyTextLength);
    char packageKey[kKeyTextLength];
    ASSERT_TRUE(BuildPackageKey(script.c_str(), nullptr, packageKey));
    // The package key and the script key start with the same digest, so either one deciphers what
    // the other enciphered.
    EXPECT_EQ(std::string(packageKey, 32), a.substr(0, 32));
    EXPECT_EQ(a.substr(0, 32), a.substr(64, 32));
    EXPECT_EQ(a.substr(0, 32), b.substr(0, 32));
    EXPECT_NE(a.substr(32, 32), b.substr(32, 32));
    EXPECT_NE(a.substr(96, 32), b.substr(96, 32));
    EXPECT_NE(a.substr(32, 32), a.substr(96, 32));

    // A failed call must leave the configuration without a key, not with a half-built one.
    CHlvPlayerConfig untouched;
    EXPECT_FALSE(GenerateScriptCypherKey(untouched, (Temp() / "none.cxx").c_str(), nullptr));
    EXPECT_FALSE(untouched.HasCypherKey());
}

TEST_F(PackageCipherTest, ChangedScriptByteMakesThePackageUnreadable)
{
    const std::string script = Temp().WriteFile("default.cxx", "void processBlock() {}\n");
    const std::string package = Temp() / "plugin.dat";
    CHlvPlayerProject project;
    project.metadata.productInfo.SetName("Echo");
    ASSERT_TRUE(project.SaveToFile(package.c_str(), script.c_str(), nullptr));
    CHlvPlayerProject read;
    // Loading once before the change proves that the later refusal comes from the script alone.
    ASSERT_TRUE(read.LoadFromFile(package.c_str(), script.c_str(), nullptr));
    EXPECT_STREQ("Echo", read.metadata.productInfo.GetName());

    // Only the last byte differs and the length stays the same, so the refusal must come from the
    // content, through the digest that forms the key.
    Temp().WriteFile("default.cxx", "void processBlock() {}\r");
    EXPECT_FALSE(read.LoadFromFile(package.c_str(), script.c_str(), nullptr));
}

TEST_F(PackageCipherTest, EncipheredScriptReadsBackItsSource)
{
    const std::string key = KeyText('7', '0');
    const std::string source = "void processSample(array<double>& s) { s[0] *= 0.5; }\n";
    const std::string path = WriteBytes("echo.czz", Encipher(key, source));
    std::string text;
    ASSERT_TRUE(ReadEncipheredScript(path.c_str(), key.data(), text));
    EXPECT_EQ(source, text);
}

// Both readers of outside input refuse every malformed file without reading
// outside it (the sanitizer checks the reads).
TEST_F(PackageCipherTest, MalformedFilesAreRefusedByBothReaders)
{
    const std::string script = Temp().WriteFile("default.cxx", "// default\n");
    char packageKey[kKeyTextLength];
    ASSERT_TRUE(BuildPackageKey(script.c_str(), nullptr, packageKey));
    const std::string key(packageKey, kKeyTextLength);
    const std::string otherKey = KeyText('E', '0');

    // Makes two cipher blocks that decipher to sixteen 'a' and sixteen times `last`, so the reader
    // sees the second block as padding. Neither 0 nor 17 is a possible padding length for 16-byte
    // blocks.
    auto raggedPadding = [&](std::uint8_t last, bool mixed) {
        // CBC ciphertext of a prefix is the prefix of the ciphertext: encipher
        // 32 bytes that end in a hand-made padding block, then drop the block
        // of real padding.
        std::vector<std::uint8_t> plain(32, 'a');
        for (int i = 16; i < 32; ++i)
            plain[static_cast<std::size_t>(i)] = last;
        // With `last` 16 the whole second block claims to be padding. Byte 20 then holds 15 while
        // the final byte still says 16, so checking the final byte alone would not notice.
        if (mixed)
            plain[20] = static_cast<std::uint8_t>(last - 1);
        auto cipher = Encipher(key, std::string(plain.begin(), plain.end()));
        // The 32 plain bytes were enciphered to 48; the cut removes the genuine padding block.
        cipher.resize(32);
        return cipher;
    };
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // This one has the right key and valid padding, so the package reader can refuse it only when
    // it parses the text.
    const std::vector<std::uint8_t> encipheredText = Encipher(key, "not xml at all");
    const std::vector<std::uint8_t> wrongKey = Encipher(otherKey, "<Root/>");
    const Case cases[] = {
        {"empty", {}},
        {"15 bytes", std::vector<std::uint8_t>(15, 0x41)},
        {"17 bytes", std::vector<std::uint8_t>(17, 0x41)},
        {"last byte 0", raggedPadding(0, false)},
        {"last byte 17", raggedPadding(17, false)},
        {"mixed padding", raggedPadding(16, true)},
        {"wrong key", wrongKey},
        {"plain text not xml", encipheredText},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteBytes("case.bin", c.bytes);
        CHlvPlayerProject project;
        EXPECT_FALSE(project.LoadFromFile(path.c_str(), script.c_str(), nullptr));
        if (std::string(c.name) == "plain text not xml")
            continue; // deciphers fine: a .czz holds any text
        std::string text;
        const std::string& scriptKey = std::string(c.name) == "wrong key" ? key : otherKey;
        EXPECT_FALSE(ReadEncipheredScript(path.c_str(), scriptKey.data(), text));
        // A refused file must leave no partly deciphered text behind.
        EXPECT_TRUE(text.empty());
    }

    // An all-zero script key means "not enciphered" and never deciphers.
    const std::string zeroKey(kKeyTextLength, '\0');
    const std::string good = WriteBytes("good.czz", Encipher(key, "void f() {}"));
    std::string text;
    EXPECT_FALSE(ReadEncipheredScript(good.c_str(), zeroKey.data(), text));
    EXPECT_FALSE(ReadEncipheredScript((Temp() / "missing.czz").c_str(), key.data(), text));
}

TEST_F(PackageCipherTest, OversizeFilesAreRefusedBeforeReading)
{
    const std::string path = Temp() / "huge.dat";
    {
        std::ofstream out(path, std::ios::binary);
        // Seeking to the last offset and writing one byte gives a file of kMaxEncipheredFileBytes
        // + 16 bytes without writing its whole content. The inner scope closes it before the
        // readers open it.
        out.seekp(static_cast<std::streamoff>(HalvaneSettings::kMaxEncipheredFileBytes + 16 - 1));
        out.put('\0');
    }
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(ReadBoundedFile(path.c_str(), bytes));
    EXPECT_TRUE(bytes.empty());
    // The script exists, so a missing key source cannot be the cause of the refusal.
    const std::string script = Temp().WriteFile("default.cxx", "x");
    CHlvPlayerProject project;
    EXPECT_FALSE(project.LoadFromFile(path.c_str(), script.c_str(), nullptr));
    std::string text;
    EXPECT_FALSE(ReadEncipheredScript(path.c_str(), KeyText('1', '0').data(), text));

    // In memory too: nothing beyond the limit reaches the cipher.
    std::vector<std::uint8_t> out;
    const std::uint8_t byte = 0;
    // The stated size is far larger than the one-byte buffer, so the limit has to be checked
    // before the first read of the data.
    EXPECT_FALSE(EncipherBytes(KeyText('1', '0').data(), &byte, HalvaneSettings::kMaxEncipheredFileBytes + 1, out));
    EXPECT_FALSE(DecipherBytes(KeyText('1', '0').data(), &byte, HalvaneSettings::kMaxEncipheredFileBytes + 16, out));
}

} // namespace

namespace
{

// The fuzz seed was enciphered by a stock AES-128-CBC tool with PKCS #7
// padding and a zero vector: the reader must agree with it.
TEST(PackageCipherInteropTest, ReadsAScriptEncipheredByAStandardTool)
{
    // Must stay the key the stored file was enciphered with; changing either means making the
    // other again.
    const std::string key = std::string(32, '5') + std::string(96, '0');
    std::string text;
    ASSERT_TRUE(PluginsFilters::ReadEncipheredScript(HALVANE_TEST_DATA_DIR "/fuzz/FuzzEncipheredScript/script.czz",
                                                     key.data(), text));
    // A round trip would also pass if both directions shared the same deviation from the standard;
    // this fixed text would not.
    EXPECT_EQ("void processSample(array<double>& s)\n{\n    s[0] *= 0.5;\n}\n", text);
}

} // namespace
