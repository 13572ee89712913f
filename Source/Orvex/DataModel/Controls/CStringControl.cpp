/*
 * Passes text writes to the bound string and pairs this control's capture with the string's, with
 * Bind as the shared path for connecting, disconnecting and destruction.
 */
#include "Orvex/DataModel/Controls/CStringControl.h"

namespace Orvex::DataModel::Controls
{

CStringControl::CStringControl(ICaptureString* string) : CBaseStringViewer(string), m_written(string) {}

CStringControl::~CStringControl()
{
    Bind(nullptr);
}

void CStringControl::Bind(ICaptureString* string)
{
    // Runs while m_written still points at the old string, because EndCapture closes the capture
    // there.
    EndCapture();
    m_written = string;
    SetString(string);
}

bool CStringControl::SetValueFromString(const char* text)
{
    return m_written != nullptr && m_written->SetValueFromString(text);
}

void CStringControl::BeginCapture()
{
    if (m_captured)
        return;
    // Set before notifying, so a listener that calls BeginCapture again returns at the guard.
    m_captured = true;
    NotifyBeginCapture();
    if (m_written != nullptr && !m_written->IsCaptured())
    {
        m_opened = true;
        m_written->BeginCapture();
    }
}

void CStringControl::EndCapture()
{
    if (!m_captured)
        return;
    m_captured = false;
    if (m_opened && m_written != nullptr)
        m_written->EndCapture();
    m_opened = false;
    NotifyEndCapture();
}

} // namespace Orvex::DataModel::Controls
