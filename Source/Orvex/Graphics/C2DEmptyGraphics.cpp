/*
 * Tests hits with exclusive far edges: width 10 takes x from 0 to 9.
 */
#include "Orvex/Graphics/C2DEmptyGraphics.h"

namespace Orvex::Graphics
{

bool C2DEmptyGraphics::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DSize size = GetSize();
    return m_hitTestable && point.x >= 0 && point.x < size.width && point.y >= 0 && point.y < size.height;
}

} // namespace Orvex::Graphics
