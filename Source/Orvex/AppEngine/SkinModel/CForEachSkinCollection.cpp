/*
 * Keeps a collection as long as its shortest connected source. Connecting a source or a change of
 * a source's items recomputes the count, while the earlier count-changing event disconnects the
 * items that are about to go. Sources are not owned and must outlive their connection, because
 * Disconnect calls each of them.
 */
#include "Orvex/AppEngine/SkinModel/CForEachSkinCollection.h"

#include "Orvex/AppEngine/SkinModel/ISkinCollectionItemFactory.h"
#include "Orvex/Containers/INamedAttributes.h"
#include "Orvex/Core/IEventProvider.h"

#include <algorithm>

namespace Orvex::AppEngine
{

CForEachSkinCollection::CForEachSkinCollection(const char* id)
    : CSkinCollectionBase(id), m_countChanging(this, &CForEachSkinCollection::OnSourceCountChanging),
      m_itemsChanged(this, &CForEachSkinCollection::OnSourceItemsChanged)
{
}

CForEachSkinCollection::~CForEachSkinCollection()
{
    Disconnect();
}

void CForEachSkinCollection::ConnectSource(const char* id, DataModel::IConstCollection* source)
{
    if (source == nullptr)
        return;
    m_sources.push_back({id != nullptr ? id : "", source});
    source->GetItemsChangedEvent().Connect(m_itemsChanged);
    source->GetCountChangingEvent().Connect(m_countChanging);
    // Sources of 5 and 3 items give 3 before clamping; adding one of 4 leaves it at 3.
    SetCountAndUpdate(Clamp(GetMinimumSourceCount()));
}

void CForEachSkinCollection::Disconnect()
{
    CSkinCollectionBase::Disconnect();
    for (const SSource& source : m_sources)
    {
        source.collection->GetItemsChangedEvent().DisconnectAll(&m_itemsChanged);
        source.collection->GetCountChangingEvent().DisconnectAll(&m_countChanging);
    }
    // Emptying the list makes a repeated call, such as the destructor's, find no source to leave.
    m_sources.clear();
}

int CForEachSkinCollection::GetMinimumSourceCount() const
{
    if (m_sources.empty())
        return 0;
    int minimum = m_sources.front().collection->GetCount();
    for (const SSource& source : m_sources)
        minimum = std::min(minimum, source.collection->GetCount());
    // A negative count from a source is treated as empty.
    return std::max(minimum, 0);
}

void CForEachSkinCollection::OnSourceCountChanging(int count)
{
    if (GetItemFactory() == nullptr)
        return;
    BeginUpdate();
    // With 5 items here and in the factory, a source going to 3 passes 3 and 5. If the factory
    // holds only 4, the second value is 4, so it never exceeds what the factory has.
    DisconnectItems(std::max(count, 0), std::min(GetCount(), GetItemFactory()->GetCount()));
    EndUpdate(false);
}

void CForEachSkinCollection::OnSourceItemsChanged()
{
    SetCountAndUpdate(Clamp(GetMinimumSourceCount()));
}

void CForEachSkinCollection::AddItemAttributes(Containers::INamedAttributes& variables, int index)
{
    for (const SSource& source : m_sources)
    {
        // For source "list", item name "item" and index 2, the variable "list_item_id" becomes
        // "list[2]"; a negative index gives "list[]".
        const std::string value = index < 0 ? source.id + "[]" : source.id + "[" + std::to_string(index) + "]";
        variables.SetAttribute((source.id + "_" + GetItemName() + "_id").c_str(), value.c_str());
    }
}

bool CForEachSkinCollection::PrecompileSources()
{
    bool result = true;
    for (const SSource& source : m_sources)
        result = source.collection->Precompile() && result;
    return result;
}

} // namespace Orvex::AppEngine
