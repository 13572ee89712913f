/*
 * Supplies transport data that stays fixed until a test assigns the public tempo or position,
 * which the getters read back on the next call. Nothing advances by itself, although the transport
 * reports that it is playing.
 */
#pragma once

#include "Orvex/Audio/DSP/ITransportInfo.h"

#include <cstdint>

namespace Halvane::Testing
{

// A playing 4/4 transport whose tempo and position the test moves.
class CFakeTransport : public Orvex::Audio::DSP::ITransportInfo
{
public:
    double GetTempo() const override { return tempo; }
    std::int32_t GetTimeSignatureNumerator() const override { return 4; }
    std::int32_t GetTimeSignatureDenominator() const override { return 4; }
    bool IsPlaying() const override { return true; }
    bool IsLooping() const override { return false; }
    bool IsRecording() const override { return false; }
    // Moving the position shows up in samples only. The getters for seconds and quarter notes keep
    // returning 0 and are not derived from it.
    std::int64_t GetPositionInSamples() const override { return position; }
    double GetPositionInSeconds() const override { return 0; }
    double GetPositionInQuarterNotes() const override { return 0; }
    double GetLastBarStartInQuarterNotes() const override { return 0; }
    double GetLoopStartInQuarterNotes() const override { return 0; }
    double GetLoopEndInQuarterNotes() const override { return 0; }
    std::int32_t GetSMPTEFrameRate() const override { return 0; }
    double GetSMPTEOffsetInFrames() const override { return 0; }

    double tempo = 120.0;
    std::int64_t position = 0;
};

} // namespace Halvane::Testing
