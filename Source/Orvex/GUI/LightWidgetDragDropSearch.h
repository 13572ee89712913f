#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/LightWidgetArea.h"

#include <memory>

namespace Orvex::GUI::Private
{

// A drag source or drop target found in a light-widget tree, with its widget
// and the point in that widget's coordinates.
template <typename T>
struct LightWidgetHit
{
    ILightWidget* widget = nullptr;
    T* object = nullptr;
    Core::C2DPoint local;
};

// Whether the candidate is the widget or lies inside its subtree.
inline bool IsInLightSubtree(ILightWidget* candidate, const ILightWidget* widget)
{
    for (ILightWidget* at = candidate; at != nullptr && widget != nullptr; at = at->GetParentLightWidget())
    {
        if (at == widget)
            return true;
    }
    return false;
}

// The topmost visible widget under the point (the point is in `widget`'s
// coordinates) whose query answers an object: children from the top down,
// then the widget itself when it is enabled. Neither mouse sensitivity nor
// hit testing is looked at here; the query makes its own tests.
template <typename T, typename TQuery>
LightWidgetHit<T> FindLightWidgetObjectAt(ILightWidget& widget, const Core::C2DPoint& point, TQuery query)
{
    if (!widget.IsVisible())
        return {};
    const std::unique_ptr<ILightWidget::IChildIterator> children(widget.CreateChildIterator());
    if (children)
    {
        for (children->Last(); !children->IsDone(); children->Previous())
        {
            ILightWidget* child = children->GetValue();
            if (child == nullptr || !child->IsShown() || !ChildAreaHolds(*child, point))
                continue;
            const Core::C2DPoint origin = child->GetPosition();
            LightWidgetHit<T> hit = FindLightWidgetObjectAt<T>(
                *child, Core::C2DPoint(point.x - origin.x, point.y - origin.y), query);
            if (hit.object != nullptr)
                return hit;
        }
    }
    if (!widget.IsEnabled())
        return {};
    if (T* object = query(widget, point))
        return {&widget, object, point};
    return {};
}

} // namespace Orvex::GUI::Private
