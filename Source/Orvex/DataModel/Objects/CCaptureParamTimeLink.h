#pragma once

#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/TCaptureObjectTimeLink.h"

namespace Orvex::DataModel::Objects
{

// A time link between parameters: the target moves linearly from its value
// at the source's change to the source's value. A NaN at either end is not
// interpolated: the goal is written in one step.
class CCaptureParamTimeLink : public TCaptureObjectTimeLink<IConstCaptureParam, ICaptureParam>
{
public:
    explicit CCaptureParamTimeLink(System::ITimerProvider& timerProvider, IConstCaptureParam* source = nullptr,
                                   ICaptureParam* target = nullptr);

protected:
    bool Start() override;
    bool Step(double fraction) override;

private:
    double m_from = 0.0;
    double m_to = 0.0;
};

} // namespace Orvex::DataModel::Objects
