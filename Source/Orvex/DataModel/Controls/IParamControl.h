#pragma once

#include "Orvex/Core/IConstEnable.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/DataModel/Controls/IParamViewer.h"
#include "Orvex/DataModel/Core/ICapture.h"

namespace Orvex::DataModel::Controls
{

// The writable value binding of a parameter control: positions 0..1 written
// back through the viewer configuration, each gesture bracketed by one
// BeginCapture / EndCapture of the binding (repeated begins open one capture),
// fine mode for drags, and an enable flag that blocks writes only. GUI
// thread only.
class IParamControl : public virtual IParamViewer,
                      public virtual Core::ICapture,
                      public virtual Core::IEnable,
                      public virtual Core::IConstEnable
{
public:
    // Clamped to 0..1 first; ignored while disabled or unconnected.
    virtual void SetNormalizedValue(double position) = 0;
    // Writes the description's default; ignored while disabled or unconnected.
    virtual void ResetToDefault() = 0;
    virtual Core::ICapture& GetParamCaptureForWrite() = 0;
    // Fine mode puts `ratio` positions in place of one; it does not stick on
    // a parameter whose positions are already its natural count.
    virtual void SetFineMode(bool fine) = 0;
    virtual bool IsFineMode() const = 0;
    // At least 1: a smaller ratio stores 1.
    virtual void SetFineRatio(int ratio) = 0;
    virtual int GetFineRatio() const = 0;
    // The written parameter (the displayed one, writable), not owned, or null.
    ICaptureParam* GetParam() const override = 0;
    virtual double GetLargeStepFactor() const = 0;
};

} // namespace Orvex::DataModel::Controls
