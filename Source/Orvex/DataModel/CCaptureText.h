#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/TICaptureValue.h"

namespace Orvex::DataModel
{

// A captured text without an info. Every SetValue notifies, equal text or not:
// listeners use it as a "text submitted" signal.
class CCaptureText : public virtual TICaptureValue<const char*>
{
public:
    // The text is copied; null reads as "".
    explicit CCaptureText(const char* text = nullptr);
    CCaptureText(const CCaptureText&) = delete;
    CCaptureText& operator=(const CCaptureText&) = delete;

    // Valid until the next SetValue.
    const char* GetValue() const override;
    void SetValue(const char* text) override;

    Core::IEventProvider& GetValueChangedEvent() const override;
    Core::IEventProvider& GetBeginCaptureEvent() const override;
    Core::IEventProvider& GetEndCaptureEvent() const override;
    bool IsCaptured() const override;
    void BeginCapture() override;
    void EndCapture() override;

private:
    Core::CCharString m_text;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    bool m_captured = false;
};

} // namespace Orvex::DataModel
