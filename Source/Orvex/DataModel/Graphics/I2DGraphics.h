#pragma once

#include "Orvex/DataModel/Graphics/I2DDrawer.h"
#include "Orvex/DataModel/Graphics/I2DSize.h"

namespace Orvex::Core
{
class C2DRectangle;
template <typename A>
class TIArgEventProvider;
} // namespace Orvex::Core

namespace Orvex::Graphics
{

// A drawable with a size: the graphics object of a control. It asks its owner
// for a redraw of a rectangle through its redraw event. Header-only, so the
// data model (an action's graphics) and libraries below the graphics hold
// drawables without cairo.
class I2DGraphics : public virtual I2DDrawer, public virtual I2DSize, public virtual IConst2DSize
{
public:
    // Lives as long as the object; carries the rectangle to redraw.
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvent() = 0;
    // True when what is below shows through somewhere.
    virtual bool IsTransparent() = 0;
    ~I2DGraphics() override = default;
};

} // namespace Orvex::Graphics
