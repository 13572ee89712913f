// The window layer on the X11 back end, on an Xvfb server of its own: an
// XTest pointer move until the window receives WM_MOUSEMOVE, and repaints of
// an 800 x 600 window shown on the screen. Each reports "ratio" against the
// same operation on the headless back end. A process chooses its back end
// once, so the headless baseline runs in a child process (this program again,
// with --headless-baseline), timed there and reported back through a pipe.
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/PaintInfo.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/XvfbServer.h"

#define Bool int
#define Status int
#include <X11/extensions/XTest.h>
#undef Bool
#undef Status

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace W = Platform::Windowing;
using BenchClock = std::chrono::steady_clock;

constexpr const char* kX11BenchClass = "HalvaneX11BenchWindow";
constexpr int kRepaintWidth = 800;
constexpr int kRepaintHeight = 600;
// How many operations the headless baseline times.
constexpr int kBaselineMoves = 2000;
constexpr int kBaselineRepaints = 200;
// An operation that takes longer than this never arrived.
constexpr std::chrono::seconds kX11BenchGiveUp{5};

// What the bench window received, read by the measuring loops.
struct X11BenchCounts
{
    std::uint64_t moves = 0;
    std::uint64_t paints = 0;
    double shade = 0.0;
};
X11BenchCounts g_x11BenchCounts;

W::LResult X11BenchProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    if (id == W::WM_MOUSEMOVE)
    {
        ++g_x11BenchCounts.moves;
        return 0;
    }
    if (id == W::WM_PAINT)
    {
        W::PaintInfo paint;
        if (system.BeginPaint(window, paint))
        {
            if (paint.surface != nullptr)
            {
                cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(paint.surface));
                // A new shade each time, so no layer can skip an unchanged picture.
                g_x11BenchCounts.shade = g_x11BenchCounts.shade > 0.9 ? 0.1 : g_x11BenchCounts.shade + 0.01;
                cairo_set_source_rgb(cr, g_x11BenchCounts.shade, 0.4, 0.6);
                cairo_paint(cr);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_rectangle(cr, 100, 100, 600, 400);
                cairo_stroke(cr);
                cairo_destroy(cr);
            }
            system.EndPaint(window, paint);
        }
        ++g_x11BenchCounts.paints;
        return 0;
    }
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

// A shown top-level window of the bench class.
class X11BenchWindow
{
public:
    X11BenchWindow(int x, int y, int width, int height)
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.RegisterWindowClass(W::WindowClass{kX11BenchClass, &X11BenchProcedure});
        W::WindowCreateInfo info;
        info.className = kX11BenchClass;
        info.style = W::WS_VISIBLE | W::WS_POPUP;
        info.x = x;
        info.y = y;
        info.width = width;
        info.height = height;
        m_window = system.CreateWindow(info);
        Pump();
    }
    ~X11BenchWindow()
    {
        W::WindowSystem::Instance().DestroyWindow(m_window);
        Pump();
        W::WindowSystem::Instance().UnregisterWindowClass(kX11BenchClass);
    }
    X11BenchWindow(const X11BenchWindow&) = delete;
    X11BenchWindow& operator=(const X11BenchWindow&) = delete;

    W::WindowHandle Handle() const { return m_window; }

    static void Pump()
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        W::Message message;
        while (system.Peek(message, W::PeekMode::Remove))
        {
            system.Dispatch(message);
        }
    }

    // Dispatches until the count moves past `before`; false after the
    // give-up time.
    static bool PumpUntilPast(const std::uint64_t& count, std::uint64_t before)
    {
        const BenchClock::time_point limit = BenchClock::now() + kX11BenchGiveUp;
        while (count == before)
        {
            Pump();
            if (BenchClock::now() > limit)
            {
                return false;
            }
        }
        return true;
    }

private:
    W::WindowHandle m_window;
};

// The X connection input comes from, as a user's pointer would.
class X11BenchPointer
{
public:
    X11BenchPointer() : m_display(XOpenDisplay(nullptr)) {}
    ~X11BenchPointer()
    {
        if (m_display != nullptr)
        {
            XCloseDisplay(m_display);
        }
    }
    X11BenchPointer(const X11BenchPointer&) = delete;
    X11BenchPointer& operator=(const X11BenchPointer&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    void MoveTo(int x, int y)
    {
        XTestFakeMotionEvent(m_display, 0, x, y, CurrentTime);
        XFlush(m_display);
    }

private:
    ::Display* m_display;
};

constexpr int kMoveWindowX = 100;
constexpr int kMoveWindowY = 100;

// One pointer move into the window (alternating between two points), until
// the window has it. `inject` moves the pointer to a screen point.
template <typename TInject>
bool X11BenchMoveOnce(TInject& inject, int step)
{
    const std::uint64_t before = g_x11BenchCounts.moves;
    inject(kMoveWindowX + 50 + (step & 1), kMoveWindowY + 50);
    return X11BenchWindow::PumpUntilPast(g_x11BenchCounts.moves, before);
}

// One whole-window repaint; `settle` waits until the back end's picture is
// on the screen.
template <typename TSettle>
bool X11BenchRepaintOnce(const X11BenchWindow& window, TSettle& settle)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    const std::uint64_t before = g_x11BenchCounts.paints;
    system.InvalidateRect(window.Handle(), nullptr, false);
    system.UpdateWindow(window.Handle());
    settle();
    return g_x11BenchCounts.paints != before;
}

// ---- The headless baseline (child process) ----

// Seconds per operation on the headless back end; negative on failure.
double HeadlessBaselineSeconds(const std::string& operation)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    int done = 0;
    BenchClock::time_point start;
    if (operation == "move")
    {
        X11BenchWindow window(kMoveWindowX, kMoveWindowY, 200, 200);
        std::uint32_t time = 0;
        auto inject = [&system, &time](int x, int y) { system.InputPointerMove(W::Point{x, y}, ++time); };
        X11BenchMoveOnce(inject, 1);
        start = BenchClock::now();
        for (; done < kBaselineMoves; ++done)
        {
            if (!X11BenchMoveOnce(inject, done))
            {
                return -1.0;
            }
        }
    }
    else if (operation == "repaint")
    {
        X11BenchWindow window(0, 0, kRepaintWidth, kRepaintHeight);
        auto settle = [] {};
        start = BenchClock::now();
        for (; done < kBaselineRepaints; ++done)
        {
            if (!X11BenchRepaintOnce(window, settle))
            {
                return -1.0;
            }
        }
    }
    else
    {
        return -1.0;
    }
    return std::chrono::duration<double>(BenchClock::now() - start).count() / done;
}

// Runs this program as the headless baseline of an operation; cached, so
// each operation's child runs once per process.
double HeadlessBaselineFromChild(const std::string& operation)
{
    static std::map<std::string, double> measured;
    const auto found = measured.find(operation);
    if (found != measured.end())
    {
        return found->second;
    }
    double seconds = -1.0;
    int pipeFds[2];
    if (pipe(pipeFds) == 0)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            close(pipeFds[0]);
            dup2(pipeFds[1], STDOUT_FILENO);
            execl("/proc/self/exe", "halvane_x11_bench", "--headless-baseline", operation.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        std::string output;
        char buffer[64];
        ssize_t got = 0;
        while (child > 0 && (got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        {
            output.append(buffer, static_cast<std::size_t>(got));
        }
        close(pipeFds[0]);
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        {
            seconds = std::strtod(output.c_str(), nullptr);
        }
    }
    measured[operation] = seconds;
    return seconds;
}

void X11BenchReportRatio(benchmark::State& state, double x11Seconds, std::int64_t operations,
                         const std::string& operation)
{
    const double baseline = HeadlessBaselineFromChild(operation);
    if (baseline <= 0.0 || operations == 0)
    {
        state.SkipWithError("the headless baseline did not run");
        return;
    }
    const double perOperation = x11Seconds / static_cast<double>(operations);
    state.counters["ratio"] = perOperation / baseline;
    state.counters["x11 us/op"] = perOperation * 1e6;
    state.counters["headless us/op"] = baseline * 1e6;
    state.SetItemsProcessed(operations);
}

// ---- The X11 measurements ----

// An XTest move, from the request leaving our client connection to
// WM_MOUSEMOVE in the window procedure.
void BM_X11PointerMoveToMouseMoveLatency(benchmark::State& state)
{
    X11BenchPointer pointer;
    if (!pointer.IsOpen())
    {
        state.SkipWithError("no display for XTest");
        return;
    }
    X11BenchWindow window(kMoveWindowX, kMoveWindowY, 200, 200);
    auto inject = [&pointer](int x, int y) { pointer.MoveTo(x, y); };
    // The first move may wait for the window to be mapped.
    X11BenchMoveOnce(inject, 1);
    double seconds = 0.0;
    int step = 0;
    for (auto _ : state)
    {
        const BenchClock::time_point start = BenchClock::now();
        if (!X11BenchMoveOnce(inject, step++))
        {
            state.SkipWithError("a pointer move never arrived");
            return;
        }
        seconds += std::chrono::duration<double>(BenchClock::now() - start).count();
    }
    X11BenchReportRatio(state, seconds, state.iterations(), "move");
}
BENCHMARK(BM_X11PointerMoveToMouseMoveLatency);

// Whole repaints of an 800 x 600 window: WM_PAINT drawn into the back
// buffer, composed and copied to the screen, the server done with it.
void BM_X11Repaint800x600(benchmark::State& state)
{
    X11BenchWindow window(0, 0, kRepaintWidth, kRepaintHeight);
    auto* backend = dynamic_cast<W::X11::X11Backend*>(W::WindowSystem::Instance().Backend());
    if (backend == nullptr)
    {
        state.SkipWithError("the X11 back end was not chosen");
        return;
    }
    ::Display* display = backend->Connection().Display();
    auto settle = [display] { XSync(display, False); };
    double seconds = 0.0;
    for (auto _ : state)
    {
        const BenchClock::time_point start = BenchClock::now();
        if (!X11BenchRepaintOnce(window, settle))
        {
            state.SkipWithError("the window did not repaint");
            return;
        }
        seconds += std::chrono::duration<double>(BenchClock::now() - start).count();
    }
    state.counters["repaints/s"] = seconds > 0.0 ? static_cast<double>(state.iterations()) / seconds : 0.0;
    X11BenchReportRatio(state, seconds, state.iterations(), "repaint");
}
BENCHMARK(BM_X11Repaint800x600);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--headless-baseline") == 0)
    {
        if (!W::InstallWindowBackend(&W::HeadlessBackend::Create))
        {
            return 1;
        }
        const double seconds = HeadlessBaselineSeconds(argv[2]);
        if (seconds <= 0.0)
        {
            return 1;
        }
        std::printf("%.12g\n", seconds);
        return 0;
    }
    if (!HalvaneTests::CXvfbServer::IsInstalled())
    {
        std::fprintf(stderr, "Xvfb is not installed (scripts/install-deps.sh installs it): X11 benchmarks skipped\n");
        return 0;
    }
    HalvaneTests::CXvfbServer server;
    if (!server.Start())
    {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    if (!W::InstallWindowBackend(&W::X11::X11Backend::Create))
    {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
