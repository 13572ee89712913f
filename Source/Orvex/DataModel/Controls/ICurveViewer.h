#pragma once

#include "Orvex/DataModel/Controls/IParamViewerConfig.h"
#include "Orvex/DataModel/Core/IConstCapture.h"
#include "Orvex/DataModel/CurveCaptureKind.h"

namespace Orvex::DataModel::Controls
{

// A curve seen through an X and a Y axis configuration, in positions 0..1,
// horizontal or vertical. GUI thread only.
class ICurveViewer : public virtual Core::IConstCapture
{
public:
    // A change notifies the axes-changed event, then the changed event.
    virtual void SetVertical(bool vertical) = 0;
    virtual bool IsVertical() const = 0;
    virtual const IParamViewerConfig& GetXAxisConfig() const = 0;
    virtual IParamViewerConfig& GetXAxisConfig() = 0;
    virtual const IParamViewerConfig& GetYAxisConfig() const = 0;
    virtual IParamViewerConfig& GetYAxisConfig() = 0;
    // Not owned, or null.
    virtual const IConstCaptureCurve* GetCurve() const = 0;
    // The Y position of the curve at an X position; without a curve, the Y
    // axis's default position.
    virtual double GetYPosition(double x, bool clamp) const = 0;
    // Both axes back to their natural positions counts.
    virtual void ResetPositionsCounts() = 0;
    // The drawing must be redone: the curve, an axis or the orientation changed.
    virtual Core::IEventProvider& GetChangedEvent() const = 0;
    virtual Core::IEventProvider& GetAxesChangedEvent() const = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() const = 0;
};

} // namespace Orvex::DataModel::Controls
