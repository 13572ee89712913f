#pragma once

#include "Orvex/DataModel/Controls/CParamViewerConfig.h"
#include "Orvex/DataModel/GUIWidgets/CGUIRulerGraphics.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The ruler widget: its own axis configuration, connected to a parameter
// description later, and the ruler graphics over it. It takes no mouse unless
// the skin says so. GUI thread only.
class CGUIRuler : public GUI::CLightWidget
{
public:
    CGUIRuler();
    ~CGUIRuler() override;

    Controls::CParamViewerConfig& GetAxisConfig() { return m_axis; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_graphics; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    Controls::CParamViewerConfig m_axis;
    CGUIRulerGraphics m_graphics;
};

} // namespace Orvex::DataModel::GUIWidgets
