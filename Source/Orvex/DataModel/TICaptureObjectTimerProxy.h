#pragma once

#include "Orvex/DataModel/TICaptureObjectProxy.h"
#include "Orvex/DataModel/TIConstCaptureObjectTimerProxy.h"

namespace Orvex::DataModel
{

// A writable capture object followed on a timer; writes go to the target at once.
template <typename T, typename IInfo>
class TICaptureObjectTimerProxy : public virtual TIConstCaptureObjectTimerProxy<T, IInfo>,
                                  public virtual TICaptureObjectProxy<T, IInfo>
{
};

} // namespace Orvex::DataModel
