/*
 * Gives filter tests a complete IDSPScriptImpl that can be created as it stands, so a double
 * states just the calls it cares about. The answers fit together: the Has queries say no and the
 * counts are 0, while loading and the processing steps report success without doing any work. A
 * double that overrides a step may have to override the matching Has query as well, since that one
 * still answers false.
 */
#pragma once

// A script implementation that has nothing and whose every call succeeds:
// test doubles override only what they are about.
#include "Filters/CHalvaneFilter.h"

namespace Halvane::Testing
{

class CStubScriptImpl : public PluginsFilters::CHalvaneFilter::IDSPScriptImpl
{
public:
    bool Load(const char*, Orvex::Core::IMessageLog&) override { return true; }
    bool IsScriptEngineCode() const override { return true; }
    bool HasProcessBlock() const override { return false; }
    bool HasProcessSample() const override { return false; }
    bool HasComputeOutputData() const override { return false; }
    bool HasUpdateInputParametersForBlock() const override { return false; }
    bool HasReset() const override { return false; }
    bool HasGetTailSize() const override { return false; }
    bool HasGetLatency() const override { return false; }
    bool HasWantSilence() const override { return false; }
    std::int32_t GetInputParametersCount() const override { return 0; }
    std::int32_t GetInputStringsCount() const override { return 0; }
    std::int32_t GetOutputParametersCount() const override { return 0; }
    std::int32_t GetOutputStringsCount() const override { return 0; }
    bool HasOutputParameters() const override { return false; }
    // The output getters fail whatever the index, in line with the zero counts, and leave the
    // caller's variable unwritten.
    bool GetOutputParameter(std::int32_t, double&) const override { return false; }
    bool HasOutputStrings() const override { return false; }
    bool GetOutputString(std::int32_t, const char*&) const override { return false; }
    bool GetOutputStringMaxLength(std::int32_t, std::int32_t&) const override { return false; }
    bool reset() override { return true; }
    bool UpdateInputs() override { return true; }
    bool updateInputParameters() override { return true; }
    bool ClampInputParametersCount() override { return true; }
    // Success comes with the argument untouched, here and in getLatency and wantSilence, so a
    // caller that reads it afterwards finds the value it passed in.
    bool getTailSize(std::int32_t&) override { return true; }
    bool getLatency(std::int32_t&) override { return true; }
    bool wantSilence(bool&) override { return true; }
    bool computeOutputData() override { return true; }
    bool updateInputParametersForBlock() override { return true; }
    bool processBlock(const Orvex::Audio::DSP::FilterProcessData&) override { return true; }
    bool ClearIOSample() override { return true; }
    bool processSample(const PluginsFilters::CHalvaneFilter::SampleFrameChannels&) override { return true; }
};

} // namespace Halvane::Testing
