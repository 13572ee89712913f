/*
 * Runs the section callback builder against a real script engine, with script files written to a
 * temporary folder. One test records what the callback receives and shows that sections handed to
 * it stay out of the module. The other makes the callback refuse a section, then builds the same
 * file with no callback set.
 */
#include "Orvex/AngelScriptEngine/CSectionCallbackBuilder.h"

#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Orvex::AngelScriptEngine::CSectionCallbackBuilder;

struct Section
{
    std::string name;
    std::string text;
};

// Copies the text by its length and the name as a string, so the record outlives the call. The
// user pointer must be the vector passed to SetSectionCallback.
int Record(const char* text, std::size_t length, const char* name, int, CSectionCallbackBuilder&, void* user)
{
    static_cast<std::vector<Section>*>(user)->push_back({name, std::string(text, length)});
    return 0;
}

int Refuse(const char*, std::size_t, const char*, int, CSectionCallbackBuilder&, void*)
{
    return -1;
}

class CSectionCallbackBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.Init(&m_log)); }

    Halvane::Testing::ScopedTempFolder m_temp;
    Orvex::CoreUtilities::CMemMessageLog m_log;
    Orvex::AngelScriptEngine::CASEngine m_engine;
};

TEST_F(CSectionCallbackBuilderTest, SectionsGoToTheCallbackIncludingSectionFirst)
{
    m_temp.WriteFile("a.as", "int a = 1;");
    m_temp.WriteFile("b.as", "#include \"a.as\"\nint b = 2;");
    const std::string main = m_temp.WriteFile("main.as", "#include \"b.as\"\nint main = 0;");
    std::vector<Section> sections;
    CSectionCallbackBuilder builder;
    builder.SetSectionCallback(&Record, &sections);
    ASSERT_GE(builder.StartNewModule(m_engine.GetScriptEngine(), "flat"), 0);
    ASSERT_GE(builder.AddSectionFromFile(main.c_str()), 0);
    // main.as includes b.as, which includes a.as, so three sections arrive, each file before the
    // one it includes.
    ASSERT_EQ(3u, sections.size());
    EXPECT_NE(std::string::npos, sections[0].name.find("main.as"));
    EXPECT_NE(std::string::npos, sections[0].text.find("int main = 0;"));
    EXPECT_NE(std::string::npos, sections[1].text.find("int b = 2;"));
    // a.as has no include line, so its text can be compared whole; the others are only searched.
    EXPECT_EQ("int a = 1;", sections[2].text);
    EXPECT_FALSE(builder.SectionFailed());
    ASSERT_GE(builder.BuildModule(), 0);
    EXPECT_EQ(0u, builder.GetModule()->GetGlobalVarCount()) << "nothing reached the module";
}

TEST_F(CSectionCallbackBuilderTest, RefusedSectionFailsAndNoCallbackBuildsAsUsual)
{
    const std::string main = m_temp.WriteFile("main.as", "int value = 3;");
    CSectionCallbackBuilder refusing;
    refusing.SetSectionCallback(&Refuse, nullptr);
    ASSERT_GE(refusing.StartNewModule(m_engine.GetScriptEngine(), "refused"), 0);
    // The result is ignored here, because the refusal is read from SectionFailed.
    refusing.AddSectionFromFile(main.c_str());
    EXPECT_TRUE(refusing.SectionFailed());

    CSectionCallbackBuilder plain;
    ASSERT_GE(plain.StartNewModule(m_engine.GetScriptEngine(), "plain"), 0);
    ASSERT_GE(plain.AddSectionFromFile(main.c_str()), 0);
    ASSERT_GE(plain.BuildModule(), 0);
    EXPECT_EQ(1u, plain.GetModule()->GetGlobalVarCount());
}

} // namespace
