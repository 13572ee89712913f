#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/GUI/ILightWidget.h"

namespace Orvex::GUI::Private
{

// Whether the child's rectangle, in its parent's coordinates, holds the
// point: its left column and top row are inside, the column and row past
// its right and bottom edges are not, so neighbours that touch never both
// take a point and a widget at (0, 0) gets the pointer on its first pixel.
// In 64 bits: a position near the end of the int range plus a size stays
// exact.
inline bool ChildAreaHolds(ILightWidget& child, const Core::C2DPoint& point)
{
    const Core::C2DPoint origin = child.GetPosition();
    const Core::C2DSize size = child.GetGraphics().GetSize();
    const long long x = point.x;
    const long long y = point.y;
    return x >= origin.x && y >= origin.y && x < static_cast<long long>(origin.x) + size.width &&
           y < static_cast<long long>(origin.y) + size.height;
}

} // namespace Orvex::GUI::Private
