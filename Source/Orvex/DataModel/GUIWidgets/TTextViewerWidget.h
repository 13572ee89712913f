#pragma once

#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/GUIWidgets/TextSizing.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/Graphics/CTextDrawer.h"

namespace Orvex::DataModel::GUIWidgets
{

// A light widget that shows the text of a viewer (a parameter's or a model
// string's) through a text drawer, its graphics: the drawer re-measures and
// redraws when the viewer's text changes, and the widget repaints and
// resizes with the drawer. The skin configures the viewer and the drawer
// through their own setters. GUI thread only.
template <class Viewer>
class TTextViewerWidget : public GUI::CLightWidget
{
public:
    ~TTextViewerWidget() override { DisconnectGraphicsEvents(); }

    Viewer& GetViewer() { return m_viewer; }
    const Viewer& GetViewer() const { return m_viewer; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }

    // The skin's "width" and "height" (layout units, negative when missing):
    // see ApplyTextSizing. Answers the natural size in layout units.
    Core::C2DSize ApplyTextSizing(int width, int height, double pixelScale)
    {
        return GUIWidgets::ApplyTextSizing(m_drawer, width, height, pixelScale);
    }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }

protected:
    template <class Source>
    TTextViewerWidget(Source* source, bool autoSize) : m_viewer(source), m_drawer(m_viewer, autoSize)
    {
        ConnectGraphicsEvents();
    }

private:
    // The drawer watches the viewer: the viewer is made first and goes last.
    Viewer m_viewer;
    Graphics::CTextDrawer m_drawer;
};

} // namespace Orvex::DataModel::GUIWidgets
