/*
 * Gives an item's objects their place under the item's name and, when the item ends, uses the item
 * model's own dictionary as the list of ids to take out of the parent model.
 */
#include "Orvex/AppEngine/SkinModel/CSkinModelCollectionItem.h"

#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <string>
#include <vector>

namespace Orvex::AppEngine
{

CSkinModelCollectionItem::CSkinModelCollectionItem(ISkinModel& parentModel, const char* name)
    : m_parentModel(parentModel),
      m_model(std::make_unique<CSkinModel>(parentModel.GetTimerProvider(), parentModel.GetThreadInvoker(),
                                           parentModel.GetCustomPropertyInitFactory(), nullptr))
{
    m_model->SetName(name);
}

CSkinModelCollectionItem::~CSkinModelCollectionItem()
{
    Disconnect();
}

Runtime::IDynamicObject* CSkinModelCollectionItem::GetObject(const char* localId)
{
    if (localId == nullptr)
        return nullptr;
    const char* name = m_model->GetName();
    // With the name "row1" and the local id "x", the look-up is for "row1.x".
    std::string id = name != nullptr ? name : "";
    if (!id.empty())
        id += '.';
    id += localId;
    return m_model->GetObjectsDictionary().GetObject(id.c_str());
}

void CSkinModelCollectionItem::Disconnect()
{
    if (m_disconnected)
        return;
    // Set before the removals, so that a later call, such as the destructor's after an explicit
    // Disconnect, returns at once instead of removing the same ids from the parent again.
    m_disconnected = true;
    // The names first: removing from the parent must not disturb the walk.
    std::vector<std::string> ids;
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        m_model->GetObjectsDictionary().GetNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
        ids.emplace_back(names->GetValue());
    for (const std::string& id : ids)
        m_parentModel.RemoveObject(id.c_str());
    m_model->DisconnectAll();
}

} // namespace Orvex::AppEngine
