/*
 * Checks that the action writes a fresh GUID as text into a string of the model, and that the
 * helpers turn GUID bytes into that text. The fixture registers an empty string as "guid"; an
 * action made with that string_id connects to it, and running the action replaces its value. Each
 * text is then handed to SetGuidText, to show that it parses back.
 */
#include "Filters/App/CHalvaneGenerateGUIDAction.h"

#include "AppActionTest.h"
#include "Filters/CHlvPlayerMetadata.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{

using Orvex::DataModel::Objects::CCaptureString;

class GUIDActionTest : public Halvane::Testing::AppActionTest
{
protected:
    void SetUp() override
    {
        AppActionTest::SetUp();
        model.Add("guid", guid);
    }

    CCaptureString guid;
};

TEST_F(GUIDActionTest, EachRunWritesANewGuidTheExportAccepts)
{
    bool connected = false;
    auto action = Make(PluginsFilters::CHalvaneGenerateGUIDActionFactory(), {{"string_id", "guid"}}, &connected);
    ASSERT_TRUE(connected);
    std::string texts[2];
    for (std::string& text : texts)
    {
        action->Execute();
        text = guid.GetValue();
        EXPECT_EQ(text.size(), 32u);
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
        PluginsFilters::CHlvPlayerMetadata::Identification ids;
        EXPECT_TRUE(PluginsFilters::SetGuidText(ids, text.c_str()));
    }
    // Both texts come from the same action object, so a GUID made once and kept would fail here.
    EXPECT_NE(texts[0], texts[1]);
}

TEST_F(GUIDActionTest, UnknownStringConnectsNothingAndExecutesQuietly)
{
    // Starts as true, so the false below has to come from Make.
    bool connected = true;
    auto action = Make(PluginsFilters::CHalvaneGenerateGUIDActionFactory(), {{"string_id", "other"}}, &connected);
    EXPECT_FALSE(connected);
    action->Execute();
    EXPECT_STREQ(guid.GetValue(), "");
    auto unnamed = Make(PluginsFilters::CHalvaneGenerateGUIDActionFactory(), {}, &connected);
    EXPECT_FALSE(connected);
}

// The first three fields lie low byte first, so 33 22 11 00 reads as 00112233; the last eight
// bytes keep their order.
TEST(GuidText, IsTheGuidsDigitsInTextOrder)
{
    // {00112233-4455-6677-8899-AABBCCDDEEFF} as it lies in memory.
    const std::uint8_t guid[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                   0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    // 32 digits and the terminating null.
    char text[33];
    PluginsFilters::GuidToText(guid, text);
    EXPECT_STREQ(text, "00112233445566778899AABBCCDDEEFF");
    const std::unique_ptr<char[]> made(PluginsFilters::MakeGuidText());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made.get()).size(), 32u);
}

} // namespace
