/*
 * Answers questions about tempo, meter, position, loop and time code during one render call by
 * asking the host's transport. Plain values go to the host on each call, while tick rate, bar,
 * loop and time code pass through Ensure, which runs a fetch lambda once and leaves its results in
 * mutable fields. The getters then read those fields, or give 0 or false when the fetch failed.
 * Positions build on one another: quarter notes are ticks over the tick rate, samples may be
 * derived from quarter notes, and seconds come from samples.
 */
#include "Common/OrvexExt/AAXPlugin/CAAXTransportInfo.h"

#include <cmath>
#include <thread>

namespace OrvexExt::AAXPlugin
{

namespace
{
constexpr std::int32_t kLastFrameRateIndex = 7;
} // namespace

[[gnu::hot]] CAAXTransportInfo::CAAXTransportInfo(const AAX_ITransport* transport, double sampleRate)
    : m_transport(transport), m_sampleRate(sampleRate)
{
}

// The reader whose exchange from 0 succeeds does the fetch; the others yield until state is 2. The
// release store pairs with the acquire loads, so whoever sees 2 also sees the fields written by
// the lambda. A failed fetch ends in 2 as well and is not tried again. A lambda may use another
// group, as the bar does with the ticks, but one that entered its own group would wait forever.
template <typename Fetch>
void CAAXTransportInfo::Ensure(Group& group, Fetch fetch) const
{
    constexpr std::uint8_t kFetching = 1;
    constexpr std::uint8_t kFetched = 2;
    if (group.state.load(std::memory_order_acquire) == kFetched)
        return;
    std::uint8_t expected = 0;
    if (group.state.compare_exchange_strong(expected, kFetching, std::memory_order_acquire))
    {
        // The null test comes first, so the lambdas can use m_transport unchecked.
        group.available = m_transport != nullptr && fetch();
        group.state.store(kFetched, std::memory_order_release);
        return;
    }
    while (group.state.load(std::memory_order_acquire) != kFetched)
        std::this_thread::yield();
}

double CAAXTransportInfo::GetTickRate() const
{
    Ensure(m_ticks, [this] {
        std::int32_t ticks = 0;
        // A failed call or a tick count of 0 or less keeps kDefaultTickRate, so the divisions by
        // the tick rate have a positive divisor.
        if (m_transport->GetCurrentTicksPerBeat(&ticks) != AAX_SUCCESS || ticks <= 0)
            return false;
        m_tickRate = ticks;
        return true;
    });
    return m_tickRate;
}

[[gnu::hot]] double CAAXTransportInfo::GetTempo() const
{
    double tempo = 0.0;
    if (m_transport == nullptr || m_transport->GetCurrentTempo(&tempo) != AAX_SUCCESS)
        return 0.0;
    return tempo;
}

[[gnu::hot]] std::int32_t CAAXTransportInfo::GetTimeSignatureNumerator() const
{
    std::int32_t numerator = 0;
    std::int32_t denominator = 0;
    if (m_transport == nullptr || m_transport->GetCurrentMeter(&numerator, &denominator) != AAX_SUCCESS)
        return 0;
    return numerator;
}

[[gnu::hot]] std::int32_t CAAXTransportInfo::GetTimeSignatureDenominator() const
{
    std::int32_t numerator = 0;
    std::int32_t denominator = 0;
    if (m_transport == nullptr || m_transport->GetCurrentMeter(&numerator, &denominator) != AAX_SUCCESS)
        return 0;
    return denominator;
}

[[gnu::hot]] bool CAAXTransportInfo::IsPlaying() const
{
    bool playing = false;
    return m_transport != nullptr && m_transport->IsTransportPlaying(&playing) == AAX_SUCCESS && playing;
}

std::int64_t CAAXTransportInfo::GetPositionInSamples() const
{
    if (m_transport == nullptr)
        return 0;
    std::int64_t samples = 0;
    // The native location is used only while playing; when stopped, or if that call fails, the
    // position is worked out from the tick position.
    if (IsPlaying() && m_transport->GetCurrentNativeSampleLocation(&samples) == AAX_SUCCESS)
        return samples;
    double tempo = GetTempo();
    // Stands in for a missing tempo, which would otherwise divide by zero.
    if (tempo == 0.0)
        tempo = 1.0;
    // At 48000 Hz and tempo 120, quarter note 4 gives 48000 * 4 * 60 / 120 = 96000 samples. Adding
    // 0.5 before the cast rounds positions from 0 up to the nearest sample.
    return static_cast<std::int64_t>(m_sampleRate * GetPositionInQuarterNotes() * 60.0 / tempo + 0.5);
}

double CAAXTransportInfo::GetPositionInSeconds() const
{
    return m_sampleRate != 0.0 ? static_cast<double>(GetPositionInSamples()) / m_sampleRate : 0.0;
}

double CAAXTransportInfo::GetPositionInQuarterNotes() const
{
    std::int64_t ticks = 0;
    if (m_transport == nullptr || m_transport->GetCurrentTickPosition(&ticks) != AAX_SUCCESS)
        return 0.0;
    return static_cast<double>(ticks) / GetTickRate();
}

void CAAXTransportInfo::FetchBar() const
{
    Ensure(m_bar, [this] {
        std::int64_t ticks = 0;
        std::int32_t bars = 0;
        std::int32_t beats = 0;
        std::int64_t displayTicks = 0;
        if (m_transport->GetCurrentTickPosition(&ticks) != AAX_SUCCESS ||
            m_transport->GetBarBeatPosition(&bars, &beats, &displayTicks, GetPositionInSamples()) != AAX_SUCCESS)
            return false;
        const double tickRate = GetTickRate();
        // Beats count from 1. With 960000 ticks per beat, beat 3 and 240000 display ticks, tick
        // 9840000 less 1920000 less 240000 is 7680000, so the bar starts at quarter note 8.
        const double beatTicks = std::trunc((beats - 1) * tickRate + 0.5);
        m_barStart = (static_cast<double>(ticks) - beatTicks - static_cast<double>(displayTicks)) / tickRate;
        return true;
    });
}

[[gnu::hot]] void CAAXTransportInfo::FetchLoop() const
{
    Ensure(m_loop, [this] {
        bool looping = false;
        std::int64_t start = 0;
        std::int64_t end = 0;
        if (m_transport->GetCurrentLoopPosition(&looping, &start, &end) != AAX_SUCCESS)
            return false;
        m_looping = looping;
        m_loopStart = static_cast<double>(start);
        m_loopEnd = static_cast<double>(end);
        return true;
    });
}

void CAAXTransportInfo::FetchTimeCode() const
{
    Ensure(m_timeCode, [this] {
        std::int32_t frameRate = 0;
        std::int32_t offset = 0;
        // An index outside 0 to 7 makes the whole group unavailable, so the offset reads as 0 too.
        if (m_transport->GetTimeCodeInfo(&frameRate, &offset) != AAX_SUCCESS || frameRate < 0 ||
            frameRate > kLastFrameRateIndex)
            return false;
        m_frameRate = frameRate;
        m_timeCodeOffset = offset;
        return true;
    });
}

double CAAXTransportInfo::GetLastBarStartInQuarterNotes() const
{
    FetchBar();
    return m_bar.available ? m_barStart : 0.0;
}

[[gnu::hot]] bool CAAXTransportInfo::IsLooping() const
{
    FetchLoop();
    return m_loop.available && m_looping;
}

double CAAXTransportInfo::GetLoopStartInQuarterNotes() const
{
    FetchLoop();
    // Ticks become quarter notes only here: 3840000 at the default rate gives 4.0.
    return m_loop.available ? m_loopStart / GetTickRate() : 0.0;
}

double CAAXTransportInfo::GetLoopEndInQuarterNotes() const
{
    FetchLoop();
    return m_loop.available ? m_loopEnd / GetTickRate() : 0.0;
}

std::int32_t CAAXTransportInfo::GetSMPTEFrameRate() const
{
    FetchTimeCode();
    return m_timeCode.available ? m_frameRate : 0;
}

double CAAXTransportInfo::GetSMPTEOffsetInFrames() const
{
    FetchTimeCode();
    return m_timeCode.available ? m_timeCodeOffset : 0.0;
}

} // namespace OrvexExt::AAXPlugin
