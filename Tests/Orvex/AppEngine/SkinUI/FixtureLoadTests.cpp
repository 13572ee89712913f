#include "SkinUITestSupport.h"

#include <filesystem>
#include <thread>

namespace SkinUITest
{
namespace
{

// Loads the skin file into a fresh host; the stacks end balanced.
void LoadFile(const std::string& path, bool& loaded, bool& balanced)
{
    CSkinUIFixture fixture;
    loaded = fixture.factory.LoadSkinFile(path.c_str());
    const auto& handler = fixture.Handler();
    balanced = handler.GetWidgetLevelDepth() == 0 && handler.GetLayoutDepth() == 0 && handler.GetFontDepth() == 0 &&
               handler.GetWindowDepth() == 0;
    // Disconnected first, as the skin's holder unloads: a tooltip's text
    // follows the model until then.
    fixture.host.skinUI->Disconnect();
    fixture.host.skinUI->windows.clear();
}

TEST(SkinUIFixtures, EachFixtureLoadsWithBalancedStacks)
{
    for (const char* name : {"Empty.xml", "Windows.xml", "Scaled.xml", "TextAndTables.xml"})
    {
        bool loaded = false;
        bool balanced = false;
        LoadFile(DataFile(name), loaded, balanced);
        EXPECT_TRUE(loaded) << name;
        EXPECT_TRUE(balanced) << name;
    }
}

// The skin document fuzzer's seeds, some of which fail on purpose, build
// here too, under the sanitizers of every test run.
TEST(SkinUIFixtures, EveryFuzzSeedLeavesBalancedStacks)
{
    const std::filesystem::path seeds = std::string(HALVANE_TEST_DATA_DIR) + "/fuzz/FuzzSkinDocument";
    int count = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(seeds))
    {
        bool loaded = false;
        bool balanced = false;
        LoadFile(entry.path().string(), loaded, balanced);
        EXPECT_TRUE(balanced) << entry.path();
        ++count;
    }
    EXPECT_GT(count, 0);
}

// Each file on a GUI thread of its own, both at once, each into its own
// host (the thread sanitizer build checks that they share nothing
// unguarded).
void ExpectBothLoadAtOnce(const std::string& firstFile, const std::string& secondFile)
{
    bool loaded[2] = {false, false};
    bool balanced[2] = {false, false};
    std::thread first([&] { LoadFile(firstFile, loaded[0], balanced[0]); });
    std::thread second([&] { LoadFile(secondFile, loaded[1], balanced[1]); });
    first.join();
    second.join();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(loaded[i]) << i;
        EXPECT_TRUE(balanced[i]) << i;
    }
}

TEST(SkinUIFixtures, TwoThreadsLoadIntoTheirOwnHostsAtOnce)
{
    ExpectBothLoadAtOnce(DataFile("Windows.xml"), DataFile("Scaled.xml"));
}

// Both read the same pictures through the shared resource caches.
TEST(SkinUIFixtures, TwoThreadsLoadTheDemoSkinAtOnce)
{
    ExpectBothLoadAtOnce(DataFile("demo/demo.xml"), DataFile("demo/demo.xml"));
}

} // namespace
} // namespace SkinUITest
