/*
 * Implements a widget without a window of its own, living in a tree whose root is attached to a
 * host widget. Host, input manager and visibility are looked up by climbing the parents, and
 * repaint requests climb the same way, so only the root stores a host and manager. Parent and
 * child links are changed together: AddChild, RemoveChild and SetParent call each other, and a
 * guard flag plus early returns end the loop. The subclass supplies the graphics, and must connect
 * and disconnect its events while that object exists.
 */
#include "Orvex/GUI/CLightWidget.h"

#include "Orvex/GUI/IInputManager.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/GUI/CCursor.h"
#include "Orvex/Graphics/IBitmap.h"

#include <algorithm>
#include <cmath>

namespace Orvex::GUI
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

namespace
{

// Whether the candidate is the widget or one of its ancestors: a tree that
// took it as a child would hold a cycle.
bool IsSelfOrAncestor(const ILightWidget* candidate, ILightWidget* widget)
{
    for (ILightWidget* level = widget; level != nullptr; level = level->GetParentLightWidget())
    {
        if (level == candidate)
            return true;
    }
    return false;
}

} // namespace

// Walks the child records of one widget; the list must not change meanwhile.
class CLightWidget::CChildIterator final : public ILightWidget::IChildIterator
{
public:
    // Keeps a reference to the widget's own list, so the iterator must not outlive the widget.
    explicit CChildIterator(const std::vector<std::unique_ptr<ChildRecord>>& children) : m_children(children) {}

    // An index equal to the list size is the single "done" position, which the other moves rely
    // on.
    bool IsDone() const override { return m_index >= m_children.size(); }
    void SetDone() override { m_index = m_children.size(); }
    void First() override { m_index = 0; }
    void Next() override
    {
        if (m_index < m_children.size())
            ++m_index;
    }
    void Last() override { m_index = m_children.empty() ? m_children.size() : m_children.size() - 1; }
    // Stepping back from the first child, or when already done, ends the walk. With three
    // children, Last gives index 2, then Previous gives 1, 0 and finally 3, which is done.
    void Previous() override { m_index = m_index == 0 || IsDone() ? m_children.size() : m_index - 1; }
    ILightWidget* GetValue() const override { return IsDone() ? nullptr : m_children[m_index]->Get(); }

private:
    const std::vector<std::unique_ptr<ChildRecord>>& m_children;
    std::size_t m_index = 0;
};

// The two graphics commands are only prepared here. Connecting them needs GetGraphics, and the
// subclass's graphics do not exist yet, so that is left to ConnectGraphicsEvents.
CLightWidget::CLightWidget()
    : m_cursor(CCursor::CreateSystemCursor(0)),
      m_lightMouseTarget(*this),
      m_lightKeyboardTarget(*this),
      m_recursiveGraphics(*this),
      m_invalidateCommand(this, &CLightWidget::Invalidate),
      m_graphicsSizeCommand(this, &CLightWidget::OnGraphicsSizeChanged)
{
}

CLightWidget::~CLightWidget()
{
    *m_alive = false;
    // Set before the tree is touched: from here on GetSize answers the stored size, which the
    // parent asks for when it repaints the area this widget leaves.
    m_destroying = true;
    RemoveAllChildren();
    // A widget deleted while still in a tree leaves it, so that neither its
    // parent nor the input manager keeps a pointer to it.
    if (m_parent != nullptr || m_host != nullptr)
        SetParent(nullptr, true, nullptr);
    m_dragDrop.Clear();
}

// ---- Tree ----

IInputManager* CLightWidget::GetInputManager()
{
    // A widget inside a tree always gets its root's manager, so moving a subtree changes the
    // manager of everything below it.
    return m_parent != nullptr ? m_parent->GetInputManager() : m_inputManager;
}

std::vector<std::unique_ptr<CLightWidget::ChildRecord>>::iterator CLightWidget::FindChild(const ILightWidget* child)
{
    return std::find_if(m_children.begin(), m_children.end(),
                        [child](const std::unique_ptr<ChildRecord>& record) { return record->Get() == child; });
}

C2DRectangle CLightWidget::GetChildRectangle(const ILightWidget& child) const
{
    return C2DRectangle(child.GetPosition(), child.GetSize());
}

// Adding can start here or in the child's SetParent. From here, SetParent calls back into
// AddChild, which the guard turns away; from there, the SetParent call below returns at once
// because the parent is already set. Either way the record is inserted once, by the call that got
// past the guard.
void CLightWidget::AddChild(ILightWidget* child, bool owned, ILightWidget* above)
{
    if (m_childListGuard || child == nullptr || IsSelfOrAncestor(child, this))
        return;
    m_childListGuard = true;
    child->SetParent(this, owned, above);
    // Searched from the end: a child re-added right after being moved is
    // usually the last one.
    const auto existing = std::find_if(m_children.rbegin(), m_children.rend(),
                                       [child](const std::unique_ptr<ChildRecord>& record) {
                                           return record->Get() == child;
                                       });
    // A child already in this list keeps its place; only its ownership is updated, and `above` is
    // not used.
    if (existing != m_children.rend())
    {
        (*existing)->Set(child, owned ? 1 : 0);
    }
    else
    {
        auto at = m_children.end();
        if (above != nullptr && above != child)
        {
            const auto sibling = FindChild(above);
            // With children A, B, C and `above` = A the result is A, new, B, C. A null or unknown
            // sibling leaves the position at the end, which is the front.
            if (sibling != m_children.end())
                at = sibling + 1;
        }
        m_children.insert(at, std::make_unique<ChildRecord>(child, owned ? 1 : 0));
        child->InvalidateAll();
    }
    m_childListGuard = false;
}

void CLightWidget::SetParent(ILightWidget* parent, bool owned, ILightWidget* above)
{
    // Nothing to do when the parent stays the same, except for a root with a host: its parent is
    // null already, yet a null parent must still detach it from the host.
    if (parent == m_parent && (parent != nullptr || m_host == nullptr))
        return;
    if (parent != nullptr && IsSelfOrAncestor(this, parent))
        return;
    // Looked up before any link changes, since the search climbs through m_parent.
    IInputManager* const previousManager = GetInputManager();
    if (previousManager != nullptr)
    {
        previousManager->OnWidgetRemoved(this);
        // Withdrawn here as SetHost does, so that moving a widget (which
        // BringToFront does too) leaves the counts where they were.
        AnnounceDragAndDrop(*previousManager, false);
    }
    if (m_parent != nullptr)
    {
        // Cleared first: the old parent's RemoveChild calls back here.
        ILightWidget* const oldParent = m_parent;
        m_parent = nullptr;
        oldParent->RemoveChild(this);
    }
    m_parent = parent;
    if (parent != nullptr)
        parent->AddChild(this, owned, above);
    // A widget has either a parent or a host, so the host is dropped even when the new parent is
    // null.
    m_host = nullptr;
    m_inputManager = nullptr;
    // Looked up again through the new parent. A detached widget finds none and announces nothing.
    if (IInputManager* manager = GetInputManager())
    {
        AnnounceDragAndDrop(*manager, true);
        manager->RequestAutoFocus();
    }
}

// Makes this widget the root of a tree inside the host, leaving its former parent first. Two null
// arguments detach it.
void CLightWidget::SetHost(IWidget* host, IInputManager* inputManager)
{
    IInputManager* const previousManager = GetInputManager();
    if (previousManager != nullptr)
        previousManager->OnWidgetRemoved(this);
    if (m_parent != nullptr)
    {
        ILightWidget* const parent = m_parent;
        m_parent = nullptr;
        parent->RemoveChild(this);
    }
    // Assigned only after the old parent has let go. RemoveChild calls SetParent with null, which
    // returns early while both parent and host are null; with the host already set it would run on
    // and clear it again.
    m_host = host;
    m_inputManager = inputManager;
    // Under the same manager the drag-and-drop announcements still stand, so they are neither
    // withdrawn nor repeated.
    if (inputManager == previousManager)
        return;
    if (previousManager != nullptr)
        AnnounceDragAndDrop(*previousManager, false);
    if (inputManager != nullptr)
        AnnounceDragAndDrop(*inputManager, true);
}

// Takes a child out without deleting it. The result says whether this widget owned it; if so, the
// caller now has to look after it. False also means that the child was not found or that the list
// is being changed.
bool CLightWidget::RemoveChild(ILightWidget* child)
{
    if (m_childListGuard)
        return false;
    const auto found = FindChild(child);
    if (found == m_children.end())
        return false;
    m_childListGuard = true;
    // Moved out before the erase, so the list no longer contains the child when SetParent runs.
    std::unique_ptr<ChildRecord> record = std::move(*found);
    m_children.erase(found);
    const bool owned = record->IsOwned();
    // Ownership is cleared so that dropping the record below leaves the child alive.
    record->Set(child, 0);
    // Measured while the child is still attached; the repaint waits until it is gone.
    const C2DRectangle area = GetChildRectangle(*child);
    child->SetParent(nullptr, true, nullptr);
    Invalidate(area);
    record.reset();
    m_childListGuard = false;
    return owned;
}

void CLightWidget::RemoveAllChildren()
{
    // Each child's SetParent calls RemoveChild on this widget; the guard makes that call return at
    // once.
    m_childListGuard = true;
    // Taken out first, so that a child's destructor finds the list in a
    // consistent state.
    std::vector<std::unique_ptr<ChildRecord>> children;
    children.swap(m_children);
    for (std::unique_ptr<ChildRecord>& record : children)
    {
        ILightWidget* const child = record->Get();
        const C2DRectangle area = GetChildRectangle(*child);
        child->SetParent(nullptr, true, nullptr);
        // During destruction there is nothing left to repaint here.
        if (!m_destroying)
            Invalidate(area);
        // Unlike in RemoveChild the record still has its ownership flag, so an owned child goes
        // with it.
        record.reset();
    }
    m_childListGuard = false;
}

ILightWidget::IChildIterator* CLightWidget::CreateChildIterator()
{
    // The caller owns the iterator and has to delete it.
    return new CChildIterator(m_children);
}

void CLightWidget::BringToFront()
{
    if (m_parent == nullptr)
        return;
    ILightWidget* const parent = m_parent;
    // The ownership flag is carried across, because RemoveChild gives it up and AddChild needs it
    // to restore the same state.
    const bool owned = parent->RemoveChild(this);
    parent->AddChild(this, owned, nullptr);
}

void CLightWidget::NotifyTreeVisibilityChanged()
{
    m_treeVisibilityChangedEvent.Notify();
    // Walked by index with the size read each time, since a handler may change the list and
    // invalidate iterators.
    for (std::size_t index = 0; index < m_children.size(); ++index)
        m_children[index]->Get()->NotifyTreeVisibilityChanged();
}

void CLightWidget::NotifyAbsolutePositionChanged()
{
    m_absolutePositionChangedEvent.Notify();
    for (std::size_t index = 0; index < m_children.size(); ++index)
        m_children[index]->Get()->NotifyAbsolutePositionChanged();
}

// ---- Host and coordinates ----

IWidget* CLightWidget::GetParentWidget()
{
    return m_parent != nullptr ? m_parent->GetParentWidget() : m_host;
}

// Adds up the positions all the way to the root, not just to the direct parent: a widget at (5, 5)
// in a root at (10, 20) answers (15, 25).
C2DPoint CLightWidget::GetOriginInParent() const
{
    C2DPoint origin = m_position;
    if (m_parent != nullptr)
        origin += m_parent->GetOriginInParent();
    return origin;
}

C2DPoint CLightWidget::GetScreenPosition()
{
    IWidget* const host = GetParentWidget();
    if (host == nullptr)
        return C2DPoint(0, 0);
    return ClientToScreenPoint(host->GetNativeHandle(), GetOriginInParent());
}

Platform::Windowing::WindowHandle CLightWidget::GetRootHandle() const
{
    IWidget* const host = const_cast<CLightWidget*>(this)->GetParentWidget();
    return host != nullptr ? host->GetRootHandle() : Platform::Windowing::WindowHandle();
}

bool CLightWidget::IsVisible() const
{
    // Every level has to be shown, and the root needs a visible host, so a tree without a host is
    // never visible.
    if (!m_shown)
        return false;
    if (m_parent != nullptr)
        return m_parent->IsVisible();
    return m_host != nullptr && m_host->IsVisible();
}

// ---- Graphics and size ----

const Graphics::I2DGraphics& CLightWidget::GetGraphics() const
{
    return const_cast<CLightWidget*>(this)->GetGraphics();
}

C2DSize CLightWidget::GetSize() const
{
    // While the base is being destroyed the subclass's graphics are gone.
    if (m_destroying)
        return m_lastGraphicsSize;
    return GetGraphics().GetSize();
}

void CLightWidget::SetSize(const C2DSize& size)
{
    GetGraphics().SetSize(size);
}

// Called by the subclass once GetGraphics can answer. Repeated calls do nothing, so the commands
// are not connected twice.
void CLightWidget::ConnectGraphicsEvents()
{
    if (m_graphicsConnected)
        return;
    Graphics::I2DGraphics& graphics = GetGraphics();
    graphics.GetRedrawEvent().Connect(m_invalidateCommand);
    graphics.GetSizeChangedEvent().Connect(m_graphicsSizeCommand);
    m_lastGraphicsSize = graphics.GetSize();
    m_graphicsConnected = true;
}

// Has to run while the subclass's graphics still exist, so it cannot wait for this class's
// destructor.
void CLightWidget::DisconnectGraphicsEvents()
{
    if (!m_graphicsConnected)
        return;
    Graphics::I2DGraphics& graphics = GetGraphics();
    graphics.GetRedrawEvent().DisconnectAll(&m_invalidateCommand);
    graphics.GetSizeChangedEvent().DisconnectAll(&m_graphicsSizeCommand);
    // The last size read from the graphics; GetSize falls back on it during destruction.
    m_lastGraphicsSize = graphics.GetSize();
    m_graphicsConnected = false;
}

void CLightWidget::OnGraphicsSizeChanged()
{
    // Setting a graphics' size asks for no redraw: both areas are repainted
    // here.
    Invalidate(C2DRectangle(C2DPoint(0, 0), m_lastGraphicsSize));
    // Covers the new size, as the graphics have changed already, while the line above covered the
    // old one. Going from 100x50 to 80x60 needs both: the first clears the right edge, the second
    // paints the new bottom rows. The stored size is updated only afterwards.
    InvalidateAll();
    m_lastGraphicsSize = GetGraphics().GetSize();
    m_sizeChangedEvent.Notify();
}

bool CLightWidget::IsTransparent() const
{
    // Any one of the three is enough: transparent graphics, an opacity below 1 or a blend mode
    // other than 2.
    return const_cast<CLightWidget*>(this)->GetGraphics().IsTransparent() || m_opacity < 1.0 || m_blendMode != 2;
}

bool CLightWidget::HitTest(const C2DPoint& point)
{
    const C2DSize size = GetSize();
    // The right and bottom edges are outside: a width of 10 accepts x from 0 to 9. The graphics
    // are asked only about points inside.
    return point.x >= 0 && point.x < size.width && point.y >= 0 && point.y < size.height &&
           GetGraphics().HitTest(point);
}

void CLightWidget::SetBlendMode(int mode)
{
    if (mode == m_blendMode)
        return;
    m_blendMode = mode;
    InvalidateAll();
}

// ---- Invalidation ----

void CLightWidget::InvalidateRect(const C2DRectangle& rectangle, bool notify)
{
    // Also ends the climb when clipping against a parent has left nothing to paint.
    if (rectangle.width <= 0 || rectangle.height <= 0)
        return;
    // A hidden widget asks for no repaint, but the events below are still raised when requested.
    if (m_shown)
    {
        if (m_parent != nullptr)
        {
            // Shifted into the parent's coordinates, then cut to its size. A 50x50 area of a
            // widget at (80, 10) in a 100x100 parent becomes x 80, y 10, width 20, height 50.
            const C2DRectangle moved(rectangle.x + m_position.x, rectangle.y + m_position.y, rectangle.width,
                                     rectangle.height);
            m_parent->Invalidate(moved.Intersect(C2DRectangle(C2DPoint(0, 0), m_parent->GetSize())));
        }
        else if (m_host != nullptr)
        {
            m_host->Invalidate(rectangle);
        }
    }
    if (notify)
    {
        m_invalidatedRectEvent.Notify(rectangle);
        m_invalidatedEvent.Notify();
    }
}

// Repaints the whole widget without raising the invalidated events, for changes such as a move or
// a new opacity that leave its content alone.
void CLightWidget::InvalidateOwnArea()
{
    InvalidateRect(C2DRectangle(C2DPoint(0, 0), GetSize()), false);
}

void CLightWidget::InvalidateAll()
{
    Invalidate(C2DRectangle(C2DPoint(0, 0), GetSize()));
}

// ---- Geometry, visibility, state ----

void CLightWidget::RequestAutoFocus()
{
    if (IInputManager* manager = GetInputManager())
        manager->RequestAutoFocus();
}

void CLightWidget::SetPosition(const C2DPoint& position)
{
    if (position == m_position)
        return;
    MovedTo(position);
}

void CLightWidget::MoveBy(const Core::C2DVector& delta)
{
    if (delta.dx == 0 && delta.dy == 0)
        return;
    C2DPoint position = m_position;
    position += delta;
    MovedTo(position);
}

// Repaints the old place before the position changes and the new place after it, because
// InvalidateRect works from the current position. A hidden widget skips both, but its position
// events are still raised, and its descendants are told that their absolute position changed.
void CLightWidget::MovedTo(const C2DPoint& position)
{
    if (m_shown)
        InvalidateOwnArea();
    m_position = position;
    if (m_shown)
    {
        InvalidateOwnArea();
        RequestAutoFocus();
    }
    m_positionChangedEvent.Notify();
    NotifyAbsolutePositionChanged();
}

void CLightWidget::Show(bool shown)
{
    if (shown == m_shown)
        return;
    // A widget being hidden has to repaint before the flag changes, since InvalidateRect ignores
    // hidden widgets; one being shown has to wait until after, for the same reason.
    if (m_shown)
        InvalidateOwnArea();
    m_shown = shown;
    if (m_shown)
        InvalidateOwnArea();
    m_visibilityChangedEvent.Notify();
    NotifyTreeVisibilityChanged();
    RequestAutoFocus();
}

void CLightWidget::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Brought up to date before the event, so handlers see the new state.
    UpdateState();
    RequestAutoFocus();
    m_enabledChangedEvent.Notify();
}

void CLightWidget::SetOpacity(float opacity)
{
    // A NaN is no opacity at all: the widget keeps the one it has.
    if (std::isnan(opacity))
        return;
    // Limited to 0 to 1 before the comparison: 1.5 becomes 1.0, so setting it on an opaque widget
    // changes nothing and raises no event.
    const double clamped = static_cast<double>(std::min(1.0f, std::max(0.0f, opacity)));
    if (clamped == m_opacity)
        return;
    m_opacity = clamped;
    InvalidateOwnArea();
    m_opacityChangedEvent.Notify();
}

// Does nothing outside a tree with an input manager. Taking the focus needs m_acceptFocus; giving
// it up works only for the current holder, so a widget cannot clear the focus of another.
void CLightWidget::SetFocus(bool focus)
{
    IInputManager* const manager = GetInputManager();
    if (manager == nullptr)
        return;
    if (focus)
    {
        if (m_acceptFocus)
            manager->SetFocusWidget(this);
    }
    else if (manager->GetFocusWidget() == this)
    {
        manager->SetFocusWidget(nullptr);
    }
}

bool CLightWidget::HasFocus() const
{
    IInputManager* const manager = const_cast<CLightWidget*>(this)->GetInputManager();
    return manager != nullptr && manager->GetFocusWidget() == this;
}

bool CLightWidget::HasMouseCapture() const
{
    IInputManager* const manager = const_cast<CLightWidget*>(this)->GetInputManager();
    return manager != nullptr && manager->HasMouseCapture(this);
}

void CLightWidget::SetAutoFocus(bool autoFocus)
{
    m_lightMouseTarget.SetAutoFocus(autoFocus);
    // With the mouse already over the widget the focus is requested right away.
    if (autoFocus && IsMouseOver())
        SetFocus(true);
}

// Picks one state in order of priority: disabled, mouse over, focused, normal. A focused widget
// under the mouse therefore reports mouse over, and a disabled one reports disabled whatever else
// holds.
void CLightWidget::UpdateState()
{
    EWidgetState state = kWidgetStateNormal;
    if (!m_enabled)
        state = kWidgetStateDisabled;
    else if (IsMouseOver())
        state = kWidgetStateMouseOver;
    else if (HasFocus())
        state = kWidgetStateFocused;
    m_state.SetValue(state);
}

void CLightWidget::SetCursor(const ICursor* cursor)
{
    // Keeps its own clone, so the caller's cursor stays the caller's; null leaves the widget
    // without a cursor.
    m_cursor.reset(cursor != nullptr ? cursor->Clone() : nullptr);
}

IWidgetBase::KeyEventProvider& CLightWidget::GetKeyDownEvent(IKeyEventFilter* filter)
{
    // Key-down and key-up handlers have separate managers, so a filter used for both gets two
    // independent providers.
    return m_keyDownHandlers.GetKeyEvent(filter);
}

IWidgetBase::KeyEventProvider& CLightWidget::GetKeyUpEvent(IKeyEventFilter* filter)
{
    return m_keyUpHandlers.GetKeyEvent(filter);
}

} // namespace Orvex::GUI
