/*
 * Feeds a parameter's value into a time history: Sample adds a point, Refresh takes over the
 * parameter's description and default, and OnDisconnected sets that default back to 0.
 */
#include "Orvex/DataModel/Objects/CCurveFromParamOverTime.h"

namespace Orvex::DataModel::Objects
{

namespace
{
constexpr std::int32_t kRefreshTimeMs = 50;
// 10000 ms at 50 ms each is 200 sampling periods.
constexpr std::int32_t kDurationMs = 10000;
} // namespace

CCurveFromParamOverTime::CCurveFromParamOverTime(IConstCaptureParam* param, System::ITimerProvider& timerProvider)
    : TCaptureObjectOverTime(timerProvider, kRefreshTimeMs)
{
    if (param != nullptr)
        SetParam(param);
    SetRefreshTime(kRefreshTimeMs);
    SetDuration(kDurationMs);
    // Started last, once source, period and duration are in place.
    StartWatch();
}

bool CCurveFromParamOverTime::Sample(double time)
{
    return History().AddPoint(time, GetSource()->GetValue());
}

void CCurveFromParamOverTime::Refresh()
{
    const IConstParamInfo& info = GetSource()->GetInfo();
    Description().SetYInfo(info);
    History().SetDefaultValue(info.GetDefault());
}

void CCurveFromParamOverTime::OnDisconnected()
{
    History().SetDefaultValue(0.0);
}

} // namespace Orvex::DataModel::Objects
