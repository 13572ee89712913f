/*
 * Tests the parts that locate plug-in files: the default folders, the lookup of the folder that
 * holds a path, the check that decides whether a found file can stand in for a missing one, and
 * the cache that remembers such replacements. The check is first tried alone with a probe that
 * records its calls, then as the filter of a recursive search over a temporary folder tree. The
 * cache is tested for its order of eviction and then with several threads at once.
 */
#include "Orvex/Audio/PluginHost/PluginFolders.h"

#include "Orvex/CoreUtilities/FolderList.h"

#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Halvane::Testing::ScopedEnvironment;
using Halvane::Testing::ScopedTempFolder;
using Orvex::Audio::PluginHost::CPluginFileSearchCheck;
using Orvex::Audio::PluginHost::CPluginPathCache;
using Orvex::Audio::PluginHost::FindFolderIndexExact;
using Orvex::Audio::PluginHost::GetDefaultVST3Folder;
using Orvex::Audio::PluginHost::GetDefaultVSTFolder;

// What differs between the plug-in kinds: the variable that overrides the defaults, the folder
// below the home folder, the system folders in their expected order and the function under test.
struct FolderDefaults
{
    const char* variable;
    const char* userFolder;
    std::vector<std::string> systemFolders;
    std::string (*get)();
};

TEST(PluginFoldersTest, DefaultFoldersFollowTheVariableElseThoseThatExist)
{
    const FolderDefaults kinds[] = {
        {"VST_PATH", ".vst", {"/usr/local/lib/vst", "/usr/lib/vst"}, &GetDefaultVSTFolder},
        {"VST3_PATH", ".vst3", {"/usr/local/lib/vst3", "/usr/lib/vst3"}, &GetDefaultVST3Folder},
    };
    for (const FolderDefaults& kind : kinds)
    {
        ScopedTempFolder home;
        ScopedEnvironment environment;
        environment.Set("HOME", home.Text());
        // The variable is split at colons, and the result is joined with semicolons after tidying:
        // "/a/b/" loses its last slash, "/c//d" its double one, the empty item is dropped, and
        // "/e/../f" becomes "/f".
        environment.Set(kind.variable, "/a/b/:/c//d::/e/../f");
        EXPECT_EQ(kind.get(), "/a/b;/c/d;/f") << kind.variable;

        environment.Unset(kind.variable);
        // Which system folders exist depends on the machine running the test, so the expected text
        // is built from those found, in the listed order.
        std::string systemPart;
        for (const std::string& folder : kind.systemFolders)
            if (std::filesystem::is_directory(folder))
                systemPart += (systemPart.empty() ? "" : ";") + folder;
        EXPECT_EQ(kind.get(), systemPart) << kind.variable << ": no user folder yet";
        // The user folder counts only once it exists, and then comes before the system folders.
        std::filesystem::create_directory(home.Path() / kind.userFolder);
        const std::string user = home / kind.userFolder;
        EXPECT_EQ(kind.get(), systemPart.empty() ? user : user + ";" + systemPart) << kind.variable;
    }
}

TEST(PluginFoldersTest, FolderHoldsAPathOnlyByteForByte)
{
    Orvex::CoreUtilities::TStringVector<> folders;
    folders.Add(Orvex::Core::CCharString("/plugins/Other"));
    folders.Add(Orvex::Core::CCharString("/plugins/Fx/"));
    struct Case
    {
        const char* path;
        int index;
        const char* relative;
    };
    // The path is resolved before it is compared, so "sub/../Echo.so" ends up as "Echo.so". The
    // misses differ in case, share just the first letters of the folder's name, name the folder
    // itself, or are relative.
    const Case cases[] = {
        {"/plugins/Fx/Delay.so", 1, "Delay.so"},
        {"/plugins/Fx/sub/../Echo.so", 1, "Echo.so"},
        {"/plugins/fx/delay.so", -1, "/plugins/fx/delay.so"},
        {"/plugins/FxMore/Delay.so", -1, "/plugins/FxMore/Delay.so"},
        {"/plugins/Fx", -1, "/plugins/Fx"},
        {"relative/Delay.so", -1, "relative/Delay.so"},
    };
    for (const Case& c : cases)
    {
        // The path is both input and output: a hit cuts it down to the part below the folder, a
        // miss leaves it as it was.
        Orvex::Core::CCharString path(c.path);
        EXPECT_EQ(FindFolderIndexExact(folders, path), c.index) << c.path;
        EXPECT_STREQ(path.GetString(), c.relative) << c.path;
    }
}

TEST(PluginFileSearchCheckTest, SimilarNamesNeedALongerCommonPartTheSameExtensionAndTheProbe)
{
    struct Case
    {
        const char* missing;
        const char* candidate;
        std::size_t tolerance;
        bool accepted;
    };
    // The tolerance is 5 for the ten letters of SuperDelay and 2 for Echo and for A. The common
    // beginning has to be longer than that: "SuperD" shares 6 and passes, "Super" shares 5 and
    // fails; "Ech" shares 3 and passes, "Ec" shares 2 and fails. Case counts in the name and in
    // the extension.
    const Case cases[] = {
        {"Fx/SuperDelay.so", "SuperDelay2.so", 5, true},
        {"Fx/SuperDelay.so", "Delay.so", 5, false},
        {"Fx/SuperDelay.so", "Super.so", 5, false},
        {"Fx/SuperDelay.so", "SuperD.so", 5, true},
        {"Fx/SuperDelay.so", "SuperDelay2.SO", 5, false},
        {"Fx/SuperDelay.so", "superDelay2.so", 5, false},
        {"Acme/Echo.vst3", "Echo2.vst3", 2, true},
        {"Acme/Echo.vst3", "Ech.vst3", 2, true},
        {"Acme/Echo.vst3", "Ec.vst3", 2, false},
        {"Acme/Echo.vst3", "Delay.vst3", 2, false},
        {"A.so", "AB.so", 2, false},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> probed;
        // This probe agrees to every path and notes it, so the outcome rests on the names alone.
        CPluginFileSearchCheck check(c.missing, nullptr, [&probed](const char* path) {
            probed.emplace_back(path);
            return true;
        });
        EXPECT_EQ(check.GetTolerance(), c.tolerance) << c.missing;
        EXPECT_EQ(check.Check("/plugins", c.candidate), c.accepted) << c.candidate;
        // Only a candidate that passes the name test is probed (loaded).
        EXPECT_EQ(probed, c.accepted ? std::vector<std::string>{std::string("/plugins/") + c.candidate}
                                     : std::vector<std::string>{})
            << c.candidate;
    }
    // The name passes the test here, so the refusal comes from the probe.
    CPluginFileSearchCheck refusing("SuperDelay.so", nullptr, [](const char*) { return false; });
    EXPECT_FALSE(refusing.Check("/plugins", "SuperDelay2.so"));
    // Without a probe only the identical name is accepted. Delay2.so shares five letters, but
    // nothing can confirm that it is the right plug-in.
    CPluginFileSearchCheck sameName("Fx/Delay.so", nullptr);
    EXPECT_TRUE(sameName.Check("/plugins", "Delay.so"));
    EXPECT_FALSE(sameName.Check("/plugins", "Delay2.so"));
    EXPECT_FALSE(sameName.Check("/plugins", "delay.so"));
}

TEST(PluginFileSearchCheckTest, BundlesAreFoundByNameAndNeverEntered)
{
    ScopedTempFolder root;
    std::filesystem::create_directories(root.Path() / "Acme/Echo.vst3/Contents/x86_64-linux");
    root.WriteFile("Acme/Echo.vst3/Contents/x86_64-linux/Echo.so", "");
    // A bundle holding a file of the sought name is still not walked into.
    std::filesystem::create_directories(root.Path() / "Other.vst3/Contents");
    root.WriteFile("Other.vst3/Contents/Hidden.vst3", "");
    struct Case
    {
        const char* missing;
        const char* bundles;
        std::string found;
    };
    // With "vst3" given, a folder of that extension is itself a hit and is closed to the search,
    // so Echo.vst3 is found but neither Hidden.vst3 nor Echo.so inside. With null such folders are
    // ordinary ones: their files are found, the folder itself is not.
    const Case cases[] = {
        {"Gone/Echo.vst3", "vst3", (root.Path() / "Acme/Echo.vst3").string()},
        {"Gone/Echo.vst3", nullptr, ""},
        {"Gone/Hidden.vst3", "vst3", ""},
        {"Gone/Hidden.vst3", nullptr, (root.Path() / "Other.vst3/Contents/Hidden.vst3").string()},
        {"Gone/Echo.so", nullptr, (root.Path() / "Acme/Echo.vst3/Contents/x86_64-linux/Echo.so").string()},
        {"Gone/Echo.so", "vst3", ""},
    };
    for (const Case& c : cases)
    {
        CPluginFileSearchCheck check(c.missing, c.bundles);
        Orvex::CoreUtilities::TStringVector<> folders;
        folders.Add(Orvex::Core::CCharString(root.Text().c_str()));
        Orvex::Core::CCharString path(c.missing);
        // A result of 0 or more means a hit, and path, which went in as the missing file, then
        // holds the full path found.
        const bool found = Orvex::CoreUtilities::FindFileInFoldersRecursive(folders, path, -1, &check) >= 0;
        EXPECT_EQ(found ? std::string(path.GetString()) : std::string(), c.found)
            << c.missing << " " << (c.bundles != nullptr ? c.bundles : "-");
    }
}

TEST(PluginPathCacheTest, KeepsTheMostRecentlyUsedEntries)
{
    CPluginPathCache cache;
    std::string found;
    EXPECT_FALSE(cache.Lookup("/a", found));
    for (int i = 0; i < 64; ++i)
        cache.Enter("/missing" + std::to_string(i), "/found" + std::to_string(i));
    // Using the oldest entry saves it from the eviction of the 65th.
    ASSERT_TRUE(cache.Lookup("/missing0", found));
    EXPECT_EQ(found, "/found0");
    // The cache is full with 64 entries. As /missing0 was just looked up, /missing1 is now the one
    // unused for longest and has to go.
    cache.Enter("/missing64", "/found64");
    EXPECT_EQ(cache.GetCount(), 64U);
    EXPECT_TRUE(cache.Lookup("/missing0", found));
    EXPECT_FALSE(cache.Lookup("/missing1", found));
    EXPECT_TRUE(cache.Lookup("/missing64", found));
    // Entering a known key replaces its value and takes no second place, so the count stays at 64.
    cache.Enter("/missing64", "/moved");
    ASSERT_TRUE(cache.Lookup("/missing64", found));
    EXPECT_EQ(found, "/moved");
    EXPECT_EQ(cache.GetCount(), 64U);
}

TEST(PluginPathCacheTest, ThreadsLookUpAndEnterPaths)
{
    CPluginPathCache cache;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&cache, t] {
            // Each thread has its own result string, which leaves the cache as the only object
            // they share.
            std::string found;
            for (int i = 0; i < 500; ++i)
            {
                // As 7 and 100 have no common factor, each thread runs through all 100 keys. The
                // threads therefore meet on the same keys, and more keys than places keep the
                // eviction busy.
                const std::string key = "/p" + std::to_string((i * 7 + t) % 100);
                // Two threads may both miss a key and both enter it. They enter the same value, so
                // a later hit must give the key's own text, whichever came first.
                if (!cache.Lookup(key, found))
                    cache.Enter(key, key + "-found");
                else
                    EXPECT_EQ(found, key + "-found");
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_LE(cache.GetCount(), CPluginPathCache::kCapacity);
}

} // namespace
