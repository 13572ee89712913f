/*
 * Checks how a skin collection turns a count into items, and how it takes them away again. Setting
 * a count makes the collection ask its item factory for items. The builder double behind the
 * factory logs what was built in `builds`, and item destructions go into the list where the parent
 * notes removals. With both kinds of event in one list, a test can compare the exact order of
 * steps as plain text. The later tests connect collections as sources of a FOREACH collection,
 * which sizes itself by them and has to let go of their items in time.
 */
#include "CollectionTestSupport.h"

#include "Orvex/AppEngine/SkinModel/CForEachSkinCollection.h"
#include "Orvex/AppEngine/SkinModel/CSkinCollection.h"
#include "Orvex/AppEngine/SkinModel/CSkinModelCollectionItem.h"
#include "Orvex/AppEngine/SkinModel/CSkinModelCollectionItemFactory.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/DataModel/ICollectionItem.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

using namespace Orvex;
using namespace Orvex::AppEngine;
using OrvexTest::CItemModelBuilderDouble;

// The parent and the build list are fixture members, so they outlive the collections, which are
// locals of a test or members of the derived fixture. The builder double holds pointers to both,
// and items still log their destruction when a collection goes.
struct CollectionFixture : ::testing::Test
{
    // Builds, removals from the parent and item destructions share one trace.
    CSkinModelCollectionItemFactory* MakeFactory(bool succeed = true)
    {
        // The fixture keeps no pointer to the factory or its builder; both are handed on as raw
        // pointers. With `succeed` false the builder reports failure.
        return new CSkinModelCollectionItemFactory(parent,
                                                   new CItemModelBuilderDouble(&builds, &parent.removed, succeed));
    }

    std::vector<std::string> BuiltNames() const
    {
        std::vector<std::string> names;
        for (const auto& build : builds)
            names.push_back(build.name);
        return names;
    }

    // Turns the literals into strings, so a comparison with the recorded names compares text and
    // not pointers.
    static std::vector<std::string> Trace(std::initializer_list<const char*> entries)
    {
        return std::vector<std::string>(entries.begin(), entries.end());
    }

    OrvexTest::CParentModelDouble parent;
    std::vector<CItemModelBuilderDouble::SBuild> builds;
};

// Records the counts a count-changing event announces, and the trace length
// at that moment.
struct SCountWatch
{
    void OnCount(int count)
    {
        counts.push_back(count);
        // A length of 0 here means that no object had left the parent and no item was destroyed
        // when the event came.
        traceAtNotify = trace->size();
    }
    std::vector<std::string>* trace;
    std::vector<int> counts;
    std::size_t traceAtNotify = 0;
};

TEST_F(CollectionFixture, GrowingBuildsEachItemWithItsIndexVariables)
{
    CSkinCollection collection("voices");
    // The item name is the stem of the index variables: "voice" gives voice_id and voice_index.
    // Without this call the stem is "item", as the prototype test shows.
    collection.SetItemName("voice");
    collection.SetItemFactory(MakeFactory());
    collection.SetCount(3);

    ASSERT_EQ(builds.size(), 3u);
    EXPECT_EQ(BuiltNames(), Trace({"voices[0]", "voices[1]", "voices[2]"}));
    EXPECT_EQ(builds[2].variables.at("voice_id"), "voices[2]");
    EXPECT_EQ(builds[2].variables.at("voice_index"), "2");
    EXPECT_FALSE(builds[2].prototype);

    // The double gives an item one object, "x". It is reached by its short name through the item
    // and by its full id, "voices[1].x", through the parent.
    EXPECT_NE(collection.GetItem(1)->GetObject("x"), nullptr);
    EXPECT_EQ(collection.GetItem(1)->GetObject("y"), nullptr);
    EXPECT_NE(parent.GetObjectsDictionary().GetObject("voices[1].x"), nullptr);
    // With three items the valid indexes are 0 to 2. A negative index and the count itself give
    // null instead of reading outside the items.
    for (int index : {-1, 3, INT_MIN})
        EXPECT_EQ(collection.GetItem(index), nullptr) << index;
}

TEST_F(CollectionFixture, ShrinkingDisconnectsEveryRemovedItemBeforeDestroyingAny)
{
    CSkinCollection collection("c");
    collection.SetItemFactory(MakeFactory());
    collection.SetCount(3);
    SCountWatch watch{&parent.removed, {}, 0};
    Core::TArgCommand<SCountWatch, int> onCount(&watch, &SCountWatch::OnCount);
    collection.GetCountChangingEvent().Connect(onCount);

    collection.SetCount(1);
    EXPECT_EQ(watch.counts, std::vector<int>{1});
    EXPECT_EQ(watch.traceAtNotify, 0u) << "the new count is announced before anything is removed";
    // Shrinking from 3 to 1 runs in two passes: the objects of items 1 and 2 leave the parent, and
    // then both items are destroyed. One pass would give "c[1].x", "c[1]", "c[2].x", "c[2]", with
    // item 2 still connected while item 1 dies.
    EXPECT_EQ(parent.removed, Trace({"c[1].x", "c[2].x", "c[1]", "c[2]"}));
    EXPECT_EQ(parent.GetObjectsDictionary().GetObject("c[1].x"), nullptr);
    EXPECT_NE(parent.GetObjectsDictionary().GetObject("c[0].x"), nullptr);
    EXPECT_EQ(collection.GetItem(1), nullptr);

    collection.SetCount(1);
    EXPECT_EQ(watch.counts, std::vector<int>{1}) << "the same count notifies nothing";
    // The command is declared after the collection and so is destroyed before it. It comes off the
    // event while both still live.
    collection.GetCountChangingEvent().DisconnectAll(&onCount);
}

TEST_F(CollectionFixture, CountsClampToTheLimitsAndTheItemsBound)
{
    CSkinCollection limited("c");
    // With limits 0 and 8, a count of 20 becomes 8, and eight items are built. With the lower
    // limit raised to 2, a count of -5 becomes 2.
    limited.SetLimits(0, 8);
    limited.SetItemFactory(MakeFactory());
    limited.SetCount(20);
    EXPECT_EQ(limited.GetCount(), 8);
    EXPECT_EQ(builds.size(), 8u);
    EXPECT_EQ(limited.GetItem(8), nullptr);

    limited.SetLimits(2, 8);
    limited.SetCount(-5);
    EXPECT_EQ(limited.GetCount(), 2);

    CSkinCollection unbounded("u");
    // Limits of -1 set no bound of their own, yet the count still stays between 0 and kMaxItems.
    // This collection has no item factory, so the huge count builds no items.
    unbounded.SetLimits(-1, -1);
    unbounded.SetCount(INT_MAX);
    EXPECT_EQ(unbounded.GetCount(), CSkinCollectionBase::kMaxItems);
    unbounded.SetCount(-3);
    EXPECT_EQ(unbounded.GetCount(), 0);
}

TEST_F(CollectionFixture, AFailedItemKeepsItsSlot)
{
    CSkinCollection collection("c");
    // The builder reports failure for both items. The count still becomes 2 and the item is still
    // there, so the indexes of later items don't shift.
    collection.SetItemFactory(MakeFactory(false));
    collection.SetCount(2);
    EXPECT_EQ(collection.GetCount(), 2);
    EXPECT_NE(collection.GetItem(1), nullptr);
}

TEST_F(CollectionFixture, ThePrototypeIsBuiltOnceAndRemovedAfterThePrecompilation)
{
    CSkinCollection collection("c");
    collection.SetItemFactory(MakeFactory());
    EXPECT_TRUE(collection.Precompile());
    // The second call succeeds without building again, which is why a single build is expected
    // below.
    EXPECT_TRUE(collection.Precompile());
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].name, "c[]");
    // The prototype has empty brackets where an item has its index, but its index variable still
    // holds a number, "0".
    EXPECT_EQ(builds[0].variables.at("item_id"), "c[]");
    EXPECT_EQ(builds[0].variables.at("item_index"), "0");
    EXPECT_TRUE(builds[0].prototype);
    EXPECT_EQ(collection.GetCount(), 0);

    // Removal takes two calls in this order: the first takes the prototype's objects out of the
    // parent, the second destroys it.
    collection.DisconnectPrototypeItem();
    collection.RemovePrototypeItem();
    EXPECT_EQ(parent.removed, Trace({"c[].x", "c[]"}));
    EXPECT_EQ(collection.GetItem(0), nullptr);

    // The prototype took no slot, so the first real item gets index 0 and is built anew.
    collection.SetCount(1);
    EXPECT_EQ(BuiltNames(), Trace({"c[]", "c[0]"}));
}

TEST_F(CollectionFixture, WithoutAnItemFactoryNothingIsBuiltAndNothingFails)
{
    CSkinCollection collection("empty");
    EXPECT_TRUE(collection.Precompile());
    collection.DisconnectPrototypeItem();
    collection.RemovePrototypeItem();
    // The count is kept even though no items exist, so GetItem may give null for an index below
    // the count.
    collection.SetCount(3);
    EXPECT_EQ(collection.GetCount(), 3);
    EXPECT_EQ(collection.GetItem(0), nullptr);
    collection.Disconnect();
}

TEST_F(CollectionFixture, RemovedItemsLeaveTheParentForGood)
{
    {
        CSkinCollection collection("c");
        collection.SetItemFactory(MakeFactory());
        collection.SetCount(2);
        // Disconnecting takes the objects out of the parent but leaves the items alive: the trace
        // has no "c[0]" or "c[1]" until the scope ends.
        collection.Disconnect();
        EXPECT_EQ(parent.removed, Trace({"c[0].x", "c[1].x"}));
    }
    // Destroying the collection destroyed the items without touching the
    // parent again; the parent's own clearing finds nothing of theirs.
    EXPECT_EQ(parent.removed, Trace({"c[0].x", "c[1].x", "c[0]", "c[1]"}));
    EXPECT_EQ(parent.GetObjectsDictionary().GetObject("c[0].x"), nullptr);
    parent.GetObjectsDictionary().Clear();
}

struct ForEachFixture : CollectionFixture
{
    ForEachFixture()
    {
        first.SetItemFactory(MakeFactory());
        second.SetItemFactory(MakeFactory());
    }

    // Both sources share the parent and build list of the base fixture, so their entries mix with
    // those of the FOREACH collection. As members of the derived fixture they are destroyed before
    // the parent.
    CSkinCollection first{"src"};
    CSkinCollection second{"other"};
};

TEST_F(ForEachFixture, FollowsTheSmallestSource)
{
    first.SetCount(4);
    second.SetCount(2);
    // Drops the six builds of the two sources, so that builds[0] is the first item of the FOREACH
    // collection.
    builds.clear();
    CForEachSkinCollection each("f");
    each.SetItemName("voice");
    each.SetItemFactory(MakeFactory());
    EXPECT_EQ(each.GetCount(), 0) << "no source yet";

    each.ConnectSource("src", &first);
    each.ConnectSource("other", &second);
    // The count is the smallest among the sources: 4 and 2 give 2. Once the second grows to 5, the
    // first sets the limit and the count becomes 4.
    EXPECT_EQ(each.GetCount(), 2);
    ASSERT_GE(builds.size(), 1u);
    EXPECT_EQ(builds[0].variables.at("voice_id"), "f[0]");
    EXPECT_EQ(builds[0].variables.at("voice_index"), "0");
    // A source adds its own variables, with its name put before the item's: "src" and "voice" give
    // src_voice_id, which holds the id of the source's item at the same index.
    EXPECT_EQ(builds[0].variables.at("src_voice_id"), "src[0]");

    second.SetCount(5);
    EXPECT_EQ(each.GetCount(), 4);
    each.Disconnect();
}

TEST_F(ForEachFixture, ItemsASourceLosesAreDisconnectedBeforeTheSourceDestroysItsOwn)
{
    first.SetCount(4);
    CForEachSkinCollection each("f");
    each.SetItemFactory(MakeFactory());
    each.ConnectSource("src", &first);
    ASSERT_EQ(each.GetCount(), 4);
    parent.removed.clear();

    first.SetCount(1);
    EXPECT_EQ(each.GetCount(), 1);
    // The FOREACH collection acts twice. When the source announces its new count, the objects of
    // f[1] to f[3] leave the parent; then the source disconnects and destroys its own items; f[1]
    // to f[3] are destroyed last. No FOREACH item is still connected when a source item dies.
    const std::vector<std::string> expected = {"f[1].x", "f[2].x", "f[3].x", "src[1].x", "src[2].x", "src[3].x",
                                               "src[1]", "src[2]", "src[3]", "f[1]",     "f[2]",     "f[3]"};
    EXPECT_EQ(parent.removed, expected);
    each.Disconnect();
}

TEST_F(ForEachFixture, PrecompilesItsSourcesFirstAndNamesThemInThePrototype)
{
    CForEachSkinCollection each("f");
    each.SetItemFactory(MakeFactory());
    each.ConnectSource("src", &first);
    builds.clear();
    EXPECT_TRUE(each.Precompile());
    // The source's prototype has to come first, because its id "src[]" is a variable of the
    // FOREACH prototype.
    EXPECT_EQ(BuiltNames(), Trace({"src[]", "f[]"}));
    EXPECT_EQ(builds[1].variables.at("src_item_id"), "src[]");

    each.Disconnect();
    first.SetCount(3);
    EXPECT_EQ(each.GetCount(), 0) << "a disconnected FOREACH follows no source";
}

} // namespace
