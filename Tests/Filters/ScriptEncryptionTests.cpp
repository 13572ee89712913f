/*
 * Checks how a script and its includes are flattened into one text and, when a key is given,
 * enciphered. Each test writes sources into a temporary folder, calls PreprocessAndEncryptScript,
 * and reads the destination back or compares the log. A null key gives plain output, which lets
 * the flattening be checked apart from the cipher.
 */
#include "Filters/ScriptEncryption.h"

#include "Filters/FilterTestFolders.h"
#include "Filters/PackageCipher.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Halvane::Testing::ReadWholeFile;
using PluginsFilters::PreprocessAndEncryptScript;

class ScriptEncryptionTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    // Puts the message type before each text, as in "0:text", so comparing the result checks both.
    std::string Messages() const
    {
        std::string all;
        for (int i = 0; i < m_log.GetMessageCount(); ++i)
            all += std::to_string(m_log.GetMessageType(i)) + ":" + m_log.GetMessageText(i) + "\n";
        return all;
    }

    // 32 + 96 = 128 hexadecimal digits. It returns a temporary, so Key().data() is valid only
    // within the statement that calls it.
    static std::string Key() { return std::string(32, 'A') + std::string(96, '3'); }

    Orvex::CoreUtilities::CMemMessageLog m_log;
};

TEST_F(ScriptEncryptionTest, IncludesFlattenAfterTheMainTextEachWithALineBreak)
{
    Temp().WriteFile("inc1.cxx", "int one = 1; // inc1");
    Temp().WriteFile("inc2.cxx", "int two = 2; // inc2");
    // None of the three sources ends in a line break, and each ends in a line comment. Joined
    // without added breaks, the first line of the next file would become part of that comment.
    const std::string main =
        Temp().WriteFile("main.cxx", "#include \"inc1.cxx\"\n#include \"inc2.cxx\"\nvoid main() {} // main");
    const std::string flat = Temp() / "flat.cxx";
    ASSERT_TRUE(PreprocessAndEncryptScript(main.c_str(), flat.c_str(), nullptr, &m_log)) << Messages();
    const std::string text = ReadWholeFile(flat);
    const auto mainAt = text.find("// main\n");
    const auto inc1At = text.find("int one = 1; // inc1\n");
    const auto inc2At = text.find("int two = 2; // inc2\n");
    ASSERT_NE(std::string::npos, mainAt) << text;
    ASSERT_NE(std::string::npos, inc1At) << text;
    ASSERT_NE(std::string::npos, inc2At) << text;
    EXPECT_LT(mainAt, inc1At);
    EXPECT_LT(inc1At, inc2At);
    // The second include must end the text, with nothing after its line break.
    EXPECT_EQ(text.size(), inc2At + std::string("int two = 2; // inc2\n").size());
    EXPECT_EQ(std::string::npos, text.find("#include")) << "the directives are consumed";
}

TEST_F(ScriptEncryptionTest, EmptyScriptBecomesOneLineBreakEncipheredIntoOneBlock)
{
    const std::string source = Temp().WriteFile("empty.cxx", "");
    const std::string plain = Temp() / "empty-plain.cxx";
    ASSERT_TRUE(PreprocessAndEncryptScript(source.c_str(), plain.c_str(), nullptr, &m_log)) << Messages();
    EXPECT_EQ("\n", ReadWholeFile(plain));

    const std::string zeroKey(128, '\0');
    ASSERT_TRUE(PreprocessAndEncryptScript(source.c_str(), plain.c_str(), zeroKey.data(), &m_log));
    EXPECT_EQ("\n", ReadWholeFile(plain)) << "an all-zero key means no encryption";

    const std::string czz = Temp() / "empty.czz";
    ASSERT_TRUE(PreprocessAndEncryptScript(source.c_str(), czz.c_str(), Key().data(), &m_log)) << Messages();
    // The single line break, one byte, is padded to a full 16-byte block; reading it back must
    // give that one byte without the padding.
    EXPECT_EQ(16u, ReadWholeFile(czz).size());
    std::string text;
    ASSERT_TRUE(PluginsFilters::ReadEncipheredScript(czz.c_str(), Key().data(), text));
    EXPECT_EQ("\n", text);
}

TEST_F(ScriptEncryptionTest, FailuresAreLoggedWithTheirOwnMessages)
{
    const std::string source = Temp().WriteFile("ok.cxx", "void main() {}");
    const std::string destination = Temp() / "out.czz";
    // 3 + 125 = 128 characters, as long as the usable key, so only the letters X, Y and Z can be
    // the reason for refusal.
    const std::string badKey = "XYZ" + std::string(125, '0');
    struct Case
    {
        const char* name;
        std::string source;
        std::string destination;
        const char* key;
        std::string messages;
    };
    // Each row has one cause of failure. The message for a missing source names the destination,
    // not the source.
    const Case cases[] = {
        {"destination folder missing", source, Temp() / "none/out.czz", nullptr,
         "0:" + (Temp() / "none/out.czz") + " : cannot write file\n"},
        {"source missing", Temp() / "missing.cxx", destination, nullptr,
         "0:" + destination + " : failed preprocessing file\n"},
        {"key not hexadecimal", source, destination, badKey.c_str(),
         "0:Invalid encryption key\n0:File encryption failed\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Keeps messages of the previous row out of this comparison.
        m_log.Clear();
        EXPECT_FALSE(PreprocessAndEncryptScript(c.source.c_str(), c.destination.c_str(), c.key, &m_log));
        const std::string all = Messages();
        // The engine may report why a file failed before our own line.
        ASSERT_GE(all.size(), c.messages.size()) << all;
        // Compares only the end of the log. The size check before it keeps the unsigned
        // subtraction from wrapping round, which would make substr throw.
        EXPECT_EQ(c.messages, all.substr(all.size() - c.messages.size())) << all;
    }
    // The log is optional: without one, the failure is reported by the result alone.
    EXPECT_FALSE(PreprocessAndEncryptScript(source.c_str(), (Temp() / "none/x").c_str(), nullptr, nullptr));
}

} // namespace
