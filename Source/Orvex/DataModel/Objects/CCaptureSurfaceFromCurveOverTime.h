#pragma once

#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/Objects/CSurfaceInfo.h"
#include "Orvex/DataModel/Objects/TCaptureObjectOverTime.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/Math/CSweptCurvesFunction.h"

namespace Orvex::DataModel::Objects
{

// The recent history of a curve as a surface: (time, x) gives the curve as
// it was that many seconds before the newest sample, at x, interpolated
// linearly between the recorded copies. Sampled every 100 ms over 10 s
// unless set. The Y axis copies the curve's X axis, the Z axis its Y axis.
class CCaptureSurfaceFromCurveOverTime
    : public TCaptureObjectOverTime<IConstCaptureSurface, IConstCaptureCurve, CSurfaceInfo, Math::CSweptCurvesFunction>
{
public:
    explicit CCaptureSurfaceFromCurveOverTime(IConstCaptureCurve* curve, System::ITimerProvider& timerProvider);

    // Null disconnects.
    void SetCurve(IConstCaptureCurve* curve) { SetSource(curve); }
    // Also announces the emptied history.
    void SetDuration(std::int32_t milliseconds);

protected:
    bool Sample(double time) override;
    void Refresh() override;
    void OnDisconnected() override;
};

} // namespace Orvex::DataModel::Objects
