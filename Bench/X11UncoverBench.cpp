// How long the program's window takes to show its whole picture again when a
// window that covered it goes away (see Support/UncoverMeasure.h), on an
// Xvfb server of its own: the release program, started with its own settings
// folders, against a plain Xlib window of the same size in the same run.
#include "Support/ProgramOnXvfb.h"
#include "Support/UncoverMeasure.h"
#include "Support/XvfbBenchMain.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_ProgramWindowUncoverToDamageEnd(benchmark::State& state)
{
    HalvaneBench::UncoverObserver observer;
    if (!observer.IsReady())
    {
        state.SkipWithError("no DAMAGE extension on the display");
        return;
    }
    HalvaneBench::RunningProgram program(observer.Display());
    if (!program.IsShown())
    {
        state.SkipWithError("the program's window did not show");
        return;
    }
    HalvaneBench::MeasureUncoverAgainstPlainWindow(state, observer, program.Area());
}
BENCHMARK(BM_ProgramWindowUncoverToDamageEnd)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The plain window is shown and hidden from the measuring thread.
    XInitThreads();
    return HalvaneBench::RunBenchmarksOnXvfb(argc, argv, "uncover benchmarks");
}
