/*
 * Forwards the running state, status text, tempo and time signature to the engine, whose own
 * events announce their changes. The play flag and the position bypass those engine methods: they
 * are read and written as atomics in the transport held by the engine's audio callback, the same
 * ones the audio thread uses. Playing is the one state whose change event is fired from here.
 */
#include "Common/OrvexExt/StandAlonePlugin/Engine/CEngineControl.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"

namespace OrvexExt::StandAlonePlugin
{

void CEngineControl::SetRunning(bool running)
{
    m_engine.SetRunning(running);
}

bool CEngineControl::IsRunning() const
{
    return m_engine.IsAudioRunning();
}

const char* CEngineControl::GetStatusText() const
{
    return m_engine.GetStatusText();
}

Orvex::Core::IEventProvider& CEngineControl::GetRunningChangedEvent()
{
    return m_engine.GetRunningChangedEvent();
}

bool CEngineControl::IsPlaying() const
{
    return m_engine.GetAudioCallback().GetTransport().playing.load();
}

void CEngineControl::SetPlaying(bool playing)
{
    // The exchange swaps and compares in one atomic step, so each real change notifies once.
    // Setting true while already playing gets true back and notifies nobody.
    if (m_engine.GetAudioCallback().GetTransport().playing.exchange(playing) != playing)
        m_playingChanged.Notify();
}

std::int64_t CEngineControl::GetPosition() const
{
    return m_engine.GetAudioCallback().GetTransport().position.load();
}

void CEngineControl::SetPosition(std::int64_t position)
{
    // While playing, the audio callback adds each chunk's frames to this same counter, so playback
    // carries on from the stored value. No event is fired.
    m_engine.GetAudioCallback().GetTransport().position.store(position);
}

double CEngineControl::GetTempo() const
{
    return m_engine.GetTempo();
}

void CEngineControl::SetTempo(double tempo)
{
    m_engine.SetTempo(tempo);
}

Orvex::Core::IEventProvider& CEngineControl::GetTempoChangedEvent()
{
    return m_engine.GetTempoChangedEvent();
}

std::int32_t CEngineControl::GetTimeSignatureTop() const
{
    return m_engine.GetTimeSigTop();
}

void CEngineControl::SetTimeSignatureTop(std::int32_t top)
{
    m_engine.SetTimeSigTop(top);
}

std::int32_t CEngineControl::GetTimeSignatureBottom() const
{
    return m_engine.GetTimeSigBottom();
}

void CEngineControl::SetTimeSignatureBottom(std::int32_t bottom)
{
    m_engine.SetTimeSigBottom(bottom);
}

Orvex::Core::IEventProvider& CEngineControl::GetTimeSignatureChangedEvent()
{
    return m_engine.GetTimeSignatureChangedEvent();
}

} // namespace OrvexExt::StandAlonePlugin
