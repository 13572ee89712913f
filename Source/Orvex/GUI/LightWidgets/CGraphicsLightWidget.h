#pragma once

#include "Orvex/Core/TOwnership.h"
#include "Orvex/GUI/CLightWidget.h"

#include <memory>

namespace Orvex::GUI::LightWidgets
{

// A light widget that draws whatever graphics it is given: the plain widget
// of a skin (empty or one colour) and the script canvas. GUI thread only.
class CGraphicsLightWidget : public CLightWidget
{
public:
    // Owned graphics are deleted with the widget; without graphics the
    // widget draws nothing and is never hit.
    CGraphicsLightWidget(Graphics::I2DGraphics* graphics, bool owned);
    ~CGraphicsLightWidget() override;

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override;

private:
    Core::TOwnership<Graphics::I2DGraphics> m_graphics;
};

} // namespace Orvex::GUI::LightWidgets
