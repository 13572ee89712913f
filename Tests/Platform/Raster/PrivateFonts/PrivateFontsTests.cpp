// Fontconfig here knows only DejaVuSans.ttf (copied into a temporary font
// folder before the first test), so "DejaVu Serif" falls back to DejaVu Sans
// until DejaVuSerif.ttf is added as a private font.
#include "Platform/Raster/Fonts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/PrivateFonts.h"
#include "Support/DejaVuFontConfig.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Platform::Raster;

const ::testing::Environment* const g_fonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf"}));

const std::string kSerifFile = std::string(OrvexTest::kDejaVuFolder) + "/DejaVuSerif.ttf";

// The family fontconfig matches for a face name now.
std::string MatchedFamily(const char* face)
{
    LogFont description;
    description.height = -12;
    description.weight = 400;
    CopyFaceName(face, description.faceName);
    FontHandle font = CreateFontIndirect(description);
    const std::string family = GetFontMatchedFamily(font);
    DeleteObject(font);
    return family;
}

TEST(PrivateFonts, FilesWithoutAFontAreRefused)
{
    Halvane::Testing::ScopedTempFolder temp;
    const std::string text = temp.WriteFile("notes.ttf", "not a font at all\n");
    for (const std::string& path : {std::string(), temp / "missing.ttf", text, temp.Text()})
        EXPECT_FALSE(AddPrivateFontFile(path.c_str())) << path;
    EXPECT_FALSE(AddPrivateFontFile(nullptr));
    EXPECT_EQ(RemovePrivateFontFile(text.c_str()), 0);
    EXPECT_EQ(RemovePrivateFontFile(nullptr), 0);
}

TEST(PrivateFonts, AddedFaceMatchesUntilRemovedAsOftenAsAdded)
{
    ASSERT_EQ(MatchedFamily("DejaVu Sans"), "DejaVu Sans");
    ASSERT_EQ(MatchedFamily("DejaVu Serif"), "DejaVu Sans");

    EXPECT_TRUE(AddPrivateFontFile(kSerifFile.c_str()));
    EXPECT_EQ(MatchedFamily("DejaVu Serif"), "DejaVu Serif");
    EXPECT_TRUE(AddPrivateFontFile(kSerifFile.c_str()));

    EXPECT_NE(RemovePrivateFontFile(kSerifFile.c_str()), 0);
    EXPECT_EQ(MatchedFamily("DejaVu Serif"), "DejaVu Serif");
    EXPECT_NE(RemovePrivateFontFile(kSerifFile.c_str()), 0);
    EXPECT_EQ(MatchedFamily("DejaVu Serif"), "DejaVu Sans");
    EXPECT_EQ(RemovePrivateFontFile(kSerifFile.c_str()), 0);
    // The installed faces are untouched by the rebuild.
    EXPECT_EQ(MatchedFamily("DejaVu Sans"), "DejaVu Sans");
}

TEST(PrivateFonts, RemovingOneFileKeepsTheOthers)
{
    const std::string mono = std::string(OrvexTest::kDejaVuFolder) + "/DejaVuSansMono.ttf";
    ASSERT_TRUE(AddPrivateFontFile(kSerifFile.c_str()));
    ASSERT_TRUE(AddPrivateFontFile(mono.c_str()));
    EXPECT_NE(RemovePrivateFontFile(kSerifFile.c_str()), 0);
    EXPECT_EQ(MatchedFamily("DejaVu Serif"), "DejaVu Sans");
    EXPECT_EQ(MatchedFamily("DejaVu Sans Mono"), "DejaVu Sans Mono");
    EXPECT_NE(RemovePrivateFontFile(mono.c_str()), 0);
    EXPECT_EQ(MatchedFamily("DejaVu Sans Mono"), "DejaVu Sans");
}

} // namespace
