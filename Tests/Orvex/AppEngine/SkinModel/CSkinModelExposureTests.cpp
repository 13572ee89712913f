/*
 * Checks which object ids a set of patterns exposes. One question is whether an id itself is
 * exposed, the other whether something below it may be, and the two have to agree: a "no" to the
 * second rules out exposed ids underneath. Most tests walk a table of patterns, ids and expected
 * answers, building a fresh set for each row. The others cover moving entries to another prefix,
 * the order of adding, clearing, copying, and look-ups that allocate no memory.
 */
#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"

#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace
{

using Orvex::AppEngine::CSkinModelExposure;

// The patterns of a set, an id, and the answer expected for it.
struct ExposureCase
{
    // The list doesn't own its strings or its array. A list copied from another, as in the test of
    // reordered patterns, still points at the first one's array, which has to live as long as the
    // copy is read.
    std::initializer_list<const char*> patterns;
    const char* id;
    bool expected;
};

// Null and empty patterns are passed on as they are; the table below expects that they expose
// nothing.
CSkinModelExposure ExposureOf(const ExposureCase& c)
{
    CSkinModelExposure exposure;
    for (const char* pattern : c.patterns)
        exposure.AddExposedPattern(pattern);
    return exposure;
}

TEST(CSkinModelExposureTests, MatchesExactIdsAndWildcardsAcrossDots)
{
    // A pattern exposes the ids it matches and also their parents: "a.b.c" exposes "a" and "a.b",
    // but not "a.c". It doesn't reach downwards without a wildcard, so "gain" leaves
    // "gain.value_changed" out. "*" runs across dots, "?" takes exactly one character, and case
    // counts.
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
        EXPECT_EQ(ExposureOf(c).IsExposed(c.id), c.expected) << c.id;
}

// One entry, the prefix to look for, what to put in its place, and one id that has to be exposed
// afterwards and one that must not be.
struct RerootCase
{
    const char* entry;
    const char* prefix;
    // Null drops the prefix together with its dot: "host.level" becomes "level".
    const char* replacement;
    const char* exposed;
    const char* notExposed;
};

TEST(CSkinModelExposureTests, ExposeObjectsReRootsTheEntriesUnderThePrefix)
{
    // The prefix counts only as a whole part of an id, so "hostile.x" isn't under "host". Entries
    // outside the prefix are carried over unchanged, and so are all of them when the prefix is
    // empty. A wildcard survives the move: "host.*" becomes "main.*", which exposes
    // "main.deep.id".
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
    // Source and target are the same set, so entries are added while the set is being read. The
    // old entry stays beside the new one.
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
    // Not even "*" matches a null id.
    EXPECT_FALSE(exposure.IsExposed(nullptr));

    exposure.Clear();
    EXPECT_TRUE(exposure.IsEmpty());
    EXPECT_FALSE(exposure.IsExposed("gain"));
}

// "Nothing below" must never hide an exposed sub-object: whenever the answer
// is false, no id under the object is exposed.
TEST(CSkinModelExposureTests, HasExposedBelowAnswersFalseOnlyWhenNothingUnderTheIdIsExposed)
{
    // The id itself doesn't count as below: "gain.max" gives true for "gain" and false for
    // "gain.max". A true may promise too much: with "gain" and "x*" the answer for "gain" is true,
    // although neither pattern matches "gain.max".
    const ExposureCase cases[] = {
        {{"gain"}, "gain", false},
        {{"gain.max"}, "gain", true},
        {{"gain.max"}, "gain.max", false},
        {{"gain.max"}, "gai", false},
        {{"gain.max"}, "gain.m", false},
        {{"a.b.c"}, "a", true},
        {{"a.b.c"}, "a.b", true},
        {{"a.b.c"}, "a.c", false},
        {{"gain2.max"}, "gain", false},
        // A wildcard anywhere may reach below any id.
        {{"gain", "x*"}, "gain", true},
        {{"*"}, "anything", true},
        {{}, "gain", false},
        // Collection items: "[]" stands for every index.
        {{"list[].x"}, "list", true},
        {{"list[].x"}, "list[3]", true},
        {{"list[*].x"}, "list[12]", true},
        {{"list[].x"}, "list[3].x", false},
        {{"list[].x"}, "other[3]", false},
        // An open index may be closed by the rest of a longer id.
        {{"list[].x"}, "list[3", true},
    };
    // Endings to try under an id that was said to have nothing below it. "].x" closes an index
    // instead of adding a part after a dot.
    const char* const suffixes[] = {".max", ".m", ".b", ".c", ".x", ".b.c", "].x", ".meta.a"};
    for (const ExposureCase& c : cases)
    {
        const CSkinModelExposure exposure = ExposureOf(c);
        EXPECT_EQ(exposure.HasExposedBelow(c.id), c.expected) << c.id;
        // A true makes no promise about these particular endings, so there is nothing to check for
        // it.
        if (c.expected)
            continue;
        for (const char* suffix : suffixes)
            EXPECT_FALSE(exposure.IsExposed((std::string(c.id) + suffix).c_str())) << c.id << suffix;
    }
    EXPECT_FALSE(CSkinModelExposure().HasExposedBelow(nullptr));
}

// A pattern met again, or after or before the ids on its way, changes
// nothing: every order of the same patterns answers alike.
TEST(CSkinModelExposureTests, RepeatedAndReorderedPatternsAnswerAlike)
{
    // The third order adds "a.b" and "a", which "a.b.c" exposes anyway as its parents. The fourth
    // writes "list[*].x" for "list[].x"; both stand for any index.
    const std::initializer_list<const char*> orders[] = {
        {"a.b.c", "gain", "list[].x"},
        {"a.b.c", "a.b.c", "gain", "gain", "list[].x", "list[].x"},
        {"a.b", "a.b.c", "a", "list", "gain", "list[].x"},
        {"list[*].x", "gain", "a.b.c", "a.b", "a.b.c"},
    };
    const char* const probes[] = {"a",     "a.b",      "a.b.c",  "a.c",    "a.b.c.d", "gain", "gain.max",
                                  "list",  "list[].x", "list[4]", "list[4].x", "list.x", "x",    "b.c"};
    // Only the patterns of the case are used here; the empty id and the false are fillers.
    const CSkinModelExposure reference = ExposureOf({orders[0], "", false});
    for (const auto& order : orders)
    {
        const CSkinModelExposure exposure = ExposureOf({order, "", false});
        for (const char* id : probes)
        {
            EXPECT_EQ(exposure.IsExposed(id), reference.IsExposed(id)) << *order.begin() << " / " << id;
            EXPECT_EQ(exposure.HasExposedBelow(id), reference.HasExposedBelow(id)) << *order.begin() << " / " << id;
        }
    }
    // The comparison above would also pass if all orders gave the same wrong answer, so the
    // reference is checked against fixed answers too.
    for (const char* id : {"a", "a.b", "a.b.c", "gain", "list", "list[].x", "list[4].x"})
        EXPECT_TRUE(reference.IsExposed(id)) << id;
    for (const char* id : {"a.c", "a.b.c.d", "gain.max", "list.x", "b.c"})
        EXPECT_FALSE(reference.IsExposed(id)) << id;
}

TEST(CSkinModelExposureTests, ClearForgetsWhatLayBelowAndLookUpsMakeNoText)
{
    CSkinModelExposure exposure;
    // The id is too long for the buffer that common std::string implementations keep inside the
    // object. A temporary string made during a look-up would therefore allocate and be counted.
    exposure.AddExposedPattern("a.long.object.identifier.value_changed");
    ASSERT_TRUE(exposure.HasExposedBelow("a.long.object.identifier"));
    // Where allocations can't be counted, this part is skipped and the checks of Clear still run.
    if (OrvexTest::AllocationCountingAvailable())
    {
        OrvexTest::CScopedAllocationCounter counter;
        const bool exposed = exposure.IsExposed("a.long.object.identifier.value_changed");
        const bool missing = exposure.IsExposed("a.long.object.identifier.text_value");
        const bool below = exposure.HasExposedBelow("a.long.object.identifier");
        // The answers are kept in variables and the counter is stopped before the checks, so that
        // allocations by the test macros aren't counted.
        counter.Stop();
        EXPECT_TRUE(exposed);
        EXPECT_FALSE(missing);
        EXPECT_TRUE(below);
        EXPECT_EQ(counter.Count(), 0);
    }
    exposure.Clear();
    EXPECT_FALSE(exposure.HasExposedBelow("a.long.object.identifier"));
    EXPECT_FALSE(exposure.HasExposedBelow("a"));
}

TEST(CSkinModelExposureTests, CopiesAnswerOnTheirOwnOnceTheOriginalIsGone)
{
    auto original = std::make_unique<CSkinModelExposure>();
    original->AddExposedPattern("a.long.object.identifier.value_changed");
    original->AddExposedPattern("list[*].x");
    CSkinModelExposure assigned;
    // Assignment has to replace this pattern, not add to it; the loop below checks that "before"
    // is gone.
    assigned.AddExposedPattern("before");
    const CSkinModelExposure copy(*original);
    assigned = *original;
    // Destroys the original before the copies are asked. A copy that still pointed into its
    // storage would now read freed memory.
    original.reset();
    // The cast gives both pointers the same type. Without it the loop's list would mix const and
    // non-const pointers, and its element type couldn't be deduced.
    for (const CSkinModelExposure* exposure : {&copy, static_cast<const CSkinModelExposure*>(&assigned)})
    {
        EXPECT_TRUE(exposure->IsExposed("a.long.object.identifier.value_changed"));
        EXPECT_TRUE(exposure->IsExposed("list[2].x"));
        EXPECT_TRUE(exposure->HasExposedBelow("a.long.object.identifier"));
        EXPECT_FALSE(exposure->IsExposed("before"));
    }
}

} // namespace
