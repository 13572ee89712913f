#pragma once

#include <cstdint>

namespace Orvex::Audio::DSP
{

// The host's transport state for one block. Values the host does not give
// read as 0 or false. Called on the audio thread.
class ITransportInfo
{
public:
    virtual double GetTempo() const = 0;
    virtual std::int32_t GetTimeSignatureNumerator() const = 0;
    virtual std::int32_t GetTimeSignatureDenominator() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsLooping() const = 0;
    virtual bool IsRecording() const = 0;
    virtual std::int64_t GetPositionInSamples() const = 0;
    virtual double GetPositionInSeconds() const = 0;
    virtual double GetPositionInQuarterNotes() const = 0;
    virtual double GetLastBarStartInQuarterNotes() const = 0;
    virtual double GetLoopStartInQuarterNotes() const = 0;
    virtual double GetLoopEndInQuarterNotes() const = 0;
    // 1 = 24, 2 = 25, 5 = 30, 6 = 30 drop, 10 = 60 frames per second; 0 = none.
    virtual std::int32_t GetSMPTEFrameRate() const = 0;
    virtual double GetSMPTEOffsetInFrames() const = 0;
    virtual ~ITransportInfo() = default;
};

} // namespace Orvex::Audio::DSP
