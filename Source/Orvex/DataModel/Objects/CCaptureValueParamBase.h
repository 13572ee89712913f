#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TArgCommandWrapper.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <memory>

namespace Orvex::Core
{
class IConstCapture;
class IValueChangedEventProvider;
} // namespace Orvex::Core

namespace Orvex::DataModel::Objects
{

// What the curve and surface value params share: a read-only parameter
// computed from inputs that it listens to but does not own. Any input change
// fires the value-changed event; the object counts as captured while any
// input is, with one begin event at the first capture and one end event at
// the last release. The description is a copy of the function's output axis
// (set by the derived class); the value is never limited to its range.
// Single-threaded.
class CCaptureValueParamBase : public virtual IConstCaptureParam, public virtual Core::IDisconnect
{
public:
    CCaptureValueParamBase(const CCaptureValueParamBase&) = delete;
    CCaptureValueParamBase& operator=(const CCaptureValueParamBase&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCapture; }
    bool IsCaptured() const override;
    const IConstParamInfo& GetInfo() const override { return m_description; }
    char* GetValueAsString() const override;

protected:
    // One input's listening state. Its captured flag survives a change of the
    // input, as the input's own capture state is not known afterwards.
    struct SInput
    {
        using Command = Core::TArgCommand<CCaptureValueParamBase, SInput*>;
        using Wrapper = Core::TArgCommandWrapper<Command>;

        const Core::IValueChangedEventProvider* values = nullptr;
        const Core::IConstCapture* capture = nullptr;
        std::unique_ptr<Wrapper> beginCapture;
        std::unique_ptr<Wrapper> endCapture;
        bool captured = false;
    };

    CCaptureValueParamBase();
    ~CCaptureValueParamBase() override;

    // Stops listening to the input's current object, then listens to the new
    // one (none when both are null). Fires nothing.
    void Attach(SInput& input, const Core::IValueChangedEventProvider* values, const Core::IConstCapture* capture);
    // Connects the command to the object's description event (or disconnects
    // it from the old one); the derived class's description follows with it.
    static void Follow(Core::ICommand& command, const IConstObjectInfo* previous, const IConstObjectInfo* next);

    CParamInfo& GetDescription() { return m_description; }
    // The inputs the derived class listens to, for IsCaptured.
    void SetInputs(SInput* inputs, int count);

private:
    void NotifyValueChanged() { m_valueChanged.Notify(); }
    void OnInputBeginCapture(SInput* input);
    void OnInputEndCapture(SInput* input);

    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    CParamInfo m_description;
    Core::TCommand<CCaptureValueParamBase> m_notifyCommand;
    SInput* m_inputs = nullptr;
    int m_inputCount = 0;
};

} // namespace Orvex::DataModel::Objects
