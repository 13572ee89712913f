/*
 * Checks the shape of generated UUID texts and that a thousand in a row are all different. The
 * shape check runs on many samples because the digits vary from call to call.
 */
#include "Platform/OS/RandomUuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace Platform::OS
{
namespace
{

bool IsLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", y one of 8, 9, a, b.
bool HasVersion4Shape(const std::string& uuid)
{
    if (uuid.size() != 36)
        return false;
    for (std::size_t i = 0; i < uuid.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? uuid[i] != '-' : !IsLowerHex(uuid[i]))
            return false;
    }
    // Index 14 holds the version and 19 the variant. The loop has shown uuid[19] to be a hex
    // digit, so strchr can't match its terminating null.
    return uuid[14] == '4' && std::strchr("89ab", uuid[19]) != nullptr;
}

TEST(RandomUuidTest, IsAVersion4UuidInLowerCase)
{
    for (int i = 0; i < 200; ++i)
    {
        const std::string uuid = MakeRandomUuidText();
        ASSERT_TRUE(HasVersion4Shape(uuid)) << uuid;
    }
}

TEST(RandomUuidTest, SuccessiveUuidsDiffer)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(MakeRandomUuidText());
    EXPECT_EQ(seen.size(), 1000u);
}

} // namespace
} // namespace Platform::OS
