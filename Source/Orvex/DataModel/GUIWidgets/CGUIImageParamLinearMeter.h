#pragma once

#include "Orvex/DataModel/Controls/CParamViewer.h"
#include "Orvex/DataModel/GUIWidgets/TGUISkinParamLinearMeterGraphics.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The linear meter of a skin: a parameter shown read-only as a bar filled up
// to its position with a thumb on it, the disabled pictures while the widget
// is disabled. It never writes the parameter, and the mouse passes through
// it unless the skin makes it mouse sensitive. The parameter may come later
// through the viewer and is not owned. GUI thread only.
class CGUIImageParamLinearMeter : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamLinearMeter(const IConstCaptureParam* param = nullptr);
    ~CGUIImageParamLinearMeter() override;

    Controls::CParamViewer& GetViewer() { return m_viewer; }
    CGUIImageParamLinearMeterGraphics& GetMeterGraphics() { return m_graphics; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    Controls::CParamViewer m_viewer;
    CGUIImageParamLinearMeterGraphics m_graphics;
};

} // namespace Orvex::DataModel::GUIWidgets
