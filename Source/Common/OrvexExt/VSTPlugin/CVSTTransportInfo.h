#pragma once

#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/System/CCriticalSection.h"
#include "Platform/PluginFormats/Vst2Effect.h"

#include <cstdint>

namespace OrvexExt::VSTPlugin
{

// The host's time info as the framework's transport, for one block. The
// first read fetches it from the host (once); what the host leaves out, or
// marks invalid, reads as 0 or false.
class CVSTTransportInfo : public Orvex::Audio::DSP::ITransportInfo
{
public:
    // The fields the effect asks the host for.
    static constexpr VstInt32 kRequestMask = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid |
                                             kVstTimeSigValid | kVstSmpteValid | kVstClockValid;

    explicit CVSTTransportInfo(AudioEffectX& effect) : m_effect(effect) {}

    double GetTempo() const override;
    std::int32_t GetTimeSignatureNumerator() const override;
    std::int32_t GetTimeSignatureDenominator() const override;
    bool IsPlaying() const override;
    bool IsLooping() const override;
    bool IsRecording() const override;
    std::int64_t GetPositionInSamples() const override;
    double GetPositionInSeconds() const override;
    double GetPositionInQuarterNotes() const override;
    double GetLastBarStartInQuarterNotes() const override;
    double GetLoopStartInQuarterNotes() const override;
    double GetLoopEndInQuarterNotes() const override;
    std::int32_t GetSMPTEFrameRate() const override;
    double GetSMPTEOffsetInFrames() const override;

    // The framework's frame-rate code of a host SMPTE rate; 0 when unknown.
    static std::int32_t MapSMPTEFrameRate(VstInt32 hostRate);

private:
    // The host's info with all the flags of `flags` set, or null.
    const VstTimeInfo* With(VstInt32 flags) const;

    AudioEffectX& m_effect;
    mutable const VstTimeInfo* m_timeInfo = nullptr;
    mutable bool m_fetched = false;
    mutable Orvex::System::CCriticalSection m_lock;
};

} // namespace OrvexExt::VSTPlugin
