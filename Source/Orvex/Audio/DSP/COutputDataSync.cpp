#include "Orvex/Audio/DSP/COutputDataSync.h"

namespace Orvex::Audio::DSP
{

void COutputDataSync::SetRate(double rate)
{
    m_rate = rate;
    UpdatePeriod();
}

void COutputDataSync::SetSampleRate(double sampleRate)
{
    m_sampleRate = sampleRate;
    UpdatePeriod();
    m_elapsed = m_period;
}

void COutputDataSync::UpdatePeriod()
{
    // A rate of 0 (or below) refreshes on every test; a period beyond the
    // counter's range never would, so it is held to the largest one.
    if (m_rate <= 0.0)
    {
        m_period = 0;
        return;
    }
    const double period = m_sampleRate / m_rate;
    m_period = period >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(period > 0.0 ? period : 0.0);
}

} // namespace Orvex::Audio::DSP
