#pragma once

#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/Objects/CCurveInfo.h"
#include "Orvex/DataModel/Objects/TCaptureObjectOverTime.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/Math/CSweptValues.h"

namespace Orvex::DataModel::Objects
{

// The recent history of a parameter as a curve of time: sampled every
// refresh period (50 ms unless set) over the duration (10 s unless set), the
// value at x seconds before the newest sample, interpolated linearly, and the
// parameter's default where the history has nothing. The Y axis is a copy of
// the parameter's description.
class CCurveFromParamOverTime
    : public TCaptureObjectOverTime<IConstCaptureCurve, IConstCaptureParam, CCurveInfo, Math::CSweptValues>
{
public:
    explicit CCurveFromParamOverTime(IConstCaptureParam* param, System::ITimerProvider& timerProvider);

    // Null disconnects.
    void SetParam(IConstCaptureParam* param) { SetSource(param); }

protected:
    bool Sample(double time) override;
    void Refresh() override;
    void OnDisconnected() override;
};

} // namespace Orvex::DataModel::Objects
