/*
 * Loads fonts named by LOAD_FONT elements and checks the load result, the logged errors, the
 * skin's list of font files and the private font registrations of the raster platform. Those
 * registrations outlive a single skin load, so the helper holding the copied face removes whatever
 * is left of them at its end. One test measures text drawn with and without the face, and another
 * puts a folder-confined parser between the skin factory and an existing font file.
 */
#include "SkinUITestSupport.h"

#include "Fuzz/FolderConfinedParser.h"

#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Platform/Raster/PrivateFonts.h"
#include "Support/DejaVuFontConfig.h"
#include "Support/ScopedTempFolder.h"

#include <algorithm>
#include <filesystem>

namespace SkinUITest
{
namespace
{

bool HasErrors(const std::vector<std::string>& messages)
{
    // Searching backwards from position 0 can match at the very start alone, so an "E: " further
    // along a line does not count as an error.
    return std::any_of(messages.begin(), messages.end(), [](const std::string& line) { return line.rfind("E: ", 0) == 0; });
}

TEST(SkinUILoadFont, MissingFilesAndAttributes)
{
    Halvane::Testing::ScopedTempFolder temp;
    const std::string missing = temp / "missing.ttf";
    // The "error" text is null where loading must stay silent, and "recorded" says whether the
    // path still lands in the skin's font file list. A failed load is recorded too; an element
    // without a file attribute is not. The value "1" does not count as true for ignore_missing.
    const struct
    {
        std::string element;
        bool loaded;
        const char* error;
        bool recorded;
    } cases[] = {
        {R"(<LOAD_FONT file=")" + missing + R"(" ignore_missing="true"/>)", true, nullptr, true},
        {R"(<LOAD_FONT file=")" + missing + R"(" ignore_missing="1"/>)", false, "Could not load font ", true},
        {R"(<LOAD_FONT file=")" + missing + R"("/>)", false, "Could not load font ", true},
        {R"(<LOAD_FONT ignore_missing="true"/>)", false, "Cannot load font. \"file\" attribute missing.", false},
    };
    for (const auto& test : cases)
    {
        // A new fixture for each case keeps messages and recorded files from adding up across
        // cases.
        CSkinUIFixture fixture;
        EXPECT_EQ(fixture.factory.LoadSkinText(("<SKIN>" + test.element + "</SKIN>").c_str()), test.loaded)
            << test.element;
        const std::vector<std::string> messages = fixture.Messages();
        if (test.error == nullptr)
        {
            EXPECT_FALSE(HasErrors(messages)) << test.element;
        }
        else
        {
            // The third case, for example, expects "E: Could not load font " followed by the full
            // path, while the fourth expects its text without a path. Counting to exactly 1 also
            // catches an error that is reported twice.
            const std::string error = std::string("E: ") + test.error + (test.recorded ? missing : "");
            EXPECT_EQ(std::count(messages.begin(), messages.end(), error), 1) << test.element;
        }
        EXPECT_EQ(fixture.host.skinUI->fontFiles,
                  test.recorded ? std::vector<std::string>{missing} : std::vector<std::string>{})
            << test.element;
    }
}

// A skin file beside a copy of the monospaced face, which fontconfig does
// not know of itself here.
struct CMonoFontSkin
{
    CMonoFontSkin()
    {
        std::filesystem::copy_file(std::string(OrvexTest::kDejaVuFolder) + "/DejaVuSansMono.ttf", font);
    }
    ~CMonoFontSkin()
    {
        // Removal returns nonzero as long as it took a registration away, so the loop drains
        // however many a test left. It runs before the temp member is destroyed, while the file is
        // still there.
        while (Platform::Raster::RemovePrivateFontFile(font.c_str()) != 0)
        {
        }
    }
    std::string Write(const std::string& content) const { return temp.WriteFile("skin.xml", content); }

    Halvane::Testing::ScopedTempFolder temp;
    // This initializer reads temp, so temp has to stay declared above it.
    const std::string font = temp / "Mono.ttf";
};

TEST(SkinUILoadFont, LoadingTwiceKeepsOneRegistration)
{
    CMonoFontSkin mono;
    CSkinUIFixture fixture;
    const std::string skin = mono.Write(R"(<SKIN><LOAD_FONT file="Mono.ttf"/><LOAD_FONT file="Mono.ttf"/></SKIN>)");
    ASSERT_TRUE(fixture.factory.LoadSkinFile(skin.c_str()));
    // Each element adds an entry, even for the same file, and the relative "Mono.ttf" has become
    // the full path beside the skin file.
    EXPECT_EQ(fixture.host.skinUI->fontFiles, (std::vector<std::string>{mono.font, mono.font}));
    // The first removal takes the single registration and the second finds none. Had the second
    // element registered the face again, the second removal would return nonzero too.
    EXPECT_NE(Platform::Raster::RemovePrivateFontFile(mono.font.c_str()), 0);
    EXPECT_EQ(Platform::Raster::RemovePrivateFontFile(mono.font.c_str()), 0);
}

// The widths of "iii" and "WWW" in the monospaced face, drawn by a skin
// that loads the face first or not.
std::pair<int, int> TextWidths(const CMonoFontSkin& mono, bool loadFont)
{
    CSkinUIFixture fixture;
    const std::string skin = mono.Write(std::string("<SKIN>") + (loadFont ? R"(<LOAD_FONT file="Mono.ttf"/>)" : "") +
                                        R"(<TEXT font_face="DejaVu Sans Mono" value="iii"/>)"
                                        R"(<TEXT font_face="DejaVu Sans Mono" value="WWW"/></SKIN>)");
    EXPECT_TRUE(fixture.factory.LoadSkinFile(skin.c_str()));
    const auto& widgets = fixture.host.skinUI->lightWidgets;
    // The pair of -1 fails the caller's comparisons instead of letting it index widgets that were
    // not built.
    if (widgets.size() != 2)
        return {-1, -1};
    return {widgets[0]->GetSize().width, widgets[1]->GetSize().width};
}

TEST(SkinUILoadFont, LoadedFaceDrawsTheSkinsTexts)
{
    CMonoFontSkin mono;
    // The run without the font comes first, so nothing the other run registers can affect it. The
    // fallback face is proportional, which makes "iii" narrower than "WWW"; equal widths
    // afterwards show that the monospaced face was used.
    const std::pair<int, int> before = TextWidths(mono, false);
    EXPECT_LT(before.first, before.second);
    const std::pair<int, int> after = TextWidths(mono, true);
    // Two empty texts would also have equal widths, so the width must be positive as well.
    EXPECT_GT(after.first, 0);
    EXPECT_EQ(after.first, after.second);
}

TEST(SkinUILoadFont, ReadsOnlyFilesTheParserMayRead)
{
    CMonoFontSkin mono;
    Halvane::Testing::ScopedTempFolder other;
    Orvex::CoreUtilities::CMemMessageLog log;
    // The parser is confined to a different folder from the one holding the font. The font file
    // does exist, so its absence cannot explain the failure.
    HalvaneFuzz::CFolderConfinedParser parser(&log, other.Text() + "/");
    Orvex::Testing::CTestSkinHost host;
    Orvex::AppEngine::CSkinUIFactory factory(&log, &parser, host.skinWidget);
    const std::string element = R"(<LOAD_FONT file=")" + mono.font + R"("/>)";
    EXPECT_FALSE(factory.LoadSkinText(("<SKIN>" + element + "</SKIN>").c_str()));
    const std::vector<std::string> messages = AppEngineTest::Messages(log);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "E: Could not load font " + mono.font), 1);
    // A return of 0 shows that the refused file was not registered on the way to the error.
    EXPECT_EQ(Platform::Raster::RemovePrivateFontFile(mono.font.c_str()), 0);
}

} // namespace
} // namespace SkinUITest
