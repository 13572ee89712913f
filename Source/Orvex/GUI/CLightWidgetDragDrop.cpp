/*
 * Keeps a light widget's list of drag sources and drop targets in step with the counts in its
 * input manager. Adding or removing changes the list first and reports to the manager only if that
 * succeeded and a manager exists. The query methods answer the position searches made by the
 * host's adapters.
 */
#include "Orvex/GUI/CLightWidget.h"

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/GUI/IDragDropSource.h"
#include "Orvex/GUI/IDragDropTarget.h"
#include "Orvex/GUI/IInputManager.h"

#include <memory>

namespace Orvex::GUI
{

void CLightWidget::AnnounceDropTypes(IInputManager& manager, IDragDropTarget& target, bool enable)
{
    // The caller owns the iterator the target creates. Null means no types, and null names are
    // skipped.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> types(target.CreateTypesIterator());
    if (types == nullptr)
        return;
    for (types->First(); !types->IsDone(); types->Next())
    {
        if (const char* type = types->GetValue())
            manager.EnableDropTarget(type, enable);
    }
}

void CLightWidget::AnnounceDragAndDrop(IInputManager& manager, bool enable)
{
    // Sources count once for the widget, however many it has, while targets count once for each
    // type they list.
    if (m_dragDrop.HasDragSources())
        manager.EnableDragSource(enable);
    for (IDragDropTarget* target : m_dragDrop.GetDropTargets())
        AnnounceDropTypes(manager, *target, enable);
}

bool CLightWidget::AddDragSource(IDragDropSource* source)
{
    // Read before the add, because only the step from none to one is announced. With two sources,
    // the manager hears true at the first add and false at the second removal.
    const bool first = !m_dragDrop.HasDragSources();
    if (!m_dragDrop.AddDragSource(source))
        return false;
    IInputManager* const manager = GetInputManager();
    if (first && manager != nullptr)
        manager->EnableDragSource(true);
    return true;
}

bool CLightWidget::RemoveDragSource(IDragDropSource* source)
{
    if (!m_dragDrop.RemoveDragSource(source))
        return false;
    IInputManager* const manager = GetInputManager();
    if (!m_dragDrop.HasDragSources() && manager != nullptr)
        manager->EnableDragSource(false);
    return true;
}

bool CLightWidget::AddDropTarget(IDragDropTarget* target)
{
    if (!m_dragDrop.AddDropTarget(target))
        return false;
    if (IInputManager* manager = GetInputManager())
        AnnounceDropTypes(*manager, *target, true);
    return true;
}

bool CLightWidget::RemoveDropTarget(IDragDropTarget* target)
{
    if (!m_dragDrop.RemoveDropTarget(target))
        return false;
    // The types are listed anew on removal, so the manager's counts balance only if the target
    // still names the types it had when added.
    if (IInputManager* manager = GetInputManager())
        AnnounceDropTypes(*manager, *target, false);
    return true;
}

IDragDropSource* CLightWidget::QueryDragSource(const Core::C2DPoint& point)
{
    // The point is in the widget's own coordinates; outside its hit area no source is offered.
    return HitTest(point) ? m_dragDrop.FindDragSourceAt(point) : nullptr;
}

IDragDropTarget* CLightWidget::QueryDropTarget(const Core::C2DPoint& point)
{
    return HitTest(point) ? m_dragDrop.FindDropTargetAt(point) : nullptr;
}

} // namespace Orvex::GUI
