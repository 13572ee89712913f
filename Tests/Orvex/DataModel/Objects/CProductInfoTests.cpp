#include "Orvex/DataModel/Objects/CProductInfo.h"

#include "Orvex/DataModel/InfoTestHelpers.h"

#include <gtest/gtest.h>

namespace
{

using namespace Orvex::DataModel::Objects;
using OrvexTest::InfoTest::CEventWatcher;

TEST(CProductInfo, ConstructionAndShortNameFallback)
{
    const CProductInfo info("Maker", "Big Product", "1.2.3", nullptr, "does things");
    EXPECT_STREQ("Maker", info.GetManufacturer());
    EXPECT_STREQ("Big Product", info.GetName());
    EXPECT_STREQ("does things", info.GetComment());
    EXPECT_STREQ("1.2.3", info.GetVersion());
    EXPECT_EQ(nullptr, info.GetCopyright());
    EXPECT_STREQ("Big Product", info.GetShortName());

    // A null manufacturer or short name reads back as empty text, but a null version stays null,
    // so readers of the version must handle both.
    const CProductInfo blank(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("", blank.GetManufacturer());
    EXPECT_STREQ("", blank.GetShortName());
    EXPECT_EQ(nullptr, blank.GetVersion());
}

TEST(CProductInfo, CopyStoresTheSourceShortNameAndKeepsNulls)
{
    const CProductInfo source("Maker", "Name", nullptr, "(c) Maker", "desc");
    // The cast selects the constructor that takes the interface. It reads the fallback "Name" from
    // the source and stores it as the copy's own short name.
    const CProductInfo copy(static_cast<const IConstProductInfo&>(source));
    EXPECT_STREQ("Name", copy.GetShortName());
    EXPECT_EQ(nullptr, copy.GetVersion());
    EXPECT_STREQ("(c) Maker", copy.GetCopyright());
    EXPECT_STREQ("Maker", copy.GetManufacturer());

    // The stored short name no longer follows the name.
    CProductInfo renamed(copy);
    renamed.SetName("Other");
    EXPECT_STREQ("Name", renamed.GetShortName());
}

TEST(CProductInfo, SettersAlwaysNotify)
{
    CProductInfo info("m", "n", "1", "c", "d");
    CEventWatcher watcher(info.GetEventProvider());
    info.SetCopyright("c");
    info.SetVersion(nullptr);
    EXPECT_EQ(2, watcher.Count());
    EXPECT_EQ(nullptr, info.GetVersion());
}

TEST(CProductInfo, CopyFromNotifiesPerStepPlusOnce)
{
    struct Case
    {
        const char* label;
        CProductInfo target;
        int expected;
    };
    const CProductInfo source("Maker", "Name", "2.0", "(c)", "desc");
    // A copy stores the short name, so only the manufacturer differs.
    const CProductInfo otherMaker("Other", "Name", "2.0", "(c)", "desc");
    Case cases[] = {
        {"identical", CProductInfo(source), 5},
        {"no short name, other manufacturer", CProductInfo("Other", "Name", "2.0", "(c)", "desc"), 7},
        {"other manufacturer only", CProductInfo(static_cast<const IConstProductInfo&>(otherMaker)), 6},
        {"empty", CProductInfo(nullptr, nullptr, nullptr, nullptr, nullptr), 7},
    };
    for (Case& c : cases)
    {
        // A new watcher for each target starts the count at zero.
        CEventWatcher watcher(c.target.GetEventProvider());
        c.target.CopyFrom(source);
        EXPECT_EQ(c.expected, watcher.Count()) << c.label;
        EXPECT_STREQ("Maker", c.target.GetManufacturer());
        EXPECT_STREQ("Name", c.target.GetShortName());
        EXPECT_STREQ("2.0", c.target.GetVersion());
        EXPECT_STREQ("(c)", c.target.GetCopyright());
        EXPECT_STREQ("desc", c.target.GetComment());
    }

    CProductInfo self(source);
    // Source and target share their strings here, so none may be released before it has been read.
    self.CopyFrom(static_cast<const IConstProductInfo&>(self));
    EXPECT_STREQ("Name", self.GetShortName());
    EXPECT_STREQ("(c)", self.GetCopyright());
}

} // namespace
