/*
 * Checks how the persistency policy decides, from a context name and an object's metadata, whether
 * the object and its metadata items are saved and loaded. The first table tests the matching of a
 * context against a list by itself. The second puts metadata on a live parameter and asks the
 * policy about its info, so that list matching, the persistent flag and the lock are seen working
 * together. The remaining tests cover objects without metadata, the lock item judged by its name,
 * and the shared default policy.
 */
#include "Orvex/DataModel/CDataModelPersistencyPolicy.h"

#include "PersistenceTestSupport.h"

#include "Orvex/DataModel/PersistenceContext.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace OrvexTest::Persistence;
using Orvex::DataModel::CDataModelPersistencyPolicy;
using Orvex::DataModel::MatchesContextList;

// Either pointer may be null. In the rows below, a null or empty string on either side is expected
// not to match.
struct ContextCase
{
    const char* list;
    const char* context;
    bool matches;
};

class ContextListTests : public ::testing::TestWithParam<ContextCase>
{
};

TEST_P(ContextListTests, MatchesByExactTokens)
{
    const ContextCase& c = GetParam();
    // The function takes the context first, the reverse of the field order in ContextCase. Both
    // are plain C strings, so a swap would still compile.
    EXPECT_EQ(MatchesContextList(c.context, c.list), c.matches)
        << "list '" << (c.list ? c.list : "(null)") << "' context '" << (c.context ? c.context : "(null)") << "'";
}

// A leading "-" turns the whole list into an exclusion, not just its first token: "-Preset;Undo"
// refuses Undo and accepts Init. A bare "-" excludes nothing, so Init matches. A leading "+" reads
// like no sign at all. Tokens are compared whole and by case, so "Pre" does not match
// "Preset;Init" and "preset" does not match "Preset". An empty context fails even against "-Undo".
INSTANTIATE_TEST_SUITE_P(
    Lists, ContextListTests,
    ::testing::Values(ContextCase{"-Undo", "Undo", false}, ContextCase{"-Undo", "Preset", true},
                      ContextCase{"-Undo", "Init", true}, ContextCase{"Preset;Init", "Preset", true},
                      ContextCase{"Preset;Init", "Init", true}, ContextCase{"Preset;Init", "Undo", false},
                      ContextCase{"Preset;Init", "Pre", false}, ContextCase{"Preset;Init", "Ini", false},
                      ContextCase{"Presets;Init", "Preset", false}, ContextCase{"+Preset", "Preset", true},
                      ContextCase{"+Preset", "Init", false}, ContextCase{"Preset", "preset", false},
                      ContextCase{"-Preset;Undo", "Undo", false}, ContextCase{"-Preset;Undo", "Init", true},
                      ContextCase{"", "Preset", false}, ContextCase{"Preset", "", false},
                      ContextCase{nullptr, "Preset", false}, ContextCase{"Preset", nullptr, false},
                      ContextCase{"-", "Init", true}, ContextCase{"-Undo", "", false}));

// What ShouldSave and ShouldLoad give for one object's metadata in a context.
struct PolicyCase
{
    // Also becomes the test's name suffix, so it must be unique in the table and hold only
    // characters that googletest accepts in a name.
    const char* name;
    std::function<void(CTestMetadataStore&)> fill;
    // Null leaves the "ApplicativeContext" attribute unset.
    const char* context;
    bool save;
    bool load;
};

class PolicyRulesTests : public ::testing::TestWithParam<PolicyCase>
{
};

TEST_P(PolicyRulesTests, DecidesFromMetadataAndContext)
{
    const PolicyCase& c = GetParam();
    CModelParam object("gain", 0.25);
    // The parameter's info already refers to this store, so items added now are the ones the
    // policy finds.
    c.fill(object.metadata);
    const auto attributes = ContextAttributes(c.context);
    const CDataModelPersistencyPolicy policy;
    EXPECT_EQ(policy.ShouldSave(&attributes, &object.param.GetInfo()), c.save);
    EXPECT_EQ(policy.ShouldLoad(&attributes, &object.param.GetInfo()), c.load);
    // Items the policy takes from the store must go back through DestroyObject, since only that
    // call raises the destroyed count.
    EXPECT_EQ(object.metadata.CreatedCount(), object.metadata.DestroyedCount());
}

// The capture-less lambdas below can use this because it is at namespace scope.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// "persistent" and "persistence_context" stop both directions, while "locked" stops only loading.
// NaN falls on the refusing side for both flags, but a lock of 0.5 does not count as locked.
// Without a "lock_context" item the lock holds in Preset and not in Init. With no context set,
// neither a context list nor a lock keeps the object out, although "persistent" at 0 still does.
INSTANTIATE_TEST_SUITE_P(
    Metadata, PolicyRulesTests,
    ::testing::Values(
        PolicyCase{"NoItems", [](CTestMetadataStore&) {}, "Preset", true, true},
        PolicyCase{"NotPersistent", [](CTestMetadataStore& m) { m.AddParam("persistent", 0.0, 1.0); }, "Preset", false,
                   false},
        PolicyCase{"PersistentNaN", [](CTestMetadataStore& m) { m.AddParam("persistent", kNaN, 1.0); }, "Init", false,
                   false},
        PolicyCase{"Persistent", [](CTestMetadataStore& m) { m.AddParam("persistent", 1.0, 1.0); }, "Init", true, true},
        PolicyCase{"NotPersistentWithoutContext", [](CTestMetadataStore& m) { m.AddParam("persistent", 0.0, 1.0); },
                   nullptr, false, false},
        PolicyCase{"OutOfUndo", [](CTestMetadataStore& m) { m.AddString("persistence_context", "-Undo"); }, "Undo",
                   false, false},
        PolicyCase{"OutOfUndoInPreset", [](CTestMetadataStore& m) { m.AddString("persistence_context", "-Undo"); },
                   "Preset", true, true},
        PolicyCase{"ContextListWithoutContext",
                   [](CTestMetadataStore& m) { m.AddString("persistence_context", "Init"); }, nullptr, true, true},
        PolicyCase{"LockedInPreset", [](CTestMetadataStore& m) { m.AddParam("locked", 1.0); }, "Preset", true, false},
        PolicyCase{"LockedInInit", [](CTestMetadataStore& m) { m.AddParam("locked", 1.0); }, "Init", true, true},
        PolicyCase{"LockedNaNInPreset", [](CTestMetadataStore& m) { m.AddParam("locked", kNaN); }, "Preset", true,
                   false},
        PolicyCase{"LockedHalfIsNotLocked", [](CTestMetadataStore& m) { m.AddParam("locked", 0.5); }, "Preset", true,
                   true},
        PolicyCase{"LockedWithoutContext", [](CTestMetadataStore& m) { m.AddParam("locked", 1.0); }, nullptr, true,
                   true},
        PolicyCase{"LockedInOwnLockContext",
                   [](CTestMetadataStore& m) {
                       m.AddParam("locked", 1.0);
                       // The item's own list replaces the default lock context: Undo is now
                       // locked, and in the next case Preset no longer is.
                       m.AddString("lock_context", "Init;Undo");
                   },
                   "Undo", true, false},
        PolicyCase{"LockedOutsideOwnLockContext",
                   [](CTestMetadataStore& m) {
                       m.AddParam("locked", 1.0);
                       m.AddString("lock_context", "Init;Undo");
                   },
                   "Preset", true, true},
        PolicyCase{"LockedButOutOfPersistenceContext",
                   [](CTestMetadataStore& m) {
                       m.AddParam("locked", 1.0);
                       // The context list is what refuses here. The lock alone would have let Init
                       // save and load.
                       m.AddString("persistence_context", "Undo");
                   },
                   "Init", false, false}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

// Covers both ways of having no metadata: a null info, and the info of a parameter that was never
// given a store.
TEST(PersistencyPolicyTests, ObjectsWithoutMetadataAlwaysTakePart)
{
    const CDataModelPersistencyPolicy policy;
    const auto attributes = ContextAttributes("Preset");
    CCaptureParam bare;
    EXPECT_TRUE(policy.ShouldSave(&attributes, nullptr));
    EXPECT_TRUE(policy.ShouldLoad(&attributes, nullptr));
    EXPECT_TRUE(policy.ShouldSave(&attributes, &bare.GetInfo()));
    EXPECT_TRUE(policy.ShouldLoad(nullptr, &bare.GetInfo()));
}

TEST(PersistencyPolicyTests, LockedItemIsRefusedByNameOnlyWhileTheLockContextApplies)
{
    const CDataModelPersistencyPolicy policy;
    CTestMetadataStore plain;
    CTestMetadataStore initLocks;
    initLocks.AddString("lock_context", "Init");

    // Neither store holds an item called "locked", so the answer comes from the name asked for and
    // the lock context. A null store behaves like one without "lock_context": Preset refuses.
    // "Locked" with a capital is just another item and is allowed.
    struct Case
    {
        const CTestMetadataStore* metadata;
        const char* context;
        const char* item;
        bool allowed;
    };
    const Case cases[] = {
        {&plain, "Preset", "locked", false},    {&plain, "Init", "locked", true},
        {&plain, "Preset", "persistent", true}, {&plain, nullptr, "locked", true},
        {nullptr, "Preset", "locked", false},   {&initLocks, "Preset", "locked", true},
        {&initLocks, "Init", "locked", false},  {&plain, "Preset", "Locked", true},
    };
    for (const Case& c : cases)
    {
        const auto attributes = ContextAttributes(c.context);
        EXPECT_EQ(policy.ShouldSaveMetadataItem(&attributes, c.metadata, c.item), c.allowed)
            << c.item << " in " << (c.context ? c.context : "(none)");
        EXPECT_EQ(policy.ShouldLoadMetadataItem(&attributes, c.metadata, c.item), c.allowed)
            << c.item << " in " << (c.context ? c.context : "(none)");
    }
    EXPECT_TRUE(policy.ShouldSaveMetadataItem(nullptr, &plain, "locked"));
}

TEST(PersistencyPolicyTests, DefaultPolicyIsOneSharedInstance)
{
    auto* policy = Orvex::Serialization::GetDefaultPersistencyPolicy();
    // Must come first, because two null results would pass the equality check below.
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy, Orvex::Serialization::GetDefaultPersistencyPolicy());
    EXPECT_NE(dynamic_cast<CDataModelPersistencyPolicy*>(policy), nullptr);
}

} // namespace
