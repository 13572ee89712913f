/*
 * Fixed answers to the transport queries: every getter returns a constant, so nothing advances
 * between calls.
 */
#pragma once

#include "Orvex/Audio/DSP/ITransportInfo.h"

#include <cstdint>

namespace Halvane::Testing
{

// A host transport with a distinct value in every field, so that a field
// read from the wrong place shows.
class CFixedTransport : public Orvex::Audio::DSP::ITransportInfo
{
public:
    double GetTempo() const override { return 98.5; }
    std::int32_t GetTimeSignatureNumerator() const override { return 7; }
    std::int32_t GetTimeSignatureDenominator() const override { return 8; }
    bool IsPlaying() const override { return true; }
    bool IsLooping() const override { return false; }
    bool IsRecording() const override { return true; }
    // Larger than 32 bits can hold, so a narrowed copy would differ.
    std::int64_t GetPositionInSamples() const override { return 123456789012; }
    double GetPositionInSeconds() const override { return 2.5; }
    double GetPositionInQuarterNotes() const override { return 16.25; }
    // A 7/8 bar lasts 7 * 4 / 8 = 3.5 quarter notes, so 14.0 starts the fifth bar and position
    // 16.25 lies 2.25 into it.
    double GetLastBarStartInQuarterNotes() const override { return 14.0; }
    // The loop bounds stay readable though IsLooping is false.
    double GetLoopStartInQuarterNotes() const override { return 4.0; }
    double GetLoopEndInQuarterNotes() const override { return 8.0; }
    std::int32_t GetSMPTEFrameRate() const override { return 0; }
    double GetSMPTEOffsetInFrames() const override { return 0; }
};

} // namespace Halvane::Testing
