/*
 * Checks how attribute texts become alignments, blend modes, styles, opacities, colors, cursors
 * and picture files. The keyword readers are tested from tables that pair a text with its code,
 * including the fallback for unknown, empty and null texts. For cursors, the parser resolves the
 * path, a recording resource manager notes which file was requested, and the log holds any
 * warning. Pictures take two steps: ResolveImageFiles finds the picture and its masks in a
 * temporary folder, and LoadImageFiles turns that result into scaled bitmaps. The last test covers
 * the default tooltip font.
 */
#include "PictureFiles.h"
#include "SkinUITestSupport.h"

#include "Orvex/AppEngine/SkinUI/SkinAttributeVocabularies.h"
#include "Orvex/Graphics/CFont.h"
#include "Orvex/Graphics/CGraphicResourcesManager.h"
#include "Orvex/Graphics/GUI/CCursor.h"
#include "Orvex/Graphics/GUI/IResourcesManager.h"
#include "Orvex/Graphics/IFontDescription.h"
#include "Orvex/Graphics/ISharedBitmap.h"
#include "Platform/Raster/Fonts.h"
#include "Support/ScopedTempFolder.h"

#include <cmath>
#include <fstream>
#include <limits>

namespace SkinUITest
{
namespace
{

namespace Vocabulary = Orvex::AppEngine::SkinVocabulary;

TEST(SkinAttributeVocabularies, AlignmentKeywordsAreExact)
{
    // The fallback passed in is 7, which no keyword yields, so a 7 shows that the text was not
    // recognized. "left" gives 0 horizontally but 7 vertically, and "Left" and "center" match on
    // neither axis.
    const struct
    {
        const char* text;
        int h;
        int v;
    } cases[] = {
        {"left", 0, 7}, {"right", 2, 7},  {"top", 7, 0}, {"bottom", 7, 2},
        {"Left", 7, 7}, {"center", 7, 7}, {"", 7, 7},    {nullptr, 7, 7},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(Vocabulary::ReadHAlign(test.text, 7), test.h) << (test.text ? test.text : "(null)");
        EXPECT_EQ(Vocabulary::ReadVAlign(test.text, 7), test.v) << (test.text ? test.text : "(null)");
    }
}

TEST(SkinAttributeVocabularies, BlendModesFollowCairosOperators)
{
    // The codes are the values of cairo_operator_t. "saturate" is not a keyword here, although
    // Cairo has that operator as 13, between plus (12) and multiply (14); like other unknown texts
    // it becomes 2, source over.
    const struct
    {
        const char* text;
        int code;
    } cases[] = {
        {"clear", 0},     {"src", 1},    {"src_over", 2}, {"dst_atop", 10}, {"xor", 11}, {"plus", 12},
        {"multiply", 14}, {"value", 28}, {"SRC", 2},      {"saturate", 2},  {"", 2},     {nullptr, 2},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Vocabulary::ParseBlendMode(test.text), test.code) << (test.text ? test.text : "(null)");
}

TEST(SkinAttributeVocabularies, StyleKeywords)
{
    const auto attributes = Attributes({{"pen", "dash_dot"},
                                        {"bad_pen", "Dash"},
                                        {"graph", "filled"},
                                        {"draw_style", "wireframe"},
                                        {"z_draw_style", "points"},
                                        {"y_draw_style", "solid"}});
    EXPECT_EQ(Vocabulary::ReadPenStyle(attributes, "pen"), 3);
    // Keywords are case-sensitive: "Dash" gives the same 0 as a missing attribute.
    EXPECT_EQ(Vocabulary::ReadPenStyle(attributes, "bad_pen"), 0);
    EXPECT_EQ(Vocabulary::ReadPenStyle(attributes, "missing"), 0);
    EXPECT_EQ(Vocabulary::ReadGraphStyle(attributes, "graph"), 2);
    // The value "dash_dot" is no graph style, so this reader falls back to 0 too.
    EXPECT_EQ(Vocabulary::ReadGraphStyle(attributes, "pen"), 0);
    // The argument is a prefix to "draw_style", and null means no prefix, so this reads
    // "wireframe".
    EXPECT_EQ(Vocabulary::ReadDrawStyle(attributes, nullptr), 1);
    EXPECT_EQ(Vocabulary::ReadDrawStyle(attributes, "z_"), 0);
    EXPECT_EQ(Vocabulary::ReadDrawStyle(attributes, "y_"), 2);
    // A missing prefixed attribute gives 2, the code of "solid". It does not inherit from the
    // unprefixed attribute, which would have given 1.
    EXPECT_EQ(Vocabulary::ReadDrawStyle(attributes, "x_"), 2);
}

TEST(SkinAttributeVocabularies, OpacityTexts)
{
    // Percentages are divided by 100 and results are clamped to 0 to 1, so "150%" gives 1.0 and
    // "-0.2" gives 0.0. Text without a usable number, "nan" included, still counts as read and
    // gives full opacity. Only empty or null text returns false and leaves the caller's value
    // alone.
    const struct
    {
        const char* text;
        bool read;
        double value;
    } cases[] = {
        {"50%", true, 0.5}, {"150%", true, 1.0}, {"-0.2", true, 0.0}, {"0.25", true, 0.25},   {"%", true, 1.0},
        {"abc", true, 1.0}, {"nan", true, 1.0},  {"", false, 0.75},   {nullptr, false, 0.75},
    };
    for (const auto& test : cases)
    {
        // Set afresh for each row, so that 0.75 afterwards means the reader did not write to it.
        double value = 0.75;
        EXPECT_EQ(Vocabulary::ReadOpacity(test.text, value), test.read) << (test.text ? test.text : "(null)");
        EXPECT_DOUBLE_EQ(value, test.value) << (test.text ? test.text : "(null)");
    }
}

TEST(SkinAttributeVocabularies, ColorsOnlyWhenNotEmpty)
{
    const auto attributes = Attributes({{"a", "#ff8000"}, {"b", ""}, {"c", "red"}});
    Orvex::Core::CRGBColor color{1, 2, 3};
    EXPECT_FALSE(Vocabulary::ReadColor(attributes, "b", color));
    EXPECT_FALSE(Vocabulary::ReadColor(attributes, "missing", color));
    // Neither failed read touched the color, so a caller can preset a default.
    EXPECT_EQ(color, (Orvex::Core::CRGBColor{1, 2, 3}));
    ASSERT_TRUE(Vocabulary::ReadColor(attributes, "a", color));
    EXPECT_EQ(color, (Orvex::Core::CRGBColor{255, 128, 0}));
    ASSERT_TRUE(Vocabulary::ReadColor(attributes, "c", color));
    // True means only that the attribute had text. The name "red" is not understood as a color,
    // yet the read succeeds and overwrites the earlier orange with black.
    EXPECT_EQ(color, (Orvex::Core::CRGBColor{0, 0, 0}));
}

// Cursor files come from here; every name asked for is kept.
class CRecordingResources : public Orvex::GUI::IResourcesManager
{
public:
    Orvex::Graphics::IGraphicResourcesManager* GetGraphicResourcesManager() override { return &graphics; }
    // Notes the name before deciding the outcome, so failed requests are kept too. On success the
    // caller owns the new cursor.
    Orvex::GUI::ICursor* GetCursor(const char* name) override
    {
        asked.emplace_back(name);
        return loadable ? Orvex::GUI::CCursor::CreateSystemCursor(2) : nullptr;
    }
    void ClearCache(bool) override {}
    void PurgeCache() override {}

    Orvex::Graphics::CGraphicResourcesManager graphics;
    std::vector<std::string> asked;
    // Off by default, so a file cursor fails to load unless the test turns this on.
    bool loadable = false;
};

struct CCursorFixture
{
    // Sets the folder before each read, so relative cursor paths resolve below "/skins/demo". The
    // caller owns the result, which is null when no cursor was made.
    std::unique_ptr<Orvex::GUI::ICursor> Read(const char* value)
    {
        parser.SetCurrentFolder("/skins/demo");
        return std::unique_ptr<Orvex::GUI::ICursor>(
            Vocabulary::ReadCursor(Attributes({{"cursor", value}}), &parser, resources, &log));
    }
    std::vector<std::string> Messages() const { return AppEngineTest::Messages(log); }
    static int Kind(const Orvex::GUI::ICursor& cursor) { return cursor.GetNativeHandle()->systemKind; }

    // Declared before the parser, which is given its address and so must be constructed after it
    // and destroyed before it.
    Orvex::CoreUtilities::CMemMessageLog log;
    Orvex::AppEngine::CSkinParser parser{&log};
    CRecordingResources resources;
};

TEST(SkinAttributeVocabularies, SystemCursorsAfterThePathIsResolved)
{
    const struct
    {
        const char* value;
        int kind;
    } cases[] = {
        {"system::normal", 0}, {"system::hand", 1},     {"system::size_h", 6}, {"system::size_up_right", 9},
        {"system::Ibeam", 12}, {"system::working", 11}, {"system::no", 10},
    };
    // The document folder is set for these reads as well, yet the system prefix is still
    // recognized and no file is requested.
    for (const auto& test : cases)
    {
        CCursorFixture fixture;
        const auto cursor = fixture.Read(test.value);
        ASSERT_NE(cursor, nullptr) << test.value;
        EXPECT_EQ(CCursorFixture::Kind(*cursor), test.kind) << test.value;
        EXPECT_TRUE(fixture.resources.asked.empty());
        EXPECT_TRUE(fixture.Messages().empty());
    }
    // The open hand is checked only for existing; its kind is left open.
    CCursorFixture fixture;
    const auto openHand = fixture.Read("system::open_hand");
    EXPECT_NE(openHand, nullptr);
}

TEST(SkinAttributeVocabularies, UnknownSystemCursorWarnsWithItsWord)
{
    CCursorFixture fixture;
    // The words are case-sensitive: "hand" is known, "Hand" is not. The reader returns null, and
    // the warning quotes just the part after "system::".
    EXPECT_EQ(fixture.Read("system::Hand"), nullptr);
    EXPECT_EQ(fixture.Messages(),
              std::vector<std::string>{"W: 'Hand': unknown system cursor. Using default cursor instead."});
}

TEST(SkinAttributeVocabularies, CursorFilesResolveAgainstTheDocumentFolder)
{
    CCursorFixture fixture;
    EXPECT_EQ(fixture.Read("pointers/../grab.cur"), nullptr);
    // The path is joined to the document folder and its dot segments are removed before the
    // manager is asked; the warning shows the same resolved path.
    EXPECT_EQ(fixture.resources.asked, std::vector<std::string>{"/skins/demo/grab.cur"});
    EXPECT_EQ(
        fixture.Messages(),
        std::vector<std::string>{"W: '/skins/demo/grab.cur': could not load cursor. Using default cursor instead."});

    // An absolute path is passed on as it is, without the document folder.
    CCursorFixture loaded;
    loaded.resources.loadable = true;
    EXPECT_NE(loaded.Read("/abs/grab.cur"), nullptr);
    EXPECT_EQ(loaded.resources.asked, std::vector<std::string>{"/abs/grab.cur"});

    // An empty value counts as no cursor at all: nothing is requested and nothing is logged.
    CCursorFixture empty;
    EXPECT_EQ(empty.Read(""), nullptr);
    EXPECT_TRUE(empty.resources.asked.empty());
    EXPECT_TRUE(empty.Messages().empty());
}

// A folder of picture files (their content does not matter to the lookup).
struct CImageFolderFixture
{
    // The temporary stream closes at the end of the statement, so the file exists on disk when
    // this returns.
    void Touch(const char* name) { std::ofstream(folder.Path() / name) << "x"; }
    std::string Path(const char* name) const { return (folder.Path() / name).string(); }
    // Resolves against the temporary folder. The parts say which picture is wanted: a base
    // attribute name, optionally followed by a suffix.
    Vocabulary::SImageFiles Resolve(std::initializer_list<std::pair<const char*, const char*>> values,
                                    std::vector<const char*> parts = {"image"})
    {
        parser.SetCurrentFolder(folder.Path().string().c_str());
        return Vocabulary::ResolveImageFiles(parser, Attributes(values), parts);
    }

    Halvane::Testing::ScopedTempFolder folder;
    Orvex::CoreUtilities::CMemMessageLog log;
    Orvex::AppEngine::CSkinParser parser{&log};
};

TEST(SkinAttributeVocabularies, MaskLookupByExtensionAndFlags)
{
    CImageFolderFixture fixture;
    for (const char* name : {"a.png", "a_mask.png", "a_mouse_mask.png", "b.PNG", "b_mask.PNG", "c.bmp", "c_mask.bmp",
                             "d.svg", "d_mask.svg"})
        fixture.Touch(name);
    const std::string none;
    // A ".png" or ".svg" picture gets no mask by default, and the ".png" rows show that a false
    // ignore_mask_file brings it in. A ".bmp" gets its mask unasked, and so does ".PNG", since the
    // extension is compared by case. The mouse mask prefers the "_mouse_mask" file and otherwise
    // takes "_mask", as for d.svg. A true ignore_mask_files beats a false ignore_mask_file, and
    // image_mask replaces only the mask, not the mouse mask.
    const struct
    {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        std::string mask;
        std::string mouseMask;
    } cases[] = {
        {{{"image", "a.png"}}, none, fixture.Path("a_mouse_mask.png")},
        {{{"image", "a.png"}, {"ignore_mask_file", "false"}},
         fixture.Path("a_mask.png"),
         fixture.Path("a_mouse_mask.png")},
        {{{"image", "a.png"}, {"ignore_mask_file", "0"}}, fixture.Path("a_mask.png"), fixture.Path("a_mouse_mask.png")},
        {{{"image", "a.png"}, {"ignore_mask_file", "true"}}, none, fixture.Path("a_mouse_mask.png")},
        {{{"image", "a.png"}, {"ignore_mouse_mask_file", "1"}}, none, none},
        {{{"image", "a.png"}, {"ignore_mask_files", "true"}, {"ignore_mask_file", "false"}}, none, none},
        {{{"image", "a.png"}, {"opaque_mouse_mask", "true"}}, none, none},
        {{{"image", "b.PNG"}}, fixture.Path("b_mask.PNG"), fixture.Path("b_mask.PNG")},
        {{{"image", "c.bmp"}}, fixture.Path("c_mask.bmp"), fixture.Path("c_mask.bmp")},
        {{{"image", "c.bmp"}, {"ignore_mask_files", "true"}}, none, none},
        {{{"image", "d.svg"}}, none, fixture.Path("d_mask.svg")},
        {{{"image", "e.bmp"}}, none, none},
        {{{"image", "a.png"}, {"image_mask", "c_mask.bmp"}, {"ignore_mask_file", "false"}},
         fixture.Path("c_mask.bmp"),
         fixture.Path("a_mouse_mask.png")},
    };
    for (const auto& test : cases)
    {
        const Vocabulary::SImageFiles files = fixture.Resolve(test.attributes);
        const std::string label = AppEngineTest::AttributesText(Attributes(test.attributes));
        // Holds for e.bmp too, which was never created: the picture's path is returned without
        // checking that the file exists, while masks are reported only when found.
        EXPECT_FALSE(files.image.empty()) << label;
        EXPECT_EQ(files.mask, test.mask) << label;
        EXPECT_EQ(files.mouseMask, test.mouseMask) << label;
    }
    EXPECT_TRUE(fixture.Resolve({}).image.empty());
}

TEST(SkinAttributeVocabularies, ImageAttributeNameFromParts)
{
    CImageFolderFixture fixture;
    fixture.Touch("k.png");
    fixture.Touch("k_hover.png");
    // There is no "image_hover" attribute, so the suffix goes into the base picture's file name
    // before the extension: "k.png" becomes "k_hover.png". The scaling still comes from the base
    // attribute's "image_scaling".
    const auto files = fixture.Resolve({{"image", "k.png"}, {"image_scaling", "1.5"}}, {"image", "_hover"});
    EXPECT_EQ(files.image, fixture.Path("k_hover.png"));
    EXPECT_DOUBLE_EQ(files.imageScaling, 1.5);
}

TEST(SkinAttributeVocabularies, LoadsPictureAtScaleWithDerivedMouseMask)
{
    CImageFolderFixture fixture;
    // Its left half transparent.
    WritePng(fixture.Path("p.png"), 4, 2, 2, 0, 2, 2);
    Orvex::Graphics::CGraphicResourcesManager resources;

    Vocabulary::SImageFiles files = fixture.Resolve({{"image", "p.png"}, {"image_scaling", "2"}});
    Orvex::Graphics::ISharedBitmap* image = nullptr;
    Orvex::Graphics::ISharedBitmap* mouseMask = nullptr;
    // The file's own scaling and the requested scale multiply: 2 times 1.5 is 3, so the 4 by 2
    // picture becomes 12 by 6. The folder has no mask file, so the mouse mask is made from the
    // picture itself, at the same size.
    EXPECT_EQ(Vocabulary::LoadImageFiles(resources, files, 1.5, image, mouseMask), 1);
    // The caller owns both bitmaps.
    std::unique_ptr<Orvex::Graphics::ISharedBitmap> ownedImage(image);
    std::unique_ptr<Orvex::Graphics::ISharedBitmap> ownedMask(mouseMask);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetSize(), Orvex::Core::C2DSize(12, 6));
    ASSERT_NE(mouseMask, nullptr);
    EXPECT_EQ(mouseMask->GetSize(), Orvex::Core::C2DSize(12, 6));

    files.opaqueMouseMask = true;
    EXPECT_EQ(Vocabulary::LoadImageFiles(resources, files, 1.0, image, mouseMask), 1);
    // The second call overwrote the raw pointer, so the owner now frees the first picture and
    // takes the new one. The first mouse mask stays with its own owner.
    ownedImage.reset(image);
    EXPECT_NE(image, nullptr);
    EXPECT_EQ(mouseMask, nullptr);

    // A missing picture: nothing, and the non-finite scale does not reach the loader.
    files = fixture.Resolve({{"image", "missing.png"}});
    // On entry image still holds the address of the previous picture, so the null check below
    // shows that a failed load clears it and leaves no stale pointer.
    EXPECT_EQ(Vocabulary::LoadImageFiles(resources, files, std::numeric_limits<double>::infinity(), image, mouseMask),
              0);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(mouseMask, nullptr);
}

TEST(SkinAttributeVocabularies, TheDefaultTooltipFontIsTheControlsOwnAndKept)
{
    CSkinUIFixture fixture;
    const Orvex::Graphics::IFontDescription& font = fixture.Handler().GetDefaultTooltipFont();
    EXPECT_EQ(font.GetSize(), -Platform::Raster::kDefaultGuiHeight);
    // Guards against the tooltip font being just a default-constructed CFont, whose size differs.
    EXPECT_NE(font.GetSize(), Orvex::Graphics::CFont().GetDescription().GetSize());
    // Both calls return the same object, so a reference taken earlier stays usable after the
    // getter is called again.
    EXPECT_EQ(&fixture.Handler().GetDefaultTooltipFont(), &font);
}

} // namespace
} // namespace SkinUITest
