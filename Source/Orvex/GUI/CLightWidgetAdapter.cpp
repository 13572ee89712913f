/*
 * Joins a tree of light widgets to one native child window. Static searches walk the tree depth
 * first, moving the point into each child's coordinates, to find the widget that input concerns;
 * the window's hit test uses the same search. The constructor attaches the root and copies its
 * size and enabled state to the window. From then on, changes pass both ways, through the window's
 * OnSize and OnEnable and through commands connected to the root's events. The destructor
 * disconnects those commands before it detaches the tree.
 */
#include "Orvex/GUI/CLightWidgetAdapter.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/GUI/IEnableEvent.h"
#include "Orvex/GUI/ISizeEvent.h"
#include "Orvex/GUI/LightWidgetArea.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"

#include <cstddef>

namespace Orvex::GUI
{

using Core::C2DPoint;

namespace
{

// Search shared by the hit and the focus lookups; `accepts` is the final test
// on the widget itself. The widget is visible: its descendants are when they
// and their parents are shown, so the search asks that alone and never
// climbs back up to the host for each widget it visits.
template <typename Accepts>
ILightWidget* FindInVisibleWidget(ILightWidget& widget, const C2DPoint& point, Accepts accepts)
{
    // By index rather than through an iterator: this runs for every widget
    // under the pointer on every move, and must not allocate.
    for (std::size_t index = widget.GetChildCount(); index-- > 0;)
    {
        ILightWidget* const child = widget.GetChildAt(index);
        if (child == nullptr || !child->IsShown())
            continue;
        // A child that fails this test is passed over with its whole subtree.
        if (Private::ChildAreaHolds(*child, point))
        {
            // With the point at (50, 30) and the child at (40, 10), the child is searched at (10,
            // 20). When nothing in it accepts the point, the loop goes on to the sibling below,
            // and in the end to the parent itself.
            const C2DPoint at = child->GetPosition();
            if (ILightWidget* found = FindInVisibleWidget(*child, C2DPoint(point.x - at.x, point.y - at.y), accepts))
                return found;
        }
    }
    // These flags are asked of the widget alone, after its descendants: a disabled parent can
    // still yield an enabled child.
    return widget.IsEnabled() && widget.IsMouseSensitive() && accepts(widget) && widget.HitTest(point) ? &widget
                                                                                                       : nullptr;
}

template <typename Accepts>
ILightWidget* FindWidgetAt(ILightWidget& widget, const C2DPoint& point, Accepts accepts)
{
    // The one visibility check on the starting widget establishes what FindInVisibleWidget relies
    // on.
    return widget.IsVisible() ? FindInVisibleWidget(widget, point, accepts) : nullptr;
}

// Stops at the first widget that qualifies. A disabled or insensitive widget doesn't end the
// search, but a child that isn't shown rules out its whole subtree.
bool AnyMouseSensitiveInVisible(ILightWidget& widget)
{
    if (widget.IsEnabled() && widget.IsMouseSensitive())
        return true;
    const std::size_t count = widget.GetChildCount();
    for (std::size_t index = 0; index < count; ++index)
    {
        ILightWidget* const child = widget.GetChildAt(index);
        if (child != nullptr && child->IsShown() && AnyMouseSensitiveInVisible(*child))
            return true;
    }
    return false;
}

} // namespace

ILightWidget* CLightWidgetAdapter::FindLightWidgetAt(ILightWidget& widget, const C2DPoint& point)
{
    return FindWidgetAt(widget, point, [](ILightWidget&) { return true; });
}

ILightWidget* CLightWidgetAdapter::FindFocusableWidgetAt(ILightWidget& widget, const C2DPoint& point)
{
    return FindWidgetAt(widget, point, [](ILightWidget& candidate) { return candidate.GetAcceptFocus(); });
}

bool CLightWidgetAdapter::AnyMouseSensitive(ILightWidget& widget)
{
    return widget.IsVisible() && AnyMouseSensitiveInVisible(widget);
}

// For a widget at (30, 12) in the host this gives (-30, -12), so an event at (35, 20) becomes (5,
// 8).
Core::C2DVector CLightWidgetAdapter::GetOffsetInHost(ILightWidget& widget)
{
    const C2DPoint origin = widget.GetOriginInParent();
    return Core::C2DVector(-origin.x, -origin.y);
}

// The root is owned when asked for, and also when it is created here for a null argument, whatever
// the flag says. The qualified GetEventsTarget call takes the base's own target, since the
// override returns this adapter. The input manager receives a reference to the mouse target before
// that member is constructed, so its constructor may store the reference but not use it.
CLightWidgetAdapter::CLightWidgetAdapter(ILightWidget* root, bool owned)
    : CWidgetEventsTarget(&CWidgetBase::GetEventsTarget()),
      m_root(root != nullptr ? root : new LightWidgets::CGraphicsLightWidget(nullptr, true),
             root != nullptr && !owned ? 0 : 1),
      m_inputManager(*this, m_mouseTarget),
      m_mouseTarget(*m_root.Get(), *this, m_inputManager),
      m_keyboardTarget(m_inputManager),
      m_sizeCommand(this, &CLightWidgetAdapter::OnRootSizeChanged),
      m_enableCommand(this, &CLightWidgetAdapter::OnRootEnabledChanged)
{
    SetBufferMode(kDIBBuffer);
    ILightWidget& tree = *m_root.Get();
    tree.SetHost(this, &m_inputManager);
    tree.GetEnabledChangedEvent().Connect(m_enableCommand);
    tree.GetGraphics().GetSizeChangedEvent().Connect(m_sizeCommand);
    // The commands report later changes only, so the present size and state are copied once.
    SetSize(tree.GetGraphics().GetSize());
    SetEnabled(tree.IsEnabled());
}

// A root that isn't owned can outlive the adapter, so its events must drop the commands. An owned
// one is deleted after the input manager, because m_root is declared first, hence the detaching
// here.
CLightWidgetAdapter::~CLightWidgetAdapter()
{
    ILightWidget& tree = *m_root.Get();
    tree.GetGraphics().GetSizeChangedEvent().DisconnectAll(&m_sizeCommand);
    tree.GetEnabledChangedEvent().DisconnectAll(&m_enableCommand);
    tree.SetParent(nullptr, true, nullptr);
}

bool CLightWidgetAdapter::Create(IWidget& parent)
{
    return CreateChild(parent, true, true, 0);
}

bool CLightWidgetAdapter::HitTestNative(const C2DPoint& point)
{
    return IsMouseSensitive() && FindLightWidgetAt(*m_root.Get(), point) != nullptr;
}

bool CLightWidgetAdapter::IsMouseSensitive() const
{
    // The tree is searched only when the window's own flag is off; one sensitive descendant is
    // then enough.
    return CWidget::IsMouseSensitive() || AnyMouseSensitive(*m_root.Get());
}

void CLightWidgetAdapter::SetMouseSensitive(bool sensitive)
{
    m_root.Get()->SetMouseSensitive(sensitive);
    CWidget::SetMouseSensitive(sensitive);
}

void CLightWidgetAdapter::SetCursor(const ICursor* cursor)
{
    m_root.Get()->SetCursor(cursor);
}

const ICursor* CLightWidgetAdapter::GetCursor() const
{
    return m_root.Get()->GetCursor();
}

void CLightWidgetAdapter::RemoveAllLightWidgets()
{
    // Focus and hover are plain pointers, so they are cleared before removal can delete the
    // widgets.
    m_inputManager.SetFocusWidget(nullptr);
    m_mouseTarget.SetHoveredWidget(nullptr);
    m_root.Get()->RemoveAllChildren();
}

void CLightWidgetAdapter::OnDestroy(const IEvent& event)
{
    m_inputManager.SetFocusWidget(nullptr);
    m_mouseTarget.SetHoveredWidget(nullptr);
    CWidgetEventsTarget::OnDestroy(event);
}

void CLightWidgetAdapter::OnSize(const ISizeEvent& event)
{
    // If this changes the root's size, its event leads back to OnRootSizeChanged, which gives the
    // window the size the graphics then reports.
    m_root.Get()->GetGraphics().SetSize(event.GetSize());
    CWidgetEventsTarget::OnSize(event);
}

void CLightWidgetAdapter::OnEnable(const IEnableEvent& event)
{
    m_root.Get()->SetEnabled(event.IsEnabled());
    CWidgetEventsTarget::OnEnable(event);
}

void CLightWidgetAdapter::OnRootSizeChanged()
{
    SetSize(m_root.Get()->GetGraphics().GetSize());
}

void CLightWidgetAdapter::OnRootEnabledChanged()
{
    SetEnabled(m_root.Get()->IsEnabled());
}

} // namespace Orvex::GUI
