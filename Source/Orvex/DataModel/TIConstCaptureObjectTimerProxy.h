#pragma once

#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/DataModel/TIConstCaptureObjectProxy.h"

namespace Orvex::DataModel
{

// A read-only capture object followed on a timer: the target's changes are
// recorded as they come and published on each tick of the timer.
template <typename T, typename IInfo>
class TIConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectProxy<T, IInfo>,
                                       public virtual Core::IRefreshTime
{
public:
    // The timer's tick, on the timer provider's thread.
    virtual void OnTimer() = 0;
};

} // namespace Orvex::DataModel
