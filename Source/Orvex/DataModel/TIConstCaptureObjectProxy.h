#pragma once

#include "Orvex/DataModel/IProxyValueUpdate.h"
#include "Orvex/DataModel/TIConstCaptureObject.h"

namespace Orvex::DataModel
{

// A read-only capture object reached through a proxy, together with the
// proxy's update side: holders keep proxies through this interface.
template <typename T, typename IInfo>
class TIConstCaptureObjectProxy : public virtual TIConstCaptureObject<T, IInfo>, public virtual IProxyValueUpdate
{
};

} // namespace Orvex::DataModel
