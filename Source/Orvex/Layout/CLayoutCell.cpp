/*
 * Keeps one cell's size, position and layout state, and decides whether a change is settled
 * locally or by the parent group. Setters store a value and then call UpdateLayout, InvalidateSize
 * or InvalidatePlacement. With layout off, these leave dirty flags behind, which
 * RunPostponedLayout reads once layout is on again. UpdateLayout first sizes the cell, then hands
 * over to the parent or arranges the cell at its stored origin and position. BeginUpdate and
 * EndUpdate must be paired, since a depth counter joins nested batches into one layout run.
 */
#include "Orvex/Layout/CLayoutCell.h"

#include "Orvex/Layout/IGroupLayoutCell.h"

namespace Orvex::Layout
{

void CLayoutCell::SetSize(const Core::C2DSize& size)
{
    Core::C2DSize result = m_size;
    if (!m_widthFixed)
        result.width = size.width;
    if (!m_heightFixed)
        result.height = size.height;
    // A fixed axis is never changed here, not even by the limits.
    if (!m_widthFixed)
    {
        // A negative limit means no limit. The minimum is tested last and so wins a conflict: a
        // width of 150 with maximum 100 and minimum 120 becomes 100, then 120.
        if (m_maxSize.width >= 0 && result.width > m_maxSize.width)
            result.width = m_maxSize.width;
        if (m_minSize.width >= 0 && result.width < m_minSize.width)
            result.width = m_minSize.width;
    }
    if (!m_heightFixed)
    {
        if (m_maxSize.height >= 0 && result.height > m_maxSize.height)
            result.height = m_maxSize.height;
        if (m_minSize.height >= 0 && result.height < m_minSize.height)
            result.height = m_minSize.height;
    }
    if (result == m_size)
        return;
    m_size = result;
    m_sizeDirty.SetDirty();
    m_sizeEvent.Notify();
}

void CLayoutCell::Relayout()
{
    LayoutAt(m_origin);
}

void CLayoutCell::LayoutAt(const Core::CDoublePoint& origin)
{
    UpdateSize();
    SetSizeAndArrange(origin, Core::C2DPoint(0, 0));
}

void CLayoutCell::SetSizeAndArrange(const Core::CDoublePoint& origin, const Core::C2DPoint& position)
{
    m_origin = origin;
    SetPosition(position, true);
}

ILayoutCell* CLayoutCell::GetParentCell() const
{
    return m_parent;
}

void CLayoutCell::SetParentCell(IGroupLayoutCell* parent, ILayoutOptions* options)
{
    m_parent = parent;
    m_options = options;
}

void CLayoutCell::RemoveFromParent()
{
    if (m_parent == nullptr)
        return;
    IGroupLayoutCell* const parent = m_parent;
    // The options live inside the group's own entry for this cell, so the pointer is dropped
    // before that entry is removed.
    m_options = nullptr;
    // Passing false keeps the group from deleting this cell, which is still written to below.
    parent->RemoveCell(this, false);
    m_parent = nullptr;
}

void CLayoutCell::SetDisplay(bool display)
{
    if (m_display == display)
        return;
    m_display = display;
    // A cell being hidden fails the IsDisplayed test in UpdateLayout, so this flag is what still
    // makes the parent close the gap.
    m_displayChanged = true;
    UpdateLayout();
}

bool CLayoutCell::IsDisplayed() const
{
    return m_display && (m_parent == nullptr || m_parent->IsDisplayed());
}

void CLayoutCell::SetScaling(double scaling)
{
    if (m_scaling == scaling)
        return;
    m_scaling = scaling;
    m_scalingChanged = true;
    UpdateLayout();
}

double CLayoutCell::GetAbsoluteScaling() const
{
    return m_parent != nullptr ? m_scaling * m_parent->GetAbsoluteScaling() : m_scaling;
}

void CLayoutCell::SetLayoutEnabled(bool enable, bool updateNow)
{
    m_layoutEnabled = enable;
    if (enable && updateNow)
        RunPostponedLayout();
}

void CLayoutCell::RunPostponedLayout()
{
    m_layoutEnabled = true;
    // Size comes first because UpdateLayout also arranges; a placement pass alone would not resize
    // anything.
    if (m_sizeDirty.IsDirty())
        UpdateLayout();
    else if (m_placementDirty.IsDirty())
        InvalidatePlacement();
}

void CLayoutCell::UpdateLayout()
{
    // Marked before the enabled test, so a call made while layout is off is remembered.
    m_sizeDirty.SetDirty();
    if (!m_layoutEnabled)
        return;
    const bool wasNotifying = SetNotificationsEnabled(false);
    const Core::C2DSize oldSize = m_size;
    UpdateSize();

    // The parent sizes the axes given as fractions of it.
    if (m_options != nullptr && m_options->GetFlex() == 0.0)
    {
        // A negative fraction means the axis is not relative. If 200x50 is re-measured as 80x60
        // with only the width relative, 200x60 is requested, and just the height can count as a
        // change.
        const bool relativeWidth = m_options->GetRelativeWidth() >= 0.0;
        const bool relativeHeight = m_options->GetRelativeHeight() >= 0.0;
        Core::C2DSize size = m_size;
        if (relativeWidth)
            size.width = oldSize.width;
        if (relativeHeight)
            size.height = oldSize.height;
        SetSize(size);
        // With both axes set by the parent, a new scaling cannot alter the size, so it need not
        // trigger the parent.
        if (relativeWidth && relativeHeight)
            m_scalingChanged = false;
    }

    if (m_parent == nullptr)
        SetSizeAndArrange(m_origin, m_position);
    else if (m_invalidationPending || (IsDisplayed() && (m_size != oldSize || m_scalingChanged)) || m_displayChanged)
        m_parent->UpdateLayout();
    else
        SetSizeAndArrange(m_origin, m_position);

    m_displayChanged = false;
    m_scalingChanged = false;
    m_invalidationPending = false;
    if (wasNotifying)
        SetNotificationsEnabled(true);
}

bool CLayoutCell::SetNotificationsEnabled(bool enable)
{
    const bool previous = m_notificationsEnabled;
    // A repeated disable returns here and keeps the first snapshot, so nested callers compare
    // against the outermost state.
    if (previous == enable)
        return previous;
    m_notificationsEnabled = enable;
    m_sizeEvent.SetEventsEnabled(enable);
    m_positionEvent.SetEventsEnabled(enable);
    if (!enable)
    {
        m_savedPosition = m_position;
        m_savedSize = m_size;
        return previous;
    }
    // Only the net change is announced: a width going 10, 20, 10 while muted raises no event here.
    if (m_size != m_savedSize)
        m_sizeEvent.Notify();
    if (m_position != m_savedPosition)
        m_positionEvent.Notify();
    return previous;
}

void CLayoutCell::BeginUpdate()
{
    if (++m_updateDepth == 1)
    {
        m_savedLayoutEnabled = IsLayoutEnabled();
        m_layoutEnabled = false;
    }
}

void CLayoutCell::EndUpdate()
{
    if (--m_updateDepth == 0 && m_savedLayoutEnabled)
        RunPostponedLayout();
}

void CLayoutCell::ApplyFixedAxes(bool width, bool height, const Core::C2DSize& size)
{
    // Fixing is cumulative: setting the height later leaves an already fixed width fixed.
    m_widthFixed = m_widthFixed || width;
    m_heightFixed = m_heightFixed || height;
    Core::C2DSize result = m_size;
    if (width)
        result.width = size.width;
    if (height)
        result.height = size.height;
    if (result == m_size)
        return;
    // Imposed from outside: no clamping.
    m_size = result;
    InvalidateSize();
}

void CLayoutCell::SetFixedSize(const Core::C2DSize& size)
{
    ApplyFixedAxes(true, true, size);
}

void CLayoutCell::SetFixedHeight(const Core::C2DSize& size)
{
    ApplyFixedAxes(false, true, size);
}

void CLayoutCell::SetFixedWidth(const Core::C2DSize& size)
{
    ApplyFixedAxes(true, false, size);
}

void CLayoutCell::SetMaxSize(const Core::C2DSize& size)
{
    if (m_maxSize == size)
        return;
    m_maxSize = size;
    UpdateLayout();
}

void CLayoutCell::SetMinSize(const Core::C2DSize& size)
{
    if (m_minSize == size)
        return;
    m_minSize = size;
    UpdateLayout();
}

void CLayoutCell::SetOffset(const Core::C2DPoint& offset)
{
    if (m_offset == offset)
        return;
    m_offset = offset;
    InvalidatePlacement();
}

void CLayoutCell::InvalidateSize()
{
    m_sizeDirty.SetDirty();
    // The new size is already stored, so a postponed UpdateLayout would see no difference; this
    // flag makes it go to the parent anyway.
    m_invalidationPending = true;
    m_sizeEvent.Notify();
    if (!m_layoutEnabled)
        return;
    m_invalidationPending = false;
    if (m_parent != nullptr)
    {
        m_parent->UpdateLayout();
    }
    else
    {
        UpdateSize();
        SetSizeAndArrange(m_origin, m_position);
    }
}

void CLayoutCell::InvalidatePlacement()
{
    m_placementDirty.SetDirty();
    if (m_layoutEnabled)
        SetSizeAndArrange(m_origin, m_position);
}

void CLayoutCell::SetPosition(const Core::C2DPoint& position, bool clearPlacementDirty)
{
    // Cleared before the equality test, because arranging at an unchanged position also settles
    // the placement.
    if (clearPlacementDirty)
        m_placementDirty.ClearDirty();
    if (m_position == position)
        return;
    m_position = position;
    m_positionEvent.Notify();
}

} // namespace Orvex::Layout
