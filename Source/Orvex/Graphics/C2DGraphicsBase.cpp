#include "Orvex/Graphics/C2DGraphicsBase.h"

#include <algorithm>

namespace Orvex::Graphics
{

void C2DGraphicsBase::SetSize(const Core::C2DSize& size)
{
    // The request is compared, not the clamped size: a negative request is
    // never the stored size and always notifies.
    if (size == m_size)
        return;
    m_size = Core::C2DSize(std::max(0, size.width), std::max(0, size.height));
    m_sizeChanged.Notify();
}

void C2DGraphicsBase::RequestRedraw()
{
    RequestRedraw(Core::C2DRectangle(Core::C2DPoint(0, 0), m_size));
}

void C2DGraphicsBase::RequestRedraw(const Core::C2DRectangle& rectangle)
{
    m_redraw.Notify(rectangle);
}

} // namespace Orvex::Graphics
