/*
 * Keeps two ordered lists of raw pointers, one of drag sources and one of drop targets, and
 * answers which entry serves a point. Adding refuses null, so the lookups call entries without
 * checking. Registration order is also priority: where several entries accept a point, the
 * earliest wins. A registered object must be removed before it dies.
 */
#include "Orvex/GUI/CDragDropRegistry.h"

#include "Orvex/GUI/IDragDropSource.h"
#include "Orvex/GUI/IDragDropTarget.h"

#include <algorithm>

namespace Orvex::GUI
{
namespace
{

template <typename T>
bool RemoveFirst(std::vector<T*>& list, const T* item)
{
    // From [A, B, A], removing A leaves [B, A]: erase keeps the order the lookups depend on.
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

} // namespace

bool CDragDropRegistry::AddDragSource(IDragDropSource* source)
{
    if (source == nullptr)
        return false;
    m_sources.push_back(source);
    return true;
}

bool CDragDropRegistry::RemoveDragSource(IDragDropSource* source)
{
    return RemoveFirst(m_sources, source);
}

bool CDragDropRegistry::AddDropTarget(IDragDropTarget* target)
{
    if (target == nullptr)
        return false;
    m_targets.push_back(target);
    return true;
}

bool CDragDropRegistry::RemoveDropTarget(IDragDropTarget* target)
{
    return RemoveFirst(m_targets, target);
}

bool CDragDropRegistry::HasDropTarget(const IDragDropTarget* target) const
{
    return std::find(m_targets.begin(), m_targets.end(), target) != m_targets.end();
}

IDragDropSource* CDragDropRegistry::FindDragSourceAt(const Core::C2DPoint& point) const
{
    // CanStartDrag must not add or remove sources here: that would invalidate the loop's
    // iterators.
    for (IDragDropSource* source : m_sources)
    {
        if (source->CanStartDrag(point))
            return source;
    }
    return nullptr;
}

IDragDropTarget* CDragDropRegistry::FindDropTargetAt(const Core::C2DPoint& point) const
{
    for (IDragDropTarget* target : m_targets)
    {
        if (target->CanAcceptDrop(point))
            return target;
    }
    return nullptr;
}

void CDragDropRegistry::Clear()
{
    m_sources.clear();
    m_targets.clear();
}

} // namespace Orvex::GUI
