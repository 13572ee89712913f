/*
 * Finds and withdraws the objects of one collection item by name. A lookup tries the item's own
 * model first and the enclosing skin's second, under the same full id. Disconnect gathers the ids
 * known to both sides, takes them out of the enclosing model, and then disconnects and unloads the
 * holder, in that order.
 */
#include "Orvex/AppEngine/SkinUI/CSkinUICollectionItem.h"

#include "Orvex/AppEngine/SkinBindings/ISkinUI.h"
#include "Orvex/AppEngine/SkinUI/ISkinItemHolder.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <memory>

namespace Orvex::AppEngine
{

CSkinUICollectionItem::CSkinUICollectionItem(ISkinUI& parent, ISkinItemHolder& holder)
    : m_parent(parent), m_holder(holder)
{
}

CSkinUICollectionItem::~CSkinUICollectionItem()
{
    Disconnect();
}

Runtime::IDynamicObject* CSkinUICollectionItem::GetObject(const char* localId)
{
    if (localId == nullptr)
        return nullptr;
    ISkinModel& model = m_holder.GetSkinUI().GetModel();
    const char* name = model.GetName();
    std::string id = name != nullptr ? name : "";
    // In an item named "row" the local id "label" becomes "row.label"; without a model name the
    // local id stands alone, with no leading dot.
    if (!id.empty())
        id += '.';
    id += localId;
    Runtime::IDynamicObject* object = model.GetObjectsDictionary().GetObject(id.c_str());
    // The widgets' objects are registered with the enclosing skin's model.
    return object != nullptr ? object : m_parent.GetModel().GetObjectsDictionary().GetObject(id.c_str());
}

void CSkinUICollectionItem::Disconnect()
{
    if (m_disconnected)
        return;
    // Set before the work starts, so the destructor's call after an explicit Disconnect does
    // nothing.
    m_disconnected = true;
    ISkinModel& model = m_holder.GetSkinUI().GetModel();
    std::vector<std::string> ids = m_parentIds;
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        model.GetObjectsDictionary().GetNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
        ids.emplace_back(names->GetValue());
    // Out of the enclosing model's dictionary while every object still
    // exists; the item's model may own some of them.
    for (const std::string& id : ids)
        m_parent.GetModel().RemoveObject(id.c_str());
    m_holder.Disconnect();
    m_holder.Unload();
}

} // namespace Orvex::AppEngine
