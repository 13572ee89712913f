#include "SkinUITestSupport.h"

#include <thread>

namespace SkinUITest
{
namespace
{

// Loads the fixture into a fresh host; the stacks end balanced.
void LoadFixture(const char* name, bool& loaded, bool& balanced)
{
    CSkinUIFixture fixture;
    loaded = fixture.factory.LoadSkinFile(DataFile(name).c_str());
    const auto& handler = fixture.Handler();
    balanced = handler.GetWidgetLevelDepth() == 0 && handler.GetLayoutDepth() == 0 && handler.GetFontDepth() == 0 &&
               handler.GetWindowDepth() == 0;
    fixture.host.skinUI->windows.clear();
}

TEST(SkinUIFixtures, EachFixtureLoadsWithBalancedStacks)
{
    for (const char* name : {"Empty.xml", "Windows.xml", "Scaled.xml", "TextAndTables.xml"})
    {
        bool loaded = false;
        bool balanced = false;
        LoadFixture(name, loaded, balanced);
        EXPECT_TRUE(loaded) << name;
        EXPECT_TRUE(balanced) << name;
    }
}

// Two GUI threads, each with its own host, load at once (the thread
// sanitizer build checks that they share nothing unguarded).
TEST(SkinUIFixtures, TwoThreadsLoadIntoTheirOwnHostsAtOnce)
{
    bool loaded[2] = {false, false};
    bool balanced[2] = {false, false};
    std::thread first([&] { LoadFixture("Windows.xml", loaded[0], balanced[0]); });
    std::thread second([&] { LoadFixture("Scaled.xml", loaded[1], balanced[1]); });
    first.join();
    second.join();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(loaded[i]) << i;
        EXPECT_TRUE(balanced[i]) << i;
    }
}

} // namespace
} // namespace SkinUITest
