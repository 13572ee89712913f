/*
 * Fills a CHlvPlayerProject with values, writes it as XML text and as a ciphered package file,
 * reads it back and compares the two records field by field. Fill supplies the sample record,
 * ToXml turns a record into text, and ExpectSame does the comparison, so a new field has to be
 * added to both Fill and ExpectSame to be covered. Other tests edit the written text or the files
 * between write and read, to pin down what makes a read fail and what the record holds then. A
 * read needs the script file as it was at the save.
 */
#include "Filters/CHlvPlayerProject.h"

#include "Filters/FilterTestFolders.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{

using Orvex::Serialization::CXmlDataObject;
using PluginsFilters::CHlvPlayerMetadata;
using PluginsFilters::CHlvPlayerProject;

class CHlvPlayerProjectTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    // Values such as the rate (30.5, default 50.0), the category (8, default 13) and the meters
    // flag (off, default on) differ from a new record's, so a field that a read skips shows up in
    // ExpectSame. The ASSERT macros return from Fill alone; the calling test goes on after a
    // failure here.
    static void Fill(CHlvPlayerProject& project)
    {
        auto& product = project.metadata.productInfo;
        product.SetName("Echo Box");
        product.SetShortName("Echo");
        product.SetManufacturer("Acme");
        product.SetVersion("1.2.3");
        product.SetCopyright("(c) Acme");
        product.SetComment("A delay <with> \"quotes\" & more");
        product.SetCategory(8);
        project.metadata.packageInfo.Set("Acme Inc", "Echo Box", "com.acme.echo");
        auto& ids = project.metadata.identification;
        ASSERT_TRUE(PluginsFilters::SetIdentifier(ids.identifier, "EcBx"));
        ASSERT_TRUE(PluginsFilters::SetGuidText(ids, "00112233445566778899AABBCCDDEEFF"));
        ASSERT_TRUE(PluginsFilters::SetManufacturerId(ids, "Acme"));
        ids.manufacturerAvidId = 0x41424344;
        ids.manufacturerReverseId = "com.acme";
        auto& config = project.config;
        config.defaultOutputDataRate = 30.5;
        config.useCustomParameters = true;
        config.hideUnusedParameters = true;
        config.enableMeters = false;
        // stereo and list end with Fill, while ExpectSame reads the configuration names later, so
        // the record must not be left pointing at these locals.
        const Orvex::Audio::DSP::CIOConfiguration stereo(2, 2, "Stereo", nullptr, nullptr);
        const Orvex::Audio::DSP::IIOConfiguration* list[] = {&stereo};
        config.audioConfiguration = Orvex::Audio::DSP::CProcessInfo(1, list, 0);
        std::string key;
        // Seven and 16 share no factor, so the index runs 0, 7, 14, 5, 12 and on through all
        // sixteen digits before repeating; 128 characters make eight such rounds.
        for (int i = 0; i < 128; ++i)
            key += "0123456789ABCDEF"[(i * 7) % 16];
        config.SetCypherKey(key.c_str());
    }

    static void ExpectSame(const CHlvPlayerProject& a, const CHlvPlayerProject& b)
    {
        const auto& pa = a.metadata.productInfo;
        const auto& pb = b.metadata.productInfo;
        EXPECT_STREQ(pa.GetName(), pb.GetName());
        EXPECT_STREQ(pa.GetOwnShortName(), pb.GetOwnShortName());
        EXPECT_STREQ(pa.GetManufacturer(), pb.GetManufacturer());
        EXPECT_STREQ(pa.GetVersion(), pb.GetVersion());
        EXPECT_STREQ(pa.GetCopyright(), pb.GetCopyright());
        EXPECT_STREQ(pa.GetComment(), pb.GetComment());
        EXPECT_EQ(pa.GetCategory(), pb.GetCategory());
        EXPECT_STREQ(a.metadata.packageInfo.GetManufacturer(), b.metadata.packageInfo.GetManufacturer());
        EXPECT_STREQ(a.metadata.packageInfo.GetName(), b.metadata.packageInfo.GetName());
        EXPECT_STREQ(a.metadata.packageInfo.GetComponentName(), b.metadata.packageInfo.GetComponentName());
        const auto& ia = a.metadata.identification;
        const auto& ib = b.metadata.identification;
        EXPECT_EQ(ia.identifier, ib.identifier);
        // Compares the 16 bytes themselves; EXPECT_EQ on the two guid members would compare
        // addresses.
        EXPECT_EQ(0, std::memcmp(ia.guid, ib.guid, 16));
        EXPECT_EQ(ia.manufacturerAppleId, ib.manufacturerAppleId);
        EXPECT_EQ(ia.manufacturerAvidId, ib.manufacturerAvidId);
        EXPECT_STREQ(ia.manufacturerReverseId.GetString(), ib.manufacturerReverseId.GetString());
        EXPECT_EQ(a.config.defaultOutputDataRate, b.config.defaultOutputDataRate);
        EXPECT_EQ(a.config.useCustomParameters, b.config.useCustomParameters);
        EXPECT_EQ(a.config.hideUnusedParameters, b.config.hideUnusedParameters);
        EXPECT_EQ(a.config.enableMeters, b.config.enableMeters);
        // Reads 128 characters from both keys whatever their state, so both records need a key
        // that was set, as Fill does.
        EXPECT_EQ(0, std::memcmp(a.config.GetCypherKey(), b.config.GetCypherKey(), 128));
        const auto& ca = a.config.audioConfiguration.GetIOConfigurations();
        const auto& cb = b.config.audioConfiguration.GetIOConfigurations();
        // Has to stop here on a mismatch, since the loop below indexes both lists by the count of
        // the first.
        ASSERT_EQ(ca.GetCount(), cb.GetCount());
        for (int i = 0; i < ca.GetCount(); ++i)
            EXPECT_STREQ(ca.GetAt(i)->GetName(), cb.GetAt(i)->GetName());
        EXPECT_EQ(a.config.audioConfiguration.GetDefaultIOConfiguration(),
                  b.config.audioConfiguration.GetDefaultIOConfiguration());
    }

    // The document text whatever the write's result.
    static std::string ToXml(const CHlvPlayerProject& project)
    {
        CXmlDataObject document("Root", 0);
        project.SerializeTo(document);
        char* text = nullptr;
        EXPECT_TRUE(document.ToText(text));
        // ToText hands out a buffer that the caller frees with delete[]. The returned string is
        // built before owned is destroyed, so it copies from live memory.
        std::unique_ptr<char[]> owned(text);
        return text;
    }
};

TEST_F(CHlvPlayerProjectTest, FullRecordRoundTripsThroughXmlAndThroughTheCipheredFile)
{
    CHlvPlayerProject written;
    Fill(written);

    // ToXml ignores the result of SerializeTo, so this extra document is there to check it.
    CXmlDataObject document("Root", 0);
    EXPECT_TRUE(written.SerializeTo(document));
    CHlvPlayerProject fromText;
    const std::string xml = ToXml(written);
    ASSERT_TRUE(fromText.LoadFromXmlText(xml.data(), xml.size())) << xml;
    ExpectSame(written, fromText);

    const std::string script = Temp().WriteFile("default.cxx", "void processSample() {}\n");
    const std::string binary = Temp().WriteFile("player.so", "ELF....");
    const std::string package = Temp() / "plugin.dat";
    ASSERT_TRUE(written.SaveToFile(package.c_str(), script.c_str(), binary.c_str()));
    // The root element's name would be found if the XML had been stored as plain text.
    EXPECT_EQ(std::string::npos, Halvane::Testing::ReadWholeFile(package).find("Root"));
    CHlvPlayerProject fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(package.c_str(), script.c_str(), binary.c_str()));
    ExpectSame(written, fromFile);
}

// Reads of one package file repeat (each load of a player's script reads it):
// every read gives the file's record as it is now, whatever the target held.
TEST_F(CHlvPlayerProjectTest, EveryReadGivesTheFilesCurrentRecord)
{
    CHlvPlayerProject written;
    Fill(written);
    const std::string script = Temp().WriteFile("default.cxx", "void processSample() {}\n");
    const std::string package = Temp() / "plugin.dat";
    ASSERT_TRUE(written.SaveToFile(package.c_str(), script.c_str(), nullptr));

    struct Case
    {
        const char* what;
        // Changes the files between the first read and the second; false
        // when the second read must fail.
        std::function<bool(CHlvPlayerProject&)> change;
    };
    const Case cases[] = {
        {"the same file again", [](CHlvPlayerProject&) { return true; }},
        {"the package rewritten, same size",
         [&](CHlvPlayerProject& expected) {
             // Same number of characters as Echo Box, so a reader that went by the file's size
             // alone would return the old record.
             expected.metadata.productInfo.SetName("Echo Bax");
             return expected.SaveToFile(package.c_str(), script.c_str(), nullptr);
         }},
        {"the script changed (another key)",
         [&](CHlvPlayerProject&) {
             // One added space is enough: the script's contents enter the key, so the package
             // saved before can no longer be read.
             Temp().WriteFile("default.cxx", "void processSample() {} \n");
             return false;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Saves again for each row, because a row before may have rewritten the package with
        // another name.
        ASSERT_TRUE(written.SaveToFile(package.c_str(), script.c_str(), nullptr));
        CHlvPlayerProject first;
        ASSERT_TRUE(first.LoadFromFile(package.c_str(), script.c_str(), nullptr));
        ExpectSame(written, first);
        CHlvPlayerProject expected;
        Fill(expected);
        // Has to run between the two reads; its result is also the result expected of the second
        // one.
        const bool reads = c.change(expected);
        // A target holding other values still ends as the file says.
        CHlvPlayerProject second;
        second.metadata.productInfo.SetName("Other");
        second.metadata.identification.manufacturerReverseId = "org.other";
        second.config.defaultOutputDataRate = 7.0;
        EXPECT_EQ(reads, second.LoadFromFile(package.c_str(), script.c_str(), nullptr));
        if (reads)
            ExpectSame(expected, second);
        Temp().WriteFile("default.cxx", "void processSample() {}\n");
    }
}

TEST_F(CHlvPlayerProjectTest, GuidAndCodesUseTheirTextForms)
{
    CHlvPlayerMetadata::Identification ids;
    ASSERT_TRUE(PluginsFilters::SetGuidText(ids, "00112233445566778899AABBCCDDEEFF"));
    // The first group of four bytes and the next two groups of two are stored in reverse, so
    // 00112233 becomes 33 22 11 00 and 4455 becomes 55 44; the last eight bytes keep the text's
    // order.
    const std::uint8_t expected[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                       0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(0, std::memcmp(expected, ids.guid, 16));
    char text[33];
    PluginsFilters::GuidToText(ids.guid, text);
    EXPECT_STREQ("00112233445566778899AABBCCDDEEFF", text);

    // Lower case reads too; a pair that is not hexadecimal reads as 0.
    ASSERT_TRUE(PluginsFilters::SetGuidText(ids, "zz112233445566778899aabbccddeeff"));
    // Byte 3 takes the first pair of the text because the first group is reversed, so this is
    // where zz ends up; byte 10 lies in the unreversed half and takes the pair aa.
    EXPECT_EQ(0x00, ids.guid[3]);
    EXPECT_EQ(0xAA, ids.guid[10]);

    std::uint32_t code = 0;
    ASSERT_TRUE(PluginsFilters::SetIdentifier(code, "abcd"));
    // The first character goes to the top byte: a is 0x61, and d, 0x64, ends up lowest.
    EXPECT_EQ(0x61626364u, code);
    char codeText[5];
    PluginsFilters::CodeToText(code, codeText);
    EXPECT_STREQ("abcd", codeText);
    for (const char* bad : {"abc", "abcde", ""})
    {
        EXPECT_FALSE(PluginsFilters::SetIdentifier(code, bad)) << bad;
        // A refused text of three, five or no characters leaves the earlier code in place.
        EXPECT_EQ(0x61626364u, code);
    }
    EXPECT_FALSE(PluginsFilters::SetGuidText(ids, std::string(31, 'A').c_str()));
    EXPECT_FALSE(PluginsFilters::SetGuidText(ids, std::string(33, 'A').c_str()));
}

// 15 has no name in the category table, so SerializeTo reports failure yet writes the other keys,
// and SaveToFile fails for the same record.
TEST_F(CHlvPlayerProjectTest, CategoryOutsideTheTableFailsTheWriteAndIsLeftOut)
{
    CHlvPlayerProject project;
    Fill(project);
    project.metadata.productInfo.SetCategory(15);
    CXmlDataObject document("Root", 0);
    EXPECT_FALSE(project.SerializeTo(document));
    const std::string xml = ToXml(project);
    EXPECT_EQ(std::string::npos, xml.find("category=")) << xml;
    EXPECT_NE(std::string::npos, xml.find("audio_config")) << "every other key is still written";

    const std::string script = Temp().WriteFile("default.cxx", "x");
    EXPECT_FALSE(project.SaveToFile((Temp() / "plugin.dat").c_str(), script.c_str(), nullptr));
}

// These documents lack the other keys, so the read's result is not checked, just the key. The
// second read reuses the record and must drop the 32-character key left by the first.
TEST_F(CHlvPlayerProjectTest, CypherKeyTextIsPaddedWithZeroDigitsOrLeftUnset)
{
    CHlvPlayerProject project;
    const std::string shortKey(32, 'C');
    const std::string xml = "<Root cypherKey128=\"" + shortKey + "\"/>";
    project.LoadFromXmlText(xml.data(), xml.size());
    EXPECT_EQ(shortKey + std::string(96, '0'), std::string(project.config.GetCypherKey(), 128));

    const std::string empty = "<Root cypherKey128=\"\"/>";
    project.LoadFromXmlText(empty.data(), empty.size());
    EXPECT_FALSE(project.config.HasCypherKey());

    // A longer text is cut at 128 characters.
    const std::string longKey = "<Root cypherKey128=\"" + std::string(200, 'D') + "\"/>";
    project.LoadFromXmlText(longKey.data(), longKey.size());
    EXPECT_EQ(std::string(128, 'D'), std::string(project.config.GetCypherKey(), 128));
}

// Each row edits the written document of a full record, reads it back and
// checks the read's result and what the record holds.
TEST_F(CHlvPlayerProjectTest, MissingOrBadKeysTable)
{
    struct Case
    {
        const char* name;
        std::function<void(std::string&)> edit;
        bool result;
        std::function<void(const CHlvPlayerProject&)> check;
    };
    // The inner lambda keeps its own copies of both texts, since the arguments are gone by the
    // time a row's edit runs. It changes the first match only, which is why the row without a name
    // searches up to short_name: the package has a name of Echo Box too.
    auto replace = [](const std::string& from, const std::string& to) {
        return [from, to](std::string& xml) {
            const auto at = xml.find(from);
            // Without this check a row whose text no longer occurs would test the unedited
            // document. A failure leaves the lambda, not the test.
            ASSERT_NE(std::string::npos, at) << from;
            xml.replace(at, from.size(), to);
        };
    };
    // Removing or spoiling a required key makes the read return false. The cypher key and the
    // output rate are not required: without a key none is set, and a rate of x falls back to 50.0,
    // both with a result of true.
    const Case cases[] = {
        {"complete", [](std::string&) {}, true, [](const CHlvPlayerProject&) {}},
        {"no description", replace("description=\"A delay &lt;with&gt; &quot;quotes&quot; &amp; more\"", ""), false,
         [](const CHlvPlayerProject& p) { EXPECT_STREQ("", p.metadata.productInfo.GetComment()); }},
        {"no name", replace(" name=\"Echo Box\" short_name", " short_name"), false,
         [](const CHlvPlayerProject& p) { EXPECT_STREQ("", p.metadata.productInfo.GetName()); }},
        {"identifier of 3", replace("identifier=\"EcBx\"", "identifier=\"EcB\""), false,
         [](const CHlvPlayerProject& p) {
             // The record held EcBx before the read, so the default code shows that it was reset
             // and that the refused text did not get in.
             EXPECT_EQ(CHlvPlayerMetadata::kDefaultCode, p.metadata.identification.identifier);
             EXPECT_EQ(0x88, p.metadata.identification.guid[8]) << "the other keys are still read";
         }},
        {"identifier of 5", replace("identifier=\"EcBx\"", "identifier=\"EcBxy\""), false,
         [](const CHlvPlayerProject& p) {
             EXPECT_EQ(CHlvPlayerMetadata::kDefaultCode, p.metadata.identification.identifier);
         }},
        {"guid of 31", replace("00112233445566778899AABBCCDDEEFF", "00112233445566778899AABBCCDDEEF"), false,
         [](const CHlvPlayerProject& p) { EXPECT_EQ(0, p.metadata.identification.guid[8]); }},
        {"guid of 33", replace("00112233445566778899AABBCCDDEEFF", "00112233445566778899AABBCCDDEEFF0"), false,
         [](const CHlvPlayerProject& p) { EXPECT_EQ(0, p.metadata.identification.guid[8]); }},
        {"category effect", replace("category=\"Delay\"", "category=\"effect\""), false,
         [](const CHlvPlayerProject& p) { EXPECT_EQ(13, p.metadata.productInfo.GetCategory()); }},
        {"category Reverb", replace("category=\"Delay\"", "category=\"Reverb\""), true,
         [](const CHlvPlayerProject& p) { EXPECT_EQ(9, p.metadata.productInfo.GetCategory()); }},
        {"no package component", replace(" component_name=\"com.acme.echo\"", ""), false,
         [](const CHlvPlayerProject& p) { EXPECT_STREQ("Acme Inc", p.metadata.packageInfo.GetManufacturer()); }},
        {"no cypher key", replace("cypherKey128=", "otherKey="), true,
         [](const CHlvPlayerProject& p) { EXPECT_FALSE(p.config.HasCypherKey()); }},
        {"no reverse id", replace(" manufacturer_reverse_id=\"com.acme\"", ""), false, [](const CHlvPlayerProject&) {}},
        {"rate not a number", replace("default_output_data_rate=\"30.5\"", "default_output_data_rate=\"x\""), true,
         [](const CHlvPlayerProject& p) { EXPECT_EQ(50.0, p.config.defaultOutputDataRate); }},
    };
    CHlvPlayerProject written;
    Fill(written);
    const std::string xml = ToXml(written);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string edited = xml;
        c.edit(edited);
        // A record full of other values: the read starts from the defaults.
        CHlvPlayerProject read;
        Fill(read);
        EXPECT_EQ(c.result, read.LoadFromXmlText(edited.data(), edited.size())) << edited;
        c.check(read);
    }
}

TEST_F(CHlvPlayerProjectTest, DefaultRecordHoldsTheDocumentedDefaults)
{
    const CHlvPlayerProject project;
    EXPECT_EQ(50.0, project.config.defaultOutputDataRate);
    EXPECT_TRUE(project.config.enableMeters);
    EXPECT_FALSE(project.config.HasCypherKey());
    EXPECT_EQ(8, project.config.audioConfiguration.GetIOConfigurations().GetCount());
    EXPECT_EQ(13, project.metadata.productInfo.GetCategory());
    // Four characters 0, each 0x30, in the form SetIdentifier produces.
    EXPECT_EQ(0x30303030u, project.metadata.identification.identifier);
}

} // namespace
