#pragma once

#include "Orvex/DataModel/Controls/ISurfaceViewer.h"
#include "Orvex/DataModel/Controls/TFunctionViewer.h"

namespace Orvex::DataModel::Controls
{

// The read-only binding of surface colour maps and 3D colour surfaces: one
// surface (not owned) and its X, Y and Z axes as viewer configurations. GUI
// thread only.
class CSurfaceViewer : public TFunctionViewer<IConstCaptureSurface, 3>, public virtual ISurfaceViewer
{
public:
    explicit CSurfaceViewer(const IConstCaptureSurface* surface = nullptr) { Bind(surface); }

    const IParamViewerConfig& GetXAxisConfig() const override { return m_axes[0]; }
    IParamViewerConfig& GetXAxisConfig() override { return m_axes[0]; }
    const IParamViewerConfig& GetYAxisConfig() const override { return m_axes[1]; }
    IParamViewerConfig& GetYAxisConfig() override { return m_axes[1]; }
    const IParamViewerConfig& GetZAxisConfig() const override { return m_axes[2]; }
    IParamViewerConfig& GetZAxisConfig() override { return m_axes[2]; }
    double GetZPosition(double x, double y, bool clamp) const override;
    void ResetPositionsCounts() override { ResetAxesPositionsCounts(); }
    Core::IEventProvider& GetChangedEvent() const override { return m_changedEvent; }
    Core::IEventProvider& GetAxesChangedEvent() const override { return m_axesChangedEvent; }
    Core::IEventProvider& GetZoomChangedEvent() const override { return m_zoomChangedEvent; }
    const IConstCaptureSurface* GetSurface() const override { return m_object; }
};

} // namespace Orvex::DataModel::Controls
