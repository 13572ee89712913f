/*
 * Builds and releases the items of a repeated element, one per slot. Slots must be grown before
 * they are built, and built in ascending order, because a build stores the state from which the
 * next item starts. Build replays the recorded markup through a parser and handler made for that
 * item alone, then compares the enclosing model's names before and after to learn which ids the
 * item added. Items leave by being detached, which hands them to the caller, or by shrinking from
 * the end.
 */
#include "Orvex/AppEngine/SkinUI/CSkinUICollectionItemFactory.h"

#include "Orvex/AppEngine/CParseBudget.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/CSkinParserContext.h"
#include "Orvex/AppEngine/IParsedTemplate.h"
#include "Orvex/AppEngine/IParsedTemplateInstance.h"
#include "Orvex/AppEngine/SkinBindings/ISkinUI.h"
#include "Orvex/AppEngine/SkinUI/CSkinUICollectionItem.h"
#include "Orvex/AppEngine/SkinUI/ISkinItemHolder.h"
#include "Orvex/AppEngine/SkinUI/ISkinItemHolderMaker.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/CoreUtilities/TDestroyAdapter.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/Layout/IGroupLayoutCell.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <algorithm>
#include <set>
#include <string>

namespace Orvex::AppEngine
{

namespace
{

// What building one item costs against the work budget of the document being
// read, in element starts, as for a model's items: nested collections
// multiply their counts, so a document's items are bounded by its budget.
constexpr std::int64_t kItemWork = 100;

// Copies the names, so the set still describes the dictionary as it was after a build has added to
// it.
std::set<std::string> ObjectIds(ISkinModel& model)
{
    std::set<std::string> ids;
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        model.GetObjectsDictionary().GetNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
        ids.emplace(names->GetValue());
    return ids;
}

} // namespace

CSkinUICollectionItemFactory::CSkinUICollectionItemFactory(ISkinUI& parent, IParsedTemplate* content,
                                                           GUI::IResourcesManager* resources,
                                                           const CSkinUIElementsHandler::CHandlerState& state,
                                                           CSkinParserContext* context, Core::IMessageLog* log)
    : m_parent(parent), m_content(content), m_resources(resources), m_context(context), m_log(log)
{
    // State 0 is where the element itself stood. It also serves as the starting point for an item
    // whose own state has not been captured.
    m_states.push_back(std::make_unique<CSkinUIElementsHandler::CHandlerState>(state));
}

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory()
{
    // Items before the markup and context they were read from.
    m_slots.clear();
}

ISkinModel* CSkinUICollectionItemFactory::GetParentModel()
{
    return &m_parent.GetModel();
}

Layout::IGroupLayoutCell* CSkinUICollectionItemFactory::GetItemsCell() const
{
    return m_states.empty() || m_states.front() == nullptr ? nullptr : m_states.front()->layoutCell;
}

void CSkinUICollectionItemFactory::BeginUpdate()
{
    Layout::IGroupLayoutCell* cell = GetItemsCell();
    if (cell == nullptr)
        return;
    // Pairs must not nest: a second BeginUpdate would save the already disabled setting, and
    // EndUpdate would then restore that one.
    m_savedLayoutEnabled = cell->IsLayoutEnabled();
    m_layoutSaved = true;
    cell->SetLayoutEnabled(false, false);
}

void CSkinUICollectionItemFactory::EndUpdate(bool relayout)
{
    Layout::IGroupLayoutCell* cell = GetItemsCell();
    // Without a matching BeginUpdate there is no saved setting to put back, so the cell is left
    // alone.
    if (cell == nullptr || !m_layoutSaved)
        return;
    m_layoutSaved = false;
    cell->SetLayoutEnabled(m_savedLayoutEnabled, relayout);
}

void CSkinUICollectionItemFactory::Grow(int delta)
{
    if (delta <= 0)
        return;
    // The new states stay null until the item before them is built; the new slots stay null until
    // their own build.
    m_states.resize(m_states.size() + static_cast<std::size_t>(delta));
    m_slots.resize(m_slots.size() + static_cast<std::size_t>(delta));
}

void CSkinUICollectionItemFactory::Shrink(int delta)
{
    if (delta >= 0)
        return;
    // Widened before negation, since the lowest int has no positive counterpart. Asking for more
    // than there is removes just what exists: 3 slots and a delta of -5 leave 0 slots and 1 state.
    const std::size_t remove = std::min(m_slots.size(), static_cast<std::size_t>(-static_cast<long long>(delta)));
    m_slots.resize(m_slots.size() - remove);
    // The extra state is kept, so a later Grow continues after the last remaining item. With 5
    // slots and a delta of -2, 3 slots and 4 states remain.
    m_states.resize(m_slots.size() + 1);
}

bool CSkinUICollectionItemFactory::BuildItem(int index, const char* name,
                                             const Containers::IConstNamedAttributes& variables)
{
    return Build(index, name, variables, false);
}

bool CSkinUICollectionItemFactory::BuildPrototypeItem(int index, const char* name,
                                                      const Containers::IConstNamedAttributes& variables)
{
    return Build(index, name, variables, true);
}

bool CSkinUICollectionItemFactory::Build(int index, const char* name,
                                         const Containers::IConstNamedAttributes& variables, bool prototype)
{
    // Refused before any budget is spent or holder made, so the slots and states stay as they
    // were.
    if (!IsSlot(index) || m_content == nullptr)
        return false;
    ISkinItemHolderMaker* maker = ISkinItemHolderMaker::GetRegistered();
    if (maker == nullptr)
    {
        if (m_log != nullptr)
            m_log->LogMessage(Core::IMessageLog::kError, "Cannot build collection items: no item holder available",
                              0);
        return false;
    }
    // Items built later (a count written at run time) have no document budget.
    CParseBudget* budget = CParseBudget::GetCurrent();
    // Spent before the holder exists, so a refused item leaves nothing behind. With 20 outer items
    // that each hold 5 inner ones, the outer cost 20 * 100 and the inner 100 * 100, 12000 in all.
    if (budget != nullptr && !budget->SpendWork(kItemWork))
        return false;

    ISkinItemHolder* holder = maker->MakeItemHolder(m_parent, name);
    if (holder == nullptr)
        return false;
    // Before any object of the item: the enclosing model destroys what it
    // owns last to first, so the widgets outlive what follows them.
    m_parent.GetModel().AddOwnedObject(new CoreUtilities::TDestroyAdapter<ISkinItemHolder>(holder));
    auto item = std::make_unique<CSkinUICollectionItem>(m_parent, *holder);
    // Names that appear between this snapshot and the one after the build are taken to be the
    // item's, so nothing else may register objects in the enclosing model meanwhile.
    const std::set<std::string> before = ObjectIds(m_parent.GetModel());

    // A log of the item's own, so the counts below cover this build and no earlier one.
    CoreUtilities::CMemMessageLog log;
    const std::unique_ptr<CSkinParser> parser = CSkinModelFactory::MakeParser(&log);
    if (m_context != nullptr)
        parser->ImportContext(*m_context);
    bool result = true;
    {
        CSkinUIElementsHandler handler(&log, parser.get(), holder->GetSkinUI(), &m_parent);
        handler.SetResourcesManager(m_resources);
        m_actionFactories.CopyInto(handler.GetModelFactory());
        const std::unique_ptr<CSkinUIElementsHandler::CHandlerState>& state = m_states[static_cast<std::size_t>(index)];
        // Item 2 starts from state 2, which the build of item 1 captured.
        handler.SetDefaultState(state != nullptr ? *state : *m_states.front());
        handler.RegisterElementHandlers();
        handler.GetModelFactory().DefineConstants();
        handler.GetModelFactory().SetScriptsOff(prototype);
        result = handler.BeginSkinRoot(Containers::CNamedAttributes(), true);
        const std::unique_ptr<IParsedTemplateInstance> instance(m_content->Instantiate(variables, parser.get()));
        // The new call stands first in each of these conditions, so FinishBuild runs even when the
        // markup failed, while the earlier failure still decides the result.
        result = instance != nullptr && instance->Run() && result;
        result = handler.FinishBuild() && result;
        holder->SetEnabled(true);
        // Captured after FinishBuild, when the item's widgets and cells are in place. Building an
        // item again replaces the state its successor would start from.
        if (static_cast<std::size_t>(index) + 1 < m_states.size())
            m_states[static_cast<std::size_t>(index) + 1] = handler.CaptureStateForNextItem();
    }
    for (const std::string& id : ObjectIds(m_parent.GetModel()))
    {
        if (before.count(id) == 0)
            item->AddParentId(id.c_str());
    }
    const bool failed = log.CountMessages(Core::IMessageLog::kError) != 0;
    // A prototype's warnings are shown as well, but they do not make the build fail; only errors
    // do.
    if (failed || (prototype && log.CountMessages(Core::IMessageLog::kWarning) != 0))
        holder->ShowLoadingReport(log);
    // A failed item is stored too, so that what it did register and place can still be withdrawn
    // through its Disconnect.
    m_slots[static_cast<std::size_t>(index)] = std::move(item);
    return result && !failed;
}

DataModel::ICollectionItem* CSkinUICollectionItemFactory::DetachItem(int index)
{
    if (!IsSlot(index))
        return nullptr;
    // The caller owns the item from here on. The slot remains but is empty, so GetItem returns
    // null for it and a later Shrink destroys nothing there.
    return m_slots[static_cast<std::size_t>(index)].release();
}

DataModel::ICollectionItem* CSkinUICollectionItemFactory::GetItem(int index)
{
    return IsSlot(index) ? m_slots[static_cast<std::size_t>(index)].get() : nullptr;
}

} // namespace Orvex::AppEngine
