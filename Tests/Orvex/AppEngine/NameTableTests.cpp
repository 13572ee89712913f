#include "Orvex/AppEngine/TNameTable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Orvex::AppEngine::TNameTable;

// Lookups answer by name alone, whatever the names near it: of the same
// length, of the same first byte, past the longest length told apart, after
// removals and after a clear.
TEST(NameTable, FindsExactlyTheNamesItHolds)
{
    TNameTable<int> table;
    EXPECT_EQ(table.Find("PARAM"), nullptr);
    const std::string longName(80, 'L');
    table.Set("PARAM", 1);
    table.Set("COLLECTION", 2);
    table.Set(longName.c_str(), 3);
    table.Set("", 4);

    const struct
    {
        std::string name;
        int value; // 0: absent
    } cases[] = {
        {"PARAM", 1},       {"COLLECTION", 2},
        {longName, 3},      {"", 4},
        {"PARAM_LINK", 0},  // the length of COLLECTION, the first byte of PARAM
        {"PARAX", 0},       // the length and first byte of PARAM
        {"MODEL", 0},       {"COLLECTIONS", 0},
        {longName + "L", 0}, // as long as told apart, and longer
        {std::string(70, 'L'), 0},
    };
    for (const auto& c : cases)
    {
        const int* found = table.Find(c.name.c_str());
        if (c.value == 0)
            EXPECT_EQ(found, nullptr) << c.name;
        else if (found == nullptr)
            ADD_FAILURE() << c.name;
        else
            EXPECT_EQ(*found, c.value) << c.name;
    }

    EXPECT_TRUE(table.Erase("PARAM"));
    EXPECT_EQ(table.Find("PARAM"), nullptr);
    EXPECT_EQ(table.Take("COLLECTION"), 2);
    EXPECT_EQ(table.Find("COLLECTION"), nullptr);
    EXPECT_TRUE(table.Insert("PARAM", 5));
    ASSERT_NE(table.Find("PARAM"), nullptr);
    EXPECT_EQ(*table.Find("PARAM"), 5);

    table.Clear();
    EXPECT_EQ(table.Find("PARAM"), nullptr);
    table.Set("MODEL", 6);
    EXPECT_EQ(table.Find("PARAM"), nullptr);
    ASSERT_NE(table.Find("MODEL"), nullptr);
    EXPECT_EQ(*table.Find("MODEL"), 6);
}

} // namespace
