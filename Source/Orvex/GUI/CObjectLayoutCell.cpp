/*
 * Couples a layout cell with one object in both directions. Arranging the cell moves and sizes the
 * object, and while layout is on, a size change of the object comes back through m_tracking. The
 * m_applyingSize flag tells the two directions apart.
 */
#include "Orvex/GUI/CObjectLayoutCell.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/GUI/IObject.h"
#include "Orvex/Layout/LayoutRounding.h"

#include <algorithm>

namespace Orvex::GUI
{

CObjectLayoutCell::CObjectLayoutCell(IObject* object, std::int32_t horizontalMargin, std::int32_t verticalMargin,
                                     std::int32_t spacing, std::int32_t layoutType)
    : Layout::CGroupLayoutCell(object != nullptr ? object->GetSize() : Core::C2DSize(), horizontalMargin,
                               verticalMargin, spacing, layoutType),
      m_tracking(this, &CObjectLayoutCell::OnObjectSizeChanged), m_object(object)
{
    SetAutoSize(false);
}

CObjectLayoutCell::~CObjectLayoutCell()
{
    // The command is a member, so it must be off the event before it goes. Being connected implies
    // an object, hence no null test.
    if (m_trackingConnected)
        m_object->GetSizeChangedEvent().DisconnectAll(&m_tracking);
}

void CObjectLayoutCell::SetLayoutEnabled(bool enable, bool updateNow)
{
    // Acting on a real change alone keeps repeated calls from connecting the command twice.
    if (m_object != nullptr && enable != m_trackingConnected)
    {
        if (enable)
            m_object->GetSizeChangedEvent().Connect(m_tracking);
        else
            m_object->GetSizeChangedEvent().DisconnectAll(&m_tracking);
        m_trackingConnected = enable;
    }
    Layout::CGroupLayoutCell::SetLayoutEnabled(enable, updateNow);
}

void CObjectLayoutCell::UpdateVisibility()
{
    ApplyVisibility();
    Layout::CGroupLayoutCell::UpdateVisibility();
}

Core::C2DSize CObjectLayoutCell::ObjectSizeInCellUnits() const
{
    // At a scaling of 2, an object 200 wide is 100 cell units wide. The test also keeps the
    // division away from zero.
    const double scaling = GetAbsoluteScaling();
    if (m_object == nullptr || scaling <= 0.0)
        return Core::C2DSize();
    return Layout::ScaleLayoutSize(m_object->GetSize(), 1.0 / scaling);
}

void CObjectLayoutCell::OnObjectSizeChanged()
{
    if (FixesObjectSize())
    {
        // During SetSizeAndArrange the change is the cell's own doing; taking the scaled and
        // rounded size back as the fixed size would let the arrangement alter its own input.
        if (!m_applyingSize)
            SetFixedSize(ObjectSizeInCellUnits());
        return;
    }
    if (IgnoresObjectSize())
        return;
    if (m_applyingSize)
        StoreRequestedSize(ObjectSizeInCellUnits());
    else
        Layout::CGroupLayoutCell::SetRequestedSize(ObjectSizeInCellUnits());
}

void CObjectLayoutCell::SetSizeAndArrange(const Core::CDoublePoint& origin, const Core::C2DPoint& position)
{
    // Read once before ApplyVisibility, so the whole arrangement follows one answer.
    const bool displayed = IsDisplayed();
    ApplyVisibility();
    if (!displayed || m_object == nullptr)
    {
        Layout::CGroupLayoutCell::SetSizeAndArrange(displayed ? origin : Core::CDoublePoint(),
                                                    displayed ? position : Core::C2DPoint());
        return;
    }
    SetPosition(position, false);
    const double absolute = GetAbsoluteScaling();
    const double own = GetScaling();
    // The offset is in the parent's units, so the cell's own scaling is divided out. With absolute
    // 3 and own 1.5 the factor is 2: origin 100 and offset 10 put the object at 120. An own
    // scaling of 0 gives factor 1.
    const double parentScaling = own != 0.0 ? absolute / own : 1.0;
    const Core::C2DPoint offset = GetOffset();
    if (MovesObject())
        m_object->SetPosition(Core::C2DPoint(Layout::RoundLayoutValue(origin.x + offset.x * parentScaling),
                                             Layout::RoundLayoutValue(origin.y + offset.y * parentScaling)));
    const Core::C2DSize size = GetSize();
    // Raised just around SetSize, whose size event may call OnObjectSizeChanged before it returns.
    m_applyingSize = true;
    m_object->SetSize(Layout::ScaleLayoutSize(Core::C2DSize(std::max(size.width, 0), std::max(size.height, 0)),
                                              std::max(absolute, 0.0)));
    m_applyingSize = false;

    // The cells inside count from the object's corner, which already carries
    // the offset: the group adds it back when it places them.
    Layout::CGroupLayoutCell::SetSizeAndArrange(
        Core::CDoublePoint(-offset.x * parentScaling, -offset.y * parentScaling), GetPosition());
    // The group was given an origin shifted back by the offset; the cell itself keeps the
    // caller's.
    SetOrigin(origin);
}

} // namespace Orvex::GUI
