#pragma once

// The scripting filter over the players' probe script (a block loop, a
// latency and a tail query and an output pass of its own, see
// Data/Players/probe.cxx), for the players' tests of the audio thread's work.
#include "Filters/CHalvaneFilter.h"
#include "Filters/ScriptReadiness.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace Halvane::Testing
{

// The probe's "Level" output for a signal of peak 0.5, in dB.
inline const double kProbeLevelOfHalf = 20.0 * std::log10(0.5);

// Copies the probe script into `folder` (created) and returns a new filter,
// with input and output meters on two channels each, whose first property
// set loads it. The caller owns the filter (a plug-in definition takes it).
inline PluginsFilters::CHalvaneFilter* MakeProbeFilter(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(HALVANE_TEST_DATA_DIR "/Players/probe.cxx", folder / "probe.cxx",
                               std::filesystem::copy_options::overwrite_existing);
    PluginsFilters::CHalvaneFilter::FilterSetup setup;
    setup.scriptsFolder = folder.c_str();
    setup.defaultScriptName = "probe.cxx";
    setup.useScriptParameters = true;
    return new PluginsFilters::CHalvaneFilter(setup, 2, 2);
}

// The probe's level output as the plug-in's host reads it.
inline double ProbeLevel(const PluginsFilters::CHalvaneFilter& filter)
{
    const auto& outputs = filter.GetOutputParamsValues();
    return outputs.GetCount() > 0 ? outputs.GetValue(0) : 0.0;
}

} // namespace Halvane::Testing
