/*
 * Holds CApplicationArguments to keeping the caller's pointers rather than copies, to replacing
 * its whole list on each SetArguments, and to emptying it when the input is bad.
 */
#include "Orvex/System/CApplicationArguments.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::System::CApplicationArguments;

TEST(CApplicationArgumentsTest, PointsAtTheCallersTextsWithoutCopying)
{
    // Writable arrays, so the test can change a text afterwards and see the change through the
    // list.
    char program[] = "/usr/bin/Halvane";
    char first[] = "/home/user/My Presets/warm pad.preset";
    char second[] = "caf\xC3\xA9.preset";
    char* argv[] = {program, first, second, nullptr};

    CApplicationArguments arguments;
    EXPECT_EQ(arguments.GetCount(), 0);
    ASSERT_TRUE(arguments.SetArguments(3, argv));
    ASSERT_EQ(arguments.GetCount(), 3);
    // On char pointers EXPECT_EQ compares addresses, so a copy with the same text would fail here.
    EXPECT_EQ(arguments.GetArgument(0), program);
    EXPECT_EQ(arguments.GetArgument(1), first);
    EXPECT_EQ(arguments.GetArgument(2), second);
    EXPECT_EQ(arguments.GetArgument(3), nullptr);
    EXPECT_EQ(arguments.GetArgument(-1), nullptr);

    first[0] = '!';
    EXPECT_EQ(arguments.GetArgument(1)[0], '!') << "the list refers to the caller's texts";
}

TEST(CApplicationArgumentsTest, ResizesOnEveryCallShrinkingToo)
{
    const char* four[] = {"a", "b", "c", "d"};
    const char* two[] = {"x", "y"};
    CApplicationArguments arguments;
    ASSERT_TRUE(arguments.SetArguments(4, four));
    ASSERT_TRUE(arguments.SetArguments(2, two));
    ASSERT_EQ(arguments.GetCount(), 2);
    EXPECT_STREQ(arguments.GetArgument(0), "x");
    EXPECT_STREQ(arguments.GetArgument(1), "y");
    EXPECT_EQ(arguments.GetArgument(2), nullptr);

    // A null array is accepted only because the count is 0; with a count of 2 the next test sees
    // it refused.
    EXPECT_TRUE(arguments.SetArguments(0, nullptr));
    EXPECT_EQ(arguments.GetCount(), 0);
}

TEST(CApplicationArgumentsTest, BadInputEmptiesTheListAndFails)
{
    const char* some[] = {"program", nullptr, "file"};
    CApplicationArguments arguments;
    ASSERT_TRUE(arguments.SetArguments(3, some));
    EXPECT_STREQ(arguments.GetArgument(1), "") << "a null entry reads as the empty text";

    EXPECT_FALSE(arguments.SetArguments(2, nullptr));
    EXPECT_EQ(arguments.GetCount(), 0);
    // Fills the list again, so the refusal that follows has something to empty.
    ASSERT_TRUE(arguments.SetArguments(3, some));
    EXPECT_FALSE(arguments.SetArguments(-1, some));
    EXPECT_EQ(arguments.GetCount(), 0);
}

} // namespace
