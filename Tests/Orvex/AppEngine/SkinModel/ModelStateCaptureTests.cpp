/*
 * Checks that a model's state can be captured in a snapshot and put back. A typical test fills a
 * small model, stores it, changes the live values so that a restore has something to undo,
 * restores, and compares. Snapshots are also built by hand or left empty, to reach counts and gaps
 * that a normal store would not give. The cases cover the order of the restore, resets to
 * defaults, locks and metadata, looping structures, and the one-time initialisation of property
 * values.
 */
#include "Orvex/AppEngine/SkinModel/CModelState.h"

#include "Orvex/AppEngine/SkinModel/ModelStateLimits.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Serialization/CMetadataNesting.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include "Orvex/AppEngine/SkinModel/CStateTestModel.h"
#include "Orvex/DataModel/Support/CTestMetadataStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CModelState;
using Orvex::Containers::CNamedAttributes;
using OrvexTest::DataModelSupport::CTestMetadataStore;
using OrvexTest::SkinModelSupport::CEveryKindModel;
using OrvexTest::SkinModelSupport::CRecordingInitFactory;
using OrvexTest::SkinModelSupport::CStateTestModel;
using OrvexTest::SkinModelSupport::Names;
using OrvexTest::SkinModelSupport::PropertyConstant;
using OrvexTest::SkinModelSupport::PropertyValue;
namespace Objects = Orvex::DataModel::Objects;
namespace Limits = Orvex::AppEngine::ModelStateLimits;

CNamedAttributes Context(const char* applicativeContext)
{
    CNamedAttributes context;
    context.SetAttribute("ApplicativeContext", applicativeContext);
    return context;
}

// Finds the first entry with the given name, or null. The pointer refers into the list, so it is
// valid only while that entry stays there.
template <typename TEntry>
const TEntry* Entry(const std::list<TEntry>& list, const std::string& name)
{
    for (const TEntry& entry : list)
        if (name == entry.GetName())
            return &entry;
    return nullptr;
}

TEST(ModelStateCapture, StoresEveryKindSortedAndRestoresIt)
{
    CEveryKindModel source;
    source.Set(7.0);
    CModelState state;
    // No factory was given to this state, and both store and restore are expected to return false.
    // The property test at the end, which has a factory, expects true from both.
    EXPECT_FALSE(state.StoreObjects(source.model.Objects(), nullptr, false));
    EXPECT_EQ((std::vector<std::string>{"gain", "items[0].v", "items[1].v", "mix"}), Names(state.GetParams()));
    EXPECT_EQ((std::vector<std::string>{"pad", "shape"}), Names(state.GetCurves()));
    EXPECT_EQ((std::vector<std::string>{"map"}), Names(state.GetSurfaces()));
    EXPECT_EQ((std::vector<std::string>{"title"}), Names(state.GetStrings()));
    EXPECT_EQ((std::vector<std::string>{"blob"}), Names(state.GetProperties()));
    EXPECT_EQ((std::vector<std::string>{"items.count"}), Names(state.GetCollectionCounts()));
    EXPECT_EQ((std::vector<std::string>{"bus"}), Names(state.GetGroups()));
    // The snapshot holds copies: later changes of the model do not reach it.
    source.Set(1.0);
    // The lists are sorted, so back() is "shape". It still evaluates to the 9.0 captured under
    // Set(7.0), although the source has since been set to 1.0.
    EXPECT_EQ(9.0, state.GetCurves().back().GetObject()->Evaluate(0.0));

    CEveryKindModel target;
    EXPECT_FALSE(state.RestoreObjects(target.model.Objects()));
    // A third model set directly to 7.0 supplies the expected values, so one comparison covers
    // what Values() reports without repeating it here.
    CEveryKindModel expected;
    expected.Set(7.0);
    EXPECT_EQ(expected.Values(), target.Values());
}

// A full restore resets what the snapshot does not name; a partial one
// leaves it alone.
TEST(ModelStateCapture, FullRestoreResetsUnnamedObjectsToDefaultsAndPartialDoesNot)
{
    for (const bool partial : {false, true})
    {
        SCOPED_TRACE(partial ? "partial" : "full");
        CEveryKindModel model;
        CModelState state;
        // Storing a model to which nothing was added gives a snapshot that names no object. The
        // partial flag is passed only here, since RestoreObjects takes none, so the snapshot has
        // to remember it.
        state.StoreObjects(CStateTestModel().Objects(), nullptr, partial);
        model.Set(9.0);
        const std::string changed = model.Values();
        state.RestoreObjects(model.model.Objects());

        CEveryKindModel defaults;
        // Set(9.0) moved the model away from its defaults beforehand, which is what separates the
        // outcomes: partial keeps those values, full goes back to those of an untouched model.
        EXPECT_EQ(partial ? changed : defaults.Values(), model.Values());
    }
}

TEST(ModelStateCapture, NonPersistentObjectsAreNeitherStoredNorReset)
{
    CStateTestModel model;
    auto* metadata = new Objects::CMTSharedMetadata();
    metadata->AddPersistentParam(false);
    Objects::CCaptureParam& hidden = model.AddParam("hidden", metadata);
    Objects::CCaptureParam& plain = model.AddParam("plain");
    hidden.SetValue(10.0);
    plain.SetValue(20.0);

    CModelState state;
    state.StoreObjects(model.Objects(), nullptr, false);
    EXPECT_EQ((std::vector<std::string>{"plain"}), Names(state.GetParams()));

    // The new values differ from both the stored ones and the default of 50.0, so each possible
    // outcome can be recognised.
    hidden.SetValue(11.0);
    plain.SetValue(21.0);
    // A state that was never filled acts as a full snapshot without names. It resets "plain" from
    // 21.0 to 50.0 but must leave "hidden" at 11.0, because an object that is not persistent is
    // outside the restore altogether.
    CModelState empty;
    empty.RestoreObjects(model.Objects());
    EXPECT_EQ(11.0, hidden.GetValue());
    EXPECT_EQ(50.0, plain.GetValue());
}

// A locked object keeps its value when the restore runs in its lock context;
// the "locked" item itself travels only outside that context.
TEST(ModelStateCapture, LockedObjectsAndTheLockedItemFollowTheContext)
{
    struct CCase
    {
        const char* context;
        bool lockedItemStored;
        double restored;
    };
    // The parameter is locked for "Preset". Stored at 40.0 and then moved to 30.0, it stays at
    // 30.0 in that context, while under "Undo" the lock does not apply and 40.0 comes back.
    const CCase cases[] = {{"Preset", false, 30.0}, {"Undo", true, 40.0}};
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.context);
        CStateTestModel model;
        auto* metadata = new Objects::CMTSharedMetadata();
        metadata->AddLockedParamDefault(true);
        metadata->AddLockContext("Preset");
        Objects::CCaptureParam& level = model.AddParam("level", metadata);
        level.SetValue(40.0);

        // The context is handed to the store alone. The restore below receives only the objects,
        // so its choice to respect the lock must rest on what the snapshot carries.
        const CNamedAttributes context = Context(c.context);
        CModelState state;
        state.StoreObjects(model.Objects(), &context, false);
        // An assertion that stops the test, because front() on the next line needs a non-empty
        // list.
        ASSERT_EQ((std::vector<std::string>{"level.meta"}), Names(state.GetMeta()));
        const CModelState& meta = state.GetMeta().front().GetValue();
        EXPECT_EQ(c.lockedItemStored, Entry(meta.GetParams(), "locked") != nullptr);
        // Unlike "locked", the lock context string is stored in both cases.
        EXPECT_NE(nullptr, Entry(meta.GetStrings(), "lock_context"));

        level.SetValue(30.0);
        state.RestoreObjects(model.Objects());
        EXPECT_EQ(c.restored, level.GetValue());
    }
}

TEST(ModelStateCapture, MetadataItemsRoundTripAsANestedSnapshot)
{
    CStateTestModel model;
    auto* metadata = new Objects::CMTSharedMetadata();
    Objects::CMTCaptureParam* locked = metadata->AddLockedParamDefault(false);
    Objects::CMTCaptureString* lockContext = metadata->AddLockContext("Preset");
    model.AddParam("level", metadata);
    // Both values differ from those the items were created with, and both are put back to the old
    // ones after the store, so only the snapshot can bring them back.
    locked->SetValue(1.0);
    lockContext->SetValue("Init;Undo");

    CModelState state;
    state.StoreObjects(model.Objects(), nullptr, false);
    locked->SetValue(0.0);
    lockContext->SetValue("Preset");
    // Restoring from a copy also shows that the nested metadata snapshot is carried along when a
    // state is copied.
    CModelState copy(state);
    copy.RestoreObjects(model.Objects());
    EXPECT_EQ(1.0, locked->GetValue());
    EXPECT_STREQ("Init;Undo", lockContext->GetValue());
}

// A metadata store whose items describe themselves with the same store: the
// walk stops at the shared nesting bound, on the way in and on the way back.
TEST(ModelStateCapture, SelfDescribingMetadataStopsAtTheNestingBound)
{
    auto* store = new CTestMetadataStore();
    store->AddParam("depth", 0.5);
    CTestMetadataStore* const shared = store;
    // Each request for the description of "depth" makes a new info object holding a clone of the
    // same store, which again contains "depth". The description therefore has no natural end, and
    // only the nesting bound stops the walk.
    store->Register<Orvex::DataModel::IConstObjectInfo>(
        "depth", Orvex::Runtime::GUIDs::TypeGUID::IConstObjectInfo, [shared]() {
            auto* info = new Objects::CParamInfo();
            info->SetMetadata(shared->Clone(), true);
            return static_cast<Orvex::DataModel::IConstObjectInfo*>(info);
        });
    CStateTestModel model;
    Objects::CCaptureParam& param = model.AddParam("p");
    param.GetEditableInfo().SetMetadata(store, true);

    CModelState state;
    state.StoreObjects(model.Objects(), nullptr, false);
    // Follows the first metadata entry downwards until a level has none, counting the steps. The
    // result must equal the bound exactly: fewer would mean that metadata was dropped too early.
    int levels = 0;
    for (const CModelState* level = &state; !level->GetMeta().empty(); level = &level->GetMeta().front().GetValue())
        ++levels;
    EXPECT_EQ(Orvex::Serialization::CMetadataNesting::kMaxLevels, levels);

    state.RestoreObjects(model.Objects());
    // Compared after both a store and a restore, so an item kept by either walk would make the
    // counts differ. The store is still alive here because the model is in scope.
    EXPECT_EQ(store->CreatedCount(), store->DestroyedCount()) << "every item handed out went back";
}

TEST(ModelStateCapture, AnObjectThatIsAGroupAndAParameterIsStoredInBoth)
{
    // A group's dynamic object offering the parameter of another object too.
    CStateTestModel model;
    Objects::CCaptureParam& gain = model.AddParam("gain");
    Orvex::DataModel::CObjectsGroup& group = model.AddGroup("bus", {"gain"});
    gain.SetValue(12.0);
    auto* both = new Orvex::Runtime::CDynamicObject();
    // The casts pick the interface pointer that belongs to the type id given with it. With several
    // base classes that address can differ from the object's own.
    both->AddInterface(static_cast<Orvex::DataModel::ICaptureParam*>(&gain), 0,
                       Orvex::Runtime::GUIDs::TypeGUID::ICaptureParam);
    both->AddInterface(static_cast<Orvex::DataModel::IObjectsGroup*>(&group), 0,
                       Orvex::Runtime::GUIDs::TypeGUID::IObjectsGroup);
    model.Objects().AddObject("both", both, 1);

    CModelState state;
    state.StoreObjects(model.Objects(), nullptr, false);
    // "both" and "gain" lead to the same parameter but are stored as two entries, since entries
    // follow the id and not the object behind it.
    EXPECT_EQ((std::vector<std::string>{"both", "gain"}), Names(state.GetParams()));
    EXPECT_EQ((std::vector<std::string>{"both", "bus"}), Names(state.GetGroups()));
    // In sorted order the first group is "both", so this checks that the combined object is stored
    // with its group members and not just listed by name.
    EXPECT_EQ((std::vector<std::string>{"gain"}), Names(state.GetGroups().front().GetValue().GetParams()));
}

// A group that contains itself, directly or through another group, is stored,
// restored and reset once.
TEST(ModelStateCapture, GroupsContainingThemselvesAreWalkedOnce)
{
    CStateTestModel model;
    Objects::CCaptureParam& member = model.AddParam("member");
    Orvex::DataModel::CObjectsGroup& outer = model.AddGroup("outer", {"member"});
    Orvex::DataModel::CObjectsGroup& inner = model.AddGroup("inner", {"outer"});
    // Two loops are closed here: outer holds itself as "self", and outer holds inner, which
    // already holds outer. The assertion below confirms that inner really has that link, without
    // which the longer loop would not be tested.
    outer.AddObject("self", model.Objects().GetObject("outer"));
    outer.AddObject("inner", model.Objects().GetObject("inner"));
    ASSERT_NE(nullptr, inner.GetObjects().GetObject("outer"));
    member.SetValue(70.0);

    CModelState state;
    state.StoreObjects(model.Objects(), nullptr, false);
    const CModelState* outerState = &Entry(state.GetGroups(), "outer")->GetValue();
    // "self" is missing from the list because outer is already being walked when it is met again.
    EXPECT_EQ((std::vector<std::string>{"inner"}), Names(outerState->GetGroups()));
    EXPECT_TRUE(outerState->GetGroups().front().GetValue().GetGroups().empty())
        << "outer, met again inside inner, is not stored again";

    member.SetValue(10.0);
    state.RestoreObjects(model.Objects());
    EXPECT_EQ(70.0, member.GetValue());

    // Restored from a snapshot that names only the groups, a full restore
    // goes through the loop once and resets what the groups hold.
    CModelState groupsOnly(state);
    // Only the copy's top-level list is emptied, so no parameter entry names "member" there any
    // more. The full restore then takes it from 70.0 to its default of 50.0.
    groupsOnly.GetParams().clear();
    groupsOnly.RestoreObjects(model.Objects());
    EXPECT_EQ(50.0, member.GetValue());
}

TEST(ModelStateCapture, CollectionCountsAreRestoredFirstSoItemValuesLand)
{
    CStateTestModel source;
    source.AddCollection("items").SetCount(3);
    // Items 1 and 2 are chosen because the target starts with a single item, number 0. Their
    // values can land only if the count of 3 is applied before the parameters.
    source.Param(CStateTestModel::ItemId("items", 1))->SetValue(11.0);
    source.Param(CStateTestModel::ItemId("items", 2))->SetValue(12.0);
    CModelState state;
    state.StoreObjects(source.Objects(), nullptr, false);
    EXPECT_EQ((std::vector<std::string>{"items.count"}), Names(state.GetCollectionCounts()));
    EXPECT_EQ(3, state.GetCollectionCounts().front().GetValue());

    CStateTestModel target;
    target.AddCollection("items").SetCount(1);
    state.RestoreObjects(target.Objects());
    // Stops the test if the third item was not created, since the lines below dereference the
    // look-up.
    ASSERT_NE(nullptr, target.Param(CStateTestModel::ItemId("items", 2)));
    EXPECT_EQ(11.0, target.Param(CStateTestModel::ItemId("items", 1))->GetValue());
    EXPECT_EQ(12.0, target.Param(CStateTestModel::ItemId("items", 2))->GetValue());
}

// A count the collection clamps ends the scan; a count that is negative or
// beyond the bound is not applied, and the rest still restores.
TEST(ModelStateCapture, OutOfRangeAndClampedCountsEndTheScan)
{
    struct CCase
    {
        std::int32_t saved;
        std::int32_t expectedCount;
        int expectedSetCountCalls;
    };
    // The collection starts at 2 and holds at most 8. A saved 20 raises it to 8 in exactly two
    // SetCount calls, while -1 causes no call and leaves 2. The last two rows mark the edge: the
    // bound itself is still tried and clamped to 8, one more is refused.
    const CCase cases[] = {
        {20, 8, 2},
        {-1, 2, 0},
        {std::numeric_limits<std::int32_t>::max(), 2, 0},
        {Limits::kMaxCollectionItems + 1, 2, 0},
        {Limits::kMaxCollectionItems, 8, 2},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.saved);
        CStateTestModel model;
        OrvexTest::SkinModelSupport::CTestCollection& items = model.AddCollection("items", 8);
        items.SetCount(2);
        model.AddCollection("other").SetCount(1);
        Objects::CCaptureParam& gain = model.AddParam("gain");
        // The setup has already called SetCount, so only the difference counts as the work of the
        // restore.
        const int callsBefore = items.SetCountCalls();

        CModelState state;
        // The entries are written by hand because a store would record only the count the
        // collection really has. The "other" count and "gain" follow so that a bad first count can
        // be seen not to stop the rest.
        state.GetCollectionCounts().emplace_back("items.count", c.saved);
        state.GetCollectionCounts().emplace_back("other.count", 1);
        state.GetParams().emplace_back("gain", 5.0);
        state.RestoreObjects(model.Objects());
        EXPECT_EQ(c.expectedCount, items.GetCount());
        EXPECT_EQ(c.expectedSetCountCalls, items.SetCountCalls() - callsBefore);
        EXPECT_EQ(5.0, gain.GetValue());
    }
}

// With a factory, the first restore gives every stored property value an
// initialiser bound to its property and runs it; later restores do not.
TEST(ModelStateCapture, PropertyValuesAreInitialisedOnceUntilRefreshed)
{
    CStateTestModel model;
    Objects::CCaptureCustomProperty& blob = model.AddProperty("blob");
    blob.SetValue(PropertyValue(3.0));

    // Declared before the state, which keeps a pointer to it, so the factory is destroyed after
    // the state.
    CRecordingInitFactory factory;
    CModelState state(&factory);
    EXPECT_TRUE(state.StoreObjects(model.Objects(), nullptr, false));
    // Storing connects the initialiser to its property but does not run it: there is no "execute"
    // event yet.
    EXPECT_EQ((std::vector<std::string>{"connect blob"}), factory.log.events);
    EXPECT_TRUE(state.ArePropertiesInitialized());

    // Makes the next restore behave like a first one again. The log is cleared afterwards, so the
    // events checked below come from that restore alone.
    state.RefreshPropertyInitCommands();
    factory.log.events.clear();
    EXPECT_TRUE(state.RestoreObjects(model.Objects()));
    EXPECT_EQ((std::vector<std::string>{"connect blob", "execute"}), factory.log.events);
    // The initialiser must have worked on the value object held by the snapshot, not on another
    // copy, so the pointers are compared.
    EXPECT_EQ(state.GetProperties().front().GetObject(), factory.log.values.back());

    factory.log.events.clear();
    state.RestoreObjects(model.Objects());
    // The second restore connects and runs nothing, yet the property still has its value of 3.0.
    EXPECT_TRUE(factory.log.events.empty());
    EXPECT_EQ(3.0, PropertyConstant(blob.GetValue()));
}

} // namespace
