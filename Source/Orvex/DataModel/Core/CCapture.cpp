/*
 * Flips the one flag before notifying, so a listener that asks IsCaptured or calls back into the
 * object during an event already sees the new state.
 */
#include "Orvex/DataModel/Core/CCapture.h"

namespace Orvex::Core
{

IEventProvider& CCapture::GetBeginCaptureEvent() const
{
    return m_beginCapture;
}

IEventProvider& CCapture::GetEndCaptureEvent() const
{
    return m_endCapture;
}

bool CCapture::IsCaptured() const
{
    return m_captured;
}

void CCapture::BeginCapture()
{
    if (m_captured)
        return;
    m_captured = true;
    m_beginCapture.Notify();
}

void CCapture::EndCapture()
{
    if (!m_captured)
        return;
    m_captured = false;
    m_endCapture.Notify();
}

} // namespace Orvex::Core
