#pragma once

#include <cstdint>

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Audio::Plugin
{

// The transport of the standalone engine: playing state, position in samples,
// tempo and time signature. Any thread may read; the setters belong to the GUI
// thread. Events fire on the thread that made the change (a tapped tempo on
// the audio thread). The position has no event: it moves every block.
class ITransportControl
{
public:
    virtual bool IsPlaying() const = 0;
    virtual void SetPlaying(bool playing) = 0;
    virtual Core::IEventProvider& GetPlayingChangedEvent() = 0;
    virtual std::int64_t GetPosition() const = 0;
    virtual void SetPosition(std::int64_t position) = 0;
    virtual double GetTempo() const = 0;
    virtual void SetTempo(double tempo) = 0;
    virtual Core::IEventProvider& GetTempoChangedEvent() = 0;
    virtual std::int32_t GetTimeSignatureTop() const = 0;
    virtual void SetTimeSignatureTop(std::int32_t top) = 0;
    virtual std::int32_t GetTimeSignatureBottom() const = 0;
    virtual void SetTimeSignatureBottom(std::int32_t bottom) = 0;
    virtual Core::IEventProvider& GetTimeSignatureChangedEvent() = 0;
    virtual ~ITransportControl() = default;
};

} // namespace Orvex::Audio::Plugin
