// What the X server changes on the screen, as another client sees it: the
// DAMAGE extension on the root window, which reports every window's drawing.
// Also the figures the X benchmarks report for latency samples beside a
// plain window's taken in the same run.
#pragma once

#include "ProgramOnXvfb.h"

#include "Platform/Windowing/X11/XlibIncludes.h"

#define Bool int
#define Status int
#include <X11/extensions/Xdamage.h>
#undef Bool
#undef Status

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <poll.h>

namespace HalvaneBench
{

class RootDamageWatch
{
public:
    using Clock = std::chrono::steady_clock;

    // A connection of its own to $DISPLAY, watching the root.
    RootDamageWatch() : m_display(XOpenDisplay(nullptr))
    {
        int error = 0;
        if (m_display == nullptr || !XDamageQueryExtension(m_display, &m_damageEvent, &error))
        {
            return;
        }
        m_damage = XDamageCreate(m_display, DefaultRootWindow(m_display), XDamageReportRawRectangles);
        XSync(m_display, False);
    }
    ~RootDamageWatch()
    {
        if (m_display == nullptr)
        {
            return;
        }
        if (m_damage != 0)
        {
            XDamageDestroy(m_display, m_damage);
        }
        XCloseDisplay(m_display);
    }
    RootDamageWatch(const RootDamageWatch&) = delete;
    RootDamageWatch& operator=(const RootDamageWatch&) = delete;

    // The watch's connection, for other requests of the same client.
    ::Display* Display() const { return m_display; }
    bool IsReady() const { return m_damage != 0; }

    // When the next damage inside the area was read; none when none came
    // by `until`.
    std::optional<Clock::time_point> NextDamage(const ScreenArea& area, Clock::time_point until)
    {
        for (;;)
        {
            while (XPending(m_display) > 0)
            {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != m_damageEvent + XDamageNotify)
                {
                    continue;
                }
                const XRectangle& r = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
                if (r.x < area.x + area.width && r.x + r.width > area.x && r.y < area.y + area.height &&
                    r.y + r.height > area.y)
                {
                    return Clock::now();
                }
            }
            const Clock::time_point now = Clock::now();
            if (now >= until)
            {
                return std::nullopt;
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
            pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(std::max<std::int64_t>(wait, 1)));
        }
    }

private:
    ::Display* m_display;
    int m_damageEvent = 0;
    Damage m_damage = 0;
};

inline double Percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t index =
        std::min(samples.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(samples.size())));
    return samples[index];
}

// Median and 99th percentile of our samples and the plain window's (in
// seconds), reported in milliseconds with their ratios.
inline void ReportBesidePlain(benchmark::State& state, const std::vector<double>& ours,
                              const std::vector<double>& plain)
{
    if (ours.empty() || plain.empty())
    {
        return;
    }
    const double oursMedian = Percentile(ours, 0.5);
    const double plainMedian = Percentile(plain, 0.5);
    const double oursP99 = Percentile(ours, 0.99);
    const double plainP99 = Percentile(plain, 0.99);
    state.counters["median ms"] = oursMedian * 1e3;
    state.counters["p99 ms"] = oursP99 * 1e3;
    state.counters["plain median ms"] = plainMedian * 1e3;
    state.counters["plain p99 ms"] = plainP99 * 1e3;
    state.counters["ratio median"] = plainMedian > 0.0 ? oursMedian / plainMedian : 0.0;
    state.counters["ratio p99"] = plainP99 > 0.0 ? oursP99 / plainP99 : 0.0;
}

} // namespace HalvaneBench
