#pragma once

#include "Orvex/DataModel/Controls/CSurfaceViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUISurfaceColorMapDrawer.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The surface colour map widget: its own surface binding, connected to a
// model surface later, and the colour map over it. It takes no mouse unless
// the skin says so. GUI thread only.
class CGUISurfaceColorMap : public GUI::CLightWidget
{
public:
    explicit CGUISurfaceColorMap(const IConstCaptureSurface* surface = nullptr);
    ~CGUISurfaceColorMap() override;

    Controls::CSurfaceViewer& GetViewer() { return m_viewer; }
    CGUISurfaceColorMapDrawer& GetMapDrawer() { return m_drawer; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }

private:
    Controls::CSurfaceViewer m_viewer;
    CGUISurfaceColorMapDrawer m_drawer;
};

} // namespace Orvex::DataModel::GUIWidgets
