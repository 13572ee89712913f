#pragma once

#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Platform/PluginFormats/Vst3Processing.h"

namespace OrvexExt::VST3Plugin
{

// The transport of one process call over the host's process context (may be
// null: every value is then 0 or false). A value whose validity flag the
// host left clear reads as 0. Audio thread; plain reads.
class CVST3TransportInfo : public Orvex::Audio::DSP::ITransportInfo
{
public:
    // What this transport reads, as process-context requirement flags.
    static Steinberg::uint32 GetRequirements();

    explicit CVST3TransportInfo(const Steinberg::Vst::ProcessContext* context) : m_context(context) {}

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
    // 1 (24 fps), 2 (25), 5 (30), 6 (30 drop), 10 (60), else 0.
    std::int32_t GetSMPTEFrameRate() const override;
    double GetSMPTEOffsetInFrames() const override;

private:
    bool Has(Steinberg::uint32 flag) const { return m_context != nullptr && (m_context->state & flag) != 0; }

    const Steinberg::Vst::ProcessContext* m_context;
};

} // namespace OrvexExt::VST3Plugin
