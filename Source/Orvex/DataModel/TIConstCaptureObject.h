#pragma once

#include "Orvex/DataModel/TIConstCaptureValue.h"

namespace Orvex::DataModel
{

// A model object that holds a value of type T described by an info of
// interface IInfo (IConstParamInfo, IConstStringInfo, ...).
template <typename T, typename IInfo>
class TIConstCaptureObject : public virtual TIConstCaptureValue<T>
{
public:
    using ValueType = T;
    using InfoType = IInfo;

    // Lives as long as the object.
    virtual const IInfo& GetInfo() const = 0;
    // A new text that the caller frees with delete[]; never null.
    virtual char* GetValueAsString() const = 0;
};

} // namespace Orvex::DataModel
