/*
 * Walks two collections, one of which takes its items from the other, through the phases of a
 * model build. The order matters: the source must be linked before precompiling, because the
 * prototype of the dependent collection is built with a variable naming the source's prototype
 * item. The prototypes are gone again before a real count is set, and from then on the dependent
 * collection follows the source's count.
 */
#include "CollectionTestSupport.h"
#include "ModelBuildContextDouble.h"

#include "Orvex/AppEngine/SkinModel/CForEachSkinCollection.h"
#include "Orvex/AppEngine/SkinModel/CSkinCollection.h"
#include "Orvex/AppEngine/SkinModel/CSkinModelCollectionItemFactory.h"
#include "Orvex/AppEngine/SkinModel/TConnectByRefWithIdCommand.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include <gtest/gtest.h>

namespace
{

using namespace Orvex;
using namespace Orvex::AppEngine;
using OrvexTest::CItemModelBuilderDouble;
using CForEachSourceCommand = TConnectByRefWithIdCommand<CForEachSkinCollection, DataModel::IConstCollection>;

// The phases of a model build, run by hand in their order: sources linked,
// collections precompiled, prototypes disconnected and removed, initial
// counts set.
TEST(CollectionBuildPhases, PrototypesExistOnlyForThePrecompilationAndCountsComeLast)
{
    OrvexTest::CModelBuildContextDouble context;
    OrvexTest::CParentModelDouble parent;
    std::vector<CItemModelBuilderDouble::SBuild> builds;
    // Each collection gets its own factory, but all builders write to the same two lists. The
    // builder double marks a destroyed item in parent.removed, so removals and destructions share
    // one trace.
    const auto factory = [&] {
        return new CSkinModelCollectionItemFactory(parent, new CItemModelBuilderDouble(&builds, &parent.removed));
    };
    CSkinCollection src("src");
    src.SetItemFactory(factory());
    CForEachSkinCollection each("f");
    each.SetItemFactory(factory());
    DataModel::Objects::CCaptureParam notACollection;
    context.model.Add("src", static_cast<DataModel::ICollection&>(src));
    context.model.Add("gain", notACollection);

    context.AddConnectCommand(new CForEachSourceCommand(context, each, "src", "read only collection"));
    context.AddConnectCommand(new CForEachSourceCommand(context, each, "gain", "read only collection"));
    context.AddConnectCommand(new CForEachSourceCommand(context, each, "nothing", "read only collection"));
    // One bad link makes the whole run fail, yet the later ones are still tried: both "gain" and
    // "nothing" are reported, and the good link to src stays in force for the phases below.
    EXPECT_FALSE(context.RunConnects());
    const std::vector<std::string> messages = {"gain: Unknown read only collection identifier (wrong object type).",
                                               "nothing: Unknown identifier (object does not exist)."};
    EXPECT_EQ(OrvexTest::LogTexts(context.log), messages);

    // In creation order, as the model factory keeps them.
    const std::vector<CSkinCollectionBase*> collections = {&src, &each};
    bool result = true;
    // Precompile stands on the left of &&, so it runs for each collection even after an earlier
    // one has failed.
    for (CSkinCollectionBase* collection : collections)
        result = collection->Precompile() && result;
    EXPECT_TRUE(result);
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_EQ(builds[0].name, "src[]");
    EXPECT_EQ(builds[1].name, "f[]");
    EXPECT_EQ(builds[1].variables.at("src_item_id"), "src[]");
    EXPECT_NE(parent.GetObjectsDictionary().GetObject("f[].x"), nullptr);

    for (CSkinCollectionBase* collection : collections)
        collection->DisconnectPrototypeItem();
    for (CSkinCollectionBase* collection : collections)
        collection->RemovePrototypeItem();
    EXPECT_EQ(parent.GetObjectsDictionary().GetObject("src[].x"), nullptr);
    EXPECT_EQ(parent.GetObjectsDictionary().GetObject("f[].x"), nullptr);

    // Only src is resized; the linked collection grows with it to items 0 and 1, so f[1].x is its
    // last object.
    src.SetCount(2);
    EXPECT_EQ(each.GetCount(), 2);
    EXPECT_NE(parent.GetObjectsDictionary().GetObject("f[1].x"), nullptr);
    each.Disconnect();
}

} // namespace
