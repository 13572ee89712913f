/*
 * Runs the modal settings dialog for the current preset and for the global defaults, and moves
 * MIDI control settings between the two. Both openers fill copies of the values, hand them to
 * RunSettingsDialog and write them back only when it returns true, so a cancelled dialog changes
 * no setting. The preset side writes to the MIDI controller and the two "use global" flags, the
 * global side to the default settings, which it then saves. UseGlobalControlSettings and
 * SaveGlobalControlSettings copy straight between controller and defaults, without a dialog.
 */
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
#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/Plugin/CMIDICCMessage.h"
#include "Orvex/Audio/Serialization/IHistoryManager.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/System/FilesAndFolders.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::Audio::Plugin
{

namespace
{

// The dialog edits copies; the opener writes them back on "Ok".
class CWorkingCopies : public Containers::IVector<IMIDICCSetting>
{
public:
    // Makes settings with default values, to be filled afterwards; the list offers no way to add
    // to it later.
    explicit CWorkingCopies(std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i)
            m_settings.push_back(std::make_unique<CMIDICCSetting>());
    }
    // Copies the values, not the pointers, so edits stay here until they are written back. Null
    // entries are left out.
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
    // The sign is tested before GetAt casts the index to an unsigned type, where -1 would become a
    // huge number.
    bool IsValid(std::int32_t index) const { return index >= 0 && index < GetCount(); }
    // Held by pointer and not resized after construction, so a setting's address stays valid while
    // the dialog uses it.
    std::vector<std::unique_ptr<CMIDICCSetting>> m_settings;
};

// An empty list for a direction without parameters.
class CNoParams : public Containers::IConstVector<DataModel::ICaptureParam>
{
public:
    // The dialog takes its parameter lists by reference, so a missing list needs an empty object
    // in its place.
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
    // An open settings dialog blocks a second one: m_openSettingsDialog is set by
    // RunSettingsDialog for as long as the dialog runs.
    if (controller == nullptr || m_openSettingsDialog != nullptr)
        return;
    const IMIDIController& source = *controller;
    CWorkingCopies inputs(source.GetInputCCSettings());
    CWorkingCopies outputs(source.GetOutputCCSettings());
    std::atomic<bool>* useGlobalInputFlag = m_connections.GetMIDIInputDefault();
    std::atomic<bool>* useGlobalOutputFlag = m_connections.GetMIDIOutputDefault();
    // The dialog edits these local values, so the shared flags keep their state until "Ok".
    Core::TValue<bool> useGlobalInput(FlagOf(useGlobalInputFlag));
    Core::TValue<bool> useGlobalOutput(FlagOf(useGlobalOutputFlag));
    Core::TValue<bool> sendMIDI(controller->IsMIDIOutForInputParamsEnabled());
    Core::TValue<bool> useGlobalSkin(m_useGlobalSkin);
    DataModel::CCaptureText skinText(m_skinPath.GetString());
    // This and the other objects the dialog refers to are declared before it, so they are
    // destroyed after it.
    CConstMIDICCMessageTimerProxy proxy(controller->GetLastCCMessage(), m_skinWidget.GetTimerProvider());
    const CNoParams none;
    const CMIDICCSettingsPane::Params* inputParams = m_connections.GetInputParams();
    const CMIDICCSettingsPane::Params* outputParams = m_connections.GetOutputParams();

    // A null pointer stands for a choice that does not apply: there is no refresh rate here, and
    // "use global" is passed only for a direction whose flag exists.
    CPluginSettingsDialog dialog(proxy, skinText, inputParams != nullptr ? *inputParams : none, inputs,
                                 outputParams != nullptr ? *outputParams : none, outputs, nullptr, &useGlobalSkin,
                                 useGlobalInputFlag != nullptr ? &useGlobalInput : nullptr,
                                 useGlobalOutputFlag != nullptr ? &useGlobalOutput : nullptr, &sendMIDI);
    // The same flag that offers the skin menu.
    const bool ok = RunSettingsDialog(dialog, "Current Preset Settings", m_presetDialogState, page);
    if (ok)
    {
        IAudioPluginDefaultSettings* defaults = m_connections.GetDefaultSettings();
        // With the global settings chosen, the controller gets the saved defaults and the edits
        // made to the input copies are dropped. The MIDI output switch goes with the input
        // direction.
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
        // LoadSkin works from m_skinPath and m_useGlobalSkin, so both are set before it is called;
        // the same file is not loaded again.
        if (std::strcmp(skinPath.GetString(), m_skinPath.GetString()) != 0 && m_skinWidget.HasNativeHandle())
        {
            m_skinPath = skinPath;
            LoadSkin();
        }
        SetChanged(true, true);
        NotifyStateChanged();
        m_stateChangedEvent.Notify();
    }
}

bool CAudioPluginSkinGUI::RunSettingsDialog(CPluginSettingsDialog& dialog, const char* title,
                                            Serialization::CMemDataObject& state, int page)
{
    // The same flag that offers the skin menu.
    dialog.SetSkinSelectionEnabled(m_connections.GetOptions().guiFlag);
    // Hidden until it has its title, place, contents and page, and shown only then.
    dialog.Show(false);
    dialog.Create(m_skinWidget.HasNativeHandle() ? m_skinWidget.GetRootHandle() : Platform::Windowing::WindowHandle());
    Core::CCharString text;
    if (const DSP::IConstFilterProductInfo* product = m_connections.GetProductInfo())
    {
        // A product named "Abc" gives "Abc Global Settings"; without product information the title
        // stands alone.
        text.Append(product->GetName() != nullptr ? product->GetName() : "");
        text.Append(" ");
    }
    text.Append(title);
    dialog.SetTitle(text.GetString());
    GUI::CenterWindow(dialog.GetNativeHandle());
    dialog.DeSerializeFrom(state);
    // After the saved state, so a page that was asked for wins over the remembered one; -1 keeps
    // the latter.
    if (page >= 0)
        dialog.SelectPage(page);
    dialog.Show(true);
    m_openSettingsDialog = &dialog;
    const bool ok = dialog.RunModal();
    m_openSettingsDialog = nullptr;
    // Stored after a cancel too, and while the dialog still exists; clearing first drops the state
    // of the last run.
    state.Clear();
    dialog.SerializeTo(state);
    return ok;
}

void CAudioPluginSkinGUI::OpenGlobalSettings()
{
    IAudioPluginDefaultSettings* defaults = m_connections.GetDefaultSettings();
    if (defaults == nullptr || m_openSettingsDialog != nullptr)
        return;
    const CNoParams none;
    const CMIDICCSettingsPane::Params* inputParams = m_connections.GetInputParams();
    const CMIDICCSettingsPane::Params* outputParams = m_connections.GetOutputParams();
    // One setting per parameter, because the defaults are written into elements that must already
    // be there.
    CWorkingCopies inputs(inputParams != nullptr ? inputParams->GetCount() : 0);
    CWorkingCopies outputs(outputParams != nullptr ? outputParams->GetCount() : 0);
    defaults->GetInputCCSettings(inputs);
    defaults->GetOutputCCSettings(outputs);
    Core::TValue<bool> sendMIDI(defaults->IsMIDIOutForInputParamsEnabled());
    Core::TValue<double> refreshRate(defaults->GetOutputRefreshRate());
    char* globalSkin = nullptr;
    defaults->GetSkinFile(globalSkin);
    // The text comes back as an array that the caller must free; the owner does so when the method
    // is left.
    const std::unique_ptr<char[]> globalSkinOwner(globalSkin);
    std::string skin = globalSkin != nullptr ? globalSkin : "";
    // A global skin that is unset or no longer on disk is shown as the factory default, which "Ok"
    // then stores as the global skin.
    if (skin.empty() || !System::FileExists(skin.c_str()))
    {
        char* factorySkin = nullptr;
        defaults->GetDefaultSkinFile(factorySkin);
        const std::unique_ptr<char[]> factorySkinOwner(factorySkin);
        skin = factorySkin != nullptr ? factorySkin : "";
    }
    DataModel::CCaptureText skinText(skin.c_str());
    // Without a controller nothing is learnt: the proxy then repeats a still message.
    CMIDICCMessage still;
    IMIDIController* controller = m_connections.GetMIDIController();
    // The cast gives both branches one type, so that the expression yields a reference to one of
    // the two objects.
    CConstMIDICCMessageTimerProxy proxy(controller != nullptr ? static_cast<IConstMIDICCMessage&>(
                                                                    controller->GetLastCCMessage())
                                                              : still,
                                        m_skinWidget.GetTimerProvider());
    CPluginSettingsDialog dialog(proxy, skinText, inputParams != nullptr ? *inputParams : none, inputs,
                                 outputParams != nullptr ? *outputParams : none, outputs, &refreshRate, nullptr,
                                 nullptr, nullptr, &sendMIDI);
    if (!RunSettingsDialog(dialog, "Global Settings", m_globalDialogState, -1))
        return;
    defaults->SetInputCCSettings(inputs);
    defaults->SetOutputCCSettings(outputs);
    defaults->SetSkinFile(skinText.GetValue());
    defaults->SetOutputRefreshRate(refreshRate.GetValue());
    defaults->SetMIDIOutForInputParams(sendMIDI.GetValue());
    defaults->Save();
    const char* newSkin = skinText.GetValue() != nullptr ? skinText.GetValue() : "";
    // Only a GUI that follows the global skin has to reload; a preset with its own skin keeps it.
    // The undo step is stored after the load, when the new path is in place.
    if (m_useGlobalSkin && std::strcmp(m_skinPath.GetString(), newSkin) != 0 && m_skinWidget.HasNativeHandle())
    {
        m_skinPath = newSkin;
        LoadSkin();
        SetChanged(true, true);
        if (Serialization::IHistoryManager* history = m_connections.GetUndoHistory())
            history->StoreState();
    }
}

// --- Between the preset's and the global control settings --------------------

void CAudioPluginSkinGUI::UseGlobalControlSettings()
{
    IAudioPluginDefaultSettings* defaults = m_connections.GetDefaultSettings();
    IMIDIController* controller = m_connections.GetMIDIController();
    if (defaults == nullptr || controller == nullptr)
        return;
    // The settings are filled in before the flags say that they are the global ones; a missing
    // flag is passed over.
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
    // A missing flag counts as having settings of its own, so they are saved. A direction that is
    // skipped keeps its stored defaults.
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
