#pragma once

#include "Orvex/DataModel/Controls/IParamViewerConfig.h"
#include "Orvex/DataModel/Core/IConstCapture.h"
#include "Orvex/DataModel/IReverse.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

namespace Orvex::DataModel::Controls
{

// The read-only value binding of a displayed parameter: its value as a
// position 0..1 through the viewer configuration, and whether anyone holds the
// parameter's capture. The capture events of this interface are the binding's
// own (see IParamControl); the parameter's state is GetParamCapture. GUI
// thread only.
class IParamViewer : public virtual Core::IConstCapture, public virtual IParamViewerConfig, public virtual IReverse
{
public:
    // The displayed parameter, not owned, or null.
    virtual const IConstCaptureParam* GetParam() const = 0;
    // The position as of the last refresh.
    virtual double GetNormalizedValue() const = 0;
    // Mirrors the parameter's capture, whoever opened it.
    virtual const Core::IConstCapture& GetParamCapture() const = 0;
    // True when the value lies outside the description's range; false without
    // a parameter.
    virtual bool IsOutOfRange() const = 0;
    // Notified only when the position changes.
    virtual Core::IEventProvider& GetNormalizedValueChangedEvent() const = 0;
};

} // namespace Orvex::DataModel::Controls
