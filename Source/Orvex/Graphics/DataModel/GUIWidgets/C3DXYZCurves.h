#pragma once

#include "Orvex/Graphics/DataModel/GUIWidgets/I3DColorScale.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DObjectBase.h"

#include <memory>

namespace Orvex::DataModel::GUIWidgets
{

class I3DCurveSource;

// A space curve from two curves: point k is (X curve at a_k, Y curve at b_k,
// (a_k + b_k) / 2) with a and b running over each curve's parameter range,
// drawn as segments over a half-transparent ribbon down to the value axes'
// origins.
class C3DXYZCurves : public GUI::OpenGL::C3DObjectBase
{
public:
    static constexpr int kDefaultPositions = 1024;

    C3DXYZCurves(std::unique_ptr<I3DCurveSource> xCurve = nullptr, std::unique_ptr<I3DCurveSource> yCurve = nullptr);
    ~C3DXYZCurves() override;

    // Takes the curve (null: nothing is drawn); its changes repaint.
    void SetXCurve(std::unique_ptr<I3DCurveSource> curve);
    void SetYCurve(std::unique_ptr<I3DCurveSource> curve);
    void SetColor(const RGBBytes& colour);
    RGBBytes GetColor() const { return m_color; }
    void SetPositionsCount(int count);
    int GetPositionsCount() const { return m_positions; }

protected:
    void DrawObject() override;

private:
    void Bind(std::unique_ptr<I3DCurveSource>& slot, std::unique_ptr<I3DCurveSource> curve);

    std::unique_ptr<I3DCurveSource> m_xCurve;
    std::unique_ptr<I3DCurveSource> m_yCurve;
    RGBBytes m_color{0, 0, 0};
    int m_positions = kDefaultPositions;
};

} // namespace Orvex::DataModel::GUIWidgets
