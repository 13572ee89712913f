// The main of a benchmark program that runs on an Xvfb server of its own:
// starts the server (the benchmarks are skipped without Xvfb), points
// DISPLAY at it and runs the registered benchmarks.
#pragma once

#include "Support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace HalvaneBench
{

inline int RunBenchmarksOnXvfb(int argc, char** argv, const char* what)
{
    if (!HalvaneTests::CXvfbServer::IsInstalled())
    {
        std::fprintf(stderr, "Xvfb is not installed (scripts/install-deps.sh installs it): %s skipped\n", what);
        return 0;
    }
    HalvaneTests::CXvfbServer server;
    if (!server.Start())
    {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace HalvaneBench
