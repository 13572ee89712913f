#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/IConstCollection.h"

#include <memory>
#include <string>

namespace Orvex::Containers
{
class INamedAttributes;
}

namespace Orvex::AppEngine
{

class ISkinCollectionItemFactory;

// A piece of markup repeated once per item: each item is built by the item
// factory from the recorded markup with index variables (<item>_id,
// <item>_index) defined. Changing the count adds or removes items at the
// end; removed items are all disconnected before any is destroyed. The
// count never exceeds kMaxItems. Runs on the model's thread; events are
// notified synchronously.
class CSkinCollectionBase : public virtual DataModel::IConstCollection
{
public:
    // The most items a collection builds; larger counts clamp to it.
    static constexpr int kMaxItems = 65536;

    explicit CSkinCollectionBase(const char* id);
    // Sets the count to 0, destroying every item, then the factory.
    ~CSkinCollectionBase() override;

    CSkinCollectionBase(const CSkinCollectionBase&) = delete;
    CSkinCollectionBase& operator=(const CSkinCollectionBase&) = delete;

    std::int32_t GetCount() const override { return m_count; }
    Core::TIArgEventProvider<int>& GetCountChangingEvent() const override { return m_countChanging; }
    Core::IEventProvider& GetItemsChangedEvent() const override { return m_itemsChanged; }
    // Null without a factory and for an index that has no slot.
    DataModel::ICollectionItem* GetItem(int index) const override;
    // Builds the prototype item once (named <id>[], index variable "0");
    // without an item factory there is nothing to build and it succeeds.
    bool Precompile() override;
    void Disconnect() override;

    // Takes ownership and builds the items of the current count.
    void SetItemFactory(ISkinCollectionItemFactory* factory);
    ISkinCollectionItemFactory* GetItemFactory() const { return m_factory.get(); }
    void SetItemName(const char* name) { m_itemName = name != nullptr ? name : ""; }
    // Negative limits are none.
    void SetLimits(int minimum, int maximum);
    const char* GetId() const { return m_id.c_str(); }

    void DisconnectPrototypeItem();
    void RemovePrototypeItem();

protected:
    virtual void AddItemAttributes(Containers::INamedAttributes& variables, int index);
    virtual bool PrecompileSources() { return true; }

    // The count raised to the minimum, lowered to the maximum and to kMaxItems.
    int Clamp(int count) const;
    void SetCountAndUpdate(int count);
    void UpdateItems();
    // Begins an update unless one is open.
    void BeginUpdate();
    void EndUpdate(bool relayout);
    // Disconnects the items of the slots [first, end) in increasing order.
    void DisconnectItems(int first, int end);
    const std::string& GetItemName() const { return m_itemName; }

private:
    int m_count = 0;
    std::string m_id;
    std::string m_itemName = "item";
    std::unique_ptr<ISkinCollectionItemFactory> m_factory;
    bool m_precompiled = false;
    mutable Core::TArgEventProvider<int> m_countChanging;
    mutable Core::CEventProvider m_itemsChanged;
    bool m_updating = false;
    int m_minimum = 0;
    int m_maximum = -1;
};

} // namespace Orvex::AppEngine
