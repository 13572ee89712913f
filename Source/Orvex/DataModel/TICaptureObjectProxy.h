#pragma once

#include "Orvex/DataModel/TICaptureObject.h"
#include "Orvex/DataModel/TIConstCaptureObjectProxy.h"

namespace Orvex::DataModel
{

// A writable capture object reached through a proxy, with its update side.
template <typename T, typename IInfo>
class TICaptureObjectProxy : public virtual TIConstCaptureObjectProxy<T, IInfo>,
                             public virtual TICaptureObject<T, IInfo>
{
};

} // namespace Orvex::DataModel
