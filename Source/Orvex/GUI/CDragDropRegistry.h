#pragma once

#include "Orvex/Core/C2DPoint.h"

#include <cstddef>
#include <vector>

namespace Orvex::GUI
{
class IDragDropSource;
class IDragDropTarget;

// The drag sources and drop targets registered with one widget, in
// registration order; nothing is owned. Adding appends (a pointer may be
// added twice); removing takes out the first occurrence. GUI thread.
class CDragDropRegistry
{
public:
    // False for null.
    bool AddDragSource(IDragDropSource* source);
    // False when the source is not registered.
    bool RemoveDragSource(IDragDropSource* source);
    bool AddDropTarget(IDragDropTarget* target);
    bool RemoveDropTarget(IDragDropTarget* target);

    bool HasDragSources() const { return !m_sources.empty(); }
    bool HasDropTargets() const { return !m_targets.empty(); }
    bool HasDropTarget(const IDragDropTarget* target) const;
    const std::vector<IDragDropSource*>& GetDragSources() const { return m_sources; }
    const std::vector<IDragDropTarget*>& GetDropTargets() const { return m_targets; }

    // The first source whose CanStartDrag is true at the point, else null.
    IDragDropSource* FindDragSourceAt(const Core::C2DPoint& point) const;
    // The first target whose CanAcceptDrop is true at the point, else null.
    IDragDropTarget* FindDropTargetAt(const Core::C2DPoint& point) const;

    void Clear();

private:
    std::vector<IDragDropSource*> m_sources;
    std::vector<IDragDropTarget*> m_targets;
};

} // namespace Orvex::GUI
