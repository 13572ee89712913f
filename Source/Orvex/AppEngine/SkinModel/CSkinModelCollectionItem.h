#pragma once

#include "Orvex/DataModel/ICollectionItem.h"

#include <memory>

namespace Orvex::AppEngine
{

class CSkinModel;
class ISkinModel;

// One item of a collection inside a model: a model of its own, named after
// the item and made with the parent model's timer provider, thread invoker
// and custom property init factory (no log), whose objects are also
// registered in the parent model. Disconnect takes them out of the parent
// model for good and releases them; destruction disconnects first. Used on
// the model's thread.
class CSkinModelCollectionItem : public DataModel::ICollectionItem
{
public:
    CSkinModelCollectionItem(ISkinModel& parentModel, const char* name);
    ~CSkinModelCollectionItem() override;

    CSkinModelCollectionItem(const CSkinModelCollectionItem&) = delete;
    CSkinModelCollectionItem& operator=(const CSkinModelCollectionItem&) = delete;

    // The object registered in the item model under its name, "." and the
    // local id (the local id alone when the name is empty).
    Runtime::IDynamicObject* GetObject(const char* localId) override;
    void Disconnect() override;

    CSkinModel& GetModel() const { return *m_model; }

private:
    ISkinModel& m_parentModel;
    std::unique_ptr<CSkinModel> m_model;
    bool m_disconnected = false;
};

} // namespace Orvex::AppEngine
