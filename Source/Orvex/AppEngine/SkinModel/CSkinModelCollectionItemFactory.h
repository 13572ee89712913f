#pragma once

#include "Orvex/AppEngine/SkinModel/ISkinCollectionItemFactory.h"

#include <memory>
#include <vector>

namespace Orvex::AppEngine
{

class IItemModelBuilder;

// The items of a collection inside a model, each a model of its own built by
// the model factory's item builder (owned: destroying the factory frees the
// recorded markup and parsing context it holds). Items in the slots are
// destroyed by the collection after DetachItem; those still in a slot when
// the factory goes are destroyed with it. Used on the model's thread.
class CSkinModelCollectionItemFactory : public ISkinCollectionItemFactory
{
public:
    CSkinModelCollectionItemFactory(ISkinModel& parentModel, IItemModelBuilder* builder);
    ~CSkinModelCollectionItemFactory() override;

    CSkinModelCollectionItemFactory(const CSkinModelCollectionItemFactory&) = delete;
    CSkinModelCollectionItemFactory& operator=(const CSkinModelCollectionItemFactory&) = delete;

    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_slots.size()); }
    void BeginUpdate() override {}
    void Grow(int delta) override;
    bool BuildItem(int index, const char* name, const Containers::IConstNamedAttributes& variables) override;
    bool BuildPrototypeItem(int index, const char* name, const Containers::IConstNamedAttributes& variables) override;
    DataModel::ICollectionItem* DetachItem(int index) override;
    DataModel::ICollectionItem* GetItem(int index) override;
    void Shrink(int delta) override;
    void EndUpdate(bool) override {}
    ISkinModel* GetParentModel() override { return &m_parentModel; }

private:
    bool Build(int index, const char* name, const Containers::IConstNamedAttributes& variables, bool prototype);
    bool IsSlot(int index) const { return index >= 0 && index < GetCount(); }

    ISkinModel& m_parentModel;
    std::unique_ptr<IItemModelBuilder> m_builder;
    std::vector<std::unique_ptr<DataModel::ICollectionItem>> m_slots;
};

} // namespace Orvex::AppEngine
