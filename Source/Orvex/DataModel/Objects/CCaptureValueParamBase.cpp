/*
 * Relays the change and capture events of several inputs as those of one parameter. The derived
 * class registers its input array with SetInputs and connects the entries through Attach. Value
 * changes then pass straight on, while begin and end captures update the entry's flag and are
 * reported only when the combined state turns.
 */
#include "Orvex/DataModel/Objects/CCaptureValueParamBase.h"

#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/DataModel/Core/IConstCapture.h"
#include "Orvex/DataModel/IConstObjectInfo.h"

namespace Orvex::DataModel::Objects
{

CCaptureValueParamBase::CCaptureValueParamBase()
    : m_description(kParamReal, 0.0, 0.0, 0.0), m_notifyCommand(this, &CCaptureValueParamBase::NotifyValueChanged)
{
}

// Disconnects nothing: the derived class must detach its inputs first, or the commands would be
// destroyed while still connected.
CCaptureValueParamBase::~CCaptureValueParamBase() = default;

void CCaptureValueParamBase::SetInputs(SInput* inputs, int count)
{
    m_inputs = inputs;
    m_inputCount = count;
}

bool CCaptureValueParamBase::IsCaptured() const
{
    for (int i = 0; i < m_inputCount; ++i)
    {
        if (m_inputs[i].captured)
            return true;
    }
    return false;
}

char* CCaptureValueParamBase::GetValueAsString() const
{
    return TCaptureKind<IConstParamInfo>::ValueToString(m_description, GetValue());
}

void CCaptureValueParamBase::Attach(SInput& input, const Core::IValueChangedEventProvider* values,
                                    const Core::IConstCapture* capture)
{
    if (input.values != nullptr)
        input.values->GetValueChangedEvent().DisconnectAll(&m_notifyCommand);
    if (input.capture != nullptr)
    {
        // The wrappers must be disconnected before the resets below delete them.
        input.capture->GetBeginCaptureEvent().DisconnectAll(input.beginCapture.get());
        input.capture->GetEndCaptureEvent().DisconnectAll(input.endCapture.get());
    }
    input.beginCapture.reset();
    input.endCapture.reset();
    input.values = values;
    input.capture = capture;
    if (values != nullptr)
        values->GetValueChangedEvent().Connect(m_notifyCommand);
    if (capture != nullptr)
    {
        // The wrapper passes the entry's address to the handler, which tells it whose flag to
        // change; the entry must not move while connected.
        input.beginCapture = std::make_unique<SInput::Wrapper>(
            new SInput::Command(this, &CCaptureValueParamBase::OnInputBeginCapture), &input, true);
        input.endCapture = std::make_unique<SInput::Wrapper>(
            new SInput::Command(this, &CCaptureValueParamBase::OnInputEndCapture), &input, true);
        capture->GetBeginCaptureEvent().Connect(input.beginCapture.get());
        capture->GetEndCaptureEvent().Connect(input.endCapture.get());
    }
}

void CCaptureValueParamBase::Follow(Core::ICommand& command, const IConstObjectInfo* previous,
                                    const IConstObjectInfo* next)
{
    if (previous != nullptr)
        previous->GetEventProvider().DisconnectAll(&command);
    if (next != nullptr)
        next->GetEventProvider().Connect(command);
}

void CCaptureValueParamBase::OnInputBeginCapture(SInput* input)
{
    // With two inputs, the first begin finds no flag set and fires; the second finds one and stays
    // silent. The flag is set before the event, so listeners already see IsCaptured as true.
    const bool wasCaptured = IsCaptured();
    input->captured = true;
    if (!wasCaptured)
        m_beginCapture.Notify();
}

void CCaptureValueParamBase::OnInputEndCapture(SInput* input)
{
    // Releasing one of two captured inputs fires nothing, nor does an end without a begin.
    const bool wasCaptured = IsCaptured();
    input->captured = false;
    if (wasCaptured && !IsCaptured())
        m_endCapture.Notify();
}

} // namespace Orvex::DataModel::Objects
