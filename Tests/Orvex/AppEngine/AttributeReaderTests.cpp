/*
 * Pins down how attribute text becomes numbers, colours, truth values and paths, and how a skin
 * parser turns attributes into names of files. The reader tests fill a CNamedAttributes directly
 * and compare it with tables of expected values. The lookup tests put small files into a temporary
 * folder, point a CSkinParser at it and compare the path that comes back. Since a parser remembers
 * whether a file existed, files have to be written before the first lookup, and Lookup builds a
 * new folder and parser per call.
 */
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Containers/IConstNamedAttributes.h"

#include "Orvex/AppEngine/ParserTestSupport.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace
{

using Halvane::Testing::ScopedTempFolder;
using Orvex::AppEngine::CSkinParser;
using Orvex::Containers::CNamedAttributes;
using Orvex::Core::CRGBColor;

// A null value leaves "v" out altogether, so the tables can tell a missing attribute from an empty
// one.
CNamedAttributes One(const char* value)
{
    CNamedAttributes attributes;
    if (value != nullptr)
        attributes.SetAttribute("v", value);
    return attributes;
}

TEST(AttributeReaders, NumbersAsTable)
{
    struct Case
    {
        const char* value;
        int asInt;
        int asStrictInt;
        double asDouble;
    };
    // The fallback is -1, so -1 here means that no number was read. The plain integer reader takes
    // leading digits and the words true and false, while the strict one refuses trailing text:
    // "12px" gives 12 and -1. Both clamp at the limits of int, so 99999999999 becomes 2147483647
    // and not the fallback.
    const Case cases[] = {
        {"12px", 12, -1, 12.0},
        {" 7", 7, 7, 7.0},
        {"true", 1, -1, 1.0},
        {"false", 0, -1, 0.0},
        {"yes", -1, -1, -1.0},
        {"0.5dB", 0, -1, 0.5},
        {"", -1, -1, -1.0},
        {nullptr, -1, -1, -1.0},
        {"99999999999", 2147483647, 2147483647, 99999999999.0},
        {"-99999999999", -2147483647 - 1, -2147483647 - 1, -99999999999.0},
    };
    for (const Case& c : cases)
    {
        const CNamedAttributes attributes = One(c.value);
        const char* label = c.value != nullptr ? c.value : "missing";
        EXPECT_EQ(attributes.GetIntValue("v", -1), c.asInt) << label;
        EXPECT_EQ(attributes.GetStrictIntValue("v", -1), c.asStrictInt) << label;
        EXPECT_EQ(attributes.GetDoubleValue("v", -1.0), c.asDouble) << label;
        EXPECT_EQ(attributes.GetFloatValue("v", -1.0F), static_cast<float>(c.asDouble)) << label;
    }
}

TEST(AttributeReaders, ColoursWordsAndEquality)
{
    EXPECT_EQ(One("#FF8000").GetColorValue("v", CRGBColor{1, 2, 3}), (CRGBColor{255, 128, 0}));
    // The leading # is required: without it the fallback 1, 2, 3 comes back, as for a missing
    // attribute.
    EXPECT_EQ(One("FF8000").GetColorValue("v", CRGBColor{1, 2, 3}), (CRGBColor{1, 2, 3}));
    EXPECT_EQ(One(nullptr).GetColorValue("v", CRGBColor{1, 2, 3}), (CRGBColor{1, 2, 3}));
    // Short text is read as one hexadecimal number, not as digit pairs from the left, so #12 is
    // 0x000012 and lands in blue.
    EXPECT_EQ(One("#12").GetColorValue("v", CRGBColor{1, 2, 3}), (CRGBColor{0, 0, 0x12}));

    struct Case
    {
        const char* value;
        bool isTrue;
        bool isFalse;
    };
    // IsTrue and IsFalse are not opposites: the match is case-sensitive, and "TRUE" or a missing
    // attribute answers false to both.
    const Case words[] = {{"true", true, false},  {"1", true, false}, {"TRUE", false, false},
                          {"false", false, true}, {"0", false, true}, {nullptr, false, false}};
    for (const Case& c : words)
    {
        EXPECT_EQ(One(c.value).IsTrue("v"), c.isTrue) << (c.value ? c.value : "missing");
        EXPECT_EQ(One(c.value).IsFalse("v"), c.isFalse) << (c.value ? c.value : "missing");
    }
    EXPECT_TRUE(One("a").IsValueEqual("v", "a"));
    EXPECT_FALSE(One("a").IsValueEqual("v", "A"));
    EXPECT_FALSE(One("a").IsValueEqual("v", nullptr));
    // A null comparison value stands for a missing attribute, which differs from an empty string.
    EXPECT_TRUE(One(nullptr).IsValueEqual("v", nullptr));
    EXPECT_FALSE(One(nullptr).IsValueEqual("v", ""));
}

TEST(AttributeReaders, PrefixCopiesAndPaths)
{
    CNamedAttributes attributes;
    attributes.SetAttribute("knob_image", "k.png");
    attributes.SetAttribute("image_size", "3");
    CNamedAttributes out;
    // The prefix must stand at the start of the name and is cut off in the copy: knob_image
    // becomes image, and image_size is left behind.
    attributes.CopyValuesWithPrefix(out, "knob_");
    EXPECT_EQ(AppEngineTest::AttributesText(out), "image=k.png");
    CNamedAttributes all;
    attributes.CopyValuesWithPrefix(all, "");
    EXPECT_EQ(all.GetCount(), 2);

    attributes.SetAttribute("rel", "a\\..\\b/c.png");
    attributes.SetAttribute("abs", "/x/./y.png");
    // GetPathValue hands over a char array that the caller frees with delete[], or null when the
    // attribute is missing.
    const std::unique_ptr<char[]> relative(attributes.GetPathValue("rel", "/skins/"));
    const std::unique_ptr<char[]> absolute(attributes.GetPathValue("abs", "/skins"));
    EXPECT_STREQ(relative.get(), "/skins/b/c.png");
    EXPECT_STREQ(absolute.get(), "/x/y.png");
    EXPECT_EQ(attributes.GetPathValue("none", "/skins"), nullptr);
}

// A relative path joined to its folder is normalised as a whole, so that one
// file has one name whichever way the markup reaches it.
TEST(AttributeReaders, RelativePathsAreNormalisedAfterTheJoin)
{
    struct Case
    {
        const char* value;
        const char* folder;
        const char* path;
    };
    // Joining comes first: ../img/./x.png in /base/sub is /base/sub/../img/./x.png and becomes
    // /base/img/x.png. An absolute value ignores the folder. An empty value names the folder
    // itself, whereas a missing attribute gives null. With an empty folder there is nothing for a
    // leading .. to remove, so it is kept.
    const Case cases[] = {
        {"../img/./x.png", "/base/sub", "/base/img/x.png"},
        {"../../x.png", "/a/b/c/", "/a/x.png"},
        {"..\\up.png", "/base/sub", "/base/up.png"},
        {"x//y/", "/base//", "/base/x/y"},
        {"sub/../..", "/base/sub", "/base"},
        {"", "/base/sub/", "/base/sub"},
        {"/abs/../y.png", "/base", "/y.png"},
        {"../x.png", "", "../x.png"},
    };
    for (const Case& c : cases)
    {
        CNamedAttributes attributes;
        attributes.SetAttribute("file", c.value);
        const std::unique_ptr<char[]> path(attributes.GetPathValue("file", c.folder));
        ASSERT_NE(path, nullptr) << c.value;
        EXPECT_STREQ(path.get(), c.path) << c.value << " in " << c.folder;
    }
}

TEST(FileLookups, OnlyRegularFilesExistAndAnswersAreKept)
{
    ScopedTempFolder folder;
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A pipe, a device and a folder are all present on disk, so a bare existence test would
    // wrongly accept them.
    EXPECT_FALSE(parser.IsExistingFile(fifo.c_str()));
    EXPECT_FALSE(parser.IsExistingFile("/dev/zero"));
    EXPECT_FALSE(parser.IsExistingFile(folder.Text().c_str()));
    EXPECT_FALSE(parser.IsExistingFile(""));
    EXPECT_FALSE(parser.IsExistingFile(nullptr));

    const std::string late = folder / "late.png";
    EXPECT_FALSE(parser.IsExistingFile(late.c_str()));
    folder.WriteFile("late.png", "x");
    // The first answer for this path is kept although the file now exists; a new parser, which has
    // not asked yet, sees it.
    EXPECT_FALSE(parser.IsExistingFile(late.c_str()));
    EXPECT_TRUE(CSkinParser(&log).IsExistingFile(late.c_str()));
}

// Answers one variant lookup with the given files present in a new folder.
std::string Lookup(const std::vector<std::string>& files, const CNamedAttributes& attributes,
                   const std::vector<const char*>& parts, const std::vector<const char*>& suffixes)
{
    ScopedTempFolder folder;
    for (const std::string& file : files)
        folder.WriteFile(file, "x");
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    parser.SetCurrentFolder(folder.Text().c_str());
    // An empty suffix list selects the variant search over the parts alone. Either call returns an
    // array that has to be freed here.
    char* found =
        suffixes.empty()
            ? parser.FindFileVariant(attributes, const_cast<const char**>(parts.data()), static_cast<int>(parts.size()))
            : parser.FindFileVariantWithSuffixes(
                  attributes, const_cast<const char**>(parts.data()), static_cast<int>(parts.size()),
                  const_cast<const char**>(suffixes.data()), static_cast<int>(suffixes.size()));
    const std::unique_ptr<char[]> owned(found);
    if (found == nullptr)
        return "(none)";
    std::string path = found;
    return path.substr(folder.Text().size() + 1);
}

TEST(FileLookups, VariantOrderFollowsWhichFilesExist)
{
    CNamedAttributes attributes;
    attributes.SetAttribute("image", "knob.png");
    struct Case
    {
        std::vector<std::string> files;
        const char* expected;
    };
    // Suffixes {"_mouse", "_mask"}: image_mouse_mask, image_mouse + _mask,
    // knob_mouse_mask.png, image_mask, knob_mask.png.
    const Case cases[] = {
        {{"knob.png", "knob_mouse_mask.png", "knob_mask.png"}, "knob_mouse_mask.png"},
        {{"knob.png", "knob_mask.png"}, "knob_mask.png"},
        {{"knob.png"}, "(none)"},
        {{}, "(none)"},
    };
    // With knob_mouse_mask.png absent the search falls to knob_mask.png. The unsuffixed knob.png
    // is not accepted in place of a mask, so a folder holding it alone gives no result.
    for (const Case& c : cases)
        EXPECT_EQ(Lookup(c.files, attributes, {"image"}, {"_mouse", "_mask"}), c.expected) << c.expected;

    CNamedAttributes withMouse(attributes);
    // image_mouse supplies the base name for the remaining suffix: hover.png plus _mask gives
    // hover_mask.png, which is preferred to knob_mouse_mask.png.
    withMouse.SetAttribute("image_mouse", "hover.png");
    EXPECT_EQ(Lookup({"hover_mask.png", "knob_mouse_mask.png"}, withMouse, {"image"}, {"_mouse", "_mask"}),
              "hover_mask.png");
    // An attribute naming the variant itself wins without an existence test.
    CNamedAttributes withMask(attributes);
    withMask.SetAttribute("image_mouse_mask", "missing.png");
    EXPECT_EQ(Lookup({}, withMask, {"image"}, {"_mouse", "_mask"}), "missing.png");
    // A named mask that does not exist is passed over.
    CNamedAttributes namedMask(attributes);
    namedMask.SetAttribute("image_mask", "gone.png");
    EXPECT_EQ(Lookup({"knob_mask.png"}, namedMask, {"image"}, {"_mouse", "_mask"}), "knob_mask.png");
}

TEST(FileLookups, ImageVariantsOfPartsAndFilesWithoutExtension)
{
    CNamedAttributes attributes;
    attributes.SetAttribute("image", "knob.png");
    attributes.SetAttribute("plain", "noext");
    // Without suffixes the second part goes before the extension, knob.png to knob_pushed.png, and
    // here the plain image does serve as a fallback, provided that it exists.
    EXPECT_EQ(Lookup({"knob_pushed.png"}, attributes, {"image", "_pushed"}, {}), "knob_pushed.png");
    EXPECT_EQ(Lookup({}, attributes, {"image", "_pushed"}, {}), "(none)");
    EXPECT_EQ(Lookup({"knob.png"}, attributes, {"image", "_pushed"}, {}), "knob.png");
    EXPECT_EQ(Lookup({"noext"}, attributes, {"plain", "_pushed"}, {}), "noext");

    ScopedTempFolder folder;
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    parser.SetCurrentFolder("/s");
    // GetPathAttribute builds the name without looking for a file, so /s need not exist. No
    // image_down attribute is set, so the name comes from knob.png with _down before its
    // extension.
    const std::unique_ptr<char[]> fallback(parser.GetPathAttribute(attributes, "image", "_down", "_down"));
    EXPECT_STREQ(fallback.get(), "/s/knob_down.png");
    const std::unique_ptr<char[]> plain(parser.GetPathAttribute(attributes, "image", nullptr, nullptr));
    EXPECT_STREQ(plain.get(), "/s/knob.png");
    // A null last argument rules out deriving the name from the image, so the missing image_down
    // gives null.
    EXPECT_EQ(parser.GetPathAttribute(attributes, "image", "_down", nullptr), nullptr);
}

} // namespace
