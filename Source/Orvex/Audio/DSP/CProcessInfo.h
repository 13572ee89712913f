#pragma once

#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A filter's I/O description: the main configuration (this object as a
// configuration), the list of configurations and the default index.
class CProcessInfo : public CIOConfiguration, public virtual IProcessInfo
{
public:
    using Configurations = CoreUtilities::TDynamicCollection<CIOConfiguration, IIOConfiguration>;

    CProcessInfo();
    // Main configuration "Main" built from the counts; no list; default -1.
    CProcessInfo(std::int32_t inputsCount, std::int32_t outputsCount, const IInputInfo* const* inputInfos = nullptr,
                 const IOutputInfo* const* outputInfos = nullptr);
    // Main configuration "Main" sized to the largest counts of the list (its
    // busses stay empty); the list copied; the default index stored.
    CProcessInfo(std::int32_t configurationsCount, const IIOConfiguration* const* configurations,
                 std::int32_t defaultConfiguration);
    CProcessInfo(const CProcessInfo& other);
    explicit CProcessInfo(const IProcessInfo& other);
    CProcessInfo& operator=(const CProcessInfo& other);

    const Containers::IConstVector<IIOConfiguration>& GetIOConfigurations() const override { return m_configurations; }
    std::int32_t GetDefaultIOConfiguration() const override { return m_defaultConfiguration; }

    Configurations& GetEditableIOConfigurations() { return m_configurations; }
    void SetDefaultIOConfiguration(std::int32_t index) { m_defaultConfiguration = index; }

    // Main input and output counts become the list's largest ones (0 for an
    // empty list).
    void UpdateChannelCounts();
    // Each side's main busses become those of the configuration with the most
    // busses on that side (more channels on a tie; the first on a full tie).
    void UpdateBusses();

    // Index of the first listed configuration with these input and output
    // channel counts (a negative count matches any) and, where a bus count is
    // above 0, that many busses on that side; -1 when none fits.
    std::int32_t FindIOConfiguration(std::int32_t inputsCount, std::int32_t outputsCount,
                                     std::int32_t inputBussesCount, std::int32_t outputBussesCount) const;

private:
    Configurations m_configurations;
    std::int32_t m_defaultConfiguration = -1;
};

// The process-wide empty description: main configuration "Main" without
// channels or busses, no list, default -1. What a host shows while it has no
// processor. Built on first use; any thread.
const CProcessInfo& EmptyProcessInfo();

// The configuration search of CProcessInfo::FindIOConfiguration over any
// description's list.
std::int32_t FindIOConfiguration(const IProcessInfo& info, std::int32_t inputsCount, std::int32_t outputsCount,
                                 std::int32_t inputBussesCount, std::int32_t outputBussesCount);

// A process info with n inputs, no outputs, and the configurations 1..n inputs.
CProcessInfo MakeProcessInfo(std::int32_t count);
// A process info with n inputs and outputs, and the configurations i in, i out
// for i = 1..n.
CProcessInfo MakeInOutProcessInfo(std::int32_t count);

} // namespace Orvex::Audio::DSP
