#pragma once

#include "Orvex/DataModel/Controls/ICurveViewer.h"
#include "Orvex/DataModel/Controls/TFunctionViewer.h"

namespace Orvex::DataModel::Controls
{

// The read-only binding of curve graphs: one curve (not owned), its X and Y
// axes as viewer configurations, and the orientation. GUI thread only.
class CCurveViewer : public TFunctionViewer<IConstCaptureCurve, 2>, public virtual ICurveViewer
{
public:
    explicit CCurveViewer(const IConstCaptureCurve* curve = nullptr) { Bind(curve); }

    void SetVertical(bool vertical) override;
    bool IsVertical() const override { return m_vertical; }
    const IParamViewerConfig& GetXAxisConfig() const override { return m_axes[0]; }
    IParamViewerConfig& GetXAxisConfig() override { return m_axes[0]; }
    const IParamViewerConfig& GetYAxisConfig() const override { return m_axes[1]; }
    IParamViewerConfig& GetYAxisConfig() override { return m_axes[1]; }
    const IConstCaptureCurve* GetCurve() const override { return m_object; }
    double GetYPosition(double x, bool clamp) const override;
    void ResetPositionsCounts() override { ResetAxesPositionsCounts(); }
    Core::IEventProvider& GetChangedEvent() const override { return m_changedEvent; }
    Core::IEventProvider& GetAxesChangedEvent() const override { return m_axesChangedEvent; }
    Core::IEventProvider& GetZoomChangedEvent() const override { return m_zoomChangedEvent; }

private:
    // A new curve is redrawn even when its axes matched the old ones.
    void OnBound() override { m_changedEvent.Notify(); }

    bool m_vertical = false;
};

} // namespace Orvex::DataModel::Controls
