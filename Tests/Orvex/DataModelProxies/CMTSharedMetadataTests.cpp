/*
 * Checks a metadata store that hands out its small named items by name and interface GUID,
 * directly or through proxies. An item obtained from CreateObject is given back with DestroyObject
 * under the GUID it was asked for, and ReadParam wraps that pair around a single read. The first
 * tests look at items, proxies, clones, name clashes and added factories. The parameterised suite
 * then holds the persistency policy's answers over this store against its answers over a test
 * store, and the last test saves one model and loads another from the data.
 */
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/CDataModelPersistencyPolicy.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/DataModel/Support/CTestMetadataStore.h"
#include "Orvex/DataModel/Support/ProxyTestInvokers.h"
#include "Orvex/DataModel/TICaptureObjectProxy.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Support/TextWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Orvex::DataModel;
using Objects::CMTCaptureParam;
using Objects::CMTCaptureString;
using Objects::CMTSharedMetadata;
using OrvexTest::CQueueInvoker;
using OrvexTest::DataModelSupport::CTestMetadataStore;
namespace GUIDs = Orvex::Runtime::GUIDs;

// The item's value as a metadata reader sees it (through a proxy); NaN when
// the store does not hand the interface out.
double ReadParam(Orvex::Runtime::INamedObjectsFactory& store, const char* name,
                 const char* guid = GUIDs::TypeGUID::IConstCaptureParam)
{
    // The cast from CreateObject's result is unchecked, so guid has to name an interface that can
    // be read as IConstCaptureParam.
    auto* item = static_cast<IConstCaptureParam*>(store.CreateObject(name, guid, nullptr));
    // NaN equals nothing, not even itself, so a caller's EXPECT_EQ fails on a refused interface
    // instead of the test crashing on a null pointer.
    if (item == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    const double value = item->GetValue();
    EXPECT_TRUE(store.DestroyObject(item, guid));
    return value;
}

TEST(MTSharedMetadata, LockedReadsItsDefaultAndIsReadOnly)
{
    CMTSharedMetadata store;
    ASSERT_NE(store.AddLockedParam(), nullptr);
    ASSERT_NE(store.AddPersistentParam(true), nullptr);
    EXPECT_EQ(ReadParam(store, "locked"), 1.0);
    // The item exists, as the read above shows, but AddLockedParam's form refuses the writable
    // interface. AddLockedParamDefault's form grants it.
    EXPECT_EQ(store.CreateObject("locked", GUIDs::TypeGUID::ICaptureParam, nullptr), nullptr);
    std::vector<std::string> names = OrvexTest::WalkTexts(store.GetNames());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"locked", "persistent"}));
}

TEST(MTSharedMetadata, StandardItemsCarryTheirDescriptions)
{
    CMTSharedMetadata store;
    const CMTCaptureParam* locked = store.AddLockedParamDefault(false);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(ReadParam(store, "locked", GUIDs::TypeGUID::ICaptureParam), 0.0);
    EXPECT_STREQ(locked->GetInfo().GetName(), "Locked");
    EXPECT_STREQ(locked->GetInfo().GetComment(), "If true, item is Locked when loading presets");
    char* text = locked->GetValueAsString();
    EXPECT_STREQ(text, "Off");
    delete[] text;
    const CMTCaptureString* context = store.AddPersistenceContext("Preset;Init");
    ASSERT_NE(context, nullptr);
    EXPECT_STREQ(context->GetValue(), "Preset;Init");
    EXPECT_STREQ(context->GetInfo().GetName(), "Persistence Context");
    // The persistence context is refused as a writable string, while the lock context below is
    // granted as one.
    EXPECT_EQ(store.CreateObject("persistence_context", GUIDs::TypeGUID::ICaptureString, nullptr), nullptr);
    EXPECT_NE(store.AddLockContext("Preset"), nullptr);
    void* lockContext = store.CreateObject("lock_context", GUIDs::TypeGUID::ICaptureString, nullptr);
    ASSERT_NE(lockContext, nullptr);
    EXPECT_TRUE(store.DestroyObject(lockContext, GUIDs::TypeGUID::ICaptureString));
}

TEST(MTSharedMetadata, ProxyWritesReachTheItemUnderTheStoresLock)
{
    CMTSharedMetadata store;
    CMTCaptureParam* locked = store.AddLockedParamDefault(false);
    // Commands for the consumer wait in this queue until RunAll, so the two directions can be
    // checked apart.
    CQueueInvoker consumer(false);
    auto* proxy = static_cast<TICaptureObjectProxy<double, Objects::IConstParamInfo>*>(
        store.CreateObject("locked", GUIDs::ProxyInterface::ICaptureParamProxy, &consumer));
    ASSERT_NE(proxy, nullptr);
    proxy->SetValue(1.0);
    // Nothing has been pumped yet: a write through the proxy is in the item when SetValue returns.
    EXPECT_EQ(locked->GetValue(), 1.0);
    locked->SetValue(0.0);
    consumer.RunAll();
    EXPECT_EQ(proxy->GetValue(), 0.0);
    EXPECT_TRUE(store.DestroyObject(proxy, GUIDs::ProxyInterface::ICaptureParamProxy));
}

TEST(MTSharedMetadata, CloneKeepsValuesAndFormsButNotTheLink)
{
    CMTSharedMetadata store;
    // The value is moved off its default of 1.0, so a clone that only rebuilt the item from its
    // default would read 1.0 and fail.
    store.AddLockedParamDefault(true)->SetValue(0.0);
    store.AddPersistenceContext("Init");
    std::unique_ptr<Orvex::Runtime::IClonableNamedObjectsFactory> copy(store.Clone());
    EXPECT_EQ(ReadParam(*copy, "locked", GUIDs::TypeGUID::ICaptureParam), 0.0);
    EXPECT_EQ(copy->CreateObject("persistence_context", GUIDs::TypeGUID::ICaptureString, nullptr), nullptr);

    // Writing through the clone must leave the original alone: afterwards the clone reads 1.0 and
    // the first store still 0.0.
    auto* item = static_cast<ICaptureParam*>(copy->CreateObject("locked", GUIDs::TypeGUID::ICaptureParam, nullptr));
    ASSERT_NE(item, nullptr);
    item->SetValue(1.0);
    copy->DestroyObject(item, GUIDs::TypeGUID::ICaptureParam);
    EXPECT_EQ(ReadParam(*copy, "locked"), 1.0);
    EXPECT_EQ(ReadParam(store, "locked"), 0.0);
}

TEST(MTSharedMetadata, TakenNameKeepsTheOldItem)
{
    CMTSharedMetadata store;
    ASSERT_NE(store.AddLockedParamDefault(false), nullptr);
    EXPECT_EQ(store.AddLockedParam(), nullptr);
    // Value and form both tell the items apart: the second one would have read 1.0, and would have
    // refused ICaptureParam altogether, giving NaN.
    EXPECT_EQ(ReadParam(store, "locked", GUIDs::TypeGUID::ICaptureParam), 0.0);
}

TEST(MTSharedMetadata, ExtraFactoryWinsForItsNamesListedAfterTheStores)
{
    CMTSharedMetadata store;
    store.AddLockedParamDefault(false);
    CTestMetadataStore extra;
    extra.AddParam("locked", 0.5);
    extra.AddParam("item_count", 3.0, 0.0, 0.0, 10.0);
    store.AddFactory(extra);
    // 0.5 comes from the added factory; the store's own item would give 0.0.
    EXPECT_EQ(ReadParam(store, "locked"), 0.5);
    EXPECT_EQ(ReadParam(store, "item_count"), 3.0);
    EXPECT_EQ(OrvexTest::WalkTexts(store.GetNames()), (std::vector<std::string>{"locked", "locked", "item_count"}));
    // ReadParam gave its items back to store, so equal counts show that it passes them on to the
    // factory that made them.
    EXPECT_EQ(extra.CreatedCount(), extra.DestroyedCount());
}

// The persistency policy reads a store's items through proxies exactly as it
// reads the test store's, and gives every proxy back.
struct PolicyCase
{
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters,
    // digits or underscores.
    const char* name;
    // Must put the same items and values into its store as fillTestStore does, or the comparison
    // says nothing.
    std::function<void(CMTSharedMetadata&)> fillStore;
    std::function<void(CTestMetadataStore&)> fillTestStore;
    const char* context;
};

class MTSharedMetadataPolicy : public ::testing::TestWithParam<PolicyCase>
{
};

// No expected answer is written down: the test store's result is the reference, so a case shows
// agreement and not which way the policy decides.
TEST_P(MTSharedMetadataPolicy, DecidesAsWithTheTestStore)
{
    const PolicyCase& c = GetParam();
    Orvex::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("ApplicativeContext", c.context);
    const CDataModelPersistencyPolicy policy;

    auto* store = new CMTSharedMetadata();
    c.fillStore(*store);
    Objects::CParamInfo withStore;
    withStore.SetMetadata(store, true);
    auto* testStore = new CTestMetadataStore();
    c.fillTestStore(*testStore);
    Objects::CParamInfo withTestStore;
    withTestStore.SetMetadata(testStore, true);

    EXPECT_EQ(policy.ShouldSave(&attributes, &withStore), policy.ShouldSave(&attributes, &withTestStore));
    EXPECT_EQ(policy.ShouldLoad(&attributes, &withStore), policy.ShouldLoad(&attributes, &withTestStore));
}

INSTANTIATE_TEST_SUITE_P(
    Items, MTSharedMetadataPolicy,
    ::testing::Values(PolicyCase{"NotPersistent", [](CMTSharedMetadata& s) { s.AddPersistentParam(false); },
                                 [](CTestMetadataStore& s) { s.AddParam("persistent", 0.0, 0.0); }, "Preset"},
                      PolicyCase{"LockedInPreset", [](CMTSharedMetadata& s) { s.AddLockedParam(); },
                                 [](CTestMetadataStore& s) { s.AddParam("locked", 1.0, 1.0); }, "Preset"},
                      PolicyCase{"LockedInInit", [](CMTSharedMetadata& s) { s.AddLockedParam(); },
                                 [](CTestMetadataStore& s) { s.AddParam("locked", 1.0, 1.0); }, "Init"},
                      PolicyCase{"LockedOutsideLockContext",
                                 [](CMTSharedMetadata& s) {
                                     // The lock context names Undo while the case runs under
                                     // Preset, so the policy meets a lock whose context does not
                                     // match.
                                     s.AddLockedParam();
                                     s.AddLockContext("Undo");
                                 },
                                 [](CTestMetadataStore& s) {
                                     s.AddParam("locked", 1.0, 1.0);
                                     s.AddString("lock_context", "Undo", "Undo");
                                 },
                                 "Preset"}),
    [](const auto& info) { return info.param.name; });

TEST(MTSharedMetadataPersistence, MetadataItemsRoundTripThroughProxies)
{
    const CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
    Objects::CCaptureParam source;
    Objects::CCaptureParam target;
    CMTSharedMetadata* stores[2] = {};
    Orvex::Runtime::CDynamicObjectsDictionary models[2];
    Objects::CCaptureParam* params[2] = {&source, &target};
    for (int i = 0; i < 2; ++i)
    {
        // Raised so that the 4.0 written below lies inside the range.
        params[i]->GetEditableInfo().SetMax(10.0);
        stores[i] = new CMTSharedMetadata();
        // Both items start at 0.0, so a 1.0 in the second store after loading can only have come
        // from the saved data.
        stores[i]->AddLockedParamDefault(false);
        params[i]->GetEditableInfo().SetMetadata(stores[i], true);
        models[i].AddObject("gain", builder.CreateParamObject(params[i], false, 0), 1);
    }
    source.SetValue(4.0);
    auto* locked =
        static_cast<ICaptureParam*>(stores[0]->CreateObject("locked", GUIDs::TypeGUID::ICaptureParam, nullptr));
    ASSERT_NE(locked, nullptr);
    // Only the first store's item is set; index 0 is the saved side and index 1 the loaded one.
    locked->SetValue(1.0);
    stores[0]->DestroyObject(locked, GUIDs::TypeGUID::ICaptureParam);

    Orvex::Containers::CNamedAttributes init;
    init.SetAttribute("ApplicativeContext", "Init");
    Orvex::Serialization::CMemDataObject saved(&init);
    ASSERT_TRUE(
        Orvex::Serialization::SerializeObjects(saved, models[0], Orvex::Serialization::GetDefaultPersistencyPolicy()));
    ASSERT_TRUE(Orvex::Serialization::DeSerializeObjectsByPriority(
        saved, models[1], Orvex::Serialization::GetDefaultPersistencyPolicy()));
    EXPECT_EQ(target.GetValue(), 4.0);
    EXPECT_EQ(ReadParam(*stores[1], "locked"), 1.0);
}

} // namespace
