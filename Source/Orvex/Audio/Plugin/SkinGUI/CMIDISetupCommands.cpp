/*
 * Runs the MIDI pop-up menus of parameter controls and preset-stepping triggers. Execute goes
 * through TrackMenu, which opens a capture, lets the command fill a menu and hands the picked
 * position to RunChoice. The held learner doubles as the learning state: while the pointer is set,
 * the Learn item is checked and picking it again stops learning. Setup dialogs are made on first
 * use and kept. Both commands connect the report to their setting's changes on construction and
 * take it off again on destruction.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CMIDISetupCommands.h"

#include "Orvex/Audio/Plugin/IMIDIActionTriggerSetting.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Audio/Plugin/SkinGUI/CConstMIDICCMessageTimerProxy.h"
#include "Orvex/Audio/Plugin/SkinGUI/CGUIActionTriggerSetupDialog.h"
#include "Orvex/Audio/Plugin/SkinGUI/CGUIControlSetupDialog.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDILearner.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDITriggerLearner.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/IWidget.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::Audio::Plugin
{

namespace W = Platform::Windowing;

namespace
{

// These values are menu positions, counted from 0 in the order FillMenu adds its items. An item
// added or moved in FillMenu must move here too, or RunChoice runs the wrong action.
enum EParamItem
{
    kLearnItem,
    kUnlearnItem,
    kAutomationItem,
    kSettingsItem,
    kAllSettingsItem,
};
// The trigger menu has no automation item.
constexpr int kTriggerSettingsItem = kAutomationItem;

Core::C2DPoint MousePosition()
{
    const W::Point cursor = W::WindowSystem::Instance().GetCursorPos();
    return Core::C2DPoint(cursor.x, cursor.y);
}

// The choice is one user gesture of the skin.
class CCaptureScope
{
public:
    // Scopes nest: Execute opens one in TrackMenu and RunChoice opens a second inside it, so the
    // capture gets two BeginCapture calls before the first EndCapture.
    explicit CCaptureScope(Core::ICapture& capture) : m_capture(capture) { m_capture.BeginCapture(); }
    ~CCaptureScope() { m_capture.EndCapture(); }
    // A copy would call EndCapture a second time for a single BeginCapture.
    CCaptureScope(const CCaptureScope&) = delete;
    CCaptureScope& operator=(const CCaptureScope&) = delete;

private:
    Core::ICapture& m_capture;
};

// Non-modal and reused: made once, attached while closed, shown at the mouse.
template <typename Dialog>
void ShowAtMouse(Dialog& dialog, GUI::IWidget& parent)
{
    // The handle is tested on each showing, so a dialog whose native window is gone gets a new one
    // under the parent's current root.
    if (!dialog.HasNativeHandle())
        dialog.Create(parent.GetRootHandle());
    // Placed before it is shown, so that it doesn't appear at its old position first.
    dialog.SetPosition(MousePosition());
    dialog.Show(true);
}

// Shows the command's menu at the mouse and runs the choice, in one capture.
template <typename Command>
void TrackMenu(Command& command, Core::ICapture& capture, GUI::IWidget& parent)
{
    const CCaptureScope scope(capture);
    GUI::CPopupMenu menu;
    command.FillMenu(menu);
    // A result that matches no item, such as -1, ends in RunChoice's default case and changes
    // nothing.
    command.RunChoice(menu.TrackForWidget(&parent, MousePosition()));
}

// "MIDI Learn": stops an active learner, else starts one and maps the
// setting to MIDI. True when it started one.
template <typename Learner, typename Setting>
bool ToggleLearner(std::unique_ptr<Learner>& learner, IConstMIDICCMessage& source, Setting& setting)
{
    // Stopping leaves the setting's MIDI flag as it is; the Unlearn item is what turns it off.
    if (learner != nullptr)
    {
        learner.reset();
        return false;
    }
    learner = std::make_unique<Learner>(source, setting, true);
    setting.SetMIDIEnabled(true);
    return true;
}

} // namespace

// --- Parameter controls ------------------------------------------------------

CAudioPluginSkinGUI::CMIDIAutomSetupCommand::CMIDIAutomSetupCommand(
    GUI::IWidget& parent, IMIDICCSetting& setting, CConstMIDICCMessageTimerProxy& proxy,
    DataModel::ICaptureParam& parameter, Core::ICapture& capture, Core::ICommand& report,
    std::atomic<bool>* useGlobal, Core::ICommand& settings, bool output)
    : m_parent(parent), m_setting(setting), m_proxy(proxy), m_parameter(parameter), m_capture(capture),
      m_useGlobal(useGlobal), m_output(output), m_report(report), m_settings(settings)
{
    // The flag is an atomic without events: the menu reports its changes.
    m_setting.GetChangedEvent().Connect(m_report);
}

CAudioPluginSkinGUI::CMIDIAutomSetupCommand::~CMIDIAutomSetupCommand()
{
    m_learner.reset();
    // The dialog's edit event is connected to m_clearUseGlobal, which is declared after m_dialog
    // and so would be destroyed before it. Resetting the dialog here keeps the command alive for
    // as long as the dialog can call it.
    m_dialog.reset();
    // Setting and report both outlive this command, so the connection would otherwise stay behind
    // after it.
    m_setting.GetChangedEvent().DisconnectAll(&m_report);
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::FillMenu(GUI::IMenu& menu) const
{
    menu.AddItem("MIDI Learn", nullptr);
    menu.AddItem("MIDI Unlearn", nullptr);
    menu.AddItem(m_output ? "Enable Automation Output" : "Enable Automation", nullptr);
    menu.AddItem(m_output ? "Control Output Settings..." : "Control Settings...", nullptr);
    menu.AddItem(m_output ? "All Controls Output Settings..." : "All Controls Settings...", nullptr);
    menu.CheckItem(kLearnItem, m_learner != nullptr);
    menu.CheckItem(kAutomationItem, m_setting.IsAutomationEnabled());
    // On an input control the item is greyed and just shows the state; on an output control it can
    // be picked.
    menu.EnableItem(kAutomationItem, m_output);
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::Execute()
{
    TrackMenu(*this, m_capture, m_parent);
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::RunChoice(int item)
{
    // RunChoice is public, so it opens its own capture for callers that don't come through
    // TrackMenu.
    const CCaptureScope scope(m_capture);
    switch (item)
    {
    case kLearnItem:
        // The control leaves the global settings when learning starts, not when the same item
        // stops it.
        if (ToggleLearner(m_learner, m_proxy, m_setting))
            SetUseGlobalOff();
        break;
    case kUnlearnItem:
        // The learner goes first, so it can't act on the setting once MIDI is off.
        m_learner.reset();
        m_setting.SetMIDIEnabled(false);
        break;
    case kAutomationItem:
        SetUseGlobalOff();
        m_setting.SetAutomationEnabled(!m_setting.IsAutomationEnabled());
        break;
    case kSettingsItem:
        // Made once, so the edit event is connected once; connecting at each choice would run
        // ClearUseGlobal several times per edit.
        if (m_dialog == nullptr)
        {
            m_dialog = std::make_unique<CGUIControlSetupDialog>(m_setting, m_proxy, m_parameter.GetInfo(), m_capture,
                                                                m_output);
            m_dialog->GetEditStartedEvent().Connect(m_clearUseGlobal);
        }
        ShowAtMouse(*m_dialog, m_parent);
        break;
    case kAllSettingsItem:
        m_settings.Execute();
        break;
    default:
        break;
    }
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::SetUseGlobalOff()
{
    // exchange returns the old value, so just the change from true to false is reported. With the
    // flag at true, a first call clears it and reports; a second call gets false back and returns
    // here.
    if (m_useGlobal == nullptr || !m_useGlobal->exchange(false))
        return;
    m_report.Execute();
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::ClearUseGlobal()
{
    // Tested here as well as in SetUseGlobalOff, so that a control without the flag opens no empty
    // capture.
    if (m_useGlobal == nullptr)
        return;
    // The dialog is non-modal: its edits come after RunChoice has returned and its capture has
    // ended, so this needs a capture of its own.
    const CCaptureScope scope(m_capture);
    SetUseGlobalOff();
}

// --- Preset-stepping triggers ------------------------------------------------

CAudioPluginSkinGUI::CMIDITriggerSetupCommand::CMIDITriggerSetupCommand(GUI::IWidget& parent,
                                                                        IMIDIActionTriggerSetting& setting,
                                                                        CConstMIDICCMessageTimerProxy& proxy,
                                                                        const char* name, Core::ICapture& capture,
                                                                        Core::ICommand& report)
    : m_parent(parent), m_setting(setting), m_proxy(proxy), m_name(name), m_capture(capture), m_report(report)
{
    m_setting.GetChangedEvent().Connect(m_report);
}

CAudioPluginSkinGUI::CMIDITriggerSetupCommand::~CMIDITriggerSetupCommand()
{
    // Learner and dialog go before the report is disconnected, so a setting change made while they
    // close is still reported.
    m_learner.reset();
    m_dialog.reset();
    m_setting.GetChangedEvent().DisconnectAll(&m_report);
}

void CAudioPluginSkinGUI::CMIDITriggerSetupCommand::FillMenu(GUI::IMenu& menu) const
{
    menu.AddItem("MIDI Learn", nullptr);
    menu.AddItem("MIDI Unlearn", nullptr);
    // Third item, position 2, which is the value kTriggerSettingsItem takes from kAutomationItem.
    menu.AddItem("Control Settings...", nullptr);
    menu.CheckItem(kLearnItem, m_learner != nullptr);
}

void CAudioPluginSkinGUI::CMIDITriggerSetupCommand::Execute()
{
    TrackMenu(*this, m_capture, m_parent);
}

void CAudioPluginSkinGUI::CMIDITriggerSetupCommand::RunChoice(int item)
{
    const CCaptureScope scope(m_capture);
    switch (item)
    {
    case kLearnItem:
        // The result is not needed: a trigger has no global flag to clear.
        ToggleLearner(m_learner, m_proxy, m_setting);
        break;
    case kUnlearnItem:
        m_learner.reset();
        m_setting.SetMIDIEnabled(false);
        break;
    case kTriggerSettingsItem:
        if (m_dialog == nullptr)
            m_dialog =
                std::make_unique<CGUIActionTriggerSetupDialog>(m_setting, m_proxy, m_name.GetString(), m_capture);
        ShowAtMouse(*m_dialog, m_parent);
        break;
    default:
        break;
    }
}

} // namespace Orvex::Audio::Plugin
