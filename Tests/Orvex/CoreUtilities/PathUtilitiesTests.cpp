/*
 * Checks the path functions on plain text, without touching the disk. Most tests are tables of
 * input and expected output; functions that edit a CCharString are run in place, and those that
 * return a new array go through Take, which frees it. Results use forward slashes, and absolute
 * means starting with a slash, so a drive path such as "C:/x" is relative here.
 */
#include "Orvex/CoreUtilities/PathUtilities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvex::CoreUtilities
{
namespace PathUtilitiesTests
{

using Core::CCharString;

// Takes a new array returned by the path functions.
std::string Take(char* text)
{
    const std::unique_ptr<char[]> owned(text);
    // Reports null as a failure but lets the test go on, since a non-fatal check does not leave
    // the function.
    EXPECT_NE(text, nullptr);
    return text != nullptr ? std::string(text) : std::string("<null>");
}

struct TextCase
{
    const char* input;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. It names the failing input in messages instead of dumping the bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << '"' << (c.input != nullptr ? c.input : "<null>") << '"';
}

class NormalizePathTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(NormalizePathTest, Normalizes)
{
    CCharString path(GetParam().input);
    NormalizePath(path);
    EXPECT_STREQ(path.GetString(), GetParam().expected);
}

// A ".." removes the component before it and stays when there is none: in "a/b/../../.." two of
// them cancel b and a, and the third is left as "..". It also stays directly below the root, as in
// "/..". Two leading slashes before a server name are kept, but "///" shrinks to "/". Names that
// merely begin with dots, such as "..x", are ordinary components.
INSTANTIATE_TEST_SUITE_P(
    Paths, NormalizePathTest,
    ::testing::Values(TextCase{"C:/a/./b/../c/", "C:/a/c"}, TextCase{"//server/share/x/../y", "//server/share/y"},
                      TextCase{"../a", "../a"}, TextCase{"/a/./b/../c/", "/a/c"}, TextCase{"\\a\\b\\..\\c", "/a/c"},
                      TextCase{"skins\\main.xml", "skins/main.xml"}, TextCase{"a//b///c", "a/b/c"},
                      TextCase{"a/b/../../..", ".."}, TextCase{"../../a/..", "../.."}, TextCase{"a/../../b", "../b"},
                      TextCase{"./a/.", "a"}, TextCase{".", ""}, TextCase{"", ""}, TextCase{"/", "/"},
                      TextCase{"///", "/"}, TextCase{"/..", "/.."}, TextCase{"/a/..", "/"}, TextCase{"/./", "/"},
                      TextCase{"/usr/lib/", "/usr/lib"}, TextCase{"file.name.txt", "file.name.txt"},
                      TextCase{"a/.hidden/..x", "a/.hidden/..x"}));

// One path with the result of each splitting function. In each row with a path, withoutExtension
// plus extension gives fileName, and removedExtension plus extension gives the path back; keep
// this true when adding rows.
struct SplitCase
{
    const char* path;
    const char* extension;
    const char* fileName;
    const char* withoutExtension;
    const char* removedExtension;
    const char* folder;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << '"' << (c.path != nullptr ? c.path : "<null>") << '"';
}

class PathSplitTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(PathSplitTest, SplitsIntoItsParts)
{
    // A trailing slash is skipped for the name but not for the folder: "/a/b/" has the name "b"
    // and is its own folder. Null behaves like empty text and still yields an array, as Take
    // expects.
    const SplitCase& c = GetParam();
    EXPECT_EQ(Take(GetFileExtension(c.path)), c.extension);
    EXPECT_EQ(Take(GetFileName(c.path)), c.fileName);
    EXPECT_EQ(Take(GetFileNameWithoutExtension(c.path)), c.withoutExtension);
    EXPECT_EQ(Take(RemoveExtension(c.path)), c.removedExtension);
    EXPECT_EQ(Take(GetFolderPath(c.path)), c.folder);
}

// An extension is looked for in the last component only: a dot in a folder
// name ("/dir.old/file") is no extension.
INSTANTIATE_TEST_SUITE_P(Paths, PathSplitTest,
                         ::testing::Values(SplitCase{"/dir.old/file", "", "file", "file", "/dir.old/file", "/dir.old/"},
                                           SplitCase{"/dir/file", "", "file", "file", "/dir/file", "/dir/"},
                                           SplitCase{"/a/b/", "", "b", "b", "/a/b/", "/a/b/"},
                                           SplitCase{"/a/b.tar.gz", ".gz", "b.tar.gz", "b.tar", "/a/b.tar", "/a/"},
                                           SplitCase{"name.txt", ".txt", "name.txt", "name", "name", ""},
                                           SplitCase{"file.", ".", "file.", "file", "file", ""},
                                           SplitCase{"/home/.bashrc", ".bashrc", ".bashrc", "", "/home/", "/home/"},
                                           SplitCase{"/", "", "", "", "/", "/"}, SplitCase{"", "", "", "", "", ""},
                                           SplitCase{nullptr, "", "", "", "", ""}));

TEST(PathUtilitiesTest, InsertBeforeExtensionLooksInTheLastComponent)
{
    // Without an extension nothing is inserted, so "/a.d/b" stays unchanged rather than getting
    // "-2" at its end or after "/a".
    const TextCase cases[] = {
        {"/a/b.txt", "/a/b-2.txt"},
        {"/a.d/b", "/a.d/b"},
        {"b.tar.gz", "b.tar-2.gz"},
        {"", ""},
    };
    for (const TextCase& c : cases)
    {
        CCharString path(c.input);
        InsertBeforeExtension(path, "-2");
        EXPECT_STREQ(path.GetString(), c.expected) << c.input;
    }
    CCharString path("x.txt");
    InsertBeforeExtension(path, nullptr);
    EXPECT_STREQ(path.GetString(), "x.txt");
}

TEST(PathUtilitiesTest, SeparatorHelpers)
{
    CCharString path("a\\b\\c/d");
    // The result counts the replaced backslashes; the slash that was already there is not
    // included.
    EXPECT_EQ(ToForwardSlashes(path), 2);
    EXPECT_STREQ(path.GetString(), "a/b/c/d");
    CCharString empty;
    EXPECT_EQ(ToForwardSlashes(empty), 0);

    // Exactly one slash ends up between the parts, and an empty path gets none, since that would
    // turn the relative "x" into "/x".
    const TextCase appendCases[] = {{"", "x"}, {"/", "/x"}, {"/a", "/a/x"}, {"/a/", "/a/x"}};
    for (const TextCase& c : appendCases)
    {
        CCharString joined(c.input);
        AppendPathComponent(joined, "x");
        EXPECT_STREQ(joined.GetString(), c.expected) << c.input;
    }

    CCharString trailing("");
    // Empty text stays empty, because a separator would make it the root. The separator added is
    // '/', and a second call adds no other.
    EnsureTrailingBackslash(trailing);
    EXPECT_STREQ(trailing.GetString(), "");
    trailing = "/a";
    EnsureTrailingBackslash(trailing);
    EnsureTrailingBackslash(trailing);
    EXPECT_STREQ(trailing.GetString(), "/a/");

    CCharString many("/a///");
    RemoveTrailingBackslashes(many);
    EXPECT_STREQ(many.GetString(), "/a");
}

TEST(PathUtilitiesTest, IsAbsolutePath)
{
    EXPECT_TRUE(IsAbsolutePath("/x"));
    EXPECT_TRUE(IsAbsolutePath("/"));
    EXPECT_TRUE(IsAbsolutePath("//server/share"));
    EXPECT_FALSE(IsAbsolutePath("x/y"));
    EXPECT_FALSE(IsAbsolutePath("C:/x"));
    EXPECT_FALSE(IsAbsolutePath(""));
    EXPECT_FALSE(IsAbsolutePath(nullptr));
}

TEST(PathUtilitiesTest, MakeAbsolutePathJoinsOnlyRelativePaths)
{
    struct Case
    {
        const char* path;
        const char* base;
        bool made;
        const char* expected;
    };
    // The flag tells whether the path was relative, not whether a base was there: with an empty or
    // null base the result is still true and the path is only normalised. Base and path are
    // normalised together, so "./a/../b" on "/data/./x/.." gives "/data/b". Absolute paths come
    // back false but normalised too, and "\abs" counts as absolute because its backslash is taken
    // as a slash.
    const Case cases[] = {
        {"skins\\main.xml", "/data/", true, "/data/skins/main.xml"},
        {"./a/../b", "/data/./x/..", true, "/data/b"},
        {"b", "", true, "b"},
        {"b", nullptr, true, "b"},
        {"b", "/", true, "/b"},
        {"/abs/./path/", "/data", false, "/abs/path"},
        {"\\abs", "/data", false, "/abs"},
    };
    for (const Case& c : cases)
    {
        CCharString path(c.path);
        EXPECT_EQ(MakeAbsolutePath(path, c.base), c.made) << c.path;
        EXPECT_STREQ(path.GetString(), c.expected) << c.path;
    }
}

TEST(PathUtilitiesTest, MakeRelativePathIgnoresLetterCaseOfTheFolder)
{
    struct Case
    {
        const char* path;
        const char* folder;
        bool made;
        const char* expected;
    };
    // The folder has to end at a component boundary, which is why "/data" does not hold
    // "/database/x". A path equal to the folder is refused, as nothing would remain of it. A false
    // result still leaves the path normalised: "/other/./x/" becomes "/other/x".
    const Case cases[] = {
        {"/Data/Skins/x.xml", "/data", true, "Skins/x.xml"},
        {"/Data/Skins/x.xml", "/DATA/skins/", true, "x.xml"},
        {"/data/x", "/", true, "data/x"},
        {"/database/x", "/data", false, "/database/x"},
        {"/data", "/data", false, "/data"},
        {"/other/./x/", "/data", false, "/other/x"},
        {"/data/x", "", false, "/data/x"},
        {"/data/x", nullptr, false, "/data/x"},
    };
    for (const Case& c : cases)
    {
        CCharString path(c.path);
        EXPECT_EQ(MakeRelativePath(path, c.folder), c.made) << c.path << " in " << (c.folder ? c.folder : "null");
        EXPECT_STREQ(path.GetString(), c.expected) << c.path;
    }
}

class RemoveLastPathComponentTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(RemoveLastPathComponentTest, GoesOneLevelUp)
{
    CCharString path(GetParam().input);
    RemoveLastPathComponent(path);
    EXPECT_STREQ(path.GetString(), GetParam().expected);
}

// A path that cannot lose a component gets ".." added instead: "" becomes ".." and ".." becomes
// "../..". A single relative name is kept as "abc/..", while "a/.." first collapses to nothing and
// then goes up to "..". The root has no parent and stays "/".
INSTANTIATE_TEST_SUITE_P(Paths, RemoveLastPathComponentTest,
                         ::testing::Values(TextCase{"/a/b", "/a"}, TextCase{"/a/b/", "/a"}, TextCase{"abc", "abc/.."},
                                           TextCase{"", ".."}, TextCase{"..", "../.."}, TextCase{"a/..", ".."},
                                           TextCase{"../x", ".."}, TextCase{"/a", "/"}, TextCase{"/", "/"},
                                           TextCase{"a\\b\\c", "a/b"}));

TEST(PathUtilitiesTest, StringAccessWrappers)
{
    CCharString path;
    // The array must come from new[], because the string takes over this very buffer instead of
    // copying it.
    char* buffer = new char[4]{'a', '/', 'b', '\0'};
    AttachString(path, buffer);
    EXPECT_STREQ(GetPathString(path), "a/b");
    char* detached = DetachString(path);
    // The same pointer comes back, so ownership returns to the test, which has to release it with
    // delete[]. The string is left empty, not null.
    EXPECT_EQ(detached, buffer);
    EXPECT_STREQ(GetPathString(path), "");
    delete[] detached;
}

} // namespace PathUtilitiesTests
} // namespace Orvex::CoreUtilities
