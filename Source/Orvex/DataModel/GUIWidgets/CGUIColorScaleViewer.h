#pragma once

#include "Orvex/DataModel/Controls/CParamViewerConfig.h"
#include "Orvex/DataModel/GUIWidgets/CColorScaleGraphics.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The colour scale widget: its own axis configuration and the colour bar
// over it. It takes no mouse unless the skin says so. GUI thread only.
class CGUIColorScaleViewer : public GUI::CLightWidget
{
public:
    explicit CGUIColorScaleViewer(const Objects::IConstParamInfo* info = nullptr);
    ~CGUIColorScaleViewer() override;

    Controls::CParamViewerConfig& GetAxisConfig() { return m_axis; }
    CColorScaleGraphics& GetScaleGraphics() { return m_graphics; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    Controls::CParamViewerConfig m_axis;
    CColorScaleGraphics m_graphics;
};

} // namespace Orvex::DataModel::GUIWidgets
