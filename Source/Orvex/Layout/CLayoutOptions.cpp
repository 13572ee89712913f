/*
 * Setters write a value through StoreOptionValue and notify the change event only when something
 * changed, so setting the same value twice causes no second notification. Copy construction and
 * assignment share CopyValues, which notifies nobody.
 */
#include "Orvex/Layout/CLayoutOptions.h"

namespace Orvex::Layout
{

namespace
{

template <typename T>
bool StoreOptionValue(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

CLayoutOptions::CLayoutOptions(const CLayoutOptions& other) : ILayoutOptions()
{
    CopyValues(other);
}

CLayoutOptions& CLayoutOptions::operator=(const CLayoutOptions& other)
{
    if (this != &other)
        CopyValues(other);
    return *this;
}

// Leaves m_changeEvent alone, so an assignment neither notifies the target's listeners nor
// replaces them.
void CLayoutOptions::CopyValues(const CLayoutOptions& other)
{
    m_hAlign = other.m_hAlign;
    m_vAlign = other.m_vAlign;
    m_hPosition = other.m_hPosition;
    m_vPosition = other.m_vPosition;
    m_hPositionSet = other.m_hPositionSet;
    m_vPositionSet = other.m_vPositionSet;
    m_relativeWidth = other.m_relativeWidth;
    m_relativeHeight = other.m_relativeHeight;
    m_flex = other.m_flex;
}

void CLayoutOptions::SetHAlign(std::int32_t align)
{
    if (StoreOptionValue(m_hAlign, align))
        m_changeEvent.Notify();
}

void CLayoutOptions::SetVAlign(std::int32_t align)
{
    if (StoreOptionValue(m_vAlign, align))
        m_changeEvent.Notify();
}

void CLayoutOptions::SetHPosition(std::int32_t x)
{
    const bool wasSet = m_hPositionSet;
    m_hPositionSet = true;
    // The store has to come first, since || would otherwise skip it on the first call.
    // SetHPosition(0) on fresh options leaves the number at 0 but still notifies, because the
    // position now applies.
    if (StoreOptionValue(m_hPosition, x) || !wasSet)
        m_changeEvent.Notify();
}

void CLayoutOptions::SetVPosition(std::int32_t y)
{
    const bool wasSet = m_vPositionSet;
    m_vPositionSet = true;
    if (StoreOptionValue(m_vPosition, y) || !wasSet)
        m_changeEvent.Notify();
}

void CLayoutOptions::SetRelativeWidth(float fraction)
{
    // The cast makes both arguments double, as T has to be deduced alike from each.
    if (StoreOptionValue(m_relativeWidth, static_cast<double>(fraction)))
        m_changeEvent.Notify();
}

void CLayoutOptions::SetRelativeHeight(float fraction)
{
    if (StoreOptionValue(m_relativeHeight, static_cast<double>(fraction)))
        m_changeEvent.Notify();
}

void CLayoutOptions::SetFlex(float flex)
{
    if (StoreOptionValue(m_flex, static_cast<double>(flex)))
        m_changeEvent.Notify();
}

} // namespace Orvex::Layout
