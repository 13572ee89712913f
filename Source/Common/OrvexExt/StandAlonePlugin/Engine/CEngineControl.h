#pragma once

#include "Orvex/Audio/Plugin/IAudioEngineControl.h"
#include "Orvex/Audio/Plugin/ITransportControl.h"
#include "Orvex/System/CMTEventProvider.h"

#include <cstdint>

namespace OrvexExt::StandAlonePlugin
{

class CAudioMIDIEngine;

// What the plug-in core (and its skins) reach of the engine: the running
// state and the transport. GUI thread, except the getters, which any thread
// may call.
class CEngineControl : public Orvex::Audio::Plugin::IAudioEngineControl, public Orvex::Audio::Plugin::ITransportControl
{
public:
    explicit CEngineControl(CAudioMIDIEngine& engine) : m_engine(engine) {}
    CEngineControl(const CEngineControl&) = delete;
    CEngineControl& operator=(const CEngineControl&) = delete;

    void SetRunning(bool running) override;
    bool IsRunning() const override;
    // GUI thread, as the engine's own.
    const char* GetStatusText() const override;
    Orvex::Core::IEventProvider& GetRunningChangedEvent() override;
    Orvex::Audio::Plugin::ITransportControl* GetTransportControl() override { return this; }

    bool IsPlaying() const override;
    // Fires the playing event only when the flag changed.
    void SetPlaying(bool playing) override;
    Orvex::Core::IEventProvider& GetPlayingChangedEvent() override { return m_playingChanged; }
    std::int64_t GetPosition() const override;
    void SetPosition(std::int64_t position) override;
    double GetTempo() const override;
    void SetTempo(double tempo) override;
    Orvex::Core::IEventProvider& GetTempoChangedEvent() override;
    std::int32_t GetTimeSignatureTop() const override;
    void SetTimeSignatureTop(std::int32_t top) override;
    std::int32_t GetTimeSignatureBottom() const override;
    void SetTimeSignatureBottom(std::int32_t bottom) override;
    Orvex::Core::IEventProvider& GetTimeSignatureChangedEvent() override;

private:
    CAudioMIDIEngine& m_engine;
    Orvex::System::CMTEventProvider m_playingChanged;
};

} // namespace OrvexExt::StandAlonePlugin
