/*
 * Keeps a graphics object for the widget at all times, an empty one when none is given, so
 * GetGraphics needs no null test.
 */
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"

#include "Orvex/Graphics/C2DGraphicsBase.h"

namespace Orvex::GUI::LightWidgets
{

namespace
{

// Stands in for missing graphics: nothing drawn, nothing hit.
class CEmptyGraphics final : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface&) override {}
    bool HitTest(const Core::C2DPoint&) override { return false; }
    bool IsTransparent() override { return true; }
};

} // namespace

CGraphicsLightWidget::CGraphicsLightWidget(Graphics::I2DGraphics* graphics, bool owned)
    : m_graphics(graphics != nullptr ? graphics : new CEmptyGraphics, graphics != nullptr && !owned ? 0 : 1)
{
    ConnectGraphicsEvents();
}

CGraphicsLightWidget::~CGraphicsLightWidget()
{
    DisconnectGraphicsEvents();
}

Graphics::I2DGraphics& CGraphicsLightWidget::GetGraphics()
{
    return *m_graphics.Get();
}

} // namespace Orvex::GUI::LightWidgets
