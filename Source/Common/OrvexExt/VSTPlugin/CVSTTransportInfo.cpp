/*
 * Answers the framework's transport questions from one host time info structure. Each getter goes
 * through With, naming the validity flags its field needs, and turns a null result into 0 or
 * false. The first call of With asks the host for the fields in kRequestMask; later calls reuse
 * the same pointer. An object therefore keeps its first answer and has to be replaced or renewed
 * to see a later position.
 */
#include "Common/OrvexExt/VSTPlugin/CVSTTransportInfo.h"

#include "Orvex/Core/TScopedLock.h"

#include <cmath>

namespace OrvexExt::VSTPlugin
{

// The lock makes concurrent first readers share one request. m_fetched is kept apart from the
// pointer so that a null answer is remembered too and the host is not asked again.
const VstTimeInfo* CVSTTransportInfo::With(VstInt32 flags) const
{
    {
        const Orvex::Core::TScopedLock<Orvex::System::CCriticalSection> lock(m_lock);
        if (!m_fetched)
        {
            m_timeInfo = m_effect.getTimeInfo(kRequestMask);
            m_fetched = true;
        }
    }
    // All the requested bits must be set, not just one. With 0 as the flags, having any info at
    // all is enough.
    if (m_timeInfo == nullptr || (m_timeInfo->flags & flags) != flags)
        return nullptr;
    return m_timeInfo;
}

double CVSTTransportInfo::GetTempo() const
{
    const VstTimeInfo* info = With(kVstTempoValid);
    return info != nullptr ? info->tempo : 0.0;
}

std::int32_t CVSTTransportInfo::GetTimeSignatureNumerator() const
{
    const VstTimeInfo* info = With(kVstTimeSigValid);
    return info != nullptr ? info->timeSigNumerator : 0;
}

std::int32_t CVSTTransportInfo::GetTimeSignatureDenominator() const
{
    const VstTimeInfo* info = With(kVstTimeSigValid);
    return info != nullptr ? info->timeSigDenominator : 0;
}

bool CVSTTransportInfo::IsPlaying() const
{
    const VstTimeInfo* info = With(0);
    return info != nullptr && (info->flags & kVstTransportPlaying) != 0;
}

bool CVSTTransportInfo::IsLooping() const
{
    const VstTimeInfo* info = With(0);
    return info != nullptr && (info->flags & kVstTransportCycleActive) != 0;
}

bool CVSTTransportInfo::IsRecording() const
{
    const VstTimeInfo* info = With(0);
    return info != nullptr && (info->flags & kVstTransportRecording) != 0;
}

std::int64_t CVSTTransportInfo::GetPositionInSamples() const
{
    const VstTimeInfo* info = With(0);
    // Converting a double outside the 64-bit range to an integer is undefined, so infinities, NaN
    // and huge positions read as 0.
    if (info == nullptr || !std::isfinite(info->samplePos) || std::abs(info->samplePos) > 9.0e18)
        return 0;
    // The cast truncates toward zero, so half is added away from zero to round: 10.6 becomes 11
    // and -10.6 becomes -11.
    const double position = info->samplePos < 0.0 ? info->samplePos - 0.5 : info->samplePos + 0.5;
    return static_cast<std::int64_t>(position);
}

double CVSTTransportInfo::GetPositionInSeconds() const
{
    const VstTimeInfo* info = With(0);
    // A sample rate of 0 would make the division meaningless, so it reads as position 0.
    return info != nullptr && info->sampleRate != 0.0 ? info->samplePos / info->sampleRate : 0.0;
}

double CVSTTransportInfo::GetPositionInQuarterNotes() const
{
    const VstTimeInfo* info = With(kVstPpqPosValid);
    return info != nullptr ? info->ppqPos : 0.0;
}

double CVSTTransportInfo::GetLastBarStartInQuarterNotes() const
{
    const VstTimeInfo* info = With(kVstBarsValid);
    return info != nullptr ? info->barStartPos : 0.0;
}

double CVSTTransportInfo::GetLoopStartInQuarterNotes() const
{
    const VstTimeInfo* info = With(kVstCyclePosValid);
    return info != nullptr ? info->cycleStartPos : 0.0;
}

double CVSTTransportInfo::GetLoopEndInQuarterNotes() const
{
    const VstTimeInfo* info = With(kVstCyclePosValid);
    return info != nullptr ? info->cycleEndPos : 0.0;
}

// Looks the code up by position: host code 3 gives 5, while codes outside the table give 0, as the
// two unused ones do.
std::int32_t CVSTTransportInfo::MapSMPTEFrameRate(VstInt32 hostRate)
{
    // Host codes 0..13; 8 and 9 are not used.
    static constexpr std::int32_t kCodes[] = {1, 2, 3, 5, 4, 6, 1, 1, 0, 0, 7, 8, 9, 10};
    if (hostRate < 0 || hostRate >= static_cast<VstInt32>(sizeof(kCodes) / sizeof(kCodes[0])))
        return 0;
    return kCodes[hostRate];
}

std::int32_t CVSTTransportInfo::GetSMPTEFrameRate() const
{
    const VstTimeInfo* info = With(kVstSmpteValid);
    return info != nullptr ? MapSMPTEFrameRate(info->smpteFrameRate) : 0;
}

double CVSTTransportInfo::GetSMPTEOffsetInFrames() const
{
    const VstTimeInfo* info = With(kVstSmpteValid);
    // The host counts the offset in eightieths of a frame, so 40 becomes 40 * 0.0125 = 0.5 frame.
    return info != nullptr ? info->smpteOffset * 0.0125 : 0.0;
}

} // namespace OrvexExt::VSTPlugin
