#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{

using Orvex::AppEngine::CSkinModelExposure;

struct ExposureCase
{
    std::initializer_list<const char*> patterns;
    const char* id;
    bool exposed;
};

TEST(CSkinModelExposureTests, MatchesExactIdsAndWildcardsAcrossDots)
{
    const ExposureCase cases[] = {
        {{"gain"}, "gain", true},
        {{"gain"}, "gain.value_changed", false},
        {{"gain"}, "gai", false},
        {{"gain.*"}, "gain.a", true},
        {{"gain.*"}, "gain.a.b", true},
        {{"gain.*"}, "gain", true},
        {{"gain.*"}, "gainx.a", false},
        {{"*.value_changed"}, "x.y.value_changed", true},
        {{"g?in"}, "gain", true},
        {{"Gain"}, "gain", false},
        {{"a", "b.*"}, "b.c", true},
        {{"a", "b.*"}, "c", false},
        {{"*"}, "anything.at.all", true},
        {{}, "gain", false},
        {{""}, "", false},
        {{nullptr}, "gain", false},
    };
    for (const ExposureCase& c : cases)
    {
        CSkinModelExposure exposure;
        for (const char* pattern : c.patterns)
            exposure.AddExposedPattern(pattern);
        EXPECT_EQ(exposure.IsExposed(c.id), c.exposed) << c.id;
    }
}

TEST(CSkinModelExposureTests, NullIdIsNeverExposedAndClearForgetsPatterns)
{
    CSkinModelExposure exposure;
    EXPECT_TRUE(exposure.IsEmpty());
    exposure.AddExposedPattern("*");
    exposure.AddExposedPattern("gain");
    EXPECT_FALSE(exposure.IsEmpty());
    EXPECT_FALSE(exposure.IsExposed(nullptr));

    exposure.Clear();
    EXPECT_TRUE(exposure.IsEmpty());
    EXPECT_FALSE(exposure.IsExposed("gain"));
}

} // namespace
