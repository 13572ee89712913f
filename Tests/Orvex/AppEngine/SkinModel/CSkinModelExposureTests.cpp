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
        // Parents of a pattern are exposed with it.
        {{"a.b.c"}, "a", true},
        {{"a.b.c"}, "a.b", true},
        {{"a.b.c"}, "a.c", false},
        {{"gain.*"}, "gain.max", true},
        {{"gain.*"}, "Gain.max", false},
        {{"p?"}, "p1", true},
        {{"p?"}, "p", false},
        {{"p?"}, "p12", false},
        // Collection items: an index matches "[*]" and "[]".
        {{"a.b[*].c"}, "a.b", true},
        {{"a.b[*].c"}, "a.b[]", true},
        {{"a.b[*].c"}, "a.b[].c", true},
        {{"a.b[*].c"}, "a.b[7].c", true},
        {{"a.b[*].c"}, "a.b[7]", true},
        {{"a.b[*].c"}, "a.b[7].d", false},
        {{"list[].x"}, "list", true},
        {{"list[].x"}, "list[12].x", true},
        {{"list[].x"}, "list[12.x", false},
    };
    for (const ExposureCase& c : cases)
    {
        CSkinModelExposure exposure;
        for (const char* pattern : c.patterns)
            exposure.AddExposedPattern(pattern);
        EXPECT_EQ(exposure.IsExposed(c.id), c.exposed) << c.id;
    }
}

struct RerootCase
{
    const char* entry;
    const char* prefix;
    const char* replacement;
    const char* exposed;
    const char* notExposed;
};

TEST(CSkinModelExposureTests, ExposeObjectsReRootsTheEntriesUnderThePrefix)
{
    const RerootCase cases[] = {
        {"host.x", "host", "main", "main.x", "host.x"},
        {"host.level", "host", nullptr, "level", "host.level"},
        {"other.level", "host", nullptr, "other.level", "level"},
        {"host.*", "host", "main", "main.deep.id", "host.deep.id"},
        {"hostile.x", "host", "main", "hostile.x", "main.x"},
        {"x", "", "main", "x", "main.x"},
    };
    for (const RerootCase& c : cases)
    {
        CSkinModelExposure source;
        source.AddExposedPattern(c.entry);
        CSkinModelExposure target;
        source.ExposeObjects(target, c.prefix, c.replacement);
        EXPECT_TRUE(target.IsExposed(c.exposed)) << c.entry << " -> " << c.exposed;
        EXPECT_FALSE(target.IsExposed(c.notExposed)) << c.entry << " -> " << c.notExposed;
    }

    CSkinModelExposure self;
    self.AddExposedPattern("host.x");
    self.ExposeObjects(self, "host", "main");
    EXPECT_TRUE(self.IsExposed("main.x")) << "a set may re-root into itself";
    EXPECT_TRUE(self.IsExposed("host.x"));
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
