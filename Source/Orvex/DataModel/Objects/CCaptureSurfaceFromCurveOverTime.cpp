/*
 * Builds a surface from successive samples of a curve. Sample adds the curve's current function to
 * the history under a time, Refresh takes the axes and the default from the curve's description,
 * and OnDisconnected goes back to a zero default.
 */
#include "Orvex/DataModel/Objects/CCaptureSurfaceFromCurveOverTime.h"

#include "Orvex/DataModel/Objects/IConstCurveInfo.h"
#include "Orvex/Math/CConstantFunction.h"

namespace Orvex::DataModel::Objects
{

namespace
{
// 10000 / 100 gives 100 refresh intervals in the window.
constexpr std::int32_t kRefreshTimeMs = 100;
constexpr std::int32_t kDurationMs = 10000;
} // namespace

CCaptureSurfaceFromCurveOverTime::CCaptureSurfaceFromCurveOverTime(IConstCaptureCurve* curve,
                                                                   System::ITimerProvider& timerProvider)
    : TCaptureObjectOverTime(timerProvider, kRefreshTimeMs)
{
    if (curve != nullptr)
        SetCurve(curve);
    SetRefreshTime(kRefreshTimeMs);
    SetDuration(kDurationMs);
    StartWatch();
}

void CCaptureSurfaceFromCurveOverTime::SetDuration(std::int32_t milliseconds)
{
    TCaptureObjectOverTime::SetDuration(milliseconds);
    NotifyValueChanged();
}

bool CCaptureSurfaceFromCurveOverTime::Sample(double time)
{
    return History().AddCurve(time, GetSource()->GetValue());
}

void CCaptureSurfaceFromCurveOverTime::Refresh()
{
    const IConstCurveInfo& info = GetSource()->GetInfo();
    // A flat curve: a Y default of 0.5 gives 0.5 at every x.
    History().SetDefaultCurve(Math::CConstantFunction(info.GetYInfo().GetDefault()));
    // The axes move up by one, as the surface's own X axis is time.
    Description().SetYInfo(info.GetXInfo());
    Description().SetZInfo(info.GetYInfo());
}

void CCaptureSurfaceFromCurveOverTime::OnDisconnected()
{
    History().SetDefaultCurve(Math::CConstantFunction(0.0));
    NotifyValueChanged();
}

} // namespace Orvex::DataModel::Objects
