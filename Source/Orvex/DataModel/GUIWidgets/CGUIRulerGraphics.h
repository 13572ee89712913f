#pragma once

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CParamTextViewer.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CTextDrawer.h"

#include <cstdint>

namespace Orvex::DataModel::Controls
{
class IParamViewerConfig;
}

namespace Orvex::Graphics
{
class IFont;
}

namespace Orvex::DataModel::GUIWidgets
{

// A row (or column) of value labels, one at every position of an axis
// configuration, where a grid or curve graph over the same configuration
// draws that position; each label is the parameter's own text for the value
// there. One private parameter, text and drawer serve every label. Labels
// closer than a pixel, or an axis whose default has no finite position, draw
// nothing. The configuration is not owned and outlives the graphics. GUI
// thread only.
class CGUIRulerGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CGUIRulerGraphics(Controls::IParamViewerConfig& axis);
    ~CGUIRulerGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool SetOpacity(double opacity) override { return m_labelDrawer.SetOpacity(opacity); }
    bool IsTransparent() override { return true; }

    // Each redraws when it changed something. 0 horizontal, else vertical.
    void SetVertical(std::int32_t vertical);
    bool IsVertical() const { return m_orientation != 0; }
    // Pixels left free at both ends.
    void SetMargin(std::int32_t margin);
    std::int32_t GetMargin() const { return m_margin; }
    void SetCenterLabels(bool center);
    bool AreLabelsCentered() const { return m_centerLabels; }
    void SetColor(const Core::CRGBColor& color);
    void SetFont(Graphics::IFont& font);
    // The graphics height becomes that of one label line.
    void FitHeightToText();

    // For the skin's text attributes.
    Controls::CParamTextViewer& GetLabelText() { return m_labelText; }
    Graphics::CTextDrawer& GetLabelDrawer() { return m_labelDrawer; }

private:
    void OnChanged() { RequestRedraw(); }
    void SetLabelValue(double position);

    std::int32_t m_orientation = 0;
    Controls::IParamViewerConfig* m_axis;
    Objects::CCaptureParam m_labelParam;
    std::int32_t m_margin = 0;
    bool m_centerLabels = true;
    Controls::CParamTextViewer m_labelText;
    Graphics::CTextDrawer m_labelDrawer;
    Core::TCommand<CGUIRulerGraphics> m_redrawCommand;
};

} // namespace Orvex::DataModel::GUIWidgets
