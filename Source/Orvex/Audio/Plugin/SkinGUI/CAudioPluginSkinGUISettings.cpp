#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"

#include "Orvex/Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/Audio/Plugin/IMIDICCMessage.h"
#include "Orvex/Audio/Plugin/IMIDIController.h"
#include "Orvex/Audio/Plugin/MIDICCSettingsCopy.h"
#include "Orvex/Audio/Plugin/SkinGUI/CConstMIDICCMessageTimerProxy.h"
#include "Orvex/Audio/Plugin/SkinGUI/CPluginSettingsDialog.h"
#include "Orvex/Core/TValue.h"
#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/DataModel/Objects/IConstProductInfo.h"
#include "Orvex/GUI/WindowHelpers.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Orvex::Audio::Plugin
{

namespace
{

// The dialog edits copies; the opener writes them back on "Ok".
class CWorkingCopies : public Containers::IVector<IMIDICCSetting>
{
public:
    explicit CWorkingCopies(const Containers::IConstVector<IMIDICCSetting>& source)
    {
        for (std::int32_t i = 0; i < source.GetCount(); ++i)
            if (const IMIDICCSetting* setting = source.GetAt(i))
                m_settings.push_back(std::make_unique<CMIDICCSetting>(*setting));
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_settings.size()); }
    IMIDICCSetting* GetAt(std::int32_t index) override
    {
        return IsValid(index) ? m_settings[static_cast<std::size_t>(index)].get() : nullptr;
    }
    const IMIDICCSetting* GetAt(std::int32_t index) const override
    {
        return IsValid(index) ? m_settings[static_cast<std::size_t>(index)].get() : nullptr;
    }

private:
    bool IsValid(std::int32_t index) const { return index >= 0 && index < GetCount(); }
    std::vector<std::unique_ptr<CMIDICCSetting>> m_settings;
};

// An empty list for a direction without parameters.
class CNoParams : public Containers::IConstVector<DataModel::ICaptureParam>
{
public:
    std::int32_t GetCount() const override { return 0; }
    const DataModel::ICaptureParam* GetAt(std::int32_t) const override { return nullptr; }
};

bool FlagOf(const std::atomic<bool>* flag)
{
    return flag != nullptr && flag->load();
}

} // namespace

// --- Preset and global settings ----------------------------------------------

void CAudioPluginSkinGUI::OpenPresetSettingsPage(int page)
{
    IMIDIController* controller = m_connections.GetMIDIController();
    if (controller == nullptr || m_openSettingsDialog != nullptr)
        return;
    const IMIDIController& source = *controller;
    CWorkingCopies inputs(source.GetInputCCSettings());
    CWorkingCopies outputs(source.GetOutputCCSettings());
    std::atomic<bool>* useGlobalInputFlag = m_connections.GetMIDIInputDefault();
    std::atomic<bool>* useGlobalOutputFlag = m_connections.GetMIDIOutputDefault();
    Core::TValue<bool> useGlobalInput(FlagOf(useGlobalInputFlag));
    Core::TValue<bool> useGlobalOutput(FlagOf(useGlobalOutputFlag));
    Core::TValue<bool> sendMIDI(controller->IsMIDIOutForInputParamsEnabled());
    Core::TValue<bool> useGlobalSkin(m_useGlobalSkin);
    DataModel::CCaptureText skinText(m_skinPath.GetString());
    CConstMIDICCMessageTimerProxy proxy(controller->GetLastCCMessage(), m_skinWidget.GetTimerProvider());
    const CNoParams none;
    const CMIDICCSettingsPane::Params* inputParams = m_connections.GetInputParams();
    const CMIDICCSettingsPane::Params* outputParams = m_connections.GetOutputParams();

    CPluginSettingsDialog dialog(proxy, skinText, inputParams != nullptr ? *inputParams : none, inputs,
                                 outputParams != nullptr ? *outputParams : none, outputs, nullptr, &useGlobalSkin,
                                 useGlobalInputFlag != nullptr ? &useGlobalInput : nullptr,
                                 useGlobalOutputFlag != nullptr ? &useGlobalOutput : nullptr, &sendMIDI);
    // The same flag that offers the skin menu.
    dialog.SetSkinSelectionEnabled(m_connections.GetOptions().guiFlag);
    dialog.Show(false);
    dialog.Create(m_skinWidget.HasNativeHandle() ? m_skinWidget.GetRootHandle() : Platform::Windowing::WindowHandle());
    Core::CCharString title;
    if (const DSP::IConstFilterProductInfo* product = m_connections.GetProductInfo())
    {
        title.Append(product->GetName() != nullptr ? product->GetName() : "");
        title.Append(" ");
    }
    title.Append("Current Preset Settings");
    dialog.SetTitle(title.GetString());
    GUI::CenterWindow(dialog.GetNativeHandle());
    dialog.DeSerializeFrom(m_presetDialogState);
    if (page >= 0)
        dialog.SelectPage(page);
    dialog.Show(true);
    m_openSettingsDialog = &dialog;
    const bool ok = dialog.RunModal();
    m_openSettingsDialog = nullptr;

    if (ok)
    {
        IAudioPluginDefaultSettings* defaults = m_connections.GetDefaultSettings();
        if (useGlobalInput.GetValue() && defaults != nullptr)
        {
            defaults->GetInputCCSettings(controller->GetInputCCSettings());
            controller->SetMIDIOutForInputParamsEnabled(defaults->IsMIDIOutForInputParamsEnabled());
        }
        else
        {
            CopyMIDICCSettings(inputs, controller->GetInputCCSettings());
            controller->SetMIDIOutForInputParamsEnabled(sendMIDI.GetValue());
        }
        if (useGlobalOutput.GetValue() && defaults != nullptr)
            defaults->GetOutputCCSettings(controller->GetOutputCCSettings());
        else
            CopyMIDICCSettings(outputs, controller->GetOutputCCSettings());
        if (useGlobalInputFlag != nullptr)
            useGlobalInputFlag->store(useGlobalInput.GetValue());
        if (useGlobalOutputFlag != nullptr)
            useGlobalOutputFlag->store(useGlobalOutput.GetValue());
        m_useGlobalSkin = useGlobalSkin.GetValue();
        Core::CCharString skinPath;
        if (m_useGlobalSkin)
            GetDefaultSkinPath(skinPath);
        else
            skinPath = skinText.GetValue();
        if (std::strcmp(skinPath.GetString(), m_skinPath.GetString()) != 0 && m_skinWidget.HasNativeHandle())
        {
            m_skinPath = skinPath;
            LoadSkin();
        }
        SetChanged(true, true);
        NotifyStateChanged();
        m_stateChangedEvent.Notify();
    }
    m_presetDialogState.Clear();
    dialog.SerializeTo(m_presetDialogState);
}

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
