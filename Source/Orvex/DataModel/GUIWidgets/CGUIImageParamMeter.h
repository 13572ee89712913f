#pragma once

#include "Orvex/DataModel/Controls/CParamViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamMeterGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CInactiveWidgetState.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The meter of a skin: a parameter shown read-only as one frame of a film
// strip, the disabled strip while the widget is disabled. It never writes
// the parameter and takes no mouse input. The parameter may come later
// through the viewer and is not owned. GUI thread only.
class CGUIImageParamMeter : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamMeter(const IConstCaptureParam* param = nullptr);
    ~CGUIImageParamMeter() override;

    Controls::CParamViewer& GetViewer() { return m_viewer; }
    CInactiveWidgetState& GetInactiveState() { return m_inactiveState; }
    CGUIImageParamMeterGraphics& GetMeterGraphics() { return m_graphics; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    Controls::CParamViewer m_viewer;
    CInactiveWidgetState m_inactiveState;
    CGUIImageParamMeterGraphics m_graphics;
};

} // namespace Orvex::DataModel::GUIWidgets
