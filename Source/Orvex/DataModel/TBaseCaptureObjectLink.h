#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IConstEnable.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/IDisconnectAndPause.h"

namespace Orvex::DataModel
{

// Keeps one capture object (the target) in step with another (the source), in
// one direction: source changes are handed to Update, source captures start
// and end captures on the target. Neither end is owned. Runs on the model's
// thread, inside the source's synchronous events; nothing is locked.
//
// TSource is a read-only capture interface (TIConstCaptureObject<...>),
// TTarget a writable one (TICaptureObject<...>).
template <typename TSource, typename TTarget>
class TBaseCaptureObjectLink : public virtual Core::IEnable,
                               public virtual Core::IConstEnable,
                               public virtual IDisconnectAndPause,
                               public virtual Core::IDisconnect
{
public:
    using SourceType = TSource;
    using TargetType = TTarget;

    // Either end may be null. Runs only this class's (empty) hooks: a derived
    // link's hooks see only later ConnectFrom / ConnectTo calls.
    TBaseCaptureObjectLink(TSource* source, TTarget* target)
        : m_valueChangedCommand(this, &TBaseCaptureObjectLink::OnSourceChanged),
          m_beginCaptureCommand(this, &TBaseCaptureObjectLink::OnSourceBeginCapture),
          m_endCaptureCommand(this, &TBaseCaptureObjectLink::OnSourceEndCapture)
    {
        ConnectFrom(source);
        m_target = target;
    }

    ~TBaseCaptureObjectLink() override
    {
        m_target = nullptr;
        DisconnectSourceCommands();
        m_source = nullptr;
        m_enabled = false;
    }

    TBaseCaptureObjectLink(const TBaseCaptureObjectLink&) = delete;
    TBaseCaptureObjectLink& operator=(const TBaseCaptureObjectLink&) = delete;

    // Disables the link around the change (with its notifications), so an
    // enabled link makes its first transfer from the new source.
    void ConnectFrom(TSource* source)
    {
        const bool wasEnabled = m_enabled;
        static_cast<Core::IEnable*>(this)->SetEnabled(false);
        DisconnectSourceCommands();
        BeforeSourceChange();
        m_source = source;
        if (m_source != nullptr)
        {
            m_source->GetValueChangedEvent().Connect(m_valueChangedCommand);
            m_source->GetBeginCaptureEvent().Connect(m_beginCaptureCommand);
            m_source->GetEndCaptureEvent().Connect(m_endCaptureCommand);
        }
        AfterSourceChange();
        static_cast<Core::IEnable*>(this)->SetEnabled(wasEnabled);
    }

    void ConnectTo(TTarget* target)
    {
        BeforeTargetChange();
        m_target = target;
        AfterTargetChange();
        if (!m_triggerOnModify && m_target != nullptr)
            OnSourceChanged();
    }

    TSource* GetSource() const { return m_source; }
    TTarget* GetTarget() const { return m_target; }

    // With trigger on modify, enabling, resuming and re-targeting make no
    // transfer; only a real source change does.
    void SetTriggerOnModify(bool triggerOnModify) { m_triggerOnModify = triggerOnModify; }
    bool GetTriggerOnModify() const { return m_triggerOnModify; }
    void SetCaptureForwarding(bool forwarding) { m_captureForwarding = forwarding; }
    bool GetCaptureForwarding() const { return m_captureForwarding; }
    bool IsPaused() const { return m_paused; }

    void SetEnabled(bool enabled) override
    {
        if (enabled == m_enabled)
            return;
        ApplyEnabled(enabled);
        m_enabledChanged.Notify();
    }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }

    // The target is detached first, so a capture passed to it is not ended.
    // The enabled flag keeps its value.
    void Disconnect() override
    {
        BeforeTargetChange();
        m_target = nullptr;
        AfterTargetChange();
        ConnectFrom(nullptr);
    }

    // Pausing only sets the flag; resuming an enabled link re-synchronises it
    // as a disable followed by an enable would, without notifying.
    void Pause(bool paused) override
    {
        if (paused == m_paused)
            return;
        m_paused = paused;
        if (!paused && m_enabled)
        {
            ApplyEnabled(false);
            ApplyEnabled(true);
        }
    }

protected:
    // Writes the source's contribution into the target.
    virtual void Update() = 0;
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void BeforeSourceChange() {}
    virtual void AfterSourceChange() {}
    virtual void BeforeTargetChange() {}
    virtual void AfterTargetChange() {}

    virtual void OnSourceBeginCapture()
    {
        if (!IsActive() || m_target == nullptr)
            return;
        m_targetCaptured = true;
        if (m_captureForwarding)
            m_target->BeginCapture();
    }

    virtual void OnSourceChanged()
    {
        if (IsActive())
            Update();
    }

    virtual void OnSourceEndCapture()
    {
        if (!IsActive() || m_target == nullptr)
            return;
        EndTargetCapture();
    }

    bool IsActive() const { return m_enabled && !m_paused; }
    bool IsTargetCaptured() const { return m_targetCaptured; }
    void SetTargetCaptured(bool captured) { m_targetCaptured = captured; }

    // Clears the target capture flag and ends the target's capture when
    // forwarding is on.
    void EndTargetCapture()
    {
        m_targetCaptured = false;
        if (m_captureForwarding && m_target != nullptr)
            m_target->EndCapture();
    }

private:
    void ApplyEnabled(bool enabled)
    {
        if (m_source == nullptr)
        {
            m_enabled = enabled;
            return;
        }
        if (enabled)
        {
            m_enabled = true;
            if (m_source->IsCaptured())
                OnSourceBeginCapture();
            OnEnabled();
            if (!m_triggerOnModify)
                OnSourceChanged();
            return;
        }
        m_enabled = false;
        if (m_targetCaptured)
            EndTargetCapture();
        OnDisabled();
    }

    void DisconnectSourceCommands()
    {
        if (m_source == nullptr)
            return;
        m_source->GetValueChangedEvent().DisconnectAll(&m_valueChangedCommand);
        m_source->GetBeginCaptureEvent().DisconnectAll(&m_beginCaptureCommand);
        m_source->GetEndCaptureEvent().DisconnectAll(&m_endCaptureCommand);
    }

    TSource* m_source = nullptr;
    TTarget* m_target = nullptr;
    bool m_triggerOnModify = false;
    bool m_targetCaptured = false;
    Core::TCommand<TBaseCaptureObjectLink> m_valueChangedCommand;
    Core::TCommand<TBaseCaptureObjectLink> m_beginCaptureCommand;
    Core::TCommand<TBaseCaptureObjectLink> m_endCaptureCommand;
    bool m_enabled = false;
    bool m_paused = false;
    bool m_captureForwarding = true;
    mutable Core::CEventProvider m_enabledChanged;
};

} // namespace Orvex::DataModel
