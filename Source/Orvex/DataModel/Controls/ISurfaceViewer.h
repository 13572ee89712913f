#pragma once

#include "Orvex/DataModel/Controls/IParamViewerConfig.h"
#include "Orvex/DataModel/Core/IConstCapture.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"

namespace Orvex::DataModel::Controls
{

// A surface seen through X, Y and Z axis configurations, in positions 0..1.
// GUI thread only.
class ISurfaceViewer : public virtual Core::IConstCapture
{
public:
    virtual const IParamViewerConfig& GetXAxisConfig() const = 0;
    virtual IParamViewerConfig& GetXAxisConfig() = 0;
    virtual const IParamViewerConfig& GetYAxisConfig() const = 0;
    virtual IParamViewerConfig& GetYAxisConfig() = 0;
    virtual const IParamViewerConfig& GetZAxisConfig() const = 0;
    virtual IParamViewerConfig& GetZAxisConfig() = 0;
    // The Z position of the surface at an (X, Y) position; 0 without a surface.
    virtual double GetZPosition(double x, double y, bool clamp) const = 0;
    // The three axes back to their natural positions counts.
    virtual void ResetPositionsCounts() = 0;
    // The drawing must be redone: the surface or an axis changed.
    virtual Core::IEventProvider& GetChangedEvent() const = 0;
    virtual Core::IEventProvider& GetAxesChangedEvent() const = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() const = 0;
    // Not owned, or null.
    virtual const IConstCaptureSurface* GetSurface() const = 0;
};

} // namespace Orvex::DataModel::Controls
