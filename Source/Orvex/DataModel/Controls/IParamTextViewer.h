#pragma once

#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/DataModel/Core/IConstCapture.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/TIConstCaptureValue.h"

namespace Orvex::DataModel::Controls
{

// A parameter shown as an observable text: the text is the value, its change
// event fires only when the text changes, and the parameter's captures are
// passed on. GUI thread only.
class IParamTextViewer : public virtual TIConstCaptureValue<const char*>,
                         public virtual Core::IValueChangedEventProvider,
                         public virtual Core::IConstCapture,
                         public virtual Core::IDisconnect
{
public:
    // The shown parameter, not owned, or null.
    virtual const IConstCaptureParam* GetParam() const = 0;
};

} // namespace Orvex::DataModel::Controls
