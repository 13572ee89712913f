#pragma once

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CColorGradient.h"
#include "Orvex/DataModel/GUIWidgets/CColorCellBuffer.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"

#include <cstdint>

namespace Orvex::DataModel::Controls
{
class IParamViewerConfig;
}

namespace Orvex::DataModel::GUIWidgets
{

// The legend of a colour map: a bar that walks the positions of an axis
// configuration from one end to the other (left to right, or bottom to top
// when vertical), turns each into a value, and colours it by where the value
// lies between the parameter's minimum and maximum. The samples form a
// one-pixel strip stretched over the graphics. The configuration is not owned
// and outlives the graphics. GUI thread only.
class CColorScaleGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CColorScaleGraphics(Controls::IParamViewerConfig& axis);
    ~CColorScaleGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    // Written into every sample's alpha from the next paint; no redraw.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override { return false; }

    // 0 horizontal, 1 vertical; a change redraws.
    void SetOrientation(std::int32_t orientation);
    // Each redraws.
    void SetLowColor(const Core::CRGBColor& color);
    void SetHighColor(const Core::CRGBColor& color);

    // Samples computed by the last paint (0 when it computed none).
    std::int32_t GetSampleCount() const { return m_sampleCount; }
    const CColorCellBuffer& GetSampleBuffer() const { return m_buffer; }

private:
    void OnChanged() { RequestRedraw(); }

    Core::TCommand<CColorScaleGraphics> m_redrawCommand;
    std::int32_t m_orientation = 0;
    Controls::IParamViewerConfig* m_axis;
    Controls::CColorGradient m_gradient;
    CColorCellBuffer m_buffer;
    double m_opacity = 1.0;
    std::int32_t m_sampleCount = 0;
};

} // namespace Orvex::DataModel::GUIWidgets
