#pragma once

#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/Graphics/CTextDrawer.h"

namespace Orvex::GUI::LightWidgets
{

// A light widget that shows one text value with a text drawer: the skin's
// text element. The text is set through the value, the font, colours,
// alignment, fitting and automatic size through the drawer; either change
// repaints the widget. GUI thread only.
class CTextLightWidget : public CLightWidget
{
public:
    // The text starts empty, in the window text colour over the window
    // colour (or over nothing when the background is transparent).
    CTextLightWidget(bool transparentBackground, bool autoSize);
    ~CTextLightWidget() override;

    DataModel::CCaptureText& GetTextValue() { return m_text; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }

private:
    DataModel::CCaptureText m_text;
    Graphics::CTextDrawer m_drawer;
};

} // namespace Orvex::GUI::LightWidgets
