/*
 * Holds a text and a capture flag, and tells listeners through three separate events when the text
 * is set and when a capture begins or ends.
 */
#include "Orvex/DataModel/CCaptureText.h"

namespace Orvex::DataModel
{

CCaptureText::CCaptureText(const char* text) : m_text(text) {}

const char* CCaptureText::GetValue() const
{
    return m_text.GetString();
}

void CCaptureText::SetValue(const char* text)
{
    // Copied before the old buffer goes, so the held text may be written back.
    m_text = Core::CCharString(text);
    m_valueChanged.Notify();
}

Core::IEventProvider& CCaptureText::GetValueChangedEvent() const
{
    return m_valueChanged;
}

Core::IEventProvider& CCaptureText::GetBeginCaptureEvent() const
{
    return m_beginCapture;
}

Core::IEventProvider& CCaptureText::GetEndCaptureEvent() const
{
    return m_endCapture;
}

bool CCaptureText::IsCaptured() const
{
    return m_captured;
}

void CCaptureText::BeginCapture()
{
    // Captures do not nest: further begins are ignored, and a single EndCapture ends the capture.
    if (m_captured)
        return;
    // Set before the event, so a listener that asks IsCaptured sees the new state.
    m_captured = true;
    m_beginCapture.Notify();
}

void CCaptureText::EndCapture()
{
    if (!m_captured)
        return;
    m_captured = false;
    m_endCapture.Notify();
}

} // namespace Orvex::DataModel
