// A knob drag in the VST 2 player's editor as a user sees it: from a pointer
// motion (XTest) to the first change the server makes to the knob's pixels
// (its damage, watched on the root with the DAMAGE extension). The editor
// sits in another client's X window, as a foreign host gives it, and a host
// loop of the bench's own calls effEditIdle every range(0) milliseconds (10
// or 30) on the thread that made the effect and opened the editor. The peer,
// timed in the same run sample by sample: a plain Xlib window of another
// client that fills the same square anew on each motion, on a thread and
// connection of its own. On an Xvfb server of the bench's own.
#include "Support/RootDamageWatch.h"
#include "Support/XvfbBenchMain.h"

#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Filters/CHalvaneFilter.h"
#include "Filters/ScriptReadiness.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Audio/Plugin/SkinGUI/CPluginModelLoader.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Support/SolidSkin.h"
#include "Support/TimerTestDoubles.h"

#include "Platform/Windowing/X11/XlibIncludes.h"

#define Bool int
#define Status int
#include <X11/extensions/XTest.h>
#undef Bool
#undef Status

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

namespace
{

using DragClock = HalvaneBench::RootDamageWatch::Clock;
using HalvaneBench::ScreenArea;

// The host's window, and the editor at its top-left corner: a strip, a
// 20-pixel knob of two images, a strip.
constexpr int kHostX = 100;
constexpr int kHostY = 100;
constexpr int kSide = 30;
constexpr int kKnob = 20;
// The peer's square, away from the host's window.
constexpr int kPeerX = 600;
constexpr int kPeerY = 100;
// A motion that never shows is given up after this.
constexpr std::chrono::milliseconds kGiveUp{1000};
// What a motion changed is over when nothing changed for this long.
constexpr std::chrono::milliseconds kQuietSpell{40};

// One home for the run: the scripts' logs and the skin go there.
OrvexTest::Audio::COfflinePluginHome& Home()
{
    static OrvexTest::Audio::COfflinePluginHome home;
    return home;
}

// The knob skin over the gain script's first parameter; its path.
std::string WriteKnobSkin()
{
    const std::string folder = Home().root + "/skin";
    std::filesystem::create_directories(folder);
    HalvaneTests::WriteSolidPicture(folder + "/left.png", kSide, kKnob, 0x2040C0);
    HalvaneTests::WriteSolidPicture(folder + "/right.png", kSide, kKnob, 0x808080);
    HalvaneTests::WriteRedGreenStrip(folder + "/knob.png", kKnob);
    const std::string skin = folder + "/knob.xml";
    std::ofstream(skin) << "<SKIN><ROW><IMAGE image=\"left.png\"/>"
                        << "<IMAGE_PARAM_KNOB param_id=\"dsp.input1\" image=\"knob.png\" images_count=\"2\"/>"
                        << "<IMAGE image=\"right.png\"/></ROW></SKIN>\n";
    return skin;
}

// The observer and the pointer: another client, as the user's.
class DragObserver
{
public:
    DragObserver() : m_display(m_damage.Display())
    {
        int event = 0;
        int major = 0;
        int minor = 0;
        m_ready = m_damage.IsReady() && XTestQueryExtension(m_display, &event, &event, &major, &minor);
    }
    DragObserver(const DragObserver&) = delete;
    DragObserver& operator=(const DragObserver&) = delete;

    bool IsReady() const { return m_ready; }

    void PointerTo(int x, int y)
    {
        XTestFakeMotionEvent(m_display, 0, x, y, CurrentTime);
        XSync(m_display, False);
    }
    void Button(bool down)
    {
        XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
        XSync(m_display, False);
    }
    // Moves the pointer: the seconds until the first damage inside the area;
    // none when nothing changed there in time.
    std::optional<double> MotionToDamage(int x, int y, const ScreenArea& area)
    {
        Quiet(area);
        const DragClock::time_point start = DragClock::now();
        XTestFakeMotionEvent(m_display, 0, x, y, CurrentTime);
        XFlush(m_display);
        const std::optional<DragClock::time_point> first = m_damage.NextDamage(area, start + kGiveUp);
        if (!first)
            return std::nullopt;
        return std::chrono::duration<double>(*first - start).count();
    }
    // Waits until the area had no damage for the quiet spell.
    void Quiet(const ScreenArea& area)
    {
        while (m_damage.NextDamage(area, DragClock::now() + kQuietSpell))
        {
        }
    }

private:
    HalvaneBench::RootDamageWatch m_damage;
    ::Display* m_display;
    bool m_ready = false;
};

// The peer: a plain Xlib window that fills its square with the other of two
// colours on each motion over it, on a thread and connection of its own.
class PlainWindow
{
public:
    PlainWindow() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display == nullptr)
            return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = PointerMotionMask | ExposureMask;
        attributes.background_pixel = 0x808080;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), kPeerX, kPeerY, kKnob, kKnob, 0,
                                 CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWEventMask | CWBackPixel, &attributes);
        m_gc = XCreateGC(m_display, m_window, 0, nullptr);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
        m_thread = std::thread([this] { Run(); });
    }
    ~PlainWindow()
    {
        if (m_display == nullptr)
            return;
        m_stopping.store(true);
        if (m_thread.joinable())
            m_thread.join();
        XFreeGC(m_display, m_gc);
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

    bool IsOpen() const { return m_display != nullptr; }

private:
    void Run()
    {
        bool red = false;
        while (!m_stopping.load())
        {
            while (XPending(m_display) > 0)
            {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != MotionNotify)
                    continue;
                red = !red;
                XSetForeground(m_display, m_gc, red ? 0xFF0000 : 0x00FF00);
                XFillRectangle(m_display, m_window, m_gc, 0, 0, kKnob, kKnob);
                XFlush(m_display);
            }
            pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
            poll(&descriptor, 1, 20);
        }
    }

    ::Display* m_display;
    ::Window m_window = 0;
    GC m_gc{};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

VstIntPtr BenchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// The host: on a thread of its own it makes the effect over the gain
// package's script with the knob skin, runs blocks until the script runs,
// opens the editor in an X window of its own connection and calls
// effEditIdle every period until told to stop; then it closes the editor
// and lets the effect go.
class IdlingHost
{
public:
    explicit IdlingHost(std::chrono::milliseconds period) : m_period(period)
    {
        m_thread = std::thread([this] { Run(); });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_state != kStarting; });
    }
    ~IdlingHost()
    {
        m_stopping.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    IdlingHost(const IdlingHost&) = delete;
    IdlingHost& operator=(const IdlingHost&) = delete;

    bool IsOpen() const { return m_state == kOpen; }

private:
    enum State
    {
        kStarting,
        kOpen,
        kFailed
    };

    void Tell(State state)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_state = state;
        }
        m_changed.notify_all();
    }

    void Run()
    {
        ::Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
        {
            Tell(kFailed);
            return;
        }
        const ::Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), kHostX, kHostY, 300, 200, 0, 0, 0x3050A0);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
        XMapRaised(display, window);
        XSync(display, False);
        {
            Orvex::Audio::Plugin::CPluginModelLoader loader;
            Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(&loader);
            OrvexTest::CManualTimerProvider timers;
            PluginsFilters::CHalvaneFilter::FilterSetup setup;
            setup.scriptsFolder = HALVANE_SOURCE_DIR "/Resources/dsp-scripts";
            setup.defaultScriptName = "gain.cxx";
            setup.useScriptParameters = true;
            auto* filter = new PluginsFilters::CHalvaneFilter(setup, 2, 2);
            auto* gui = new Orvex::Audio::Plugin::CAudioPluginSkinGUI();
            Orvex::Audio::Plugin::PluginDefinition definition;
            definition.filter = filter;
            definition.gui = gui;
            OrvexExt::VSTPlugin::VSTPlugEnvironment environment{Home().settings.get(), &timers};
            auto effect = std::make_unique<OrvexExt::VSTPlugin::CVSTPlug>(&BenchHost, definition, environment);
            gui->SetPresetSkinPath(WriteKnobSkin().c_str());
            AEffect* record = effect->getAeffect();
            const auto dispatch = [record](VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr,
                                           float opt = 0.0F) {
                return record->dispatcher(record, opcode, 0, value, ptr, opt);
            };
            dispatch(effOpen);
            dispatch(effSetSampleRate, 0, nullptr, 48000.0F);
            dispatch(effSetBlockSize, 64);
            dispatch(effMainsChanged, 1);
            std::vector<std::vector<float>> in(2, std::vector<float>(64, 0.1F));
            std::vector<std::vector<float>> out = in;
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            const bool runs = Halvane::Testing::RunUntilTheScriptRuns(
                *filter, [&] { record->processReplacing(record, inputs, outputs, 64); });
            ERect* rect = nullptr;
            dispatch(effEditGetRect, 0, &rect);
            const bool opened =
                runs && dispatch(effEditOpen, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(window))) == 1;
            Tell(opened ? kOpen : kFailed);
            DragClock::time_point next = DragClock::now();
            while (opened && !m_stopping.load())
            {
                dispatch(effEditIdle);
                next += m_period;
                std::this_thread::sleep_until(next);
            }
            if (opened)
                dispatch(effEditClose);
            effect.reset();
            Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(nullptr);
        }
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    std::chrono::milliseconds m_period;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = kStarting;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// Each iteration presses on the knob, moves the pointer 100 pixels up (odd
// iterations: down), from one end of the knob's range to the other, times
// that motion and releases; then times a motion over the plain window. The
// iteration's time is the editor's. The press waits a few milliseconds,
// different each iteration, so the motions fall on every phase of the
// host's idle period.
void BM_VST2EditorDragToPixels(benchmark::State& state)
{
    DragObserver observer;
    if (!observer.IsReady())
    {
        state.SkipWithError("no DAMAGE or XTEST extension on the display");
        return;
    }
    const std::chrono::milliseconds period(state.range(0));
    IdlingHost host(period);
    if (!host.IsOpen())
    {
        state.SkipWithError("the editor did not open");
        return;
    }
    PlainWindow peer;
    if (!peer.IsOpen())
    {
        state.SkipWithError("the plain window did not open");
        return;
    }
    const ScreenArea knob{kHostX + kSide, kHostY, kKnob, kKnob};
    const ScreenArea square{kPeerX, kPeerY, kKnob, kKnob};
    const int knobX = knob.x + kKnob / 2;
    const int knobY = knob.y + kKnob / 2;
    // The first paints of both.
    observer.PointerTo(1000, 700);
    observer.Quiet(knob);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    observer.Quiet(knob);
    std::vector<double> ours;
    std::vector<double> plain;
    int iteration = 0;
    for (auto _ : state)
    {
        // Presses a double-click box apart: no two make a double click.
        const int pressX = knobX + ((iteration % 2) == 0 ? -4 : 4);
        observer.PointerTo(pressX, knobY);
        observer.Button(true);
        // Long enough for any host's idle to have taken the press.
        std::this_thread::sleep_for(period + std::chrono::milliseconds(15 + 7 * (iteration % 5)));
        const int dy = (iteration % 2) == 0 ? -100 : 100;
        const std::optional<double> editor = observer.MotionToDamage(pressX, knobY + dy, knob);
        observer.Button(false);
        observer.PointerTo(square.x + 5, square.y + 5);
        const std::optional<double> window = observer.MotionToDamage(square.x + 15, square.y + 15, square);
        observer.PointerTo(1000, 700);
        if (!editor || !window)
        {
            state.SkipWithError("a motion never reached the screen");
            return;
        }
        ours.push_back(*editor);
        plain.push_back(*window);
        state.SetIterationTime(*editor);
        ++iteration;
    }
    HalvaneBench::ReportBesidePlain(state, ours, plain);
    state.counters["idle ms"] = static_cast<double>(period.count());
}
BENCHMARK(BM_VST2EditorDragToPixels)
    ->Arg(10)
    ->Arg(30)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The host, the plain window and the observer each use Xlib on threads
    // of their own.
    XInitThreads();
    return HalvaneBench::RunBenchmarksOnXvfb(argc, argv, "VST 2 editor benchmarks");
}
