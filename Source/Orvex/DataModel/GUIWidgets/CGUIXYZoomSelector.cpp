/*
 * Binds up to six parameters and joins picture and mouse to the widget's events for its whole
 * life; the mouse control refers to the picture, which is declared before it.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIXYZoomSelector.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIXYZoomSelector::CGUIXYZoomSelector(ICaptureParam* x, ICaptureParam* y, ICaptureParam* xZoom, ICaptureParam* xOffset,
                                       ICaptureParam* yZoom, ICaptureParam* yOffset)
    : m_x(x), m_y(y), m_xZoom(xZoom), m_yZoom(yZoom), m_xOffset(xOffset), m_yOffset(yOffset),
      m_mouseControl(&CLightWidget::GetMouseHandler(), *this)
{
    ConnectGraphicsEvents();
}

CGUIXYZoomSelector::~CGUIXYZoomSelector()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
