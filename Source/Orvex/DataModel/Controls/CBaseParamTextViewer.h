#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IUpdate.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/IParamTextViewer.h"
#include "Orvex/DataModel/Objects/CParamDataToText.h"

namespace Orvex::DataModel::Controls
{

// The text of a parameter through a text template (by default the
// parameter's own text form), recomputed when the value, the description or
// the template changes; the value-changed event fires only when the text
// differs byte for byte. The parameter is watched, never owned: it must
// outlive the viewer or be disconnected first. GUI thread only.
class CBaseParamTextViewer : public virtual IParamTextViewer, public virtual Core::IUpdate
{
public:
    // With a boolean, integer or trigger parameter "{value}" prints without
    // decimals; a viewer connected later keeps one decimal.
    explicit CBaseParamTextViewer(const IConstCaptureParam* param = nullptr);
    ~CBaseParamTextViewer() override;

    CBaseParamTextViewer(const CBaseParamTextViewer&) = delete;
    CBaseParamTextViewer& operator=(const CBaseParamTextViewer&) = delete;

    // Watches another parameter (or none: the text stays, nothing notifies).
    virtual void SetParam(const IConstCaptureParam* param);

    const IConstCaptureParam* GetParam() const override { return m_param; }
    // Never null; "" before the first text.
    const char* GetValue() const override { return m_text.GetString(); }
    Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChangedEvent; }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCaptureEvent; }
    bool IsCaptured() const override;
    void Disconnect() override { SetParam(nullptr); }
    void Update() override;

    // The template and number format, configured by the owner; a change of
    // either recomputes the text.
    Objects::CParamDataToText& GetFormatter() { return m_formatter; }

protected:
    // What a writer shows before the parameter's own text comes back.
    void SetShownText(const char* text) { m_text = text != nullptr ? text : ""; }
    void NotifyValueChanged() { m_valueChangedEvent.Notify(); }

private:
    void ConnectCommands(bool connect);
    void OnBeginCapture() { m_beginCaptureEvent.Notify(); }
    void OnEndCapture() { m_endCaptureEvent.Notify(); }

    Objects::CParamDataToText m_formatter;
    Core::CCharString m_text;
    const IConstCaptureParam* m_param = nullptr;
    mutable Core::CEventProvider m_valueChangedEvent;
    mutable Core::CEventProvider m_beginCaptureEvent;
    mutable Core::CEventProvider m_endCaptureEvent;
    Core::TCommand<CBaseParamTextViewer> m_updateCommand;
    Core::TCommand<CBaseParamTextViewer> m_beginCaptureCommand;
    Core::TCommand<CBaseParamTextViewer> m_endCaptureCommand;
    Core::TCommand<CBaseParamTextViewer> m_infoCommand;
};

} // namespace Orvex::DataModel::Controls
