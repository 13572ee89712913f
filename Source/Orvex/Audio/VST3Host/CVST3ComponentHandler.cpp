/*
 * Passes a plug-in controller's notifications on to its audio processor: edit gestures become
 * captures on the matching parameter, values go to the parameter adapter, and a changed MIDI
 * assignment rebuilds the controller table. With a null m_processor these calls do nothing and
 * still return kResultOk.
 */
#include "Orvex/Audio/VST3Host/CVST3ComponentHandler.h"

#include "Orvex/Audio/VST3Host/CVST3AudioProcessor.h"

namespace Orvex::Audio::VST3Host
{

using Steinberg::kResultOk;

Steinberg::tresult PLUGIN_API CVST3ComponentHandler::queryInterface(const Steinberg::TUID iid, void** obj)
{
    const Steinberg::tresult answer =
        Steinberg::QueryListedInterfaces<Steinberg::Vst::IComponentHandler, Steinberg::Vst::IUnitHandler,
                                         Steinberg::Vst::IComponentHandler2>(this, iid, obj);
    // Ids outside the three listed interfaces go to the base class, whose answer is returned
    // unchanged.
    return answer == kResultOk ? answer : FObject::queryInterface(iid, obj);
}

Steinberg::tresult PLUGIN_API CVST3ComponentHandler::beginEdit(Steinberg::Vst::ParamID id)
{
    if (m_processor != nullptr)
    {
        CVST3HostParamsAdapter& parameters = m_processor->GetParamsAdapter();
        // The plug-in passes a VST3 ID while Find takes an index, hence the translation; a null
        // result skips the capture.
        if (CVST3HostParamAdapter* parameter = parameters.Find(parameters.IndexOfAutomatableID(id)))
            parameter->BeginCapture();
    }
    return kResultOk;
}

Steinberg::tresult PLUGIN_API CVST3ComponentHandler::endEdit(Steinberg::Vst::ParamID id)
{
    if (m_processor != nullptr)
    {
        CVST3HostParamsAdapter& parameters = m_processor->GetParamsAdapter();
        // Uses the same lookup as beginEdit, so the capture ends on the parameter where it began.
        if (CVST3HostParamAdapter* parameter = parameters.Find(parameters.IndexOfAutomatableID(id)))
            parameter->EndCapture();
    }
    return kResultOk;
}

Steinberg::tresult PLUGIN_API CVST3ComponentHandler::performEdit(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue valueNormalized)
{
    // The adapter receives the ID itself and the value still normalized to 0..1.
    if (m_processor != nullptr)
        m_processor->GetParamsAdapter().OnControllerEdit(id, valueNormalized);
    return kResultOk;
}

Steinberg::tresult PLUGIN_API CVST3ComponentHandler::restartComponent(Steinberg::int32 flags)
{
    // The controller table is built here, off the audio thread, and swapped in.
    if (m_processor != nullptr && (flags & Steinberg::Vst::kMidiCCAssignmentChanged) != 0)
        m_processor->RefreshMidiMapping();
    // Flags are bits: kLatencyChanged combined with kMidiCCAssignmentChanged refreshes the mapping
    // once, kLatencyChanged alone does not.
    return kResultOk;
}

} // namespace Orvex::Audio::VST3Host
