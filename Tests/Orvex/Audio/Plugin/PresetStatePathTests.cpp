#include "Orvex/Audio/Plugin/PresetStatePath.h"

#include "Orvex/Serialization/CMemDataObject.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvex::Audio::Plugin::MakeStoredPresetPath;
using Orvex::Audio::Plugin::NormalisePresetPath;
using Orvex::Audio::Plugin::PresetFolders;
using Orvex::Audio::Plugin::ReadPresetPathKeys;
using Orvex::Audio::Plugin::ResolveStoredPresetPath;
using Orvex::Audio::Plugin::WritePresetPathKeys;
using Orvex::Serialization::CMemDataObject;

// The snapshots of the undo history hold only what changed.
class IncrementalStore : public CMemDataObject
{
public:
    bool IsIncremental() const override { return true; }
};
using Orvex::Audio::Plugin::StoredPresetPath;

// A stored path and what it resolves to. Constructed, not an aggregate: GCC 12
// at -O3 warns (maybe-uninitialized) about the unwinding path of an array of
// aggregates that hold strings.
struct ResolveCase
{
    ResolveCase(std::string path, int root, std::string resolvedPath, bool searchFactorySub = false)
        : stored{std::move(path), root}, resolved(std::move(resolvedPath)), search(searchFactorySub)
    {
    }
    StoredPresetPath stored;
    std::string resolved;
    bool search;
};

TEST(PresetStatePath, Normalises)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},   {"a\\b\\c.preset", "a/b/c.preset"}, {"/p/./a/../b/", "/p/b"}, {"a/..", ""}, {"../x", "../x"},
        {"/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalisePresetPath(c.in), c.out) << c.in;
}

class PresetStatePathFolders : public ::testing::Test
{
protected:
    Halvane::Testing::ScopedTempFolder temp;
    PresetFolders folders{temp / "factory", temp / "user"};

    void SetUp() override
    {
        std::filesystem::create_directories(folders.factory + "/Bank");
        std::filesystem::create_directories(folders.user);
        std::filesystem::create_directories(temp / "outside");
    }
};

TEST_F(PresetStatePathFolders, StoresRelativeToTheFirstFolderThatHoldsIt)
{
    const struct
    {
        std::string path;
        std::string stored;
        int root;
    } cases[] = {
        {folders.factory + "/Bank/A.preset", "Bank/A.preset", 0},
        {folders.user + "\\B.preset", "B.preset", 1},
        // The comparison ignores case.
        {temp / "USER/C.preset", "C.preset", 1},
        // A folder name that only starts like a presets folder does not hold it.
        {temp / "userx/D.preset", temp / "userx/D.preset", -1},
        {"", "", -1},
    };
    for (const auto& c : cases)
    {
        const StoredPresetPath stored = MakeStoredPresetPath(c.path, folders);
        EXPECT_EQ(stored.path, c.stored) << c.path;
        EXPECT_EQ(stored.root, c.root) << c.path;
    }
}

TEST_F(PresetStatePathFolders, ResolvesOnlyPresetFilesInsideTheFolders)
{
    const std::vector<ResolveCase> cases = {
        {"Bank/A.preset", 0, folders.factory + "/Bank/A.preset"},
        {"Bank\\A.preset", 1, folders.user + "/Bank/A.preset"},
        // A relative path with an unknown root reads as the factory folder.
        {"A.preset", 7, folders.factory + "/A.preset"},
        {"A.preset", -1, folders.factory + "/A.preset"},
        {folders.user + "/B.preset", -1, folders.user + "/B.preset"},
        {"", 0, ""},
        // Anything a later save could turn into an overwrite elsewhere.
        {"../outside/A.preset", 0, ""},
        {"Bank/../../outside/A.preset", 1, ""},
        {temp / "outside/A.preset", -1, ""},
        {"Bank/A.txt", 0, ""},
        {"Bank", 0, ""},
        {".preset", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveStoredPresetPath(c.stored, folders), c.resolved) << c.stored.path;
}

TEST_F(PresetStatePathFolders, RejectsALinkThatLeadsOutOfTheFolders)
{
    std::filesystem::create_directory_symlink(temp / "outside", folders.user + "/Escape");
    std::ofstream(temp / "outside/X.preset") << "<Preset/>";
    EXPECT_EQ(ResolveStoredPresetPath({"Escape/X.preset", 1}, folders), "");
    EXPECT_EQ(ResolveStoredPresetPath({"Escape/New.preset", 1}, folders), "");
}

TEST_F(PresetStatePathFolders, FindsAMissingPresetUnderTheFactorySubFolder)
{
    const std::string sub = folders.factory + "/Factory Presets";
    std::filesystem::create_directories(sub + "/Bank");
    std::ofstream(sub + "/Bank/Moved.preset") << "<Preset/>";
    std::ofstream(folders.user + "/Kept.preset") << "<Preset/>";
    std::ofstream(sub + "/Kept.preset") << "<Preset/>";

    const std::vector<ResolveCase> cases = {
        {"Bank/Moved.preset", 0, sub + "/Bank/Moved.preset", true},
        {"Bank/Moved.preset", 1, sub + "/Bank/Moved.preset", true},
        {"Bank/Moved.preset", 0, folders.factory + "/Bank/Moved.preset", false},
        // An existing file is kept, and a file missing everywhere keeps its path.
        {"Kept.preset", 1, folders.user + "/Kept.preset", true},
        {"Gone.preset", 0, folders.factory + "/Gone.preset", true},
        // The sub-folder offers no way out either.
        {"../../outside/X.preset", 0, "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveStoredPresetPath(c.stored, folders, c.search), c.resolved)
            << c.stored.path << " search " << c.search;
}

TEST_F(PresetStatePathFolders, KeysRoundTripAndFallBackPerStreamKind)
{
    const std::string user = folders.user + "/B.preset";
    const std::string factory = folders.factory + "/Bank/A.preset";
    CMemDataObject written;
    EXPECT_TRUE(WritePresetPathKeys(written, user, folders));
    char* text = nullptr;
    ASSERT_TRUE(written.ReadString("currentPresetFilePath", text));
    EXPECT_STREQ(text, "B.preset");
    delete[] text;
    EXPECT_EQ(ReadPresetPathKeys(written, factory, folders, false), user);

    CMemDataObject complete;
    IncrementalStore partial;
    EXPECT_EQ(ReadPresetPathKeys(complete, factory, folders, false), "");
    EXPECT_EQ(ReadPresetPathKeys(partial, factory, folders, false), factory);
    // A root alone does not move the current preset to the other folder.
    partial.WriteInt("currentPresetFileRoot", 1);
    EXPECT_EQ(ReadPresetPathKeys(partial, factory, folders, false), factory);
    // Without a root the path reads against the root of the current preset.
    complete.WriteString("currentPresetFilePath", "C.preset");
    EXPECT_EQ(ReadPresetPathKeys(complete, user, folders, false), folders.user + "/C.preset");
    complete.WriteString("currentPresetFilePath", "");
    EXPECT_EQ(ReadPresetPathKeys(complete, user, folders, false), "");
    partial.WriteString("currentPresetFilePath", "../../../etc/passwd.preset");
    EXPECT_EQ(ReadPresetPathKeys(partial, user, folders, false), "");
}

} // namespace
