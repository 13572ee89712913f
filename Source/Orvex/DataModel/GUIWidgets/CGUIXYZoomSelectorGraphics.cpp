/*
 * Places one rectangle graphics within the pad: the corner is kept here, the size in the rectangle
 * itself, and drawing shifts the surface by the corner. The relay must be disconnected before it
 * is destroyed, since the rectangle's event refers to it.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIXYZoomSelectorGraphics.h"

#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIXYZoomSelectorGraphics::CGUIXYZoomSelectorGraphics() : m_relay(this, &CGUIXYZoomSelectorGraphics::OnRectangleRedraw)
{
    m_rectangle.GetRedrawEvent().Connect(m_relay);
}

CGUIXYZoomSelectorGraphics::~CGUIXYZoomSelectorGraphics()
{
    m_rectangle.GetRedrawEvent().DisconnectAll(&m_relay);
}

void CGUIXYZoomSelectorGraphics::SetSelectionRectangle(const Core::C2DRectangle& rectangle)
{
    // Taken before the fields change, as it is built from them.
    const Core::C2DRectangle old = GetSelectionRectangle();
    const Core::C2DPoint corner(rectangle.x, rectangle.y);
    const Core::C2DSize size = rectangle.GetSize();
    const bool moved = !(corner == m_position);
    const bool resized = !(size == m_rectangle.GetSize());
    if (moved)
        m_position = corner;
    if (resized)
        m_rectangle.SetSize(size);
    if (moved || resized)
    {
        RequestRedraw(old);
        RequestRedraw(rectangle);
    }
}

void CGUIXYZoomSelectorGraphics::Draw(Graphics::IDrawSurface& surface)
{
    surface.SaveState();
    // The rectangle draws itself from (0, 0), hence the shift.
    surface.GetTransform().Translate(m_position.x, m_position.y);
    m_rectangle.Draw(surface);
    surface.RestoreState();
}

} // namespace Orvex::DataModel::GUIWidgets
