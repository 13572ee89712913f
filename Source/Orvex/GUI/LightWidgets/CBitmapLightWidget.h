#pragma once

#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/Graphics/CImageGraphics.h"

namespace Orvex::GUI::LightWidgets
{

// A light widget that shows a picture: the skin's image element. It is
// 0 x 0 (so never hit) until a picture or a size is given through its image
// graphics. GUI thread only.
class CBitmapLightWidget : public CLightWidget
{
public:
    CBitmapLightWidget();
    ~CBitmapLightWidget() override;

    Graphics::CImageGraphics& GetImageGraphics() { return m_image; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_image; }

private:
    Graphics::CImageGraphics m_image;
};

} // namespace Orvex::GUI::LightWidgets
