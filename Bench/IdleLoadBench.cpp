// What the program costs while nothing changes: the release program with its
// skin shown on an Xvfb server of its own (no audio server runs, so its
// engine finds no device), its own CPU time over 20 s from /proc, beside a
// bare X client (a mapped Xlib window waiting for events) measured over the
// same 20 s. Also the wake-ups per second (the scheduler's run count of all
// threads), which is what an idle program should keep near zero.
#include "Support/ProgramOnXvfb.h"
#include "Support/XvfbBenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

constexpr std::chrono::seconds kIdleSpell{20};
// Start-up work (the script's build, first paints) is over by then.
constexpr std::chrono::seconds kSettle{3};

// A process's threads, summed: CPU time in nanoseconds and how many times
// they were put on a CPU (/proc/<pid>/task/*/schedstat).
struct ProcessLoad
{
    std::uint64_t cpuNs = 0;
    std::uint64_t runs = 0;
    // utime + stime of /proc/<pid>/stat, in clock ticks.
    std::uint64_t statTicks = 0;
};

ProcessLoad ReadLoad(pid_t pid)
{
    ProcessLoad load;
    const std::string base = "/proc/" + std::to_string(pid);
    if (DIR* tasks = opendir((base + "/task").c_str()))
    {
        while (const dirent* entry = readdir(tasks))
        {
            if (entry->d_name[0] == '.')
            {
                continue;
            }
            std::ifstream schedstat(base + "/task/" + entry->d_name + "/schedstat");
            std::uint64_t cpu = 0;
            std::uint64_t wait = 0;
            std::uint64_t runs = 0;
            if (schedstat >> cpu >> wait >> runs)
            {
                load.cpuNs += cpu;
                load.runs += runs;
            }
        }
        closedir(tasks);
    }
    std::ifstream stat(base + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's closing parenthesis; utime and stime
    // are the 12th and 13th of them.
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos)
    {
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        for (int index = 0; index < 13 && fields >> field; ++index)
        {
            if (index >= 11)
            {
                load.statTicks += std::strtoull(field.c_str(), nullptr, 10);
            }
        }
    }
    return load;
}

// The peer: a bare X client in a process of its own, its window mapped,
// blocked on the connection until ended.
class BareXClient
{
public:
    BareXClient()
    {
        m_pid = fork();
        if (m_pid == 0)
        {
            ::Display* display = XOpenDisplay(nullptr);
            if (display == nullptr)
            {
                _exit(1);
            }
            const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 528, 329, 0, 0,
                                                        0x404040);
            XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
            XMapWindow(display, window);
            for (;;)
            {
                XEvent event;
                XNextEvent(display, &event);
            }
        }
    }
    ~BareXClient()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    BareXClient(const BareXClient&) = delete;
    BareXClient& operator=(const BareXClient&) = delete;

    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

void BM_IdleProgramWithSkinShownOver20s(benchmark::State& state)
{
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        state.SkipWithError("no display");
        return;
    }
    {
        HalvaneBench::RunningProgram program(display);
        BareXClient bare;
        if (!program.IsShown() || bare.Pid() <= 0)
        {
            state.SkipWithError("the program's window or the bare client did not show");
            XCloseDisplay(display);
            return;
        }
        std::this_thread::sleep_for(kSettle);
        const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
        for (auto _ : state)
        {
            const ProcessLoad programBefore = ReadLoad(program.Pid());
            const ProcessLoad bareBefore = ReadLoad(bare.Pid());
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(kIdleSpell);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const ProcessLoad programAfter = ReadLoad(program.Pid());
            const ProcessLoad bareAfter = ReadLoad(bare.Pid());
            state.SetIterationTime(seconds);
            state.counters["program % core"] =
                100.0 * static_cast<double>(programAfter.cpuNs - programBefore.cpuNs) / 1e9 / seconds;
            state.counters["program % core (stat ticks)"] =
                100.0 * static_cast<double>(programAfter.statTicks - programBefore.statTicks) / tick / seconds;
            state.counters["program wakeups/s"] = static_cast<double>(programAfter.runs - programBefore.runs) / seconds;
            state.counters["bare X % core"] =
                100.0 * static_cast<double>(bareAfter.cpuNs - bareBefore.cpuNs) / 1e9 / seconds;
            state.counters["bare X wakeups/s"] = static_cast<double>(bareAfter.runs - bareBefore.runs) / seconds;
        }
    }
    XCloseDisplay(display);
}
BENCHMARK(BM_IdleProgramWithSkinShownOver20s)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // No audio server is wanted: the engine must not start one.
    setenv("JACK_NO_START_SERVER", "1", 1);
    return HalvaneBench::RunBenchmarksOnXvfb(argc, argv, "idle benchmark");
}
