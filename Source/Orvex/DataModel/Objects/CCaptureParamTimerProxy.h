#pragma once

#include "Orvex/DataModel/Objects/CConstCaptureParamTimerProxy.h"
#include "Orvex/DataModel/TICaptureObjectTimerProxy.h"

namespace Orvex::DataModel::Objects
{

// The writable parameter timer proxy: writes and captures go to the target at
// once on the caller's thread and are published there immediately, so the
// next tick does not publish them again.
class CCaptureParamTimerProxy : public virtual TICaptureObjectTimerProxy<double, IConstParamInfo>,
                                public CConstCaptureParamTimerProxy
{
public:
    CCaptureParamTimerProxy(ICaptureParam& target, System::ITimerProvider& timerProvider);

    // Notifies when the number the target holds afterwards differs from the
    // published one, or when a change of the target was still unpublished.
    void SetValue(double value) override;
    void BeginCapture() override;
    void EndCapture() override;
    // The target parses; a change it reports is published at once (unless
    // paused or with updates disabled).
    bool SetValueFromString(const char* text) override;

private:
    ICaptureParam& m_writableTarget;
};

} // namespace Orvex::DataModel::Objects
