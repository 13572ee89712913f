#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IConstEnable.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Core/TIConnect.h"
#include "Orvex/DataModel/IDisconnectAndPause.h"
#include "Orvex/DataModel/Objects/CCaptureParamTimeLink.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <cstdint>

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::Objects
{

// A parameter placed in front of a real one: writes to the animator make the
// parameter glide to the written value over the duration (through an
// embedded time link whose source is the animator and whose target is the
// parameter), while changes that reach the parameter from elsewhere are
// copied into the animator at once. The animator shows a copy of the
// parameter's description and is never clamped itself. Disabled, it passes
// every write on at once. Runs on the model's thread, which must be the
// timer provider's.
class CCaptureParamAnimation : public virtual ICaptureParam,
                               public virtual Core::TIConnect<ICaptureParam>,
                               public virtual Core::IEnable,
                               public virtual Core::IConstEnable,
                               public virtual IDisconnectAndPause,
                               public virtual Core::IDisconnect,
                               public virtual Core::IRefreshTime
{
public:
    static constexpr std::int32_t kDefaultDurationMs = 250;

    // The timer provider is not owned and must outlive the animator; the
    // parameter may be null (Connect binds one later).
    explicit CCaptureParamAnimation(System::ITimerProvider& timerProvider, ICaptureParam* param = nullptr);
    ~CCaptureParamAnimation() override;

    CCaptureParamAnimation(const CCaptureParamAnimation&) = delete;
    CCaptureParamAnimation& operator=(const CCaptureParamAnimation&) = delete;

    double GetValue() const override { return m_value; }
    // No clamping and no capture handling: the value is kept as written.
    void SetValue(double value) override;
    bool SetValueFromString(const char* text) override;
    char* GetValueAsString() const override;
    const IConstParamInfo& GetInfo() const override { return m_description; }
    // For the creator; Connect copies the parameter's description over it.
    CParamInfo& GetEditableInfo() { return m_description; }

    Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCapture; }
    bool IsCaptured() const override { return m_captured; }
    void BeginCapture() override;
    void EndCapture() override;

    void Connect(ICaptureParam& param) override;
    // Lets go of the parameter; the animator keeps its description and value.
    void Disconnect() override;

    bool IsEnabled() const override { return m_enabled; }
    void SetEnabled(bool enabled) override;
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }

    // Stored; reaches the link only while the animator is enabled.
    void SetDuration(std::int32_t milliseconds);
    std::int32_t GetDuration() const { return m_duration; }
    void Pause(bool paused) override { m_link.Pause(paused); }
    void SetRefreshTime(std::int32_t milliseconds) override { m_link.SetRefreshTime(milliseconds); }
    std::int32_t GetRefreshTime() override { return m_link.GetRefreshTime(); }

    ICaptureParam* GetParam() const { return m_link.GetTarget(); }

private:
    void OnParamValueChanged();
    void OnParamInfoChanged();

    CParamInfo m_description;
    double m_value = 0.0;
    bool m_captured = false;
    bool m_enabled = true;
    std::int32_t m_duration = kDefaultDurationMs;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    mutable Core::CEventProvider m_enabledChanged;
    CCaptureParamTimeLink m_link;
    Core::TCommand<CCaptureParamAnimation> m_paramValueCommand;
    Core::TCommand<CCaptureParamAnimation> m_paramInfoCommand;
    bool m_setting = false;
};

} // namespace Orvex::DataModel::Objects
