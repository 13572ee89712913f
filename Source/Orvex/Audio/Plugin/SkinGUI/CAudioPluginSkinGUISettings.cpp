#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"

#include "Orvex/Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/IMIDIController.h"

namespace Orvex::Audio::Plugin
{

// --- Between the preset's and the global control settings --------------------

void CAudioPluginSkinGUI::UseGlobalControlSettings()
{
    IAudioPluginDefaultSettings* defaults = m_connections.GetDefaultSettings();
    IMIDIController* controller = m_connections.GetMIDIController();
    if (defaults == nullptr || controller == nullptr)
        return;
    defaults->GetInputCCSettings(controller->GetInputCCSettings());
    defaults->GetOutputCCSettings(controller->GetOutputCCSettings());
    for (std::atomic<bool>* flag : {m_connections.GetMIDIInputDefault(), m_connections.GetMIDIOutputDefault()})
        if (flag != nullptr)
            flag->store(true);
    NotifyStateChanged();
}

void CAudioPluginSkinGUI::SaveGlobalControlSettings()
{
    IAudioPluginDefaultSettings* defaults = m_connections.GetDefaultSettings();
    IMIDIController* controller = m_connections.GetMIDIController();
    if (defaults == nullptr || controller == nullptr)
        return;
    // A direction that follows the global settings has nothing of its own.
    const std::atomic<bool>* useGlobalInput = m_connections.GetMIDIInputDefault();
    const std::atomic<bool>* useGlobalOutput = m_connections.GetMIDIOutputDefault();
    const IMIDIController& settings = *controller;
    if (useGlobalInput == nullptr || !useGlobalInput->load())
    {
        defaults->SetInputCCSettings(settings.GetInputCCSettings());
        defaults->SetMIDIOutForInputParams(settings.IsMIDIOutForInputParamsEnabled());
    }
    if (useGlobalOutput == nullptr || !useGlobalOutput->load())
        defaults->SetOutputCCSettings(settings.GetOutputCCSettings());
    defaults->Save();
}

} // namespace Orvex::Audio::Plugin
