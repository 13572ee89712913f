/*
 * Steps through a parent's native child windows without keeping a list: the one state of the walk
 * is the current widget, and every step asks the window system for that window's neighbour.
 * Changes of the z-order during a walk therefore show at the next step. FindFrom turns the window
 * reached into a widget, and a null current widget means the walk is done.
 */
#include "Orvex/GUI/CWidgetIterator.h"

#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI
{

namespace
{
namespace W = Platform::Windowing;

W::WindowSystem& IteratorWindows()
{
    return W::WindowSystem::Instance();
}
} // namespace

CWidgetIterator::CWidgetIterator(IWidget* parent, bool createAdapters)
    : m_parent(parent), m_createAdapters(createAdapters)
{
}

CWidgetBase* CWidgetIterator::FindFrom(W::WindowHandle window, unsigned relation) const
{
    // With adapters the given window itself gives the result, so no search along the relation is
    // needed.
    if (m_createAdapters)
        return window ? GetWidgetAdapter(window) : nullptr;
    for (; window; window = IteratorWindows().GetWindow(window, relation))
    {
        if (!IteratorWindows().IsWindow(window))
            return nullptr;
        if (CWidgetBase* widget = GetWidgetFromHandle(window))
            return widget;
    }
    return nullptr;
}

void CWidgetIterator::FirstFromTop()
{
    m_current = nullptr;
    if (m_parent == nullptr || !IteratorWindows().IsWindow(m_parent->GetNativeHandle()))
        return;
    m_current = FindFrom(IteratorWindows().GetWindow(m_parent->GetNativeHandle(), W::GW_CHILD), W::GW_HWNDNEXT);
}

void CWidgetIterator::NextDown()
{
    if (m_current == nullptr)
        return;
    // The current widget is dereferenced before its window is checked, so the widget object must
    // live until the step is over, even when its window is already gone.
    const W::WindowHandle window = m_current->GetNativeHandle();
    if (!IteratorWindows().IsWindow(window))
    {
        m_current = nullptr;
        return;
    }
    m_current = FindFrom(IteratorWindows().GetWindow(window, W::GW_HWNDNEXT), W::GW_HWNDNEXT);
}

void CWidgetIterator::First()
{
    // Serves as a check: it validates the parent and shows that some child yields a widget. If
    // none does from the top, none would from the bottom.
    FirstFromTop();
    if (m_current == nullptr)
        return;
    const W::WindowHandle first = IteratorWindows().GetWindow(m_parent->GetNativeHandle(), W::GW_CHILD);
    // GW_HWNDLAST jumps from any sibling to the bottom one; from there GW_HWNDPREV climbs towards
    // the top.
    m_current = FindFrom(IteratorWindows().GetWindow(first, W::GW_HWNDLAST), W::GW_HWNDPREV);
}

void CWidgetIterator::Next()
{
    if (m_current == nullptr)
        return;
    const W::WindowHandle window = m_current->GetNativeHandle();
    if (!IteratorWindows().IsWindow(window))
    {
        m_current = nullptr;
        return;
    }
    m_current = FindFrom(IteratorWindows().GetWindow(window, W::GW_HWNDPREV), W::GW_HWNDPREV);
}

IWidget* CWidgetIterator::GetValue() const
{
    return m_current;
}

} // namespace Orvex::GUI
