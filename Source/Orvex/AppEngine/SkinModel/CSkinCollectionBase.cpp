/*
 * Keeps the items held by the factory in step with a wanted count. A change of count or factory
 * ends in UpdateItems, which compares m_count with the factory's own count and builds or destroys
 * only the difference at the end. Without a factory the count is merely remembered, and it is
 * applied once one arrives. Precompile takes a separate path: it builds one prototype item without
 * touching m_count, and DisconnectPrototypeItem and RemovePrototypeItem then work on slot 0.
 */
#include "Orvex/AppEngine/SkinModel/CSkinCollectionBase.h"

#include "Orvex/AppEngine/SkinModel/ISkinCollectionItemFactory.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/ICollectionItem.h"

#include <algorithm>

namespace Orvex::AppEngine
{

CSkinCollectionBase::CSkinCollectionBase(const char* id) : m_id(id != nullptr ? id : "") {}

CSkinCollectionBase::~CSkinCollectionBase()
{
    // The items must go while the factory still exists, because UpdateItems detaches them through
    // it and does nothing once it is null.
    m_count = 0;
    UpdateItems();
    m_factory.reset();
}

DataModel::ICollectionItem* CSkinCollectionBase::GetItem(int index) const
{
    // The bound is the factory's count rather than m_count, as the two can differ while
    // UpdateItems is running or a prototype exists.
    if (m_factory == nullptr || index < 0 || index >= m_factory->GetCount())
        return nullptr;
    return m_factory->GetItem(index);
}

void CSkinCollectionBase::SetItemFactory(ISkinCollectionItemFactory* factory)
{
    m_factory.reset(factory);
    UpdateItems();
}

// New limits act on later Clamp calls only; the current count and its items stay as they are.
void CSkinCollectionBase::SetLimits(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void CSkinCollectionBase::AddItemAttributes(Containers::INamedAttributes&, int) {}

// The maximum is applied after the minimum and so wins a conflict: with limits 5 and 3, a count of
// 1 becomes 5, then 3. With no maximum, 70000 ends as 65536.
int CSkinCollectionBase::Clamp(int count) const
{
    if (m_minimum >= 0)
        count = std::max(count, m_minimum);
    if (m_maximum >= 0)
        count = std::min(count, m_maximum);
    return std::clamp(count, 0, kMaxItems);
}

void CSkinCollectionBase::SetCountAndUpdate(int count)
{
    m_count = count;
    UpdateItems();
}

void CSkinCollectionBase::BeginUpdate()
{
    if (m_updating)
        return;
    m_updating = true;
    m_factory->BeginUpdate();
}

void CSkinCollectionBase::EndUpdate(bool relayout)
{
    m_factory->EndUpdate(relayout);
    m_updating = false;
}

void CSkinCollectionBase::DisconnectItems(int first, int end)
{
    for (int i = first; i < end; ++i)
    {
        if (DataModel::ICollectionItem* item = m_factory->GetItem(i))
            item->Disconnect();
    }
}

void CSkinCollectionBase::UpdateItems()
{
    if (m_factory == nullptr)
        return;
    const int built = m_factory->GetCount();
    const int count = m_count;
    if (built == count)
        return;
    // Listeners hear the new count while the old items are still in place, though GetCount already
    // returns the new value.
    m_countChanging.Notify(count);
    BeginUpdate();
    // The difference is signed: going from 5 items to 3, Grow and Shrink both receive -2 and the
    // build loop does not run.
    m_factory->Grow(count - built);
    for (int i = built; i < count; ++i)
    {
        const std::string name = m_id + "[" + std::to_string(i) + "]";
        Containers::CNamedAttributes variables;
        variables.SetAttribute((m_itemName + "_id").c_str(), name.c_str());
        variables.SetAttribute((m_itemName + "_index").c_str(), std::to_string(i).c_str());
        AddItemAttributes(variables, i);
        // A failed item keeps its slot: the count is what was asked.
        m_factory->BuildItem(i, name.c_str(), variables);
    }
    if (count < built)
    {
        // Every removed item lets go of the model before any is destroyed,
        // so no item keeps a link into one already gone.
        DisconnectItems(count, built);
        for (int i = count; i < built; ++i)
            delete m_factory->DetachItem(i);
    }
    m_factory->Shrink(count - built);
    EndUpdate(true);
    m_itemsChanged.Notify();
}

bool CSkinCollectionBase::Precompile()
{
    if (m_precompiled)
        return true;
    // Set before the work, so further calls return at once until RemovePrototypeItem clears the
    // flag.
    m_precompiled = true;
    const bool sources = PrecompileSources();
    if (m_factory == nullptr)
        return sources;
    const std::string name = m_id + "[]";
    Containers::CNamedAttributes variables;
    variables.SetAttribute((m_itemName + "_id").c_str(), name.c_str());
    variables.SetAttribute((m_itemName + "_index").c_str(), "0");
    // The index -1 lets an override tell the prototype from a real first item, whose index
    // variable is also "0".
    AddItemAttributes(variables, -1);
    m_factory->BeginUpdate();
    m_factory->Grow(1);
    const bool prototype = m_factory->BuildPrototypeItem(0, name.c_str(), variables);
    m_factory->Shrink(1);
    m_factory->EndUpdate(false);
    return sources && prototype;
}

void CSkinCollectionBase::DisconnectPrototypeItem()
{
    if (!m_precompiled || m_factory == nullptr || m_factory->GetCount() == 0)
        return;
    if (DataModel::ICollectionItem* item = m_factory->GetItem(0))
        item->Disconnect();
}

void CSkinCollectionBase::RemovePrototypeItem()
{
    if (m_precompiled && m_factory != nullptr && m_factory->GetCount() > 0)
    {
        m_factory->BeginUpdate();
        m_factory->Grow(-1);
        delete m_factory->DetachItem(0);
        m_factory->Shrink(-1);
        m_factory->EndUpdate(true);
    }
    m_precompiled = false;
}

void CSkinCollectionBase::Disconnect()
{
    if (m_factory == nullptr)
        return;
    BeginUpdate();
    DisconnectItems(0, m_factory->GetCount());
    EndUpdate(true);
}

} // namespace Orvex::AppEngine
