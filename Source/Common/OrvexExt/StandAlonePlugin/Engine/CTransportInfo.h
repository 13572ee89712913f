#pragma once

#include "Orvex/Audio/DSP/ITransportInfo.h"

#include <atomic>
#include <cstdint>

namespace OrvexExt::StandAlonePlugin
{

// One chunk's copy of the standalone transport, as the processor reads it.
// Looping and recording are always off; there is no loop and no SMPTE time.
class CTransportInfo : public virtual Orvex::Audio::DSP::ITransportInfo
{
public:
    double GetTempo() const override { return tempo; }
    std::int32_t GetTimeSignatureNumerator() const override { return top; }
    std::int32_t GetTimeSignatureDenominator() const override { return bottom; }
    bool IsPlaying() const override { return playing; }
    bool IsLooping() const override { return false; }
    bool IsRecording() const override { return false; }
    std::int64_t GetPositionInSamples() const override { return position; }
    // 0 when the rate is not above 0.
    double GetPositionInSeconds() const override;
    // Quarter notes: beats of the signature's unit scaled by 4 / bottom.
    double GetPositionInQuarterNotes() const override;
    // The start of the current bar, in quarter notes.
    double GetLastBarStartInQuarterNotes() const override;
    double GetLoopStartInQuarterNotes() const override { return 0.0; }
    double GetLoopEndInQuarterNotes() const override { return 0.0; }
    std::int32_t GetSMPTEFrameRate() const override { return 0; }
    double GetSMPTEOffsetInFrames() const override { return 0.0; }

    double tempo = 0.0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    bool playing = true;
    std::int64_t position = 0;
    double sampleRate = 0.0;
};

// The transport the GUI thread, the tap tempo (audio thread) and each chunk
// share: every field is atomic, so any thread reads and writes it without a
// lock. A chunk copies it into a CTransportInfo.
struct CTransportState
{
    std::atomic<double> tempo{0.0};
    std::atomic<std::int32_t> top{0};
    std::atomic<std::int32_t> bottom{0};
    std::atomic<bool> playing{true};
    std::atomic<std::int64_t> position{0};
    std::atomic<double> sampleRate{0.0};

    void CopyTo(CTransportInfo& info) const;
};

} // namespace OrvexExt::StandAlonePlugin
