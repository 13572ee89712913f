// The test's JACK client: a 1 kHz sine at -12 dBFS out of its two outputs,
// and the level of what comes back into its two inputs.
#pragma once

#include "Filters/AppEndToEnd/Waiting.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace HalvaneEndToEnd
{

class CJackLoop
{
public:
    static constexpr double kAmplitude = 0.25118864315095801; // -12 dBFS

    CJackLoop() = default;
    CJackLoop(const CJackLoop&) = delete;
    CJackLoop& operator=(const CJackLoop&) = delete;
    ~CJackLoop()
    {
        if (m_client != nullptr)
        {
            jack_deactivate(m_client);
            jack_client_close(m_client);
        }
    }

    bool Open()
    {
        m_client = jack_client_open("halvane_e2e", JackNoStartServer, nullptr);
        if (m_client == nullptr)
            return false;
        m_rate = jack_get_sample_rate(m_client);
        for (int c = 0; c < 2; ++c)
        {
            m_out[c] = jack_port_register(m_client, ("out_" + std::to_string(c + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                          JackPortIsOutput, 0);
            m_in[c] = jack_port_register(m_client, ("in_" + std::to_string(c + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                         JackPortIsInput, 0);
        }
        jack_set_process_callback(m_client, &CJackLoop::Process, this);
        return jack_activate(m_client) == 0;
    }

    // Our outputs to the program's inputs and its outputs to our inputs.
    bool ConnectTo(const std::string& program)
    {
        const char** inputs = jack_get_ports(m_client, ("^" + program + ":").c_str(), nullptr, JackPortIsInput);
        const char** outputs = jack_get_ports(m_client, ("^" + program + ":").c_str(), nullptr, JackPortIsOutput);
        bool connected = inputs != nullptr && outputs != nullptr && inputs[0] != nullptr && outputs[0] != nullptr;
        for (int c = 0; connected && c < 2; ++c)
        {
            const char* in = inputs[inputs[1] != nullptr ? c : 0];
            const char* out = outputs[outputs[1] != nullptr ? c : 0];
            // Connected already is as good.
            const auto link = [&](const char* from, const char* to) {
                const int result = jack_connect(m_client, from, to);
                return result == 0 || result == EEXIST;
            };
            connected = link(jack_port_name(m_out[c]), in) && link(out, jack_port_name(m_in[c]));
        }
        jack_free(inputs);
        jack_free(outputs);
        return connected;
    }

    // The peak level (dBFS) of the inputs over the next `frames` the server
    // runs, once they ran (bounded by the limit: nothing when they did not).
    std::optional<double> MeasureDb(std::uint64_t frames, std::chrono::milliseconds limit)
    {
        m_peakBits.store(0);
        const std::uint64_t from = m_frames.load();
        if (!WaitFor([&] { return m_frames.load() - from >= frames; }, limit))
            return std::nullopt;
        const double peak = static_cast<double>(FromBits(m_peakBits.load()));
        return peak > 0.0 ? 20.0 * std::log10(peak) : -200.0;
    }

    // The level once it comes within `tolerance` dB of `expected` (measured
    // over a tenth of a second at a time, until the limit), else the last
    // level measured: a change the program makes takes a few blocks to come
    // through.
    double WaitForLevelDb(double expected, double tolerance, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        double level = -200.0;
        do
        {
            const std::optional<double> measured = MeasureDb(static_cast<std::uint64_t>(m_rate / 10.0), limit);
            if (!measured)
                return level;
            level = *measured;
            if (std::fabs(level - expected) <= tolerance)
                return level;
        } while (std::chrono::steady_clock::now() < end);
        return level;
    }

    double SampleRate() const { return m_rate; }

private:
    static std::uint32_t ToBits(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static float FromBits(std::uint32_t bits)
    {
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    static int Process(jack_nframes_t frames, void* self)
    {
        auto& loop = *static_cast<CJackLoop*>(self);
        float peak = FromBits(loop.m_peakBits.load(std::memory_order_relaxed));
        for (int c = 0; c < 2; ++c)
        {
            auto* out = static_cast<float*>(jack_port_get_buffer(loop.m_out[c], frames));
            const auto* in = static_cast<const float*>(jack_port_get_buffer(loop.m_in[c], frames));
            for (jack_nframes_t k = 0; k < frames; ++k)
            {
                const double phase = 2.0 * M_PI * 1000.0 * static_cast<double>(loop.m_frame + k) / loop.m_rate;
                out[k] = static_cast<float>(kAmplitude * std::sin(phase));
                peak = std::max(peak, std::abs(in[k]));
            }
        }
        loop.m_frame += frames;
        loop.m_peakBits.store(ToBits(peak), std::memory_order_relaxed);
        loop.m_frames.fetch_add(frames);
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_out[2] = {};
    jack_port_t* m_in[2] = {};
    double m_rate = 44100.0;
    std::uint64_t m_frame = 0;
    std::atomic<std::uint32_t> m_peakBits{0};
    std::atomic<std::uint64_t> m_frames{0};
};

} // namespace HalvaneEndToEnd
