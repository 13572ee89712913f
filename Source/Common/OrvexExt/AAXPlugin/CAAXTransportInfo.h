#pragma once

#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Platform/PluginFormats/Aax.h"

#include <atomic>
#include <mutex>

namespace OrvexExt::AAXPlugin
{

// The host's transport for one render call. Values the host does not give
// (or without a transport) read as 0 or false. The bar, loop and time-code
// groups are fetched once, on first use, under the snapshot's lock.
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

    double GetTickRate() const { return m_tickRate; }

private:
    struct Group
    {
        std::atomic<bool> fetched{false};
        bool available = false;
    };
    // Runs fetch once for the group, under the lock.
    template <typename Fetch>
    void Ensure(Group& group, Fetch fetch) const;
    void FetchBar() const;
    void FetchLoop() const;
    void FetchTimeCode() const;

    const AAX_ITransport* m_transport;
    double m_sampleRate;
    double m_tickRate = kDefaultTickRate;
    mutable std::mutex m_lock;
    mutable Group m_bar;
    mutable double m_barStart = 0.0;
    mutable Group m_loop;
    mutable bool m_looping = false;
    mutable double m_loopStart = 0.0;
    mutable double m_loopEnd = 0.0;
    mutable Group m_timeCode;
    mutable std::int32_t m_frameRate = 0;
    mutable double m_timeCodeOffset = 0.0;
};

} // namespace OrvexExt::AAXPlugin
