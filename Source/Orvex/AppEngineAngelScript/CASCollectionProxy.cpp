/*
 * Keeps one reference-counted item context for each item of a model collection and hands out the
 * root block of a built one. The count-changing event runs the owner's begin command and then
 * drops surplus contexts, while the items-changed event only runs the end command. Growth is never
 * done by the events here: the owner calls SetItemCount and fills the new contexts before GetItem
 * can return them.
 */
#include "Orvex/AppEngineAngelScript/CASCollectionProxy.h"

#include "Orvex/AppEngineAngelScript/CASProxyContext.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/IConstCollection.h"

namespace Orvex::AppEngineAngelScript
{

CASCollectionProxy::CASCollectionProxy(CASProxyContext& context, DataModel::IConstCollection* collection,
                                       std::size_t blocksPerItem, Core::ICommand* beginUpdate,
                                       Core::ICommand* endUpdate)
    : CASProxyBase(context), m_collection(collection), m_blocksPerItem(blocksPerItem), m_endUpdate(endUpdate),
      m_beginUpdate(beginUpdate), m_countCommand(this, &CASCollectionProxy::OnCountChanging),
      m_changeCommand(this, &CASCollectionProxy::OnChanged)
{
    m_kind = 14;
    if (m_collection != nullptr)
    {
        m_collection->GetCountChangingEvent().Connect(&m_countCommand);
        m_collection->GetItemsChangedEvent().Connect(&m_changeCommand);
    }
}

CASCollectionProxy::~CASCollectionProxy()
{
    Detach();
}

void CASCollectionProxy::Detach()
{
    if (m_collection != nullptr)
    {
        // Both commands are members of this proxy, so they must leave the events before it dies.
        // Clearing the pointer makes the destructor's second Detach skip this part.
        m_collection->GetCountChangingEvent().DisconnectAll(&m_countCommand);
        m_collection->GetItemsChangedEvent().DisconnectAll(&m_changeCommand);
        m_collection = nullptr;
    }
    SetItemCount(0);
}

void* CASCollectionProxy::GetItem(unsigned index) const
{
    if (index >= m_items.size())
    {
        Raise("Index out of bounds");
        return nullptr;
    }
    if (!m_items[index]->IsBuilt())
    {
        Raise("Uninitialized element at Index");
        return nullptr;
    }
    return m_items[index]->GetRootBlock();
}

void CASCollectionProxy::SetItemCount(std::size_t count)
{
    // Shrinking from 5 to 3 detaches and releases items 3 and 4, and the last loop does not run.
    // Growing from 2 to 4 skips this loop and creates contexts 2 and 3.
    for (std::size_t index = count; index < m_items.size(); ++index)
    {
        CASProxyContext* item = m_items[index];
        m_items[index] = nullptr;
        item->DetachAll();
        item->Release();
    }
    const std::size_t previous = m_items.size();
    m_items.resize(count, nullptr);
    for (std::size_t index = previous; index < count; ++index)
        m_items[index] = CASProxyContext::Create(m_blocksPerItem);
}

void CASCollectionProxy::OnCountChanging(int count)
{
    if (m_beginUpdate != nullptr)
        m_beginUpdate->Execute();
    if (count >= 0 && static_cast<std::size_t>(count) < m_items.size())
        SetItemCount(static_cast<std::size_t>(count));
}

void CASCollectionProxy::OnChanged()
{
    if (m_endUpdate != nullptr)
        m_endUpdate->Execute();
}

} // namespace Orvex::AppEngineAngelScript
