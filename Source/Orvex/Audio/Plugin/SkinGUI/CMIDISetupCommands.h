#pragma once

#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <atomic>
#include <memory>

namespace Orvex::Core
{
class ICapture;
}

namespace Orvex::GUI
{
class IMenu;
class IWidget;
}

namespace Orvex::Audio::Plugin
{
class CConstMIDICCMessageTimerProxy;
class CGUIActionTriggerSetupDialog;
class CGUIControlSetupDialog;
class CMIDILearner;
class CMIDITriggerLearner;
class IMIDIActionTriggerSetting;
class IMIDICCSetting;

// The MIDI menu of one parameter control: learn, unlearn, automation, its own
// setup window and the settings of all controls of its direction. GUI thread.
// None of the references is owned; all outlive the command.
class CAudioPluginSkinGUI::CMIDIAutomSetupCommand : public virtual Core::ICommand
{
public:
    // useGlobal may be null: the menu then leaves no flag to clear.
    CMIDIAutomSetupCommand(GUI::IWidget& parent, IMIDICCSetting& setting, CConstMIDICCMessageTimerProxy& proxy,
                           DataModel::ICaptureParam& parameter, Core::ICapture& capture, Core::ICommand& report,
                           std::atomic<bool>* useGlobal, Core::ICommand& settings, bool output);
    ~CMIDIAutomSetupCommand() override;
    CMIDIAutomSetupCommand(const CMIDIAutomSetupCommand&) = delete;
    CMIDIAutomSetupCommand& operator=(const CMIDIAutomSetupCommand&) = delete;

    // Shows the menu at the mouse and runs the choice.
    void Execute() override;
    // The menu's items, checked and greyed as it shows them.
    void FillMenu(GUI::IMenu& menu) const;
    // A choice by position, in one skin capture; -1 changes nothing.
    void RunChoice(int item);

    bool IsLearning() const { return m_learner != nullptr; }
    CGUIControlSetupDialog* GetDialog() const { return m_dialog.get(); }

private:
    void ClearUseGlobal();
    void SetUseGlobalOff();

    GUI::IWidget& m_parent;
    IMIDICCSetting& m_setting;
    CConstMIDICCMessageTimerProxy& m_proxy;
    DataModel::ICaptureParam& m_parameter;
    Core::ICapture& m_capture;
    std::atomic<bool>* m_useGlobal;
    bool m_output;
    std::unique_ptr<CMIDILearner> m_learner;
    std::unique_ptr<CGUIControlSetupDialog> m_dialog;
    Core::ICommand& m_report;
    Core::ICommand& m_settings;
    Core::TCommand<CMIDIAutomSetupCommand> m_clearUseGlobal{this, &CMIDIAutomSetupCommand::ClearUseGlobal};
};

// The MIDI menu of one preset-stepping trigger: learn, unlearn and its own
// setup window. GUI thread; the references outlive the command.
class CAudioPluginSkinGUI::CMIDITriggerSetupCommand : public virtual Core::ICommand
{
public:
    CMIDITriggerSetupCommand(GUI::IWidget& parent, IMIDIActionTriggerSetting& setting,
                             CConstMIDICCMessageTimerProxy& proxy, const char* name, Core::ICapture& capture,
                             Core::ICommand& report);
    ~CMIDITriggerSetupCommand() override;
    CMIDITriggerSetupCommand(const CMIDITriggerSetupCommand&) = delete;
    CMIDITriggerSetupCommand& operator=(const CMIDITriggerSetupCommand&) = delete;

    void Execute() override;
    void FillMenu(GUI::IMenu& menu) const;
    void RunChoice(int item);

    bool IsLearning() const { return m_learner != nullptr; }
    CGUIActionTriggerSetupDialog* GetDialog() const { return m_dialog.get(); }

private:
    GUI::IWidget& m_parent;
    IMIDIActionTriggerSetting& m_setting;
    CConstMIDICCMessageTimerProxy& m_proxy;
    Core::CCharString m_name;
    Core::ICapture& m_capture;
    std::unique_ptr<CMIDITriggerLearner> m_learner;
    std::unique_ptr<CGUIActionTriggerSetupDialog> m_dialog;
    Core::ICommand& m_report;
};

} // namespace Orvex::Audio::Plugin
