#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <cstdint>

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Audio::DSP
{
class IIOConfiguration;
class IProcessInfo;
struct FilterProcessData;
struct ProcessingSetup;
} // namespace Orvex::Audio::DSP

namespace Orvex::Audio::Plugin
{

// The audio side of a plug-in (our own core or a hosted VST 2 or VST3 one):
// prepared, started, run once per block, stopped. Process runs on the audio
// thread, only between Start and Stop, and neither allocates nor blocks;
// Prepare, Start and Stop come from the owner's thread, never while Process
// runs. Returned references live as long as the processor.
class IAudioProcessor
{
public:
    // The busses and configurations the processor offers, with its default.
    virtual const DSP::IProcessInfo& GetIOConfigurations() const = 0;
    // The configuration in use; changes only through Prepare or the core's
    // own reconfiguration.
    virtual const DSP::IIOConfiguration& GetIOConfiguration() const = 0;
    // Samples of tail after the input stops.
    virtual std::int32_t GetTailSize() const = 0;
    virtual std::int32_t GetLatency() const = 0;
    // Called before Start and again whenever the rate, the block size or the
    // configuration changes.
    virtual void Prepare(double sampleRate, const DSP::ProcessingSetup& setup) = 0;
    virtual void Start() = 0;
    virtual void Process(const DSP::FilterProcessData& data) = 0;
    // Passed to our own core's filter; hosted processors answer 0.
    virtual std::int32_t FilterHook(std::intptr_t argument1, std::intptr_t argument2, std::intptr_t argument3) = 0;
    virtual void Stop() = 0;
    virtual void SetBypass(bool bypassed) = 0;
    virtual bool IsBypassed() const = 0;
    // Fires when the bypass state changes; null when the processor does not
    // tell (a VST 2 effect that bypasses itself).
    virtual Core::IEventProvider* GetBypassChangedEvent() = 0;
    virtual Containers::IVector<DataModel::ICaptureParam>& GetParameters() = 0;
    // The same parameters, read-only.
    virtual const Containers::IConstVector<DataModel::ICaptureParam>& GetConstParameters() const = 0;
    // An index outside 0 .. count - 1 is ignored.
    virtual void SetParameter(std::int32_t index, double value) = 0;
    virtual ~IAudioProcessor() = default;
};

} // namespace Orvex::Audio::Plugin
