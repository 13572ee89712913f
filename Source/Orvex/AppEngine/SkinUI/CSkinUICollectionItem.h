#pragma once

#include "Orvex/DataModel/ICollectionItem.h"

#include <string>
#include <vector>

namespace Orvex::AppEngine
{

class ISkinItemHolder;
class ISkinUI;

// One item of a collection inside a skin: a document holder of its own, a
// child of the enclosing skin's, whose widgets sit in the enclosing skin's
// layout. Its objects live in the enclosing skin's model under the item's
// name, and that model keeps what it is given until it is cleared, some of
// it following the item's widgets: so the enclosing model owns the holder
// too, handed over before anything of the item, and destroys it after them.
// An item that goes only takes its widgets out of the skin. GUI thread only.
class CSkinUICollectionItem final : public DataModel::ICollectionItem
{
public:
    // The holder is not owned.
    CSkinUICollectionItem(ISkinUI& parent, ISkinItemHolder& holder);
    // Disconnects first.
    ~CSkinUICollectionItem() override;

    CSkinUICollectionItem(const CSkinUICollectionItem&) = delete;
    CSkinUICollectionItem& operator=(const CSkinUICollectionItem&) = delete;

    // "<name>.<localId>" in the item's model.
    Runtime::IDynamicObject* GetObject(const char* localId) override;
    // Every id the item registered leaves the enclosing skin's model, the
    // holder lets go of its connections and objects, then takes its widgets
    // out of the skin. Once.
    void Disconnect() override;

    ISkinItemHolder& GetHolder() { return m_holder; }
    // An id the item's build registered in the enclosing skin's model.
    void AddParentId(const char* id) { m_parentIds.emplace_back(id); }

private:
    ISkinUI& m_parent;
    ISkinItemHolder& m_holder;
    std::vector<std::string> m_parentIds;
    bool m_disconnected = false;
};

} // namespace Orvex::AppEngine
