/*
 * Keeps two parameters in step by subscribing to the value and capture events of both and writing
 * each change, mapped, to the other. SetEnabled is the centre: rebinding, disconnecting and
 * resuming all go through it, so subscriptions exist only while the connection is enabled with
 * both ends set. Both directions meet in Propagate, where m_depth tells an outside change (depth
 * 1) from the echo of the connection's own write. The last values of both ends are the base from
 * which relative mode measures the next movement.
 */
#include "Orvex/DataModel/Objects/CCaptureParamConnection.h"

#include "Orvex/Core/DefaultEqualFunctor.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/ParamValueMapping.h"

#include <cmath>

namespace Orvex::DataModel::Objects
{

namespace
{

constexpr int kIdentityCurve = 6;

// A write-back step that would move a value by no more than this share of
// the value's magnitude (at least 1) is a step at the fixed point.
constexpr double kRelativeTolerance = 1e-9;

// The tolerance grows with the values: 1000 and 1000.0000005 differ by 5e-7, below the limit of
// 1e-6, and count as equal. NaN is handled first because a comparison with it is false, which
// would make a NaN and a number look the same.
bool DiffersBeyondTolerance(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return !Core::FloatEquals(a, b);
    const double scale = std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) > kRelativeTolerance * scale;
}

} // namespace

CCaptureParamConnection::CCaptureParamConnection(ICaptureParam* second, ICaptureParam* first)
    : m_first(first), m_second(second), m_function(ParamValueMapping::ResponseCurve(kIdentityCurve))
{
}

CCaptureParamConnection::~CCaptureParamConnection()
{
    // Calls Unsubscribe directly, so no enabled-changed event is sent from here. Both ends must
    // still be alive, as their event providers are used.
    if (m_first != nullptr && m_second != nullptr)
        Unsubscribe();
}

void CCaptureParamConnection::Rebind(ICaptureParam*& end, ICaptureParam* param)
{
    const bool wasEnabled = m_enabled;
    // Disabling comes before the pointer changes, because Unsubscribe reaches the old parameter
    // through m_first and m_second to remove the commands and end a passed capture.
    SetEnabled(false);
    end = param;
    SetEnabled(wasEnabled);
}

void CCaptureParamConnection::ConnectFirst(ICaptureParam* param)
{
    Rebind(m_first, param);
}

void CCaptureParamConnection::ConnectSecond(ICaptureParam* param)
{
    Rebind(m_second, param);
}

void CCaptureParamConnection::ConnectCommands(ICaptureParam& param, Command*& valueChanged, Command*& beginCapture,
                                              Command*& endCapture, void (CCaptureParamConnection::*propagate)(),
                                              void (CCaptureParamConnection::*begin)(),
                                              void (CCaptureParamConnection::*end)())
{
    valueChanged = new Command(this, propagate);
    beginCapture = new Command(this, begin);
    endCapture = new Command(this, end);
    param.GetValueChangedEvent().Connect(valueChanged);
    param.GetBeginCaptureEvent().Connect(beginCapture);
    param.GetEndCaptureEvent().Connect(endCapture);
}

void CCaptureParamConnection::DisconnectCommands(ICaptureParam& param, Command*& valueChanged, Command*& beginCapture,
                                                 Command*& endCapture)
{
    param.GetValueChangedEvent().DisconnectAll(valueChanged);
    param.GetBeginCaptureEvent().DisconnectAll(beginCapture);
    param.GetEndCaptureEvent().DisconnectAll(endCapture);
    // Deleted only after the providers have let go of them. The null pointers afterwards keep a
    // second pass, such as disabling and then destroying, from deleting a command twice.
    delete valueChanged;
    delete beginCapture;
    delete endCapture;
    valueChanged = nullptr;
    beginCapture = nullptr;
    endCapture = nullptr;
}

void CCaptureParamConnection::SetEnabled(bool enabled)
{
    const bool wasEnabled = m_enabled;
    if (m_first != nullptr && m_second != nullptr)
    {
        if (enabled && !m_enabled)
        {
            // A capture already in progress on the first end is passed on before any command is
            // connected, so the second end's begin event does not come back here.
            if (m_first->IsCaptured())
                OnFirstBeginCapture();
            ConnectCommands(*m_first, m_firstValueCommand, m_firstBeginCommand, m_firstEndCommand,
                            &CCaptureParamConnection::PropagateFirstToSecond,
                            &CCaptureParamConnection::OnFirstBeginCapture, &CCaptureParamConnection::OnFirstEndCapture);
            if (!m_first->IsCaptured() && m_second->IsCaptured())
                OnSecondBeginCapture();
            ConnectCommands(*m_second, m_secondValueCommand, m_secondBeginCommand, m_secondEndCommand,
                            &CCaptureParamConnection::PropagateSecondToFirst,
                            &CCaptureParamConnection::OnSecondBeginCapture,
                            &CCaptureParamConnection::OnSecondEndCapture);
            m_enabled = true;
            // Recorded before the first transfer, so in relative mode the mapped difference is
            // zero and enabling does not move the second end by an old change.
            m_lastFirstValue = m_first->GetValue();
            m_lastSecondValue = m_second->GetValue();
            // On enabling, the first end's value wins.
            PropagateFirstToSecond();
        }
        else if (!enabled)
        {
            Unsubscribe();
        }
    }
    m_enabled = enabled;
    if (wasEnabled != m_enabled)
        m_enabledChanged.Notify();
}

void CCaptureParamConnection::Unsubscribe()
{
    DisconnectCommands(*m_second, m_secondValueCommand, m_secondBeginCommand, m_secondEndCommand);
    DisconnectCommands(*m_first, m_firstValueCommand, m_firstBeginCommand, m_firstEndCommand);
    // Only captures this connection passed on are ended, and only after the commands are gone, so
    // the resulting end events are not passed back.
    if (m_firstCapturePassed)
        OnFirstEndCapture();
    if (m_secondCapturePassed)
        OnSecondEndCapture();
}

void CCaptureParamConnection::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
        return;
    m_normalized = normalized;
    if (m_enabled)
        PropagateFirstToSecond();
}

void CCaptureParamConnection::SetRelative(bool relative)
{
    if (relative == m_relative)
        return;
    m_relative = relative;
    if (!relative && m_enabled)
        PropagateFirstToSecond();
}

void CCaptureParamConnection::SetResponseCurve(int code)
{
    m_function = ParamValueMapping::ResponseCurve(code);
    if (m_enabled)
        PropagateFirstToSecond();
}

void CCaptureParamConnection::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
        return;
    m_reverse = reverse;
    if (m_enabled)
        PropagateFirstToSecond();
    m_reverseChanged.Notify();
}

void CCaptureParamConnection::Disconnect()
{
    Rebind(m_first, nullptr);
    Rebind(m_second, nullptr);
}

void CCaptureParamConnection::Pause(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!paused && m_enabled)
    {
        // Going through SetEnabled also records the last values afresh, so a relative connection
        // does not catch up on movements made during the pause. Captures are still passed on while
        // paused, since only Propagate checks the flag.
        SetEnabled(false);
        SetEnabled(true);
    }
}

void CCaptureParamConnection::OnFirstBeginCapture()
{
    m_firstCapturePassed = true;
    m_second->BeginCapture();
}

void CCaptureParamConnection::PropagateFirstToSecond()
{
    Propagate(m_first, m_second, m_lastFirstValue);
}

void CCaptureParamConnection::OnFirstEndCapture()
{
    m_firstCapturePassed = false;
    m_second->EndCapture();
}

void CCaptureParamConnection::OnSecondBeginCapture()
{
    m_secondCapturePassed = true;
    m_first->BeginCapture();
}

void CCaptureParamConnection::PropagateSecondToFirst()
{
    Propagate(m_second, m_first, m_lastSecondValue);
}

void CCaptureParamConnection::OnSecondEndCapture()
{
    m_secondCapturePassed = false;
    m_first->EndCapture();
}

double CCaptureParamConnection::MapValue(const ICaptureParam& from, const ICaptureParam& to, double x) const
{
    // The same curve serves both directions, not its inverse, so with a curve other than the
    // identity a round trip need not return the starting value.
    return ParamValueMapping::Map(x, from.GetInfo(), to.GetInfo(), *m_function, m_normalized, m_reverse);
}

void CCaptureParamConnection::Propagate(ICaptureParam* from, ICaptureParam* to, double lastFromValue)
{
    if (m_paused)
        return;
    ++m_depth;
    const bool absoluteConstraint = m_constraint && !m_relative;
    // Outside constraint mode only depth 1 passes: writing the second end raises its change event,
    // which re-enters at depth 2 and is dropped.
    if ((absoluteConstraint ? m_depth <= kMaxConstraintDepth : m_depth < 2) && from != nullptr && to != nullptr)
    {
        if (m_relative)
        {
            const IConstParamInfo& info = to->GetInfo();
            to->SetValue(ParamValueMapping::Shift(to->GetValue(), MapValue(*from, *to, from->GetValue()),
                                                  MapValue(*from, *to, lastFromValue), info.GetMin(), info.GetMax()));
        }
        else
        {
            const double y = MapValue(*from, *to, from->GetValue());
            // Inside a write-back chain, a step that moves nothing beyond the
            // tolerance is the end of the chain.
            if (m_depth == 1 || DiffersBeyondTolerance(to->GetValue(), y))
            {
                to->SetValue(y);
                // Suppose 10 is mapped to 10 but the target stops at 5. If it held 5 already, its
                // value has not changed and no event may arrive, so the write-back is started here
                // and sets the source to 5. Deeper levels leave this to the events. The 0.0 goes
                // unused, as this branch is never relative.
                if (!Core::FloatEquals(to->GetValue(), y) && absoluteConstraint && m_depth < 2)
                    Propagate(to, from, 0.0);
            }
        }
        // Read back rather than computed, because a write may have been limited. Both are
        // refreshed since the echo was dropped: if the second end went from 10 to 12 here, its
        // next change must be measured from 12, or the 2 would be sent back to the first.
        m_lastFirstValue = m_first != nullptr ? m_first->GetValue() : 0.0;
        m_lastSecondValue = m_second != nullptr ? m_second->GetValue() : 0.0;
    }
    --m_depth;
}

} // namespace Orvex::DataModel::Objects
