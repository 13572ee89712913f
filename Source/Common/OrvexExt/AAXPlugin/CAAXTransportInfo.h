#pragma once

#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Platform/PluginFormats/Aax.h"

#include <atomic>
#include <cstdint>

namespace OrvexExt::AAXPlugin
{

// The host's transport for one render call. Values the host does not give
// (or without a transport) read as 0 or false. The tick rate and the bar,
// loop and time-code groups are fetched once, on first use: a block that asks
// only the plain values makes no other host call. A reader on another thread
// that finds a group being fetched waits for that fetch (a few host calls)
// rather than for a lock, whose code a block after a sleep finds cold.
class CAAXTransportInfo : public Orvex::Audio::DSP::ITransportInfo
{
public:
    static constexpr double kDefaultTickRate = 960000.0;

    CAAXTransportInfo(const AAX_ITransport* transport, double sampleRate);

    double GetTempo() const override;
    std::int32_t GetTimeSignatureNumerator() const override;
    std::int32_t GetTimeSignatureDenominator() const override;
    bool IsPlaying() const override;
    bool IsLooping() const override;
    bool IsRecording() const override { return false; }
    std::int64_t GetPositionInSamples() const override;
    double GetPositionInSeconds() const override;
    double GetPositionInQuarterNotes() const override;
    double GetLastBarStartInQuarterNotes() const override;
    double GetLoopStartInQuarterNotes() const override;
    double GetLoopEndInQuarterNotes() const override;
    std::int32_t GetSMPTEFrameRate() const override;
    double GetSMPTEOffsetInFrames() const override;

    double GetTickRate() const;

private:
    struct Group
    {
        // 0 not fetched, 1 being fetched, 2 fetched.
        std::atomic<std::uint8_t> state{0};
        bool available = false;
    };
    // Runs fetch once for the group, whichever reader comes first.
    template <typename Fetch>
    void Ensure(Group& group, Fetch fetch) const;
    void FetchBar() const;
    void FetchLoop() const;
    void FetchTimeCode() const;

    const AAX_ITransport* m_transport;
    double m_sampleRate;
    mutable Group m_ticks;
    mutable double m_tickRate = kDefaultTickRate;
    mutable Group m_bar;
    mutable double m_barStart = 0.0;
    mutable Group m_loop;
    mutable bool m_looping = false;
    // In ticks: the loop flag alone needs no tick rate.
    mutable double m_loopStart = 0.0;
    mutable double m_loopEnd = 0.0;
    mutable Group m_timeCode;
    mutable std::int32_t m_frameRate = 0;
    mutable double m_timeCodeOffset = 0.0;
};

} // namespace OrvexExt::AAXPlugin
