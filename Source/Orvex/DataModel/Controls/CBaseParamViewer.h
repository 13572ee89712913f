#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/IUpdate.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CParamViewerConfig.h"
#include "Orvex/DataModel/Controls/IParamViewer.h"
#include "Orvex/DataModel/Core/CCapture.h"

namespace Orvex::DataModel::Controls
{

// The read-only value binding of a displayed parameter: the parameter's value
// as a clamped position 0..1 of its own viewer configuration, recomputed on
// every value and configuration change and notified only when it differs
// (NaN equals NaN); a mirror of the parameter's capture, whoever holds it. The
// parameter is watched, never owned: it must outlive the binding or be
// disconnected first. GUI thread only; nothing is locked.
class CBaseParamViewer : public CParamViewerConfig,
                         public virtual IParamViewer,
                         public virtual Core::IUpdate,
                         public virtual Core::IDisconnect
{
public:
    explicit CBaseParamViewer(const IConstCaptureParam* param = nullptr);
    ~CBaseParamViewer() override;

    // Recomputes the position from the parameter's value; nothing without one.
    virtual void Refresh();

    // IParamViewer
    const IConstCaptureParam* GetParam() const override { return m_param; }
    double GetNormalizedValue() const override { return m_position; }
    const Core::IConstCapture& GetParamCapture() const override { return m_paramCapture; }
    bool IsOutOfRange() const override;
    Core::IEventProvider& GetNormalizedValueChangedEvent() const override { return m_positionChangedEvent; }

    // IConstCapture: this binding's own capture, not the parameter's.
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCaptureEvent; }
    bool IsCaptured() const override { return m_capturing; }

    void Update() override { Refresh(); }
    // Forgets the parameter; the position and the capture mirror stay.
    void Disconnect() override { ConnectParam(nullptr); }

protected:
    // Moves the value and capture listeners to another parameter (or none)
    // and, with one, takes its description and recomputes the position.
    void ConnectParam(const IConstCaptureParam* param);

    mutable Core::CEventProvider m_beginCaptureEvent;
    mutable Core::CEventProvider m_endCaptureEvent;
    bool m_capturing = false;
    Core::CCapture m_paramCapture;

private:
    void ConnectCommands(bool connect);

    double m_position = 0.0;
    const IConstCaptureParam* m_param = nullptr;
    mutable Core::CEventProvider m_positionChangedEvent;
    Core::TCommand<CBaseParamViewer> m_updateCommand;
    Core::TCommand<Core::CCapture> m_captureBeginCommand;
    Core::TCommand<Core::CCapture> m_captureEndCommand;
    Core::TCommand<CBaseParamViewer> m_refreshCommand;
};

} // namespace Orvex::DataModel::Controls
