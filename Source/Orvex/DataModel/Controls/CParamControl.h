#pragma once

#include "Orvex/Core/CEnable.h"
#include "Orvex/DataModel/Controls/CBaseParamViewer.h"
#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/DataModel/Core/TIConnect.h"

#include <cstdint>

namespace Orvex::DataModel::Controls
{

// The value binding of a control that edits a parameter: positions 0..1
// written through the viewer configuration, one capture of the parameter per
// gesture, fine mode and an enable flag. A capture still open when the
// binding lets go of its parameter (reconnection elsewhere, disconnection,
// destruction) is ended on that parameter, so the host never sees a begin
// without its end. GUI thread only; nothing is locked.
class CParamControl : public CBaseParamViewer,
                      public virtual IParamControl,
                      public virtual Core::TIConnect<ICaptureParam>
{
public:
    explicit CParamControl(ICaptureParam* param = nullptr);
    ~CParamControl() override;

    // IParamControl
    void SetNormalizedValue(double position) override;
    void ResetToDefault() override;
    Core::ICapture& GetParamCaptureForWrite() override { return m_paramCapture; }
    void SetFineMode(bool fine) override;
    bool IsFineMode() const override { return m_fineMode; }
    void SetFineRatio(int ratio) override;
    int GetFineRatio() const override { return m_fineRatio; }
    ICaptureParam* GetParam() const override { return m_writableParam; }
    double GetLargeStepFactor() const override { return m_largeStepFactor; }

    // ICapture: only the first begin counts; an end without a begin does
    // nothing. Neither looks at the enable flag. The parameter's capture is
    // begun only when nobody holds it yet, and ended only when begun here.
    void BeginCapture() override;
    void EndCapture() override;

    // IEnable: blocks writes only; reads, refreshes and captures go on.
    bool IsEnabled() const override { return m_enable.IsEnabled(); }
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enable.GetEnabledChangedEvent(); }
    void SetEnabled(bool enabled) override { m_enable.SetEnabled(enabled); }

    void Connect(ICaptureParam& param) override { ConnectWritable(&param); }
    void Disconnect() override { ConnectWritable(nullptr); }

private:
    void ConnectWritable(ICaptureParam* param);

    Core::CEnable m_enable;
    ICaptureParam* m_writableParam = nullptr;
    // This binding began the parameter's capture and owes it the end.
    bool m_holdsParamCapture = false;
    double m_largeStepFactor = 5.0;
    std::int32_t m_fineRatio = 10;
    bool m_fineMode = false;
};

} // namespace Orvex::DataModel::Controls
