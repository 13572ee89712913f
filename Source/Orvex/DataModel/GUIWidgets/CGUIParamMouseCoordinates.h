#pragma once

#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CMouseCoordinatesMouseControl.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"

namespace Orvex::DataModel::GUIWidgets
{

// An invisible pad whose x and y parameters follow the pointer over it,
// absolutely and without a click. Its bindings start unbound. GUI thread
// only.
class CGUIParamMouseCoordinates : public GUI::CLightWidget
{
public:
    CGUIParamMouseCoordinates();
    ~CGUIParamMouseCoordinates() override;

    Controls::CParamControl& GetX() { return m_x; }
    Controls::CParamControl& GetY() { return m_y; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseControl; }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Graphics::C2DEmptyGraphics m_graphics{true, true};
    CMouseCoordinatesMouseControl m_mouseControl;
};

} // namespace Orvex::DataModel::GUIWidgets
