#pragma once

#include "Orvex/AppEngine/SkinModel/ISkinCollectionItemFactory.h"
#include "Orvex/AppEngine/SkinUI/CCustomActionFactoryTable.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include <memory>
#include <vector>

namespace Orvex::GUI
{
class IResourcesManager;
}

namespace Orvex::AppEngine
{

class CSkinUICollectionItem;
class IParsedTemplate;
class ISkinUI;
struct CSkinParserContext;

// The items of a COLLECTION or FOREACH inside a skin: each replays the
// recorded markup with its index variables into a document holder of its own
// (made by the registered ISkinItemHolderMaker), with a builder whose state
// starts where the previous item ended, so that the items follow one another
// where the element stood. State i is where item i goes; there is always one
// state more than slots. The parent skin UI, the resources and the log are
// not owned and outlive the factory; the recorded markup and parsing context
// are owned. GUI thread only.
class CSkinUICollectionItemFactory final : public ISkinCollectionItemFactory
{
public:
    CSkinUICollectionItemFactory(ISkinUI& parent, IParsedTemplate* content, GUI::IResourcesManager* resources,
                                 const CSkinUIElementsHandler::CHandlerState& state, CSkinParserContext* context,
                                 Core::IMessageLog* log);
    ~CSkinUICollectionItemFactory() override;

    CSkinUICollectionItemFactory(const CSkinUICollectionItemFactory&) = delete;
    CSkinUICollectionItemFactory& operator=(const CSkinUICollectionItemFactory&) = delete;

    void SetCustomActionFactories(const CSkinModelFactory& factory) { m_actionFactories.CopyFrom(factory); }

    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_slots.size()); }
    // The cell the items go into stops laying out until EndUpdate, so that
    // it is laid out once for all items added or removed.
    void BeginUpdate() override;
    void Grow(int delta) override;
    bool BuildItem(int index, const char* name, const Containers::IConstNamedAttributes& variables) override;
    bool BuildPrototypeItem(int index, const char* name, const Containers::IConstNamedAttributes& variables) override;
    DataModel::ICollectionItem* DetachItem(int index) override;
    DataModel::ICollectionItem* GetItem(int index) override;
    void Shrink(int delta) override;
    void EndUpdate(bool relayout) override;
    ISkinModel* GetParentModel() override;

private:
    bool Build(int index, const char* name, const Containers::IConstNamedAttributes& variables, bool prototype);
    bool IsSlot(int index) const { return index >= 0 && index < GetCount(); }
    Layout::IGroupLayoutCell* GetItemsCell() const;

    ISkinUI& m_parent;
    std::unique_ptr<IParsedTemplate> m_content;
    GUI::IResourcesManager* m_resources;
    std::unique_ptr<CSkinParserContext> m_context;
    Core::IMessageLog* m_log;
    CCustomActionFactoryTable m_actionFactories;
    std::vector<std::unique_ptr<CSkinUIElementsHandler::CHandlerState>> m_states;
    std::vector<std::unique_ptr<CSkinUICollectionItem>> m_slots;
    bool m_savedLayoutEnabled = true;
    bool m_layoutSaved = false;
};

} // namespace Orvex::AppEngine
