#include "Orvex/AppEngine/SkinModel/CSkinModelCollectionItem.h"

#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <string>
#include <vector>

namespace Orvex::AppEngine
{

CSkinModelCollectionItem::CSkinModelCollectionItem(ISkinModel& parentModel, ISkinModel* model)
    : m_parentModel(parentModel), m_model(model)
{
}

CSkinModelCollectionItem::~CSkinModelCollectionItem()
{
    Disconnect();
}

Runtime::IDynamicObject* CSkinModelCollectionItem::GetObject(const char* localId)
{
    if (m_model == nullptr || localId == nullptr)
        return nullptr;
    const char* name = m_model->GetName();
    std::string id = name != nullptr ? name : "";
    if (!id.empty())
        id += '.';
    id += localId;
    return m_model->GetObjectsDictionary().GetObject(id.c_str());
}

void CSkinModelCollectionItem::Disconnect()
{
    if (m_disconnected || m_model == nullptr)
        return;
    m_disconnected = true;
    // The names first: removing from the parent must not disturb the walk.
    std::vector<std::string> ids;
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        m_model->GetObjectsDictionary().GetNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
        ids.emplace_back(names->GetValue());
    for (const std::string& id : ids)
        m_parentModel.RemoveObject(id.c_str());
    // The model keeps its objects until it is destroyed; disabled, its links
    // stay paused meanwhile.
    m_model->SetEnabled(false);
}

} // namespace Orvex::AppEngine
