#pragma once

#include "Orvex/AppEngineAngelScript/CASProxyBase.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TCommand.h"

#include <cstddef>
#include <vector>

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::DataModel
{
class IConstCollection;
}

namespace Orvex::AppEngineAngelScript
{

// A collection's script object: one proxy context per item, the item's script
// object returned by index. When the collection announces a smaller count,
// the items beyond it die at once; the owner rebuilds new items once the
// change is complete (its begin- and end-update commands bracket the change).
class CASCollectionProxy : public CASProxyBase
{
public:
    // Subscribes to the collection's events until Detach. The commands are
    // the owner's (not owned); blocksPerItem sizes each item context.
    CASCollectionProxy(CASProxyContext& context, DataModel::IConstCollection* collection, std::size_t blocksPerItem,
                       Core::ICommand* beginUpdate, Core::ICommand* endUpdate);
    ~CASCollectionProxy() override;

    void Detach() override;

    // The item's script object (no reference added); raises "Index out of
    // bounds" or "Uninitialized element at Index" and answers null.
    void* GetItem(unsigned index) const;

    // Kills and releases the items from n on; new slots get new, unbuilt
    // contexts.
    void SetItemCount(std::size_t count);
    std::size_t GetItemCount() const { return m_items.size(); }
    // The context of an item, or null.
    CASProxyContext* GetItemContext(std::size_t index) const
    {
        return index < m_items.size() ? m_items[index] : nullptr;
    }
    DataModel::IConstCollection* GetCollection() const { return m_collection; }

private:
    void OnCountChanging(int count);
    void OnChanged();

    DataModel::IConstCollection* m_collection;
    std::size_t m_blocksPerItem;
    std::vector<CASProxyContext*> m_items;
    Core::ICommand* m_endUpdate;
    Core::ICommand* m_beginUpdate;
    Core::TArgCommand<CASCollectionProxy, int> m_countCommand;
    Core::TCommand<CASCollectionProxy> m_changeCommand;
};

} // namespace Orvex::AppEngineAngelScript
