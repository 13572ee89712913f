#pragma once

#include "Filters/CHalvaneFilter.h"

namespace PluginsFilters
{

// The scripting filter of the standalone application: it runs the script on
// every block, silent or not, and offers the layouts of audio interfaces with
// many channels (multi-output and side-chain ones) whatever the setup says.
class CHalvaneStandalone : public CHalvaneFilter
{
public:
    // The base filter with 16 input and 16 output meter channels.
    explicit CHalvaneStandalone(const FilterSetup& setup);
    CHalvaneStandalone(const CHalvaneStandalone& other) = default;
    CHalvaneStandalone& operator=(const CHalvaneStandalone&) = delete;
    ~CHalvaneStandalone() override = default;

    Orvex::Audio::DSP::IFilter* Clone() const override;
    // One list for the whole process; configurations are told apart by
    // position ("SC Srnd" names six of them).
    const Orvex::Audio::DSP::IProcessInfo* GetProcessInfo() const override;

protected:
    bool WantsSilentInput() override { return true; }
};

} // namespace PluginsFilters
