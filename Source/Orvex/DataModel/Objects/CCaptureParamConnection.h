#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IConstEnable.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/IDisconnectAndPause.h"
#include "Orvex/DataModel/IReverse.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <cstdint>

namespace Orvex::Math
{
class IFunction;
}

namespace Orvex::DataModel::Objects
{

// Ties two parameters together both ways: a change of either is mapped into
// the other's range and written there, and a capture on either is passed to
// the other. A depth counter cuts the feedback of the two writes; in
// constraint mode the write-back of a value that the other side limited or
// refused is let through, so both sides stay inside their ranges. That
// write-back chain is bounded by a nesting limit and stops once a step would
// move a value by no more than a tiny tolerance (a response curve applied both
// ways creeps towards its fixed point forever otherwise). Neither end is
// owned. Runs on the model's thread.
class CCaptureParamConnection : public virtual Core::IEnable,
                                public virtual Core::IConstEnable,
                                public virtual IReverse,
                                public virtual IDisconnectAndPause,
                                public virtual Core::IDisconnect
{
public:
    // The deepest nesting of propagations that constraint mode allows.
    static constexpr std::int32_t kMaxConstraintDepth = 16;

    // Note the order: the first argument becomes the second end.
    explicit CCaptureParamConnection(ICaptureParam* second = nullptr, ICaptureParam* first = nullptr);
    ~CCaptureParamConnection() override;

    CCaptureParamConnection(const CCaptureParamConnection&) = delete;
    CCaptureParamConnection& operator=(const CCaptureParamConnection&) = delete;

    // Rebinding keeps the enabled state: an enabled connection subscribes as
    // soon as both ends exist.
    void ConnectFirst(ICaptureParam* param);
    void ConnectSecond(ICaptureParam* param);
    ICaptureParam* GetFirst() const { return m_first; }
    ICaptureParam* GetSecond() const { return m_second; }

    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }

    void SetNormalized(bool normalized);
    bool IsNormalized() const { return m_normalized; }
    void SetRelative(bool relative);
    bool IsRelative() const { return m_relative; }
    void SetConstraint(bool constraint) { m_constraint = constraint; }
    bool GetConstraint() const { return m_constraint; }
    void SetResponseCurve(int code);

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return m_reverse; }
    Core::IEventProvider& GetReverseChangedEvent() const override { return m_reverseChanged; }

    // Both ends become null; the enabled flag keeps its value.
    void Disconnect() override;
    // Resuming an enabled connection re-synchronises it from the first end
    // (the enabled-changed event fires twice).
    void Pause(bool paused) override;
    bool IsPaused() const { return m_paused; }

    double GetLastFirstValue() const { return m_lastFirstValue; }
    double GetLastSecondValue() const { return m_lastSecondValue; }

protected:
    virtual void OnFirstBeginCapture();
    virtual void PropagateFirstToSecond();
    virtual void OnFirstEndCapture();
    virtual void OnSecondBeginCapture();
    virtual void PropagateSecondToFirst();
    virtual void OnSecondEndCapture();

private:
    using Command = Core::TCommand<CCaptureParamConnection>;

    void Propagate(ICaptureParam* from, ICaptureParam* to, double lastFromValue);
    double MapValue(const ICaptureParam& from, const ICaptureParam& to, double x) const;
    void ConnectCommands(ICaptureParam& param, Command*& valueChanged, Command*& beginCapture, Command*& endCapture,
                         void (CCaptureParamConnection::*propagate)(), void (CCaptureParamConnection::*begin)(),
                         void (CCaptureParamConnection::*end)());
    static void DisconnectCommands(ICaptureParam& param, Command*& valueChanged, Command*& beginCapture,
                                   Command*& endCapture);
    void Rebind(ICaptureParam*& end, ICaptureParam* param);
    // The disabling branch: commands deleted, passed captures ended (both
    // ends are set).
    void Unsubscribe();

    ICaptureParam* m_first = nullptr;
    ICaptureParam* m_second = nullptr;
    Command* m_firstValueCommand = nullptr;
    Command* m_firstBeginCommand = nullptr;
    Command* m_firstEndCommand = nullptr;
    Command* m_secondValueCommand = nullptr;
    Command* m_secondBeginCommand = nullptr;
    Command* m_secondEndCommand = nullptr;
    bool m_enabled = false;
    const Math::IFunction* m_function;
    bool m_reverse = false;
    mutable Core::CEventProvider m_reverseChanged;
    bool m_normalized = false;
    bool m_constraint = false;
    std::int32_t m_depth = 0;
    bool m_relative = false;
    double m_lastFirstValue = 0.0;
    double m_lastSecondValue = 0.0;
    mutable Core::CEventProvider m_enabledChanged;
    bool m_paused = false;
    bool m_firstCapturePassed = false;
    bool m_secondCapturePassed = false;
};

} // namespace Orvex::DataModel::Objects
