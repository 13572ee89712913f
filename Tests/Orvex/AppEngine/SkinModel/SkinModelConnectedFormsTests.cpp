/*
 * Checks which objects a skin model cuts off when it is told to disconnect everything. Two
 * doubles, a connected parameter and a collection, count the calls that reach them. They are added
 * under an id, with or without a filter, and the counts then show whether the model really took
 * them in. The return value of adding is not enough for that, because an id refused by a filter
 * also gives true.
 */
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"

#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include "SkinModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace
{

using Orvex::AppEngine::CSkinModel;
using Orvex::AppEngine::CSkinModelExposure;

using OrvexTest::SkinModel::Ids;

// A parameter that listens to others and counts its disconnections.
class CConnectedParam : public Orvex::DataModel::Objects::CCaptureParam, public Orvex::AppEngine::IConnectedParam
{
public:
    void Disconnect() override { ++disconnects; }
    int disconnects = 0;
};

// A collection with a working count, no items and events that nothing here fires.
class CCollectionDouble : public Orvex::DataModel::ICollection
{
public:
    std::int32_t GetCount() const override { return m_count; }
    void SetCount(std::int32_t count) override { m_count = count; }
    Orvex::Core::TIArgEventProvider<int>& GetCountChangingEvent() const override { return m_countChanging; }
    Orvex::Core::IEventProvider& GetItemsChangedEvent() const override { return m_itemsChanged; }
    Orvex::DataModel::ICollectionItem* GetItem(int) const override { return nullptr; }
    bool Precompile() override { return true; }
    void Disconnect() override { ++disconnects; }
    int disconnects = 0;

private:
    std::int32_t m_count = 0;
    // Mutable because the const getters hand out non-const references to the events.
    mutable Orvex::Core::TArgEventProvider<int> m_countChanging;
    mutable Orvex::Core::CEventProvider m_itemsChanged;
};

// One way of adding the parameter, with the expected return value and number of disconnections.
struct ConnectedCase
{
    const char* name;
    const char* pattern; // null: no filter
    bool takeTheIdFirst;
    bool registered;
    int disconnects;
};

TEST(SkinModelConnectedForms, ConnectedObjectsAreCutByDisconnectAllOnlyWhenRegisteredUnderAnAcceptedId)
{
    const ConnectedCase cases[] = {
        {"no filter", nullptr, false, true, 1},
        {"accepted", "p", false, true, 1},
        {"refused", "other", false, true, 0},
        {"taken id", nullptr, true, false, 0},
    };
    for (const ConnectedCase& c : cases)
    {
        CConnectedParam param;
        Orvex::DataModel::Objects::CCaptureParam first;
        CSkinModelExposure filter;
        if (c.pattern != nullptr)
            filter.AddExposedPattern(c.pattern);
        // Declared after the objects and the filter, so it is destroyed before them.
        CSkinModel model(nullptr, nullptr);
        if (c.takeTheIdFirst)
        {
            // Occupies the id, so the parameter below is turned down with false and never gets
            // disconnected.
            ASSERT_TRUE(model.AddObject("p", &first, nullptr, 0));
        }
        // The cast selects the overload for connected objects, since the class is also an ordinary
        // capture parameter.
        EXPECT_EQ(model.AddObject("p", static_cast<Orvex::AppEngine::IConnectedParam*>(&param),
                                  c.pattern != nullptr ? &filter : nullptr, 0),
                  c.registered)
            << c.name;
        model.DisconnectAll();
        EXPECT_EQ(param.disconnects, c.disconnects) << c.name;
        model.Clear();
    }
}

// A collection gets a single id, with no further ids for its parts.
TEST(SkinModelConnectedForms, ACollectionRegistersOneIdAndIsCutWithTheModel)
{
    CCollectionDouble collection;
    CSkinModel model(nullptr, nullptr);
    EXPECT_TRUE(model.AddObject("list", static_cast<Orvex::DataModel::ICollection*>(&collection), nullptr, 0));
    EXPECT_EQ(Ids(model), (std::set<std::string>{"list"}));
    model.DisconnectAll();
    EXPECT_EQ(collection.disconnects, 1);

    CSkinModelExposure refused;
    refused.AddExposedPattern("other");
    CSkinModel filtered(nullptr, nullptr);
    // Refusal by the filter is no error: the result is true, yet no id appears.
    EXPECT_TRUE(filtered.AddObject("list", static_cast<Orvex::DataModel::ICollection*>(&collection), &refused, 0));
    EXPECT_TRUE(Ids(filtered).empty());
}

} // namespace
