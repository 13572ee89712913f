#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <cairo.h>

namespace OrvexTest
{

// Graphics that fill their whole area with one opaque colour, for tests
// that read the colour back from a capture.
class CSolidFillGraphics final : public Orvex::Graphics::I2DGraphics
{
public:
    CSolidFillGraphics(double red, double green, double blue) : m_red(red), m_green(green), m_blue(blue) {}

    void Draw(Orvex::Graphics::IDrawSurface& surface) override
    {
        auto* context = static_cast<cairo_t*>(surface.GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        if (context == nullptr)
            return;
        cairo_save(context);
        cairo_set_source_rgb(context, m_red, m_green, m_blue);
        cairo_rectangle(context, 0, 0, m_size.width, m_size.height);
        cairo_fill(context);
        cairo_restore(context);
    }
    bool HitTest(const Orvex::Core::C2DPoint&) override { return true; }
    bool SetOpacity(double) override { return false; }
    Orvex::Core::C2DSize GetSize() const override { return m_size; }
    Orvex::Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChanged; }
    void SetSize(const Orvex::Core::C2DSize& size) override { m_size = size; }
    Orvex::Core::TIArgEventProvider<const Orvex::Core::C2DRectangle&>& GetRedrawEvent() override { return m_redraw; }
    bool IsTransparent() override { return false; }

private:
    double m_red;
    double m_green;
    double m_blue;
    Orvex::Core::C2DSize m_size;
    mutable Orvex::Core::CEventProvider m_sizeChanged;
    Orvex::Core::TArgEventProvider<const Orvex::Core::C2DRectangle&> m_redraw;
};

} // namespace OrvexTest
