/*
 * Splits one window-level drag into enter, over, leave and drop calls for the targets of single
 * light widgets. Two pairs carry the state: m_cached is what the last search found, m_current is
 * the target that was entered. DragOver and QueryDrop refresh the first and, when the two differ,
 * switch the second over to it. DragLeave and Drop reset both, and DragEnter starts them again.
 * Separately, a count for each type name records what the widgets announced.
 */
#include "Orvex/GUI/CLightWidgetAdapterDropTarget.h"

#include "Orvex/GUI/CTranslatedMouseEvent.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/LightWidgetDragDropSearch.h"
#include "Orvex/GUI/TypeNamesIterator.h"

namespace Orvex::GUI
{
void CLightWidgetAdapterDropTarget::AddType(const char* type)
{
    // A new key starts at 0, so its first announcement makes the count 1.
    if (type != nullptr)
        ++m_types[Core::CCharString(type)];
}

void CLightWidgetAdapterDropTarget::RemoveType(const char* type)
{
    if (type == nullptr)
        return;
    const auto found = m_types.find(Core::CCharString(type));
    // Two AddType calls and one RemoveType leave a count of 1; the second RemoveType reaches 0 and
    // erases the entry, which is what lets HasTypes turn false. A name that was not announced is
    // ignored.
    if (found != m_types.end() && --found->second <= 0)
        m_types.erase(found);
}

Containers::IConstValueIterator<const char*>* CLightWidgetAdapterDropTarget::CreateTypesIterator()
{
    return Private::CreateTypeNamesIterator(m_types);
}

CLightWidgetAdapterDropTarget::Pair CLightWidgetAdapterDropTarget::Find(const Core::C2DPoint& point)
{
    const Private::LightWidgetHit<IDragDropTarget> hit = Private::FindLightWidgetObjectAt<IDragDropTarget>(
        m_root, point, [](ILightWidget& widget, const Core::C2DPoint& local) { return widget.QueryDropTarget(local); });
    if (hit.object == nullptr)
        return {};
    return {hit.object, hit.widget, Core::C2DPoint(point.x - hit.local.x, point.y - hit.local.y)};
}

// Reuses the last search only for exactly the same point and only if it found a target; a miss is
// searched again. The valid flag is set by DragEnter alone, so CanAcceptDrop outside a drag
// searches each time.
void CLightWidgetAdapterDropTarget::RefreshCache(const Core::C2DPoint& point)
{
    if (m_cacheValid && m_cached.widget != nullptr && m_cached.target != nullptr && point == m_cachedPosition)
        return;
    m_cached = Find(point);
    m_cachedPosition = point;
}

bool CLightWidgetAdapterDropTarget::CanAcceptDrop(const Core::C2DPoint& point)
{
    RefreshCache(point);
    return m_cached.target != nullptr;
}

// Tells m_current that the drag has come in, with the event moved into its widget: an origin of
// (100, 50) turns (120, 80) into (20, 30). Callers set m_current first; with no target or no event
// the answer is kDragDropNone.
DragDropOperation CLightWidgetAdapterDropTarget::Enter(System::IClipboard* data, const IMouseEvent* event,
                                                       std::int32_t allowed)
{
    if (m_current.target == nullptr || event == nullptr)
        return kDragDropNone;
    const Private::CTranslatedMouseEvent local(*event, Core::C2DVector(-m_current.origin.x, -m_current.origin.y));
    return m_current.target->DragEnter(data, &local, allowed);
}

DragDropOperation CLightWidgetAdapterDropTarget::SwitchToCached(System::IClipboard* data, const IMouseEvent* event,
                                                                std::int32_t allowed)
{
    // m_current is replaced before the old target hears DragLeave. If that handler removes the new
    // widget, OnWidgetRemoved empties m_current and Enter, which reads it afterwards, calls
    // nobody.
    IDragDropTarget* left = m_current.target;
    m_current = m_cached;
    if (left != nullptr)
        left->DragLeave();
    return Enter(data, event, allowed);
}

DragDropOperation CLightWidgetAdapterDropTarget::DragEnter(System::IClipboard* data, const IMouseEvent* event,
                                                           std::int32_t allowed)
{
    m_cacheValid = true;
    m_cachedPosition = event != nullptr ? event->GetPosition() : Core::C2DPoint();
    m_cached = event != nullptr ? Find(m_cachedPosition) : Pair();
    m_current = m_cached;
    return Enter(data, event, allowed);
}

DragDropOperation CLightWidgetAdapterDropTarget::DragOver(System::IClipboard* data, const IMouseEvent* event,
                                                          std::int32_t allowed)
{
    if (event == nullptr)
        return kDragDropNone;
    RefreshCache(event->GetPosition());
    // Pairs are equal when target and widget both match, so one target object shared by two
    // widgets is still left and entered between them. On a switch the DragEnter result is the
    // answer for this move, and DragOver follows with the next one.
    if (!(m_cached == m_current))
        return SwitchToCached(data, event, allowed);
    if (m_current.target == nullptr)
        return kDragDropNone;
    const Private::CTranslatedMouseEvent local(*event, Core::C2DVector(-m_current.origin.x, -m_current.origin.y));
    return m_current.target->DragOver(data, &local, allowed);
}

DragDropOperation CLightWidgetAdapterDropTarget::QueryDrop(System::IClipboard* data, const IMouseEvent* event,
                                                           std::int32_t allowed)
{
    if (event == nullptr)
        return kDragDropNone;
    RefreshCache(event->GetPosition());
    // The result of entering is dropped here because the new target is asked QueryDrop right
    // after. Its DragEnter may have emptied m_current, hence the null test that follows.
    if (!(m_cached == m_current))
        SwitchToCached(data, event, allowed);
    if (m_current.target == nullptr)
        return kDragDropNone;
    const Private::CTranslatedMouseEvent local(*event, Core::C2DVector(-m_current.origin.x, -m_current.origin.y));
    return m_current.target->QueryDrop(data, &local, allowed);
}

void CLightWidgetAdapterDropTarget::DragLeave()
{
    // State is reset before the call, so the handler already sees the drag as gone.
    IDragDropTarget* left = m_current.target;
    m_current = Pair();
    m_cached = Pair();
    m_cacheValid = false;
    if (left != nullptr)
        left->DragLeave();
}

DragDropOperation CLightWidgetAdapterDropTarget::Drop(System::IClipboard* data, const IMouseEvent* event,
                                                      std::int32_t allowed)
{
    if (event != nullptr)
        RefreshCache(event->GetPosition());
    // Works on a copy, since the members are emptied before the target's Drop runs.
    const Pair dropped = m_current;
    m_current = Pair();
    m_cached = Pair();
    m_cacheValid = false;
    if (dropped.target == nullptr || event == nullptr)
        return kDragDropNone;
    const Private::CTranslatedMouseEvent local(*event, Core::C2DVector(-dropped.origin.x, -dropped.origin.y));
    return dropped.target->Drop(data, &local, allowed);
}

void CLightWidgetAdapterDropTarget::OnWidgetRemoved(ILightWidget* widget)
{
    // The pairs are tested separately because CanAcceptDrop can move m_cached to another widget
    // while m_current stays. With m_current empty, the next DragOver that finds a target enters it
    // without a DragLeave for the removed one.
    if (Private::IsInLightSubtree(m_current.widget, widget))
        m_current = Pair();
    if (Private::IsInLightSubtree(m_cached.widget, widget))
    {
        m_cached = Pair();
        m_cacheValid = false;
    }
}

} // namespace Orvex::GUI
