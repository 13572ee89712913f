/*
 * Computes the moved position: a source at (10, 5) with offset (-3, 2) gives (7, 7).
 */
#include "Orvex/GUI/CTranslatedMouseEvent.h"

namespace Orvex::GUI::Private
{

Core::C2DPoint CTranslatedMouseEvent::GetPosition() const
{
    const Core::C2DPoint source = m_source.GetPosition();
    return Core::C2DPoint(source.x + m_offset.dx, source.y + m_offset.dy);
}

} // namespace Orvex::GUI::Private
