/*
 * Supplies the standalone filter's copying and its table of channel layouts. GetProcessInfo builds
 * the table on its first call and afterwards returns the address of the same static object, so
 * callers must not delete it. Clone hands out a new object that its caller has to release.
 */
#include "Filters/CHalvaneStandalone.h"

#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"

#include <vector>

namespace PluginsFilters
{

CHalvaneStandalone::CHalvaneStandalone(const FilterSetup& setup) : CHalvaneFilter(setup, 16, 16) {}

Orvex::Audio::DSP::IFilter* CHalvaneStandalone::Clone() const
{
    return new CHalvaneStandalone(*this);
}

const Orvex::Audio::DSP::IProcessInfo* CHalvaneStandalone::GetProcessInfo() const
{
    static const Orvex::Audio::DSP::CProcessInfo layouts = [] {
        using Orvex::Audio::DSP::CIOConfiguration;
        // Order matters here. Counting from 0, the surround layouts take 3 to 8, the multi-output
        // ones 9 to 16, the side-chain ones 17 to 24 and "Full I/O" 25.
        std::vector<CIOConfiguration> list;
        list.emplace_back(1, 1, "Mono", nullptr, nullptr);
        list.emplace_back(2, 2, "Stereo", nullptr, nullptr);
        list.emplace_back(1, 2, "M2S", nullptr, nullptr);
        for (std::int32_t channels = 3; channels <= 8; ++channels)
            list.emplace_back(channels, channels, "Surround", nullptr, nullptr);
        list.emplace_back(1, 8, "Multi Out", nullptr, nullptr);
        for (std::int32_t inputs = 2; inputs <= 8; ++inputs)
            list.emplace_back(inputs, 16, "Multi Out", nullptr, nullptr);
        list.emplace_back(2, 1, "SC Mono", nullptr, nullptr);
        list.emplace_back(4, 2, "SC Stereo", nullptr, nullptr);
        const std::int32_t sideChains[][2] = {{6, 3}, {8, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}};
        for (const auto& counts : sideChains)
            list.emplace_back(counts[0], counts[1], "SC Srnd", nullptr, nullptr);
        list.emplace_back(16, 16, "Full I/O", nullptr, nullptr);
        // Addresses are taken only once the list is complete, because a growing vector moves its
        // elements and would leave earlier pointers dangling.
        std::vector<const Orvex::Audio::DSP::IIOConfiguration*> pointers;
        for (const CIOConfiguration& configuration : list)
            pointers.push_back(&configuration);
        return Orvex::Audio::DSP::CProcessInfo(static_cast<std::int32_t>(pointers.size()), pointers.data(), 1);
    }();
    return &layouts;
}

} // namespace PluginsFilters
