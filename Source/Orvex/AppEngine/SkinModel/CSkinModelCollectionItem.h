#pragma once

#include "Orvex/DataModel/ICollectionItem.h"

#include <memory>

namespace Orvex::AppEngine
{

class ISkinModel;

// One item of a collection inside a model: a model of its own (owned) whose
// objects are also registered in the parent model. Disconnect takes them out
// of the parent model for good; destruction disconnects first. Used on the
// model's thread.
class CSkinModelCollectionItem : public DataModel::ICollectionItem
{
public:
    CSkinModelCollectionItem(ISkinModel& parentModel, ISkinModel* model);
    ~CSkinModelCollectionItem() override;

    CSkinModelCollectionItem(const CSkinModelCollectionItem&) = delete;
    CSkinModelCollectionItem& operator=(const CSkinModelCollectionItem&) = delete;

    // The object registered in the item model under its name, "." and the
    // local id (the local id alone when the name is empty).
    Runtime::IDynamicObject* GetObject(const char* localId) override;
    void Disconnect() override;

    ISkinModel* GetModel() const { return m_model.get(); }

private:
    ISkinModel& m_parentModel;
    std::unique_ptr<ISkinModel> m_model;
    bool m_disconnected = false;
};

} // namespace Orvex::AppEngine
