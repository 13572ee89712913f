// How long a window takes to show its whole picture again when a window
// that covered it goes away, as a user sees it: from the cover's unmap until
// the last change the server makes to the window's area (its damage, watched
// on the root with the DAMAGE extension), ended by a quiet spell. The peer is
// a plain Xlib window of the same size that repaints itself whole with cairo
// on each exposure, measured in the same run, iteration by iteration.
#pragma once

#include "RootDamageWatch.h"

#include "Platform/Windowing/X11/XlibIncludes.h"

#include <benchmark/benchmark.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>

namespace HalvaneBench
{

using UncoverClock = RootDamageWatch::Clock;

// The damage is over when nothing changed in the area for this long.
constexpr std::chrono::milliseconds kQuietSpell{100};
// Nothing is measured past this: a window that never settles.
constexpr std::chrono::milliseconds kUncoverGiveUp{2000};

// The observer: another client, as the one whose window covered ours.
class UncoverObserver
{
public:
    UncoverObserver() : m_display(m_damage.Display()) {}
    UncoverObserver(const UncoverObserver&) = delete;
    UncoverObserver& operator=(const UncoverObserver&) = delete;

    bool IsReady() const { return m_damage.IsReady(); }
    ::Display* Display() const { return m_display; }

    // Covers the area, waits until the cover's own damage is over, then
    // unmaps it: the seconds until the area's damage ended; none when it
    // never settled.
    std::optional<double> UncoverOnce(const ScreenArea& area)
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = kCoverColour;
        const ::Window cover =
            XCreateWindow(m_display, DefaultRootWindow(m_display), area.x, area.y,
                          static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(m_display, cover);
        XSync(m_display, False);
        LastDamage(area, UncoverClock::now());
        const UncoverClock::time_point start = UncoverClock::now();
        XDestroyWindow(m_display, cover);
        XFlush(m_display);
        const std::optional<UncoverClock::time_point> last = LastDamage(area, start);
        if (!last)
        {
            return std::nullopt;
        }
        return std::chrono::duration<double>(*last - start).count();
    }

    // How many pixels of the area still show the cover's colour: a window
    // that did not repaint after its uncover keeps the cover's picture.
    long CoverPixelsLeft(const ScreenArea& area)
    {
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), area.x, area.y,
                                  static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                                  ZPixmap);
        if (image == nullptr)
        {
            return -1;
        }
        long left = 0;
        for (int y = 0; y < area.height; ++y)
        {
            for (int x = 0; x < area.width; ++x)
            {
                left += (XGetPixel(image, x, y) & 0xFFFFFF) == kCoverColour ? 1 : 0;
            }
        }
        XDestroyImage(image);
        return left;
    }

private:
    static constexpr unsigned long kCoverColour = 0x00FFFF;

    // Reads damage until the area had none for the quiet spell: the time the
    // last damage inside it arrived (`since` when none came); none after the
    // give-up time.
    std::optional<UncoverClock::time_point> LastDamage(const ScreenArea& area, UncoverClock::time_point since)
    {
        UncoverClock::time_point last = since;
        const UncoverClock::time_point giveUp = since + kUncoverGiveUp;
        for (;;)
        {
            const std::optional<UncoverClock::time_point> next = m_damage.NextDamage(area, last + kQuietSpell);
            if (!next)
            {
                return last;
            }
            last = *next;
            if (last > giveUp)
            {
                return std::nullopt;
            }
        }
    }

    RootDamageWatch m_damage;
    ::Display* m_display;
};

// The peer: a plain Xlib window that paints its whole picture with cairo on
// the last exposure of a series, on a thread and connection of its own.
class PlainCairoWindow
{
public:
    PlainCairoWindow(int x, int y, int width, int height)
        : m_area{x, y, width, height}, m_display(XOpenDisplay(nullptr))
    {
        if (m_display == nullptr)
        {
            return;
        }
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ExposureMask;
        // No background: only our own drawing changes the window.
        attributes.background_pixmap = Platform::Windowing::X11::kXNone;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWEventMask | CWBackPixmap, &attributes);
        m_surface = cairo_xlib_surface_create(m_display, m_window, DefaultVisual(m_display, DefaultScreen(m_display)),
                                              width, height);
        m_thread = std::thread([this] { Run(); });
    }
    ~PlainCairoWindow()
    {
        if (m_display == nullptr)
        {
            return;
        }
        m_stopping.store(true);
        if (m_thread.joinable())
        {
            m_thread.join();
        }
        cairo_surface_destroy(m_surface);
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    PlainCairoWindow(const PlainCairoWindow&) = delete;
    PlainCairoWindow& operator=(const PlainCairoWindow&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    const ScreenArea& Area() const { return m_area; }
    // Over the program's window while it is measured (the screen has no
    // room beside it); Xlib is thread-safe (XInitThreads).
    void Show(bool shown)
    {
        if (shown)
        {
            XMapRaised(m_display, m_window);
        }
        else
        {
            XUnmapWindow(m_display, m_window);
        }
        XSync(m_display, False);
    }

private:
    void Run()
    {
        while (!m_stopping.load())
        {
            while (XPending(m_display) > 0)
            {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == Expose && event.xexpose.count == 0)
                {
                    Paint();
                }
            }
            pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
            poll(&descriptor, 1, 20);
        }
    }

    // A picture of about the program's kind: a fill, panels and lines.
    void Paint()
    {
        cairo_t* cr = cairo_create(m_surface);
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.87);
        cairo_paint(cr);
        for (int panel = 0; panel < 16; ++panel)
        {
            const double left = 10 + (panel % 8) * (m_area.width - 20) / 8.0;
            const double top = 30 + (panel / 8) * (m_area.height - 40) / 2.0;
            cairo_set_source_rgb(cr, 0.6, 0.62, 0.7);
            cairo_rectangle(cr, left, top, (m_area.width - 20) / 8.0 - 6, (m_area.height - 40) / 2.0 - 6);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            cairo_move_to(cr, left + 4, top + 10);
            cairo_line_to(cr, left + 30, top + 40);
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(m_surface);
        XFlush(m_display);
    }

    ScreenArea m_area;
    ::Display* m_display;
    ::Window m_window = 0;
    cairo_surface_t* m_surface = nullptr;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// Each iteration uncovers the measured window's area, then the plain window
// of the same size over it; the iteration's time is the measured window's.
// Counters: "median ms", "p99 ms", their plain peers and ratios, the
// cover's pixels left on the screen after an uncover, the size.
inline void MeasureUncoverAgainstPlainWindow(benchmark::State& state, UncoverObserver& observer,
                                             const ScreenArea& area)
{
    PlainCairoWindow peer(area.x, area.y, area.width, area.height);
    if (!peer.IsOpen())
    {
        state.SkipWithError("the plain window did not open");
        return;
    }
    // The first uncover of each may still bring first paints.
    observer.UncoverOnce(area);
    peer.Show(true);
    observer.UncoverOnce(area);
    peer.Show(false);
    std::vector<double> ours;
    std::vector<double> plain;
    long coverLeft = 0;
    for (auto _ : state)
    {
        const std::optional<double> measured = observer.UncoverOnce(area);
        coverLeft = std::max(coverLeft, observer.CoverPixelsLeft(area));
        peer.Show(true);
        const std::optional<double> peered = observer.UncoverOnce(area);
        peer.Show(false);
        if (!measured || !peered)
        {
            state.SkipWithError("a window never settled after its uncover");
            return;
        }
        ours.push_back(*measured);
        plain.push_back(*peered);
        state.SetIterationTime(*measured);
    }
    ReportBesidePlain(state, ours, plain);
    // Most of the cover's pixels left after any uncover: 0 when the window
    // repainted its whole area each time.
    state.counters["cover px left"] = static_cast<double>(coverLeft);
    state.counters["width"] = area.width;
    state.counters["height"] = area.height;
}

} // namespace HalvaneBench
