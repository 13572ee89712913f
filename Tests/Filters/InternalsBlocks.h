#pragma once

// The scripting filter inside the plug-in internals, driven as a processor
// drives it: its set-up and its blocks in the processor's order.
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"

#include <cstdint>

namespace Halvane::Testing
{

// Stereo blocks of up to `samples` at 48 kHz, two parameter slots.
inline void PrepareStereoProcessing(Orvex::Audio::Plugin::CAudioPluginInternalsBase& internals, std::int32_t samples)
{
    Orvex::Audio::DSP::ProcessingSetup processing;
    processing.maxBlockSize = samples;
    processing.inputsCount = 2;
    processing.outputsCount = 2;
    processing.paramSlotsCount = 2;
    internals.PrepareProcessing(48000.0, processing);
}

// One block: `inputs` null for a silent one; `refresh` runs the output update.
inline void RunProcessorBlock(Orvex::Audio::Plugin::CAudioPluginInternalsBase& in, const Orvex::Audio::CAudioData* inputs,
                              Orvex::Audio::CAudioData* outputs, std::int32_t samples, bool refresh)
{
    in.BeginBlock();
    in.TickParamCountdowns(samples);
    in.GetBypassManager().SetBypass(in.IsBypassRequested());
    Orvex::Audio::DSP::FilterProcessData data = OrvexTest::Audio::MakeBlock(inputs, outputs, samples);
    data.propertyChanges = in.GetBlockParamValues(samples);
    data.outputsObserved = 1;
    if (inputs == nullptr)
        in.GetBypassManager().ProcessSilentInput(data);
    else
        in.GetBypassManager().Process(data);
    in.AfterProcess(samples);
    in.CommitBlockParamValues();
    in.PublishOutputs();
    if (refresh)
        in.RunOutputUpdate();
    in.EndBlock(samples);
}

} // namespace Halvane::Testing
