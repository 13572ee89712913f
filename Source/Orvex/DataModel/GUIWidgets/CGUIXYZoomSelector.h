#pragma once

#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUIXYZoomSelectorGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CGUIXYZoomSelectorMouseControl.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// A pad over a two-dimensional view whose zooms and offsets are parameters:
// the rectangle dragged on it becomes the whole view; x and y follow the
// pointer. Any of the six parameters may be absent (and bound later); an
// absent one is never written. GUI thread only.
class CGUIXYZoomSelector : public GUI::CLightWidget
{
public:
    CGUIXYZoomSelector(ICaptureParam* x = nullptr, ICaptureParam* y = nullptr, ICaptureParam* xZoom = nullptr,
                       ICaptureParam* xOffset = nullptr, ICaptureParam* yZoom = nullptr,
                       ICaptureParam* yOffset = nullptr);
    ~CGUIXYZoomSelector() override;

    Controls::CParamControl& GetX() { return m_x; }
    Controls::CParamControl& GetY() { return m_y; }
    Controls::CParamControl& GetXZoom() { return m_xZoom; }
    Controls::CParamControl& GetYZoom() { return m_yZoom; }
    Controls::CParamControl& GetXOffset() { return m_xOffset; }
    Controls::CParamControl& GetYOffset() { return m_yOffset; }
    CGUIXYZoomSelectorGraphics& GetSelectorGraphics() { return m_graphics; }
    CGUIXYZoomSelectorMouseControl& GetMouseControl() { return m_mouseControl; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseControl; }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_xZoom;
    Controls::CParamControl m_yZoom;
    Controls::CParamControl m_xOffset;
    Controls::CParamControl m_yOffset;
    CGUIXYZoomSelectorGraphics m_graphics;
    CGUIXYZoomSelectorMouseControl m_mouseControl;
};

} // namespace Orvex::DataModel::GUIWidgets
