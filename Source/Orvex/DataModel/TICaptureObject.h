#pragma once

#include "Orvex/DataModel/TICaptureValue.h"
#include "Orvex/DataModel/TIConstCaptureObject.h"

namespace Orvex::DataModel
{

template <typename T, typename IInfo>
class TICaptureObject : public virtual TIConstCaptureObject<T, IInfo>, public virtual TICaptureValue<T>
{
public:
    // False when the text is not understood (nothing changes then); kinds whose
    // value has no text form ignore the call and return false.
    virtual bool SetValueFromString(const char* text) = 0;
};

} // namespace Orvex::DataModel
