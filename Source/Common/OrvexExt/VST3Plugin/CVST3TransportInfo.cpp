/*
 * Answers transport questions from one VST3 ProcessContext, which it neither copies nor changes.
 * The getters read through the context pointer at the moment of the call, so the object must not
 * outlive the process call that supplied the context. Has() does the null check and the state bit
 * test together; a getter that skips it has to check the pointer itself.
 */
#include "Common/OrvexExt/VST3Plugin/CVST3TransportInfo.h"

namespace OrvexExt::VST3Plugin
{

using Context = Steinberg::Vst::ProcessContext;
using Requirements = Steinberg::Vst::IProcessContextRequirements;

// Keep this mask in step with the getters: one that starts to read another optional field needs
// that field's flag here, or a host that honours the requirements may leave it unfilled.
Steinberg::uint32 CVST3TransportInfo::GetRequirements()
{
    return Requirements::kNeedProjectTimeMusic | Requirements::kNeedBarPositionMusic | Requirements::kNeedCycleMusic |
           Requirements::kNeedTempo | Requirements::kNeedTimeSignature | Requirements::kNeedFrameRate |
           Requirements::kNeedTransportState;
}

double CVST3TransportInfo::GetTempo() const
{
    return Has(Context::kTempoValid) ? m_context->tempo : 0.0;
}

std::int32_t CVST3TransportInfo::GetTimeSignatureNumerator() const
{
    return Has(Context::kTimeSigValid) ? m_context->timeSigNumerator : 0;
}

std::int32_t CVST3TransportInfo::GetTimeSignatureDenominator() const
{
    return Has(Context::kTimeSigValid) ? m_context->timeSigDenominator : 0;
}

bool CVST3TransportInfo::IsPlaying() const
{
    return Has(Context::kPlaying);
}

bool CVST3TransportInfo::IsLooping() const
{
    return Has(Context::kCycleActive);
}

bool CVST3TransportInfo::IsRecording() const
{
    return Has(Context::kRecording);
}

std::int64_t CVST3TransportInfo::GetPositionInSamples() const
{
    // The sample position has no validity flag in VST3, so only the pointer is checked.
    return m_context != nullptr ? m_context->projectTimeSamples : 0;
}

double CVST3TransportInfo::GetPositionInSeconds() const
{
    // A zero sample rate would make the division yield infinity or NaN. With 96000 samples at
    // 48000 Hz the result is 2.0.
    if (m_context == nullptr || m_context->sampleRate == 0.0)
        return 0.0;
    return static_cast<double>(m_context->projectTimeSamples) / m_context->sampleRate;
}

double CVST3TransportInfo::GetPositionInQuarterNotes() const
{
    return Has(Context::kProjectTimeMusicValid) ? m_context->projectTimeMusic : 0.0;
}

double CVST3TransportInfo::GetLastBarStartInQuarterNotes() const
{
    return Has(Context::kBarPositionValid) ? m_context->barPositionMusic : 0.0;
}

double CVST3TransportInfo::GetLoopStartInQuarterNotes() const
{
    return Has(Context::kCycleValid) ? m_context->cycleStartMusic : 0.0;
}

double CVST3TransportInfo::GetLoopEndInQuarterNotes() const
{
    return Has(Context::kCycleValid) ? m_context->cycleEndMusic : 0.0;
}

std::int32_t CVST3TransportInfo::GetSMPTEFrameRate() const
{
    if (!Has(Context::kSmpteValid))
        return 0;
    // Only the drop flag is looked at, and it matters only at 30 frames: 30 with drop gives 6,
    // while 25 with drop still gives 2.
    const bool drop = (m_context->frameRate.flags & Steinberg::Vst::FrameRate::kDropRate) != 0;
    switch (m_context->frameRate.framesPerSecond)
    {
    case 24:
        return 1;
    case 25:
        return 2;
    case 30:
        return drop ? 6 : 5;
    case 60:
        return 10;
    default:
        return 0;
    }
}

double CVST3TransportInfo::GetSMPTEOffsetInFrames() const
{
    // A subframe is 1/80 of a frame, hence 0.0125: 40 subframes are 0.5 frames.
    return Has(Context::kSmpteValid) ? m_context->smpteOffsetSubframes * 0.0125 : 0.0;
}

} // namespace OrvexExt::VST3Plugin
