/*
 * Builds the window that edits how one control maps to MIDI and automation. The constructor wraps
 * each property of the setting in a parameter and registers it under a name; BuildTable later
 * places controls by those same names, so a name changed in one place must change in the other.
 * Whether the control is an output decides the automation switch, the lowest channel, the title
 * and the header texts.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CGUIControlSetupDialog.h"

#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDILearner.h"
#include "Orvex/Audio/Plugin/SkinGUI/MIDISettingParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Layout/CTableLayoutCell.h"

namespace Orvex::Audio::Plugin
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

using CCBoolParam = TMIDISettingParam<IMIDICCSetting, bool>;
using CCIntParam = TMIDISettingParam<IMIDICCSetting, int>;
using CCRealParam = TMIDISettingParam<IMIDICCSetting, double>;

constexpr int kMinTextHeight = 14;
constexpr int kMaxTextHeight = 10;

// A copy of the control's description, its default one end of its range.
CParamInfo RangeInfo(const IConstParamInfo& control, bool atMaximum)
{
    CParamInfo info(control);
    // For a control ranging from 20 to 20000, the "min" parameter defaults to 20 and the "max"
    // parameter to 20000, while both keep the full range as their limits.
    info.SetDefault(atMaximum ? control.GetMax() : control.GetMin());
    return info;
}

} // namespace

CGUIControlSetupDialog::CGUIControlSetupDialog(IMIDICCSetting& setting, IConstMIDICCMessage& source,
                                               const IConstParamInfo& info, Core::ICapture& capture, bool output)
    : CControlSetupDialogBase(capture), m_info(info), m_output(output)
{
    SetLearner(std::make_unique<CMIDILearner>(source, setting, false));
    // The parameters made here share the setting's one changed event, so a change made elsewhere,
    // such as by the learner, can reach the controls.
    Core::IEventProvider* changed = &setting.GetChangedEvent();
    if (m_output)
    {
        auto* automation = new CCBoolParam(&setting, &IMIDICCSetting::IsAutomationEnabled,
                                           &IMIDICCSetting::SetAutomationEnabled, changed);
        automation->GetEditableInfo() =
            CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "automationEnabled");
        AddParam("automationEnabled", automation);
    }
    // The second argument is the lowest channel: 1 for an output, 0 for an input. It must agree
    // with the header text chosen in BuildTable.
    AddEventParams(setting, m_output ? 1 : 0);
    auto* curve = new CCIntParam(&setting, &IMIDICCSetting::GetCurve, &IMIDICCSetting::SetCurve, changed);
    curve->GetEditableInfo() = CParamInfo(DataModel::Objects::kParamInteger, 0.0, 12.0, 6.0, "curve");
    AddParam("curve", curve);
    auto* min = new CCRealParam(&setting, &IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin, changed);
    min->GetEditableInfo() = RangeInfo(info, false);
    AddParam("min", min);
    auto* max = new CCRealParam(&setting, &IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax, changed);
    max->GetEditableInfo() = RangeInfo(info, true);
    AddParam("max", max);
    AddLearnParam();
}

CGUIControlSetupDialog::~CGUIControlSetupDialog()
{
    // The controls go while the parameters they show still exist.
    DestroyNative();
}

Core::CCharString CGUIControlSetupDialog::MakeTitle() const
{
    // The closing quote is part of the second literal. An output named Level gives "Level" - MIDI
    // & Automation Output Settings.
    Core::CCharString title("\"");
    title.Append(m_info.GetName());
    title.Append(m_output ? "\" - MIDI & Automation Output Settings" : "\" - MIDI & Automation Input Settings");
    return title;
}

void CGUIControlSetupDialog::BuildTable(Layout::CTableLayoutCell& table)
{
    table.AddRow(Layout::CTableLayoutCell::CRowOptions());
    if (m_output)
        AddHeader(table, "Enable", "Autom.", true);
    AddEventHeaders(table, m_output ? "(1-16)" : "(0-16)");
    for (int i = 0; i < 3; ++i)
        AddEmpty(table);
    AddHeader(table, "Control", "Response", true);
    AddHeader(table, "Control", "Min", true);
    AddHeader(table, "Control", "Max", true);

    // Cells fill a row in the order they are added, so a column added or moved here needs the same
    // change in the header row above.
    table.AddRow(Layout::CTableLayoutCell::CRowOptions());
    AddCheckBox(table, "automationEnabled");
    AddEventControls(table);
    AddEmpty(table);
    AddEmpty(table);
    AddCurveList(table, "curve", m_output);
    AddRangeText(table, "min", kMinTextHeight);
    AddRangeText(table, "max", kMaxTextHeight);
}

} // namespace Orvex::Audio::Plugin
